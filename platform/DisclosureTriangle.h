#pragma once

#include "platform/Control.h"

#include <QToolButton>
#include <functional>

namespace platform {

// A triangle that the user flips; Value is true while it points down. A click flips Value first and
// then raises Action, so the handler reads the new value. Takes no focus.
class DisclosureTriangle : public QToolButton, public Control {
    Q_OBJECT
public:
    explicit DisclosureTriangle(QWidget* parent = nullptr);

    bool Value() const { return value_; }
    // Setting the value from the program raises no Action.
    void SetValue(bool value);

    std::function<void()> Action;

private:
    void showValue();

    bool value_ = false;
};

} // namespace platform
