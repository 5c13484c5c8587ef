/*
 * Paints the canvas in layers: the background fill when EraseBackground is set, then the backdrop
 * picture at the top left, then the Paint handler on a Graphics of the widget's size.
 */
#include "platform/Canvas.h"

#include "platform/Graphics.h"

#include <QPainter>

namespace platform {

Canvas::Canvas(QWidget* parent) : QWidget(parent), Control(this) {}

void Canvas::SetBackdrop(PicturePtr picture) {
    // Only a different picture schedules a repaint.
    if (picture != backdrop_) {
        backdrop_ = std::move(picture);
        update();
    }
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = palette().color(backgroundRole());
    if (EraseBackground) {
        painter.fillRect(rect(), background);
    }
    if (backdrop_ != nullptr) {
        painter.drawImage(QPoint(0, 0), backdrop_->RenderedFor(painter));
    }
    if (Paint) {
        Graphics g(&painter, width(), height(), background);
        Paint(g);
    }
}

} // namespace platform
