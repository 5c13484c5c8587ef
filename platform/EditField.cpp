#include "platform/EditField.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform {

EditField::EditField(QWidget* parent) : QLineEdit(parent), Control(this) {
    // A TAB or a line end that the user pastes or drops in becomes a blank: the program's texts use
    // them as field and line separators.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) {
        const QString clean = WithoutSeparators(edited);
        if (clean != edited) {
            const int cursor = cursorPosition();
            setText(clean);
            setCursorPosition(cursor);
        }
    });
}

QString EditField::WithoutSeparators(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return text;
}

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

int EditField::TextBaseline() const {
    // Where QLineEdit puts its line: centred (or at the top or bottom) in the style's contents rectangle.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    constexpr int kVerticalMargin = 1;
    int top = r.y() + (r.height() - metrics.height() + 1) / 2;
    if (alignment() & Qt::AlignTop) {
        top = r.y() + kVerticalMargin;
    } else if (alignment() & Qt::AlignBottom) {
        top = r.y() + r.height() - metrics.height() - kVerticalMargin;
    }
    return top + metrics.ascent();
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
