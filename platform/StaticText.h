#pragma once

#include "platform/Control.h"

#include <QColor>
#include <QLabel>

namespace platform {

// A label. A carriage return in its text is a line break. TextAlign: 0 default (left), 1 centre,
// 2 right. TextSize is in pixels, 0 the default size; the font "System" is the application's font.
class StaticText : public QLabel, public Control {
    Q_OBJECT
public:
    explicit StaticText(QWidget* parent);

    QString Text() const { return text_; }
    void SetText(const QString& text);

    int TextAlign() const { return textAlign_; }
    void SetTextAlign(int align);
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& colour);
    QString TextFont() const { return textFont_; }
    void SetTextFont(const QString& family);
    int TextSize() const { return textSize_; }
    void SetTextSize(int size);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    bool Italic() const { return italic_; }
    void SetItalic(bool italic);
    bool Underline() const { return underline_; }
    void SetUnderline(bool underline);
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool multiline);

    int TextBaseline() const override;
    // Moves the text down within the label's box, as far as the box allows, so that its (first)
    // baseline lines up with the text of the control beside it.
    void AlignBaselineWith(const Control& control);
    // The label of the control beside it: screen readers name the control by the label's text, and the
    // texts line up.
    void LabelFor(Control& control) {
        setBuddy(control.widget());
        AlignBaselineWith(control);
    }

private:
    void applyFont();

    QString text_;
    int textAlign_ = 0;
    QColor textColor_ = Qt::black;
    QString textFont_ = QStringLiteral("System");
    int textSize_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    bool multiline_ = false;
};

} // namespace platform
