/*
 * Checks that a platform::CheckBox calls Action for the user's click and Space press but not for
 * SetValue, and that its caption reads back unchanged.
 */
#include "platform/CheckBox.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(CheckBox, ActionOnTheUsersClickOnly) {
    QWidget parent;
    auto* box = new platform::CheckBox(&parent);
    box->SetCaption(QStringLiteral("Neujahr"));
    box->SetBounds(10, 10, 200, 20);
    parent.show();
    std::vector<bool> seen;
    box->Action = [&] { seen.push_back(box->Value()); };

    box->SetValue(true);
    box->SetValue(false);
    EXPECT_TRUE(seen.empty());

    // Clicks near the left edge, where the box indicator lies.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(box->Caption(), QStringLiteral("Neujahr"));
}
