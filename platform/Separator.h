#pragma once

#include "platform/Control.h"

#include <QFrame>

namespace platform {

// A thin sunken line, vertical when the control is taller than wide.
class Separator : public QFrame, public Control {
    Q_OBJECT
public:
    explicit Separator(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace platform
