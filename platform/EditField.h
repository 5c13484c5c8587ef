#pragma once

#include "platform/Control.h"

#include <QLineEdit>
#include <QString>
#include <functional>

namespace platform {

// A single-line text field. Text set by the program is taken as it is; a mask limits only what the
// user types.
class EditField : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit EditField(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& value);

    // A mask of digit places ("99999": at most five digits). It is a validator, not an input mask:
    // an input mask would also cut a text the program sets. An empty mask lifts the limit.
    void SetMask(const QString& mask);

    // Pixel size of the field's font.
    void SetTextSize(int pixels);
    // 0 default, 1 left, 2 centre, 3 right.
    void SetAlignment(int alignment);

    // Raised before a key reaches the field, with the key's text (a carriage return for Return and
    // Enter); returning true keeps the key from the field.
    std::function<bool(const QString& key)> KeyDown;

    // The text with every TAB, CR and LF replaced by a blank.
    static QString WithoutSeparators(QString text);

    int TextBaseline() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString mask_;
};

} // namespace platform
