/*
 * Gtest cases drive three small widgets with simulated clicks and resizing, and check their
 * values, callbacks, focus policy, button layout and frame shape.
 */
#include "platform/DisclosureTriangle.h"
#include "platform/Separator.h"
#include "platform/UpDownArrows.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(DisclosureTriangle, ClickFlipsValueBeforeAction) {
    platform::DisclosureTriangle triangle;
    triangle.SetValue(true);
    std::vector<bool> valuesSeen;
    // Action reads Value() as it runs, so the recorded values show the flip happens first:
    // starting from true, two clicks give false, then true.
    triangle.Action = [&] { valuesSeen.push_back(triangle.Value()); };
    triangle.resize(12, 12);
    QTest::mouseClick(&triangle, Qt::LeftButton);
    QTest::mouseClick(&triangle, Qt::LeftButton);
    EXPECT_EQ(valuesSeen, (std::vector<bool>{false, true}));
    triangle.SetValue(false);
    EXPECT_EQ(valuesSeen.size(), 2u) << "a value set by the program raises no Action";
    EXPECT_EQ(triangle.focusPolicy(), Qt::NoFocus);
}

TEST(UpDownArrows, EachButtonRaisesItsEvent) {
    platform::UpDownArrows arrows;
    arrows.resize(13, 23);
    arrows.show();
    int ups = 0;
    int downs = 0;
    arrows.Up = [&] { ++ups; };
    arrows.Down = [&] { ++downs; };
    QTest::mouseClick(arrows.upButton(), Qt::LeftButton);
    QTest::mouseClick(arrows.upButton(), Qt::LeftButton);
    QTest::mouseClick(arrows.downButton(), Qt::LeftButton);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(downs, 1);
    EXPECT_GT(arrows.upButton()->geometry().bottom(), 0);
    // The up button's bottom edge must lie below y 0 and above the point where the down button
    // starts.
    EXPECT_LT(arrows.upButton()->geometry().bottom(), arrows.downButton()->geometry().top());
}

TEST(Separator, FollowsItsShape) {
    platform::Separator separator;
    separator.SetBounds(0, 0, 1, 420);
    separator.show();
    // A 1 by 420 bound, taller than wide, gives a vertical line; 200 by 2 gives a horizontal one.
    EXPECT_EQ(separator.frameShape(), QFrame::VLine);
    separator.SetBounds(0, 0, 200, 2);
    EXPECT_EQ(separator.frameShape(), QFrame::HLine);
}
