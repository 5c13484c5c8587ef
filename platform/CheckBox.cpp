#include "platform/CheckBox.h"

#include <QApplication>

namespace platform {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent), Control(this) {
    // clicked is emitted for the user's click or key press only, after the tick has changed.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (Action) {
            Action();
        }
    });
}

void CheckBox::SetValue(bool value) {
    if (value != isChecked()) {
        setChecked(value);
    }
}

void CheckBox::SetCaption(const QString& caption) {
    if (caption != text()) {
        setText(caption);
    }
}

void CheckBox::SetTextFont(const QString& family) {
    if (family != textFont_) {
        textFont_ = family;
        applyFont();
    }
}

void CheckBox::SetTextSize(int size) {
    if (size != textSize_) {
        textSize_ = size;
        applyFont();
    }
}

void CheckBox::applyFont() {
    setFont(ControlFont(textFont_, textSize_));
}

} // namespace platform
