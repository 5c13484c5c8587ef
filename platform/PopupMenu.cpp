/*
 * Keeps QComboBox's current index and the program's own record of the selected row (selected_) in
 * step, so that only a user's pick raises Change. Every change made in code runs under a
 * QSignalBlocker and sets selected_ as well. userPicked, fed by activated, compares the picked row
 * with selected_ before raising Change. The font setters store the family or size and rebuild the
 * font through ControlFont only when a value differs.
 */
#include "platform/PopupMenu.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace platform {

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent), Control(this) {
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setCurrentIndex(-1);
    // activated comes from the user only (mouse, keyboard); programmatic changes never emit it.
    connect(this, &QComboBox::activated, this, &PopupMenu::userPicked);
}

void PopupMenu::AddRow(const QString& text) {
    // QComboBox selects the first row added to an empty box; the program has not asked for that.
    const QSignalBlocker block(this);
    addItem(text);
    if (currentIndex() != selected_) {
        setCurrentIndex(selected_);
    }
}

void PopupMenu::DeleteAllRows() {
    const QSignalBlocker block(this);
    clear();
    selected_ = -1;
}

QString PopupMenu::List(int row) const {
    return (row >= 0 && row < count()) ? itemText(row) : QString();
}

void PopupMenu::SetListIndex(int row) {
    // A row outside the list clears the selection: with three rows, SetListIndex(5) leaves
    // selected_ and the current index at -1.
    if (row < 0 || row >= count()) {
        row = -1;
    }
    selected_ = row;
    if (row != currentIndex()) {
        const QSignalBlocker block(this);
        setCurrentIndex(row);
    }
}

QString PopupMenu::Text() const {
    return currentIndex() >= 0 ? currentText() : QString();
}

void PopupMenu::SetInitialValue(const QString& rows) {
    DeleteAllRows();
    if (rows.isEmpty()) {
        return;
    }
    // Lines split on CRLF, CR or LF, keeping empty parts: "a\r\nb\n" gives three rows, "a", "b"
    // and an empty last one.
    const QStringList lines = rows.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const QSignalBlocker block(this);
    addItems(lines);
    // addItems into the empty box makes row 0 current; selected_ is already -1 from DeleteAllRows.
    setCurrentIndex(-1);
}

void PopupMenu::userPicked(int row) {
    // Picking the row already selected raises no Change.
    if (row == selected_) {
        return;
    }
    selected_ = row;
    if (Change) {
        Change();
    }
}

void PopupMenu::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void PopupMenu::SetTextFont(const QString& family) {
    if (family != textFont_) {
        textFont_ = family;
        applyFont();
    }
}

void PopupMenu::SetTextSize(int size) {
    if (size != textSize_) {
        textSize_ = size;
        applyFont();
    }
}

int PopupMenu::TextBaseline() const {
    // The style writes the selected row vertically centred in the box's text field.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QFontMetrics metrics = fontMetrics();
    // Centres the font's height in the field and adds the ascent: field y 3, height 20, font
    // height 16, ascent 12 gives 3 + 2 + 12 = 17.
    return field.y() + (field.height() - metrics.height()) / 2 + metrics.ascent();
}

void PopupMenu::applyFont() {
    setFont(ControlFont(textFont_, textSize_));
}

} // namespace platform
