#include "platform/EditField.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace platform {

EditField::EditField(QWidget* parent) : QLineEdit(parent), Control(this) {}

void EditField::SetText(const QString& value) {
    if (value != text()) {
        setText(value);
    }
}

void EditField::SetMask(const QString& mask) {
    if (mask == mask_) {
        return;
    }
    mask_ = mask;
    delete validator();
    if (mask.isEmpty()) {
        setValidator(nullptr);
        return;
    }
    // Each "9" is one optional digit place; any other character stands for itself.
    QString pattern;
    for (const QChar c : mask) {
        pattern += (c == QLatin1Char('9')) ? QStringLiteral("\\d?") : QRegularExpression::escape(QString(c));
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void EditField::SetTextSize(int pixels) {
    if (pixels <= 0 || font().pixelSize() == pixels) {
        return;
    }
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

void EditField::SetAlignment(int alignment) {
    Qt::Alignment a = Qt::AlignVCenter;
    switch (alignment) {
    case 2:
        a |= Qt::AlignHCenter;
        break;
    case 3:
        a |= Qt::AlignRight;
        break;
    default:
        a |= Qt::AlignLeft;
        break;
    }
    if (a != this->alignment()) {
        setAlignment(a);
    }
}

void EditField::keyPressEvent(QKeyEvent* event) {
    if (KeyDown) {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString key = isReturn ? QString(QChar(13)) : event->text();
        if (KeyDown(key)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace platform
