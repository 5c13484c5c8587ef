/*
 * Binds the base list's event hooks to ListBoxExt's handlers. Each handler updates the focus flags
 * or paints, then passes the event to the holder through `events`. HasFocus and HasCellFocus
 * together decide whether a selected row is painted as the blue bar or in grey. Rows are sorted by
 * value when both cells parse as hexadecimal or decimal numbers.
 */
#include "entries/ListBoxExt.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/System.h"
#include "platform/Text.h"

#include <QGuiApplication>

namespace {

// Colours of the blue bar: filler, a dark line on the second-to-last pixel row, and a light line
// on the last. The greys mark a selection when the list has no focus.
const QColor kBarFiller(0x1A, 0x43, 0xF3);
const QColor kBarDarkLine(0x0D, 0x36, 0xE6);
const QColor kBarLightLine(0xAB, 0xB9, 0xF0);
const QColor kGreyFill(0xD0, 0xD0, 0xD0);
const QColor kGreyLine(0xE0, 0xE0, 0xE0);

} // namespace

// RowAdded and RowInserted have no hook here; AddingRow and InsertingRow raise them instead.
ListBoxExt::ListBoxExt(QWidget* parent) : platform::Listbox(parent) {
    Open = [this] { Event_Open(); };
    GotFocus = [this] { Event_GotFocus(); };
    LostFocus = [this] { Event_LostFocus(); };
    CellGotFocus = [this](int row, int column) { Event_CellGotFocus(row, column); };
    CellLostFocus = [this](int row, int column) { Event_CellLostFocus(row, column); };
    CellBackgroundPaint = [this](platform::Graphics& g, int row, int column) {
        return Event_CellBackgroundPaint(&g, row, column);
    };
    CellKeyDown = [this](int row, int column, const QString& key) {
        return Event_CellKeyDown(row, column, key);
    };
    CompareRows = [this](int row1, int row2, int column, int& result) {
        return Event_CompareRows(row1, row2, column, result);
    };
}

// The background is drawn first and the holder's paint event then runs over it. Its return value
// is dropped, and true is returned in every case.
bool ListBoxExt::Event_CellBackgroundPaint(platform::Graphics* g, int row, int column) {
    App* a = app();
    if (g != nullptr && a != nullptr) {
        const int w = g->Width();
        const int h = g->Height();
        const bool selected = row >= 0 && row < ListCount() && (row == ListIndex() || Selected(row));
        if (selected && focused()) {
            const platform::PicturePtr bar = bluebarleopard();
            if (bar != nullptr) {
                g->DrawPicture(bar, 0, 0);
                const int p = bar->Height();
                // When the picture is shorter than the row, the filler continues the bar from one
                // pixel above the picture's bottom edge.
                if (p < h) {
                    g->SetForeColor(kBarFiller);
                    g->FillRect(0, p - 1, w, h - 3);
                    g->SetForeColor(kBarDarkLine);
                    g->DrawLine(0, h - 2, w, h - 2);
                }
            } else {
                // Without the bar picture the row still shows as selected: the filler and both lines.
                g->SetForeColor(kBarFiller);
                g->FillRect(0, 0, w, h - 2);
                g->SetForeColor(kBarDarkLine);
                g->DrawLine(0, h - 2, w, h - 2);
            }
            g->SetForeColor(kBarLightLine);
            g->DrawLine(0, h - 1, w, h - 1);
        } else if (selected) {
            g->SetForeColor(kGreyFill);
            g->FillRect(0, 0, w, h - 1);
            g->SetForeColor(kGreyLine);
            g->DrawLine(0, h - 1, w, h - 1);
        } else if (RowBackColorAlternating) {
            const auto& colours = focused() ? a->gListBackColorFocussed : a->gListBackColorBehind;
            // The double modulo keeps the index at 0 or 1 for a negative row as well. For example,
            // row -1 gives -1, then 1.
            g->SetForeColor(colours[static_cast<std::size_t>(((row % 2) + 2) % 2)]);
            g->FillRect(0, 0, w, h);
        }
    }
    if (events.CellBackgroundPaint && g != nullptr) {
        events.CellBackgroundPaint(*g, row, column);
    }
    return true;
}

void ListBoxExt::Event_GotFocus() {
    HasFocus = true;
    if (events.GotFocus) {
        events.GotFocus();
    }
}

// The flags are cleared before SetFocus, so if that call raises GotFocus, the HasFocus it sets is
// not undone.
void ListBoxExt::Event_Open() {
    HasCellFocus = false;
    HasFocus = false;
    SetFocus();
    RowBackColorAlternating = true;
    if (events.Open) {
        events.Open();
    }
}

void ListBoxExt::Event_LostFocus() {
    HasFocus = false;
    if (events.LostFocus) {
        events.LostFocus();
    }
}

// The hexadecimal test comes first, so text that passes both tests is read by HexToInt.
bool ListBoxExt::sortKey(const QString& text, std::int32_t& key) const {
    App* a = app();
    if (a == nullptr) {
        return false;
    }
    if (a->gmIsHexCoded(text)) {
        key = a->HexToInt(text);
        return true;
    }
    if (a->gmIsNumerical(text)) {
        key = platform::ToInt32(platform::Val(text));
        return true;
    }
    return false;
}

// Unless both cells yield a key, false is returned and result is left untouched. Equal keys give
// -1: keys 5 and 5 give -1, while 7 and 5 give 1.
bool ListBoxExt::Event_CompareRows(int row1, int row2, int column, int& result) {
    std::int32_t key1 = 0;
    std::int32_t key2 = 0;
    if (!sortKey(Cell(row1, column), key1) || !sortKey(Cell(row2, column), key2)) {
        return false;
    }
    result = key1 > key2 ? 1 : -1;
    return true;
}

void ListBoxExt::Event_CellGotFocus(int row, int column) {
    HasCellFocus = true;
    if (events.CellGotFocus) {
        events.CellGotFocus(row, column);
    }
}

void ListBoxExt::Event_CellLostFocus(int row, int column) {
    HasCellFocus = false;
    if (events.CellLostFocus) {
        events.CellLostFocus(row, column);
    }
}

bool ListBoxExt::Event_CellKeyDown(int row, int column, const QString& key) {
    const bool shift = ((KeyModifiers() | QGuiApplication::keyboardModifiers()) & Qt::ShiftModifier) != 0;
    // Tab moves the editor one column right, or left with Shift, only while such a column exists.
    // At the edges the key goes to the holder.
    if (key == QString(QChar(9)) && ((column < ColumnCount() - 1 && !shift) || (column > 0 && shift))) {
        EditCell(row, shift ? column - 1 : column + 1);
        return true;
    }
    return events.CellKeyDown ? events.CellKeyDown(row, column, key) : false;
}

void ListBoxExt::AddingRow(const QString& text) {
    AddRow(text);
    if (events.RowAdded) {
        events.RowAdded(LastIndex());
    }
}

void ListBoxExt::InsertingRow(int row, const QString& text) {
    InsertRow(row, text, 0);
    if (events.RowInserted) {
        events.RowInserted(row);
    }
}

int ListBoxExt::GetWidthOfAllColumns() const {
    int width = 0;
    for (int i = ColumnCount() - 1; i >= 0; --i) {
        width += ColumnWidthActual(i);
    }
    return width;
}

// An out-of-range column or start row falls back to 0. An empty list or empty text only beeps.
void ListBoxExt::SearchEntry(const QString& text, int column, int startRow) {
    if (column < 0 || column > ColumnCount() - 1) {
        column = 0;
    }
    if (startRow < 0 || startRow > ListCount() - 1) {
        startRow = 0;
    }
    if (ColumnCount() < 1 || ListCount() < 1 || text.isEmpty()) {
        platform::System::Beep();
        return;
    }
    // The match ignores case and runs from startRow to the end without wrapping. If no row
    // matches, it beeps and clears the selection.
    const QString wanted = text.toUpper();
    for (int i = startRow; i < ListCount(); ++i) {
        if (Cell(i, column).toUpper().contains(wanted)) {
            SetListIndex(i);
            return;
        }
    }
    platform::System::Beep();
    SetListIndex(-1);
}
