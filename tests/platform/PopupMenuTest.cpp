/*
 * Tests the popup menu through a small fixture whose parent widget owns the menu and counts each
 * call of its Change callback. Rows set in code, an index out of range or stored rows never call
 * Change. Only a key press that moves to another row calls it. A wheel turn over the closed menu
 * changes nothing and is not accepted.
 */
#include "platform/PopupMenu.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The parent is declared before the menu, so it exists when the menu is made with it as parent and
// deletes the menu when the fixture goes.
struct Popup {
    QWidget parent;
    platform::PopupMenu* menu = new platform::PopupMenu(&parent);
    int changes = 0;
    Popup() {
        menu->Change = [this] { ++changes; };
        parent.show();
    }
    // Each row's text is its own index, so a test can check Text() against QString::number of the
    // selection.
    void rows(int n) {
        for (int r = 0; r < n; ++r) {
            menu->AddRow(QString::number(r));
        }
    }
};

} // namespace

TEST(PopupMenu, RowsAddedInCodeSelectNothingAndRaiseNoChange) {
    Popup p;
    p.rows(3);
    EXPECT_EQ(p.menu->ListCount(), 3);
    EXPECT_EQ(p.menu->ListIndex(), -1);
    EXPECT_EQ(p.menu->Text(), QString());
    p.menu->SetListIndex(2);
    // A row added at the end keeps the selection where it was.
    p.menu->AddRow(QStringLiteral("3"));
    EXPECT_EQ(p.menu->ListIndex(), 2);
    p.menu->DeleteAllRows();
    EXPECT_EQ(p.menu->ListCount(), 0);
    EXPECT_EQ(p.menu->ListIndex(), -1);
    EXPECT_EQ(p.changes, 0);
}

TEST(PopupMenu, ListIndexOutsideTheRowsMeansNoSelection) {
    const struct {
        int set;
        int expected;
    } cases[] = {{0, 0}, {4, 4}, {-1, -1}, {5, -1}, {500, -1}, {-3, -1}, {2147483647, -1}};
    Popup p;
    p.rows(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // Each case starts from row 3, so a value out of range has to clear a selection that is
        // really there.
        p.menu->SetListIndex(3);
        p.menu->SetListIndex(c.set);
        EXPECT_EQ(p.menu->ListIndex(), c.expected);
        EXPECT_EQ(p.menu->Text(), c.expected < 0 ? QString() : QString::number(c.expected));
    }
    EXPECT_EQ(p.changes, 0);
}

TEST(PopupMenu, ChangeOnlyWhenTheUserPicksAnotherRow) {
    Popup p;
    p.rows(3);
    p.menu->SetListIndex(1);
    int seen = -2;
    // Also records the index as Change runs, which shows the new row is already selected by then.
    p.menu->Change = [&] {
        ++p.changes;
        seen = p.menu->ListIndex();
    };
    QTest::keyClick(p.menu, Qt::Key_Down);
    EXPECT_EQ(p.changes, 1);
    EXPECT_EQ(seen, 2);
    // Already on the last row: the key picks nothing new.
    QTest::keyClick(p.menu, Qt::Key_Down);
    EXPECT_EQ(p.changes, 1);
    QTest::keyClick(p.menu, Qt::Key_Home);
    EXPECT_EQ(p.changes, 2);
    EXPECT_EQ(seen, 0);
}

TEST(PopupMenu, StoredRowsAreSeparatedByCarriageReturns) {
    Popup p;
    QString rows;
    for (int size = 8; size <= 24; ++size) {
        // The sizes 8 to 24 make 17 rows, with a carriage return between each two and none before
        // the first.
        rows += (size > 8 ? QStringLiteral("\r") : QString()) + QString::number(size);
    }
    p.menu->SetInitialValue(rows);
    ASSERT_EQ(p.menu->ListCount(), 17);
    EXPECT_EQ(p.menu->List(0), QStringLiteral("8"));
    EXPECT_EQ(p.menu->List(16), QStringLiteral("24"));
    // An index past the last row gives empty text.
    EXPECT_EQ(p.menu->List(17), QString());
    EXPECT_EQ(p.menu->ListIndex(), -1);
    EXPECT_EQ(p.changes, 0);
}

// The wheel over a closed popup picks nothing and is left to others (a parent that scrolls).
TEST(PopupMenu, TheWheelPicksNothingAndIsLeftToOthers) {
    Popup p;
    p.rows(5);
    p.menu->SetListIndex(2);
    for (const int delta : {-120, 120, -360}) {
        SCOPED_TRACE(delta);
        const QPointF at(p.menu->width() / 2.0, p.menu->height() / 2.0);
        QWheelEvent wheel(at, p.menu->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the window system
        QApplication::sendEvent(p.menu, &wheel);
        EXPECT_FALSE(wheel.isAccepted());
        EXPECT_EQ(p.menu->ListIndex(), 2);
    }
    EXPECT_EQ(p.changes, 0);
}
