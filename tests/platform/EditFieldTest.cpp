/*
 * Tests EditField's digit mask, which filters typed characters and length but not text set by
 * SetText, and its KeyDown hook, which sees each key first and keeps those it returns true for.
 */
#include "platform/EditField.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using platform::EditField;

TEST(EditField, DigitMaskLimitsTypingButNotTextSetByProgram) {
    EditField field;
    field.SetMask(QStringLiteral("99999"));
    // 'a' is refused and five digits fill the mask, so "12a3456789" gives "12345".
    QTest::keyClicks(&field, QStringLiteral("12a3456789"));
    EXPECT_EQ(field.Text(), QStringLiteral("12345"));

    field.SetText(QStringLiteral("100000"));
    EXPECT_EQ(field.Text(), QStringLiteral("100000"));

    field.SetMask(QString());
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("ab1234567"));
    EXPECT_EQ(field.Text(), QStringLiteral("ab1234567"));
}

TEST(EditField, KeyDownSeesKeysFirstAndCanKeepThem) {
    EditField field;
    std::vector<QString> seen;
    field.KeyDown = [&seen](const QString& key) {
        seen.push_back(key);
        return key == QStringLiteral("x");
    };
    QTest::keyClicks(&field, QStringLiteral("1x2"));
    // Return and Enter both reach KeyDown as "\r" and add no text.
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter);
    EXPECT_EQ(field.Text(), QStringLiteral("12"));
    const std::vector<QString> expected{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("2"),
                                        QStringLiteral("\r"), QStringLiteral("\r")};
    EXPECT_EQ(seen, expected);
}
