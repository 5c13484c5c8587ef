// Whether a run changed anything is judged once the windows stand where the screen, the scale and the window
// manager put them; what the user then does to a window is a change. The suite runs once on the offscreen
// platform's own screen, and again on screens of other sizes and scales (see CMakeLists.txt).
#include "reminders/WindowMain.h"
#include "support/AppHarness.h"
#include "yearview/WindowCalendar.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

using testsupport::AppHarness;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The worked example with the main window's place and size, the calendar's place and whether the calendar
// opens at the start.
QByteArray withPlaces(const QRect& main, const QPoint& calendar, bool calendarAtStart) {
    QFile fixture(QStringLiteral(DATROVIX_TEST_FIXTURES "/WorkedExample.prefs"));
    if (!fixture.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture";
        return {};
    }
    QList<QByteArray> lines = fixture.readAll().split('\n');
    const auto number = [](int n) { return QByteArray::number(n); };
    lines[2] = number(main.x()) + '\t' + number(calendar.x());
    lines[3] = number(main.y()) + '\t' + number(calendar.y());
    lines[4] = number(main.width());
    lines[5] = number(main.height()) + '\t' + lines[5].split('\t').value(1);
    QList<QByteArray> language = lines[6].split('\t');
    language[1] = calendarAtStart ? "1" : "0";
    lines[6] = language.join('\t');
    return lines.join('\n');
}

// What happens to a window between its showing and its first exposure: nothing, or what a window manager
// does when it maps a window (it keeps a size to its resize steps, one device pixel less at a fractional
// scale, or the window below a panel), after the first turn of the loop noted the start, as a real window
// manager answers, or before. And after: nothing, or the user moves a window, or opens the calendar; or the
// quit comes before the windows are exposed.
enum class Wm { Nothing, RoundsMainSize, MovesCalendar, RoundsMainSizeEarly };
enum class User { Nothing, MovesMain, MovesCalendar, OpensCalendar, MovesClosesAndOpensCalendar };

struct Case {
    const char* what;
    QRect main;
    QPoint calendar;
    bool calendarAtStart;
    Wm wm;
    User user;
    bool changed;
    bool exposedBeforeQuit = true;
};

std::vector<Case> casesOn(const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    const QRect mainFits(area.topLeft() + QPoint(40, 60), QSize(300, 150));
    const QPoint calendarFits = area.topLeft() + QPoint(60, 100);
    const QPoint farLeft(-3000, 120);
    return {
        {"both where they fit", mainFits, calendarFits, true, Wm::Nothing, User::Nothing, false},
        {"the calendar at (0, 0)", mainFits, QPoint(0, 0), true, Wm::Nothing, User::Nothing, false},
        {"the calendar at (-3000, 120)", mainFits, farLeft, true, Wm::Nothing, User::Nothing, false},
        {"the main window too large, the calendar past the screen's end",
         QRect(area.topLeft() + QPoint(20, 30), area.size() + QSize(400, 300)),
         area.bottomRight() - QPoint(50, 50), true, Wm::Nothing, User::Nothing, false},
        {"the window manager rounds the main window's size", mainFits, calendarFits, false,
         Wm::RoundsMainSize, User::Nothing, false},
        {"the window manager rounds it before the start is noted", mainFits, calendarFits, false,
         Wm::RoundsMainSizeEarly, User::Nothing, false},
        {"the window manager puts the calendar below a panel", mainFits, calendarFits, true,
         Wm::MovesCalendar, User::Nothing, false},
        {"the user opens the calendar, stored at (-3000, 120)", mainFits, farLeft, false, Wm::Nothing,
         User::OpensCalendar, false},
        {"the quit comes before the windows are exposed", mainFits, farLeft, true, Wm::RoundsMainSize,
         User::Nothing, false, false},
        {"the user moves the main window", mainFits, calendarFits, false, Wm::Nothing, User::MovesMain, true},
        {"the user moves the main window the window manager rounded", mainFits, calendarFits, false,
         Wm::RoundsMainSize, User::MovesMain, true},
        {"the user moves the calendar the screen had moved", mainFits, farLeft, true, Wm::Nothing,
         User::MovesCalendar, true},
        {"the user moves the calendar, closes it and opens it again", mainFits, farLeft, true, Wm::Nothing,
         User::MovesClosesAndOpensCalendar, true},
    };
}

// A window manager's answer to the mapping, and a move the user makes through it, are simulated by the
// window's own resize or move: no input reaches a window manager here.
void windowManagerAnswers(Wm wm, WindowMain& main, WindowCalendar* calendar) {
    if (wm == Wm::RoundsMainSize || wm == Wm::RoundsMainSizeEarly) {
        main.resize(main.width() - 1, main.height() - 1);
    } else if (wm == Wm::MovesCalendar) {
        calendar->move(calendar->pos() + QPoint(0, 30));
    }
}

// The menu commands are the user's keys, in the window the user works in (a click on it makes it that).
void userActs(User user, WindowMain& main, WindowCalendar* calendar) {
    switch (user) {
    case User::Nothing:
        break;
    case User::MovesMain:
        main.move(main.pos() + QPoint(12, 8));
        break;
    case User::MovesCalendar:
        calendar->move(calendar->pos() + QPoint(12, 8));
        break;
    case User::OpensCalendar:
        QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
        break;
    case User::MovesClosesAndOpensCalendar:
        calendar->move(calendar->pos() + QPoint(12, 8));
        calendar->Show();
        QApplication::processEvents();
        QTest::keyClick(calendar, Qt::Key_W, Qt::ControlModifier);
        AppHarness::flushDeletes();
        ASSERT_EQ(WindowCalendar::existing(), nullptr);
        main.Show();
        QApplication::processEvents();
        QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
        break;
    }
    QApplication::processEvents();
}

// An editor's save: the edited text in a new file, renamed over the data file.
QByteArray editorSaves(const QString& path, const QByteArray& before) {
    const QByteArray edited = before + "1\t1\t2001\tNeujahrskind\t*\n";
    putFile(path + QStringLiteral(".new"), edited);
    EXPECT_EQ(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                          QFile::encodeName(path).constData()),
              0);
    return edited;
}

void run(const Case& c) {
    AppHarness harness;
    const QString path = harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile"));
    const QByteArray start = withPlaces(c.main, c.calendar, c.calendarAtStart);
    putFile(path, start);
    App& a = harness.open();
    WindowMain* main = WindowMain::existing();
    ASSERT_NE(main, nullptr);
    WindowCalendar* calendar = WindowCalendar::existing();
    ASSERT_EQ(calendar != nullptr, c.calendarAtStart);
    ASSERT_FALSE(main->windowHandle()->isExposed());
    if (c.wm == Wm::RoundsMainSizeEarly) {
        windowManagerAnswers(c.wm, *main, calendar);
    }
    QCoreApplication::sendPostedEvents(); // the first turn of the loop
    ASSERT_FALSE(main->windowHandle()->isExposed());
    if (c.wm != Wm::RoundsMainSizeEarly) {
        windowManagerAnswers(c.wm, *main, calendar);
    }
    if (c.exposedBeforeQuit) {
        QApplication::processEvents();
        ASSERT_TRUE(main->windowHandle()->isExposed());
        userActs(c.user, *main, calendar);
        const bool calendarOpen =
            c.calendarAtStart || c.user == User::OpensCalendar || c.user == User::MovesClosesAndOpensCalendar;
        ASSERT_EQ(WindowCalendar::existing() != nullptr, calendarOpen);
    }

    const QByteArray edited = editorSaves(path, start);
    testing::internal::CaptureStderr();
    harness.quit();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.ExitCode(), c.changed ? 1 : 0) << err;
    EXPECT_EQ(readFile(path), edited);
}

} // namespace

// An editor saves the data file during the run: the quit leaves the edit in place, and ends with 0 where
// the run changed nothing, with 1 where it changed something.
TEST(SettledPlaces, WhatCountsAsTheRunChangingNothing) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    for (QScreen* screen : screens) {
        for (const Case& c : casesOn(*screen)) {
            SCOPED_TRACE(QStringLiteral("screen %1 at scale %2: %3")
                             .arg(screens.indexOf(screen))
                             .arg(screen->devicePixelRatio())
                             .arg(QString::fromUtf8(c.what))
                             .toStdString());
            run(c);
        }
    }
}
