#pragma once

#include "platform/Control.h"

#include <QWidget>
#include <functional>

class QToolButton;

namespace platform {

// Two small stacked arrow buttons; holding one down repeats its event. Takes no focus.
class UpDownArrows : public QWidget, public Control {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    std::function<void()> Up;
    std::function<void()> Down;

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

private:
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace platform
