/*
 * Checks how the main window's two lists handle input. When the window opens, the focused holiday
 * list shows no current row until a key moves into it. Clicks on either list's heading keep the
 * date order and show no sort indicator. Both tests work on the window that ReminderFixture opens.
 */
#include "ReminderFixture.h"
#include "support/ListRows.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using reminderstest::ReminderFixture;

namespace {

// Gets the support helper's colour sample for the first column of a row. Tests compare the samples
// of two rows, so equal samples mean both rows are drawn alike.
std::vector<QRgb> rightEdge(platform::Listbox* list, int row) {
    return testsupport::RightEdgeColours(list, row, 0);
}

// Collects the first-column text of every row, top to bottom, so any change of order shows as an
// unequal list.
QStringList firstColumn(const platform::Listbox* list) {
    QStringList cells;
    for (int r = 0; r < list->ListCount(); ++r) {
        cells << list->Cell(r, 0);
    }
    return cells;
}

} // namespace

TEST(MainListInput, NoRowLooksCurrentWhenTheWindowOpens) {
    ReminderFixture f(QDate(2026, 12, 20)); // the Christmas holidays fill the holiday list
    QApplication::processEvents();
    platform::Listbox* holidays = f.window()->ListBox1(0);
    ASSERT_GE(holidays->ListCount(), 3);
    ASSERT_TRUE(holidays->hasFocus());
    // Focus alone makes no row current: there is no valid index, nothing is selected, and row 0 is
    // drawn like row 2.
    EXPECT_FALSE(holidays->currentIndex().isValid());
    EXPECT_EQ(holidays->SelCount(), 0);
    EXPECT_EQ(rightEdge(holidays, 0), rightEdge(holidays, 2));

    // The user moves into the list: now the first row is the current one, and shows it.
    QTest::keyClick(holidays, Qt::Key_Down);
    EXPECT_EQ(holidays->currentIndex().row(), 0);
    EXPECT_NE(rightEdge(holidays, 0), rightEdge(holidays, 2));
}

TEST(MainListInput, AClickOnAHeadingDoesNotSortTheDateOrderedRows) {
    ReminderFixture f(QDate(2026, 12, 20));
    f.setEntries({{23, 12, 1970, "Anna", '*'}, {21, 12, 1980, "Zoe", '*'}, {22, 12, 1990, "Bert", '*'}});
    // The window was built when the fixture opened it, so it is rebuilt here to show these
    // entries, which are out of name order.
    f.window()->UpdateWindowContents();
    QApplication::processEvents();
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        platform::Listbox* list = f.window()->ListBox1(index);
        ASSERT_GE(list->ListCount(), 3);
        const QStringList before = firstColumn(list);
        QHeaderView* header = list->header();
        // Two clicks cover both directions a toggling sort would take, and each list is checked
        // after both.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionSize(0) / 2, header->height() / 2));
        }
        EXPECT_EQ(firstColumn(list), before);
        EXPECT_FALSE(header->isSortIndicatorShown());
    }
}
