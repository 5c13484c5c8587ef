#pragma once

#include "platform/Control.h"
#include "platform/Picture.h"

#include <QWidget>
#include <functional>

namespace platform {

class Graphics;

// A drawing area: its backdrop picture at the top left, then whatever its Paint handler draws.
class Canvas : public QWidget, public Control {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent);

    PicturePtr Backdrop() const { return backdrop_; }
    void SetBackdrop(PicturePtr picture);

    // Whether a redraw first clears the area to the window's background.
    bool EraseBackground = true;

    // Raised on every redraw with a surface of the canvas's size.
    std::function<void(Graphics&)> Paint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PicturePtr backdrop_;
};

} // namespace platform
