#include "support/AppHarness.h"

#include "platform/BevelButton.h"
#include "reminders/WindowMain.h"
#include "yearview/WindowCalendar.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::AppHarness;

namespace {

std::string describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The user can reach the window: its frame lies in the available area of its screen; a window larger
// than that area has its top left corner, and with it the title bar, in the area.
void expectReachable(const QWidget* w) {
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    SCOPED_TRACE("frame " + describe(frame) + " in " + describe(area));
    EXPECT_GE(frame.left(), area.left());
    EXPECT_GE(frame.top(), area.top());
    if (frame.width() <= area.width()) {
        EXPECT_LE(frame.right(), area.right());
    }
    if (frame.height() <= area.height()) {
        EXPECT_LE(frame.bottom(), area.bottom());
    }
}

struct Stored {
    int left, top, width, height;
    friend bool operator==(const Stored&, const Stored&) = default;
    friend void PrintTo(const Stored& s, std::ostream* os) {
        *os << s.left << "," << s.top << " " << s.width << "x" << s.height;
    }
};

Stored storedMain(const App& a) {
    return {a.gMainWindowX, a.gMainWindowY, a.gMainWindowWidth, a.gMainWindowHeight};
}
Stored shown(const platform::Window* w) {
    return {w->Left(), w->Top(), w->Width(), w->Height()};
}

} // namespace

// A data file written on a larger monitor: the main window and the calendar come up on this screen, the
// main window made smaller to fit, the calendar only moved; what is stored is where they are shown.
TEST(ScreenPlacement, PlacesFromALargerMonitorAreBroughtOntoTheScreen) {
    AppHarness harness;
    QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("14\n7\n3000\t4200\n2200\t2600\n1900\n1150\t12\n2\t1\t// language / cal-autostart\n");
    file.close();
    App& a = harness.open();
    QApplication::processEvents();

    WindowMain* main = WindowMain::existing();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isVisible());
    {
        SCOPED_TRACE("main window at opening");
        expectReachable(main);
        EXPECT_LE(main->frameGeometry().width(), main->screen()->availableGeometry().width());
        EXPECT_LE(main->frameGeometry().height(), main->screen()->availableGeometry().height());
        EXPECT_EQ(storedMain(a), shown(main));
    }
    WindowCalendar* calendar = WindowCalendar::existing();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    {
        SCOPED_TRACE("calendar at opening");
        expectReachable(calendar);
    }

    // Every rebuild applies the stored place again.
    const Stored offScreen[] = {{-3000, 5000, 300, 150}, {790, -400, 640, 200}, {20, 30, 9000, 9000}};
    for (const Stored& place : offScreen) {
        SCOPED_TRACE(::testing::Message() << "rebuild at " << ::testing::PrintToString(place));
        a.gMainWindowX = place.left;
        a.gMainWindowY = place.top;
        a.gMainWindowWidth = place.width;
        a.gMainWindowHeight = place.height;
        main->UpdateWindowContents();
        QApplication::processEvents();
        expectReachable(main);
        if (place.width < 800) {
            EXPECT_EQ(main->Width(), place.width) << "a window that fits keeps its size";
            EXPECT_EQ(main->Height(), place.height);
        }
        EXPECT_EQ(storedMain(a), shown(main));
    }
}

// The calendar's size follows its grid; grown or shrunk near the screen's edge it is moved, never cut.
TEST(ScreenPlacement, TheCalendarAtTheEdgeIsMovedNotShrunk) {
    AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
    a.HandleMenuCommand(QStringLiteral("FileCalendar"));
    WindowCalendar* calendar = WindowCalendar::existing();
    ASSERT_NE(calendar, nullptr);
    QApplication::processEvents();
    for (platform::BevelButton* button : {calendar->BevelButtonGrow, calendar->BevelButtonShrink}) {
        SCOPED_TRACE(button->Name.toStdString());
        // Each preset applies the stored place again: first one where the calendar fits as it is.
        a.gCalWindowX = 0;
        a.gCalWindowY = 40;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        const QSize size = calendar->size();
        a.gCalWindowX = 700;
        a.gCalWindowY = 500;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        expectReachable(calendar);
        EXPECT_EQ(calendar->size(), size);
    }
    calendar->Close();
    EXPECT_EQ(a.gCalWindowX, calendar->Left()) << "the calendar stores where it was shown";
    EXPECT_EQ(a.gCalWindowY, calendar->Top());
    AppHarness::flushDeletes();
}
