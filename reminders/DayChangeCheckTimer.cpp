/*
 * A timer that, on each firing, asks App whether the calendar day has changed since the last
 * check. On a new day, App redraws the dock tile and rebuilds the main window's lists.
 */
#include "reminders/DayChangeCheckTimer.h"

#include "app/App.h"
#include "platform/Date.h"
#include "reminders/WindowMain.h"

DayChangeCheckTimer::DayChangeCheckTimer(QObject* parent) : platform::Timer(parent) {}

void DayChangeCheckTimer::Event_Action() {
    if (App* application = app()) {
        application->CheckForDayToUpdateDockItemAndWindowMain();
    }
}

void App::CheckForDayToUpdateDockItemAndWindowMain() {
    // A stored day below 1 turns the check off. It is set to -1 below when the version number is
    // under 10, so every later call returns here.
    if (gStartingDayOnLaunch < 1) {
        return;
    }
    const platform::Date today;
    if (today.Day == gStartingDayOnLaunch && today.Month == gStartingMonthOnLaunch &&
        today.Year == gStartingYearOnLaunch) {
        return;
    }
    // Remembered first, so a check nested in the redraw or the rebuild finds nothing to do.
    gStartingDayOnLaunch = today.Day;
    gStartingMonthOnLaunch = today.Month;
    gStartingYearOnLaunch = today.Year;
    if (!(10.0 > GetMacOSVersionNumber())) {
        UpdateDockItem();
    } else {
        gStartingDayOnLaunch = -1;
    }
    if (WindowMain* window = WindowMain::instance()) {
        window->UpdateWindowContents();
    }
}
