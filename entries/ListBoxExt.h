#pragma once

#include "platform/Listbox.h"

#include <QString>
#include <functional>

namespace platform {
class Graphics;
}

// The entries window's list: paints its own selection bar and alternating rows, sorts numeric and
// hexadecimal cells by value, moves the cell editor with Tab and Shift-Tab, and passes its events on
// to the window that holds it.
class ListBoxExt : public platform::Listbox {
    Q_OBJECT
public:
    explicit ListBoxExt(QWidget* parent);

    bool HasFocus = false;
    bool HasCellFocus = false;
    bool RowBackColorAlternating = false;

    // The events this list raises for its holder, after its own work.
    struct Events {
        std::function<bool(platform::Graphics& g, int row, int column)> CellBackgroundPaint;
        std::function<void()> GotFocus;
        std::function<void()> Open;
        std::function<void()> LostFocus;
        std::function<void(int row)> RowAdded;
        std::function<void(int row)> RowInserted;
        std::function<void(int row, int column)> CellGotFocus;
        std::function<void(int row, int column)> CellLostFocus;
        std::function<bool(int row, int column, const QString& key)> CellKeyDown;
    };
    Events events;

    bool Event_CellBackgroundPaint(platform::Graphics* g, int row, int column);
    void Event_GotFocus();
    void Event_Open();
    void Event_LostFocus();
    bool Event_CompareRows(int row1, int row2, int column, int& result);
    void Event_CellGotFocus(int row, int column);
    void Event_CellLostFocus(int row, int column);
    bool Event_CellKeyDown(int row, int column, const QString& key);

    void AddingRow(const QString& text);
    void InsertingRow(int row, const QString& text);
    int GetWidthOfAllColumns() const;
    void SearchEntry(const QString& text, int column, int startRow);

private:
    bool focused() const { return HasFocus || HasCellFocus; }
    bool sortKey(const QString& text, std::int32_t& key) const;
};
