/*
 * Exercises ListBoxExt inside a freshly opened entries window. The tests cover value comparison
 * for sorting, heading clicks, moving the cell editor with Tab, searching, column widths, painting
 * of selected and alternating rows, and moving rows by call and by mouse drag. The fixture opens
 * the harness and the window and takes its ListBox1, in declaration order. fillColumn writes each
 * row's index into column 3 so that tests can tell rows apart after they move. openEditor returns
 * the one editor that remains after queued events and deferred deletions have run.
 */
#include "EntriesSupport.h"

#include "app/Pictures.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/System.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using namespace entriestest;

namespace {

class ListBoxExtTest : public ::testing::Test {
protected:
    testsupport::AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;

    // Clears the list and adds one row per text, with the text in the given column and the row's
    // index as text in column 3. If column 3 is passed, the index overwrites the text.
    void fillColumn(const QStringList& texts, int column = 0) {
        list->DeleteAllRows();
        for (const QString& t : texts) {
            list->AddRow(QString());
            list->SetCell(list->LastIndex(), column, t);
            list->SetCell(list->LastIndex(), 3, QString::number(list->LastIndex()));
        }
    }
    // The one cell editor left once the closed ones are gone.
    QLineEdit* openEditor() {
        QCoreApplication::processEvents();
        testsupport::AppHarness::flushDeletes();
        const QList<QLineEdit*> editors = list->viewport()->findChildren<QLineEdit*>();
        // No editor or several editors both give nullptr, so a stray editor fails a test just as a
        // missing one does.
        return editors.size() == 1 ? editors.front() : nullptr;
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r) {
            out << list->Cell(r, c);
        }
        return out;
    }
};

} // namespace

// Event_CompareRows returns whether it decided the order. result is -1 or 1 when it did, and stays
// 0 when it left the pair alone. '0x1f' and '31' give -1 in either order, so equal values count as
// less. Negative, fractional, blank-led or empty texts, and 'Bache' against a number, are left
// alone.
TEST_F(ListBoxExtTest, CompareRowsByValue) {
    struct Case {
        const char* left;
        const char* right;
        bool handled;
        int result;
    };
    const Case cases[] = {
        {"9", "10", true, -1},    {"10", "9", true, 1},       {"0x1f", "31", true, -1},
        {"31", "0x1f", true, -1}, {"ACH", "100", true, 1},    {"-5", "3", false, 0},
        {"1.5", "3", false, 0},   {" 12", "3", false, 0},     {"", "3", false, 0},
        {"3", "Bache", false, 0}, {"Bach", "3000", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        fillColumn({QString::fromLatin1(c.left), QString::fromLatin1(c.right)});
        int result = 0;
        EXPECT_EQ(list->Event_CompareRows(0, 1, 0, result), c.handled);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(ListBoxExtTest, HeadingClicksSortAscendingThenDescending) {
    fillColumn({"10", "9", "ACH", "100", "abc", "Zeta", "0x1f"});
    QHeaderView* header = list->header();
    EXPECT_FALSE(header->isSortIndicatorShown()); // no column is sorted when the window opens
    clickHeading(list, 0);
    EXPECT_EQ(list->ListCount(), 7);
    const QStringList ascending = column(0);
    // Ascending by value: 9 before 10, 10 before 0x1f, and 100 before ACH.
    EXPECT_LT(ascending.indexOf("9"), ascending.indexOf("10"));
    EXPECT_LT(ascending.indexOf("10"), ascending.indexOf("0x1f"));
    EXPECT_LT(ascending.indexOf("100"), ascending.indexOf("ACH"));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeading(list, 0);
    const QStringList descending = column(0);
    EXPECT_LT(descending.indexOf("ACH"), descending.indexOf("100"));
    EXPECT_LT(descending.indexOf("0x1f"), descending.indexOf("10"));
    EXPECT_LT(descending.indexOf("10"), descending.indexOf("9"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Another heading starts ascending again; the rows keep their cells together.
    clickHeading(list, 3);
    // Column 3 holds the indices from fillColumn, so sorting it ascending restores the fill order
    // of column 0.
    EXPECT_EQ(column(3), QStringList({"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(column(0), QStringList({"10", "9", "ACH", "100", "abc", "Zeta", "0x1f"}));
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // A cell set later does not sort the list again.
    list->SetCell(0, 3, QStringLiteral("9"));
    // '9' would sort last in column 3, yet row 0 still holds it.
    EXPECT_EQ(list->Cell(0, 3), "9");
}

TEST_F(ListBoxExtTest, SortSurvivesAComparisonThatIsNoOrder) {
    // Equal keys answer "less" both ways and numbers mixed with words compare inconsistently.
    QStringList texts;
    // 45 rows cycle through '7', '0x7' and five words, so many keys compare equal. Four odd texts
    // follow at the end.
    for (int i = 0; i < 45; ++i) {
        texts << (i % 3 == 0   ? QStringLiteral("7")
                  : i % 3 == 1 ? QStringLiteral("0x7")
                               : QStringLiteral("word%1").arg(i % 5));
    }
    texts << ""
          << "-1"
          << "ffh"
          << "FFFFFFFFFFFFh";
    fillColumn(texts);
    for (int click = 0; click < 4; ++click) {
        clickHeading(list, 0);
        EXPECT_EQ(list->SortedColumn(), 0);
        ASSERT_EQ(list->ListCount(), texts.size());
        QStringList sorted = column(0);
        QStringList original = texts;
        sorted.sort();
        original.sort();
        // Both sides are sorted as plain strings, so this compares contents, not the list's order.
        EXPECT_EQ(sorted, original); // every row once, none lost or doubled
        QStringList ids = column(3);
        ids.removeDuplicates();
        // Distinct indices in column 3 show that no row was copied over another.
        EXPECT_EQ(ids.size(), texts.size());
    }
}

// Event_CellKeyDown handles Tab itself in column 3 by moving to column 4, without calling
// events.CellKeyDown. Tab in column 4, the last column, and any other key go to that handler, and
// its false comes back as the result.
TEST_F(ListBoxExtTest, TabMovesTheEditorWithinTheRow) {
    fillColumn({"1"});
    int passedOn = 0;
    list->events.CellKeyDown = [&](int, int, const QString&) {
        ++passedOn;
        return false;
    };
    const QString tab(QChar(9));
    EXPECT_TRUE(list->Event_CellKeyDown(0, 3, tab));
    EXPECT_EQ(list->currentIndex().column(), 4); // Tab in column 3 opens the marker cell
    EXPECT_FALSE(list->Event_CellKeyDown(0, 4, tab));
    EXPECT_EQ(passedOn, 1);

    list->EditCell(0, 1);
    auto* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Tab in the editor of column 1 moves the current cell to column 2; Shift+Tab then moves it
    // back.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(list->currentIndex().column(), 2);
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(list->currentIndex().column(), 1);
    EXPECT_FALSE(list->Event_CellKeyDown(0, 0, QStringLiteral("x")));
    EXPECT_EQ(passedOn, 2);
}

TEST_F(ListBoxExtTest, TabAtTheEndOfTheRowClosesTheEditorAndStaysInTheRow) {
    struct Case {
        const char* what;
        int openColumn;    // the cell the user opens with a double click
        int tabsBefore;    // Tabs that move the editor along the row first
        int typedColumn;   // where the typing lands
        const char* typed; // typed into that cell's editor
        Qt::Key key;       // then this key leaves the row's last or first cell
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Tab in the marker", 3, 1, 4, "*", Qt::Key_Tab, {}},
        {"Shift+Tab in the day", 0, 0, 0, "12", Qt::Key_Backtab, Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->DeleteAllRows();
        list->AddRow(QStringList{"1", "1", "2000", "Zahnarzt A", "z"});
        list->AddRow(QStringList{"2", "2", "2000", "Zahnarzt B", "z"});
        list->setFocus();
        doubleClickCell(list, 0, c.openColumn);
        ASSERT_EQ(list->ListIndex(), 0);
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        for (int i = 0; i < c.tabsBefore; ++i) {
            QTest::keyClick(editor, Qt::Key_Tab);
            editor = openEditor();
            ASSERT_NE(editor, nullptr);
        }
        ASSERT_EQ(list->currentIndex(), list->listModel()->index(0, c.typedColumn));
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        // Tab from the marker, the last column, or Shift+Tab from the day, the first column,
        // leaves the row's edge.
        QTest::keyClick(editor, c.key, c.modifiers);
        QCoreApplication::processEvents();

        // The typed text is in its cell, no editor is open, the same row alone is selected.
        EXPECT_EQ(list->Cell(0, c.typedColumn), QString::fromLatin1(c.typed));
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(openEditor(), nullptr);
        EXPECT_EQ(list->ListIndex(), 0);
        EXPECT_EQ(list->SelCount(), 1);
        EXPECT_EQ(QApplication::focusWidget(), list);
        // A letter typed next goes to the list, not into a cell of the next entry.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("m"));
        list->CommitEditing();
        EXPECT_EQ(row(list, 1), QStringList({"2", "2", "2000", "Zahnarzt B", "z"}));
    }
}

TEST_F(ListBoxExtTest, SearchEntryAndColumnWidths) {
    fillColumn({"Bert", "Hans", "ANNA", "Jan", "x", "y", "z", "q", "r", "s"});
    const int beeps = platform::System::BeepCount();
    // Although the search starts at row 9, it finds 'Hans' at row 1, the first row whose text
    // contains 'an'.
    list->SearchEntry(QStringLiteral("an"), 9, 99);
    EXPECT_EQ(list->ListIndex(), 1);
    // An empty search beeps and keeps the current row. A search without a match beeps and sets the
    // index to -1.
    list->SearchEntry(QString(), 0, 0);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(platform::System::BeepCount(), beeps + 1);
    list->SearchEntry(QStringLiteral("nobody"), 0, 0);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(platform::System::BeepCount(), beeps + 2);
    const int widths[] = {50, 50, 70, 300, 10};
    for (int c = 0; c < 5; ++c) {
        list->SetColumnWidthActual(c, widths[c]);
    }
    // 50 + 50 + 70 + 300 + 10 = 480.
    EXPECT_EQ(list->GetWidthOfAllColumns(), 480);
}

namespace {

// The colour of pixel row y in the middle of cell (row, column), as the list paints it.
QColor pixel(ListBoxExt* list, int row, int column, int y) {
    const QRect cell = list->visualRect(list->listModel()->index(row, column));
    const QImage image = list->viewport()->grab(cell).toImage();
    // The pixel is read three columns left of the cell's right edge.
    return image.pixelColor(image.width() - 3, y);
}

} // namespace

// With 18-pixel rows and a 16-pixel bar picture, column 3 of the selected row shows the filler
// colour at y 15, a dark line at y 16 and a light one at y 17. That holds with list focus or cell
// focus; without either, the row is grey with a lighter line at y 17. Unselected rows alternate
// gListBackColorFocussed[0] and [1] while the list has focus, so rows 0 and 2 match, and use
// gListBackColorBehind without focus.
TEST_F(ListBoxExtTest, PaintsTheSelectionBarAndAlternatingRows) {
    list->SetDefaultRowHeight(18);
    fillColumn({"", "", "", ""});
    list->SetColumnWidths(QStringLiteral("50,50,70,300,10"));
    list->SetListIndex(1);
    const platform::PicturePtr bar = bluebarleopard();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Height(), 16);
    // Column 0 of the selected row must show this pixel of the bar's first pixel row at its top.
    const QColor barAt0 = bar->Image().pixelColor(std::min(bar->Width() - 1, 2), 0);

    struct Case {
        bool hasFocus;
        bool cellFocus;
        bool alternating;
        int row;
        int y;
        QColor expected;
    };
    const QColor filler(0x1A, 0x43, 0xF3), dark(0x0D, 0x36, 0xE6), light(0xAB, 0xB9, 0xF0);
    const QColor grey(0xD0, 0xD0, 0xD0), greyLine(0xE0, 0xE0, 0xE0);
    const Case cases[] = {
        {true, false, true, 1, 15, filler},
        {true, false, true, 1, 16, dark},
        {true, false, true, 1, 17, light},
        {false, true, true, 1, 16, dark},
        {false, false, true, 1, 5, grey},
        {false, false, true, 1, 17, greyLine},
        {true, false, true, 0, 5, a.gListBackColorFocussed[0]},
        {true, false, true, 2, 5, a.gListBackColorFocussed[0]},
        {true, false, true, 3, 5, a.gListBackColorFocussed[1]},
        {false, false, true, 0, 5, a.gListBackColorBehind[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "focus " << c.hasFocus << " cell " << c.cellFocus << " row "
                                          << c.row << " y " << c.y);
        list->HasFocus = c.hasFocus;
        list->HasCellFocus = c.cellFocus;
        list->RowBackColorAlternating = c.alternating;
        EXPECT_EQ(pixel(list, c.row, 3, c.y), c.expected);
    }
    // The picture itself sits in the rows above the filler.
    list->HasFocus = true;
    const QRect cell = list->visualRect(list->listModel()->index(1, 0));
    EXPECT_EQ(list->viewport()->grab(cell).toImage().pixelColor(2, 0), barAt0);

    // Without alternating colours unselected rows get nothing from the list, and true is reported.
    list->RowBackColorAlternating = false;
    platform::Picture plain(QImage(40, 18, QImage::Format_ARGB32));
    platform::Graphics& g = plain.Graphics();
    g.SetForeColor(Qt::red);
    g.FillRect(0, 0, 40, 18);
    // The red fill survives: with alternating colours off, nothing is painted for an unselected
    // row, yet true is returned. Null graphics for the selected row also give true.
    EXPECT_TRUE(list->Event_CellBackgroundPaint(&g, 7, 0));
    EXPECT_EQ(plain.Image().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(list->Event_CellBackgroundPaint(nullptr, 1, 0));
}

TEST_F(ListBoxExtTest, AMissingBarPictureStillPaintsTheSelectedRow) {
    // With the resources folder pointing nowhere and the store released, no bar picture can load.
    // The selected row must still get the filler, dark and light colours.
    PictureStore::SetResourcesFolder(QStringLiteral("/nonexistent"));
    PictureStore::Release();
    list->SetDefaultRowHeight(18);
    fillColumn({"", ""});
    list->SetListIndex(0);
    list->HasFocus = true;
    EXPECT_EQ(pixel(list, 0, 3, 3), QColor(0x1A, 0x43, 0xF3));
    EXPECT_EQ(pixel(list, 0, 3, 16), QColor(0x0D, 0x36, 0xE6));
    EXPECT_EQ(pixel(list, 0, 3, 17), QColor(0xAB, 0xB9, 0xF0));
    // Resets the folder and releases the store again so that later tests load their pictures.
    PictureStore::SetResourcesFolder(QString());
    PictureStore::Release();
}

TEST_F(ListBoxExtTest, MoveRowsKeepsEveryRow) {
    fillColumn({"a", "b", "c", "d", "e"});
    struct Case {
        std::vector<int> rows;
        int before;
        const char* expected;
    };
    // The cases run in turn on the same list, each from the previous result. For example, from
    // 'bdace', moving rows 0 and 4 ('b', 'e') before row 3 ('c') gives 'dabec'. Indices 9 and -1
    // move nothing, and a target of 99 moves the row to the end.
    const Case cases[] = {{{0}, 5, "bcdea"}, {{4}, 0, "abcde"},    {{1, 3}, 0, "bdace"},
                          {{2}, 2, "bdace"}, {{0, 4}, 3, "dabec"}, {{9, -1}, 1, "dabec"},
                          {{1}, 99, "dbeca"}};
    for (const Case& c : cases) {
        list->MoveRows(c.rows, c.before);
        EXPECT_EQ(column(0).join(QString()), QString::fromLatin1(c.expected));
        EXPECT_EQ(list->ListCount(), 5);
    }
}

TEST_F(ListBoxExtTest, DraggingKeepsEveryRow) {
    if (!canDragHere()) {
        runInProcessThatCanDrag();
        return;
    }
    fillColumn({"a", "b", "c", "d", "e"});
    struct Case {
        const char* what;
        std::vector<int> select; // clicked in this order, the later ones with Ctrl
        int dropRow;
        int dropY; // pixels below the top of the drop row
        const char* expected;
        std::vector<int> selectedAfter;
    };
    // h is one row's height; dropY is measured from the top of the drop row.
    const int h = list->visualRect(list->listModel()->index(0, 0)).height();
    // The cases run in turn on one list. Case two turns 'bcdea' into 'cebda'. Case three drops 'a'
    // from row 4 into the upper half of row 2 ('b'), which gives 'ceabd'. Case four drops 'c' and
    // 'e' into the lower half of row 3 ('b'), which gives 'abced'.
    const Case cases[] = {
        {"one row below the last", {0}, 4, h - 2, "bcdea", {4}},
        {"two rows above the first", {1, 3}, 0, 1, "cebda", {0, 1}},
        {"onto the upper half of a row: before it, not into it", {4}, 2, h / 2 - 2, "ceabd", {2}},
        {"onto the lower half of a row: after it", {0, 1}, 3, h / 2 + 2, "abced", {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.select.size(); ++i) {
            // The first click selects only its row; each later click with Ctrl adds another row.
            clickCell(list, c.select[i], 4, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
        ASSERT_EQ(list->SelCount(), static_cast<int>(c.select.size()));
        const QRect target = list->visualRect(list->listModel()->index(c.dropRow, 4));
        ASSERT_TRUE(dragWithMouse(list, cellCentre(list, c.select.back(), 4),
                                  QPoint(target.center().x(), target.top() + c.dropY)));

        QCoreApplication::processEvents();

        EXPECT_EQ(column(0).join(QString()), QString::fromLatin1(c.expected));
        EXPECT_EQ(list->ListCount(), 5);
        QStringList ids = column(3);
        ids.removeDuplicates();
        EXPECT_EQ(ids.size(), 5); // every row once, none written over another
        std::vector<int> selected;
        for (int r = 0; r < list->ListCount(); ++r) {
            if (list->Selected(r)) {
                selected.push_back(r);
            }
        }
        EXPECT_EQ(selected, c.selectedAfter); // the dragged rows stay selected
    }

    // A drop from outside the list moves nothing.
    const QString before = column(0).join(QString());
    list->SetListIndex(0);
    // The drop event carries empty mime data and did not start in the list, so the order must not
    // change. QDropEvent does not take ownership of the mime data, so it is deleted by hand
    // afterwards.
    auto* mime = new QMimeData;
    QDropEvent drop(QPointF(cellCentre(list, 3, 0)), Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(column(0).join(QString()), before);
    delete mime;
}
