#pragma once

#include "platform/Window.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

class ListBoxExt;
namespace platform {
class BevelButton;
class StaticText;
class ToolbarItem;
} // namespace platform

// The entries window: the whole list of birthdays and appointments as an editable list. It copies the
// entries from App when it opens and hands the rows back when it closes.
class WindowGeburtstage : public platform::Window {
    Q_OBJECT
public:
    static WindowGeburtstage* instance() { return platform::SingleWindow<WindowGeburtstage>::instance(); }
    static WindowGeburtstage* existing() { return platform::SingleWindow<WindowGeburtstage>::existing(); }

    QString UndoText;
    bool UndoAvailable = false;
    QString UndoColSep;
    QString UndoLineSep;

    void ListBox1_CellTextChange(int row, int column);
    void ListBox1_Open();
    void ToolbarItem1_Action(int index);
    void ButtonHeads_Action(int index);
    void Event_EnableMenuItems() override;
    void Event_Resized() override;
    void Event_Close() override;
    void HandBackData() override;
    void Event_Open() override;
    bool FileClose_Action();
    bool EditUndo_Action();
    bool EditClear_Action();
    void TransferDatasToGlobal();
    void SetupMenuToLanguage();
    void EraseSelectedEntriesFromListbox();
    void AdjustControlsToOperationSystem();
    void ActOnButton(int index);
    // True while the list holds as many rows as the data file can keep.
    bool ListIsFull() const;
    void TransferDatasToUndoText();
    void TransferUndoTextToDatas();

    // Splits a hand-over text at its TABs into the cells 0 to `cells` - 1: each field once, the rest of
    // the text whole into the last cell that gets one, and empty cells once the text is used up.
    static QStringList SplitTransferText(const QString& text, int cells);

    ListBoxExt* ListBox1 = nullptr;
    std::array<platform::ToolbarItem*, 4> ToolbarItem1{};
    std::array<platform::BevelButton*, 4> ButtonHeads{};
    std::array<platform::StaticText*, 4> CaptionHeads{};

protected:
    platform::WindowLayout StoredLayout() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;

private:
    void makeToolbarItem(int index);
    void makeButtonHead(int index, int left, int tabIndex);
    void makeCaptionHead(int index, int left, int width, const QString& text);
    QByteArray nameBytes(int row) const;
    void copyRowsToGlobal();

    // The bytes of the names in the undo snapshot, row by row (the name cells' tags at the time).
    QList<QVariant> undoNameBytes_;
};
