#pragma once

#include "platform/DisclosureTriangle.h"
#include "platform/EditField.h"
#include "platform/System.h"
#include "platform/UpDownArrows.h"
#include "support/AppHarness.h"
#include "yearview/WindowCalendar.h"

#include <QDate>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace yearviewtest {

// An application opened as the program does, without the main window, with today 15 March 2024
// (a Friday) unless a test says otherwise.
class CalendarTest : public ::testing::Test {
protected:
    explicit CalendarTest(QDate today = QDate(2024, 3, 15))
        : harness_(testsupport::AppHarness::Options{false, today}), app_(harness_.open()) {}

    // Opens the calendar as File > Calendar does.
    WindowCalendar* openCalendar() {
        app_.HandleMenuCommand(QStringLiteral("FileCalendar"));
        return WindowCalendar::existing();
    }

    void typeYear(WindowCalendar* w, const QString& text) {
        w->EditField1->selectAll();
        QTest::keyClick(w->EditField1, Qt::Key_Backspace);
        QTest::keyClicks(w->EditField1, text);
    }
    void pressReturn(WindowCalendar* w) { QTest::keyClick(w->EditField1, Qt::Key_Return); }
    void clickUp(WindowCalendar* w) { QTest::mouseClick(w->LittleArrows1->upButton(), Qt::LeftButton); }
    void clickDown(WindowCalendar* w) { QTest::mouseClick(w->LittleArrows1->downButton(), Qt::LeftButton); }
    void clickTriangle(WindowCalendar* w) { QTest::mouseClick(w->DisclosureTriangle1, Qt::LeftButton); }

    App& app() { return app_; }

    testsupport::AppHarness harness_;
    App& app_;
};

// The label index of a day cell: the k-th shown day of the year sits at 95 + k (not for 1582).
inline int dayIndex(int day, int month, int year) {
    return 95 + QDate(year, month, day).dayOfYear();
}

} // namespace yearviewtest
