#pragma once

#include "platform/Control.h"

#include <QComboBox>
#include <QString>
#include <functional>

namespace platform {

// A pop-up menu of text rows. ListIndex is the selected row (0 for the first), -1 for none; setting a
// row that does not exist selects nothing. Change is raised only when the user picks a row other than
// the selected one, never for rows added or a ListIndex set in code.
class PopupMenu : public QComboBox, public Control {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent);

    void AddRow(const QString& text);
    void DeleteAllRows();
    int ListCount() const { return count(); }
    QString List(int row) const;

    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int row);
    // The selected row's text; empty when no row is selected.
    QString Text() const;

    // The stored rows: one row per line, lines separated by a carriage return (a line feed is taken too).
    void SetInitialValue(const QString& rows);

    // "System" is the application's font; TextSize is in pixels, 0 the default size.
    QString TextFont() const { return textFont_; }
    void SetTextFont(const QString& family);
    int TextSize() const { return textSize_; }
    void SetTextSize(int size);

    std::function<void()> Change;

    int TextBaseline() const override;

protected:
    // A closed popup ignores the wheel, so that scrolling past it changes no setting; the wheel goes on
    // to the parent. The keyboard still chooses on a focused popup.
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyFont();

    QString textFont_ = QStringLiteral("System");
    int textSize_ = 0;
    void userPicked(int row);

    int selected_ = -1; // the row the program last knew as selected
};

} // namespace platform
