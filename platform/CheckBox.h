#pragma once

#include "platform/Control.h"

#include <QCheckBox>
#include <QString>
#include <functional>

namespace platform {

// A check box with a caption. Value is whether it is ticked; Action is raised when the user clicks it
// (mouse or keyboard), not when Value is set in code.
class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent);

    bool Value() const { return isChecked(); }
    void SetValue(bool value);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // "System" is the application's font; TextSize is in pixels, 0 the default size.
    QString TextFont() const { return textFont_; }
    void SetTextFont(const QString& family);
    int TextSize() const { return textSize_; }
    void SetTextSize(int size);

    std::function<void()> Action;

private:
    void applyFont();

    QString textFont_ = QStringLiteral("System");
    int textSize_ = 0;
};

} // namespace platform
