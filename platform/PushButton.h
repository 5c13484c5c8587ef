#pragma once

#include "platform/Control.h"

#include <QPushButton>
#include <functional>

namespace platform {

// A push button. The window's default button is pressed by Return and Enter, its cancel button by
// Escape, wherever the keyboard focus is in that window (keys a focused control uses itself excepted).
class PushButton : public QPushButton, public Control {
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool isCancel);

    // Pixel size of the caption's font; 0 the default size.
    void SetTextSize(int pixels);

    std::function<void()> Action;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    bool default_ = false;
    bool cancel_ = false;
    bool watching_ = false;
};

} // namespace platform
