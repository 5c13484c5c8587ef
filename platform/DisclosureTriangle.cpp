/*
 * Keeps the triangle's arrow and accessible description in step with value_. A click flips value_
 * and redraws before Action runs, while SetValue redraws without running it.
 */
#include "platform/DisclosureTriangle.h"

namespace platform {

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QToolButton(parent), Control(this) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setCheckable(false);
    // Shows the collapsed state before any click.
    showValue();
    connect(this, &QToolButton::clicked, this, [this] {
        value_ = !value_;
        showValue();
        if (Action) {
            Action();
        }
    });
}

void DisclosureTriangle::SetValue(bool value) {
    if (value != value_) {
        value_ = value;
        showValue();
    }
}

void DisclosureTriangle::showValue() {
    setArrowType(value_ ? Qt::DownArrow : Qt::RightArrow);
    setAccessibleDescription(value_ ? tr("expanded") : tr("collapsed"));
}

} // namespace platform
