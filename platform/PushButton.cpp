/*
 * Runs Action on every click and handles Return, Enter and Escape for its window itself.
 * SetDefault and SetCancel record the role, and the first of them to set one installs this button
 * as an event filter on its window. eventFilter then clicks the button on a matching key press and
 * stops it.
 */
#include "platform/PushButton.h"

#include <QKeyEvent>

namespace platform {

PushButton::PushButton(QWidget* parent) : QPushButton(parent), Control(this) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action) {
            Action();
        }
    });
}

void PushButton::SetCaption(const QString& caption) {
    if (caption != text()) {
        setText(caption);
    }
}

void PushButton::SetDefault(bool isDefault) {
    default_ = isDefault;
    setDefault(isDefault); // the look; the key is ours, since a window is no QDialog
    watchWindow();
}

void PushButton::SetCancel(bool isCancel) {
    cancel_ = isCancel;
    watchWindow();
}

void PushButton::SetTextSize(int pixels) {
    QFont f = font();
    if (pixels > 0 && f.pixelSize() != pixels) {
        f.setPixelSize(pixels);
        setFont(f);
    }
}

void PushButton::watchWindow() {
    // Keys that the focused control does not use travel up to the window, where this filter sees them.
    if (!watching_ && (default_ || cancel_) && window() != nullptr && window() != this) {
        window()->installEventFilter(this);
        watching_ = true;
    }
}

bool PushButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked so that Enter on the numeric keypad counts as plain, while
        // Shift+Return does not.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (plain && ((default_ && enter) || (cancel_ && key->key() == Qt::Key_Escape)) && isEnabled() &&
            isVisibleTo(window())) {
            click();
            // True consumes the key, so the window does not handle it further.
            return true;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

} // namespace platform
