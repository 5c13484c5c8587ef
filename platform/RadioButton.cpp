#include "platform/RadioButton.h"

namespace platform {

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent), Control(this) {
    setAutoExclusive(true);
}

void RadioButton::SetCaption(const QString& caption) {
    if (caption != text()) {
        setText(caption);
    }
}

void RadioButton::SetTextSize(int pixels) {
    if (pixels > 0 && font().pixelSize() != pixels) {
        QFont f = font();
        f.setPixelSize(pixels);
        setFont(f);
    }
}

void RadioButton::SetValue(bool value) {
    if (value == isChecked()) {
        return;
    }
    if (value) {
        setChecked(true); // deselects the others of the group
        return;
    }
    // An exclusive group refuses to clear its checked member; lift the rule for that one change.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

} // namespace platform
