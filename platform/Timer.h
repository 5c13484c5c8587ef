#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

// Mode 0 = off, 1 = single shot, 2 = repeating. Period in milliseconds. Setting Mode or Period (re)starts
// the timer. Tests call Fire() instead of waiting.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    int Mode() const { return mode_; }
    void SetMode(int mode);
    int Period() const { return period_; }
    void SetPeriod(int milliseconds);

    // Whether the underlying timer is counting down.
    bool IsRunning() const { return timer_.isActive(); }

    // Raises Action as if the period had elapsed, including what a single shot does afterwards.
    void Fire();

    std::function<void()> Action;

protected:
    virtual void Event_Action();

private:
    void restart();
    void elapsed();

    QTimer timer_;
    int mode_ = 0;
    int period_ = 1000;
};

} // namespace platform
