/*
 * A QLabel that is also a Control. Each setter keeps its own copy of the property, returns at once
 * when the value is unchanged, and pushes the value into the label: text through setText, colour
 * through the palette, and family, size, bold, italic and underline through one rebuilt font.
 */
#include "platform/StaticText.h"

#include <QApplication>
#include <algorithm>

namespace platform {

StaticText::StaticText(QWidget* parent) : QLabel(parent), Control(this) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette p = palette();
    // The starting black must be put into the palette here, because SetTextColor skips any colour
    // equal to textColor_.
    p.setColor(QPalette::WindowText, textColor_);
    setPalette(p);
}

void StaticText::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    QString shown = text;
    // CRLF is replaced before a lone CR, so "a\r\nb" gives one break, not two; text_ keeps the
    // text as it was given.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(shown);
}

void StaticText::SetTextAlign(int align) {
    if (align == textAlign_) {
        return;
    }
    textAlign_ = align;
    // Any value other than 1 or 2 shows as left, while textAlign_ still keeps the value that was
    // passed.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (align == 1) {
        horizontal = Qt::AlignHCenter;
    } else if (align == 2) {
        horizontal = Qt::AlignRight;
    }
    setAlignment(horizontal | Qt::AlignTop);
}

void StaticText::SetTextColor(const QColor& colour) {
    if (colour == textColor_) {
        return;
    }
    textColor_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour.lighter(150));
    setPalette(p);
}

void StaticText::SetTextFont(const QString& family) {
    if (family != textFont_) {
        textFont_ = family;
        applyFont();
    }
}

void StaticText::SetTextSize(int size) {
    if (size != textSize_) {
        textSize_ = size;
        applyFont();
    }
}

void StaticText::SetBold(bool bold) {
    if (bold != bold_) {
        bold_ = bold;
        applyFont();
    }
}

void StaticText::SetItalic(bool italic) {
    if (italic != italic_) {
        italic_ = italic;
        applyFont();
    }
}

void StaticText::SetUnderline(bool underline) {
    if (underline != underline_) {
        underline_ = underline;
        applyFont();
    }
}

void StaticText::SetMultiline(bool multiline) {
    if (multiline != multiline_) {
        multiline_ = multiline;
        setWordWrap(multiline);
    }
}

int StaticText::TextBaseline() const {
    return contentsRect().y() + fontMetrics().ascent(); // the text sits at the top of the box
}

void StaticText::AlignBaselineWith(const Control& control) {
    const int baseline = control.TextBaseline();
    if (baseline < 0) {
        return;
    }
    // wanted is the other control's baseline in this label's coordinates; taking away the ascent
    // gives the top margin, clamped so the text stays inside the box. Example: both at y 10, other
    // baseline 14, ascent 12, height 30, font height 16: shift is clamp(2, 0, 14) = 2.
    const int wanted = control.widget()->y() + baseline - y();
    const int room = std::max(0, height() - fontMetrics().height());
    const int shift = std::clamp(wanted - fontMetrics().ascent(), 0, room);
    setContentsMargins(0, shift, 0, 0);
}

void StaticText::applyFont() {
    setFont(ControlFont(textFont_, textSize_, bold_, italic_, underline_));
}

} // namespace platform
