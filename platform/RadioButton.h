#pragma once

#include "platform/Control.h"

#include <QRadioButton>

namespace platform {

// A radio button. The radio buttons placed directly in one window form one group: selecting one
// deselects the others.
class RadioButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // Pixel size; 0 keeps the default.
    void SetTextSize(int pixels);

    bool Value() const { return isChecked(); }
    void SetValue(bool value);
};

} // namespace platform
