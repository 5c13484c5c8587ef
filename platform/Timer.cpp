/*
 * Wraps a QTimer in numbered modes, and any change of mode or period restarts it. Both a real
 * timeout and Fire() end in the virtual Event_Action, which calls Action when it is set.
 */
#include "platform/Timer.h"

namespace platform {

Timer::Timer(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &Timer::elapsed);
}

void Timer::SetMode(int mode) {
    mode_ = mode;
    restart();
}

void Timer::SetPeriod(int milliseconds) {
    period_ = milliseconds < 0 ? 0 : milliseconds;
    restart();
}

void Timer::restart() {
    timer_.stop();
    if (mode_ == 1 || mode_ == 2) {
        timer_.setSingleShot(mode_ == 1);
        timer_.start(period_);
    }
}

// A single shot drops back to mode 0 before Action runs, as elapsed() does, so Action can set a
// new mode.
void Timer::Fire() {
    if (mode_ == 1) {
        timer_.stop();
        mode_ = 0;
    } else if (mode_ == 2) {
        timer_.start(period_); // the next period counts from now
    }
    Event_Action();
}

void Timer::elapsed() {
    if (mode_ == 1) {
        mode_ = 0;
    }
    Event_Action();
}

void Timer::Event_Action() {
    if (Action) {
        Action();
    }
}

} // namespace platform
