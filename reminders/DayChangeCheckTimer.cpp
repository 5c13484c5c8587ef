#include "reminders/DayChangeCheckTimer.h"

#include "app/App.h"

DayChangeCheckTimer::DayChangeCheckTimer(QObject* parent) : platform::Timer(parent) {}

void DayChangeCheckTimer::Event_Action() {
    if (App* application = app()) {
        application->CheckForDayToUpdateDockItemAndWindowMain();
    }
}

void App::CheckForDayToUpdateDockItemAndWindowMain() {}
