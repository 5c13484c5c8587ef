/*
 * Sunken line whose orientation follows its shape on each resize, taking no focus.
 */
#include "platform/Separator.h"

namespace platform {

Separator::Separator(QWidget* parent) : QFrame(parent), Control(this) {
    setFrameShadow(QFrame::Sunken);
    setFrameShape(QFrame::VLine);
    setFocusPolicy(Qt::NoFocus);
}

void Separator::resizeEvent(QResizeEvent* event) {
    // A square control counts as vertical.
    const Shape shape = height() >= width() ? QFrame::VLine : QFrame::HLine;
    if (shape != frameShape()) {
        setFrameShape(shape);
    }
    QFrame::resizeEvent(event);
}

} // namespace platform
