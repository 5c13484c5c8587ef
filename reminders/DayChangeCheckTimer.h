#pragma once

#include "platform/Timer.h"

// Runs the day-change check whenever it fires.
class DayChangeCheckTimer : public platform::Timer {
    Q_OBJECT
public:
    explicit DayChangeCheckTimer(QObject* parent = nullptr);

protected:
    void Event_Action() override;
};
