#pragma once

#include <QApplication>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {

class Window;

// The font of a control or a drawing: "System" (or no name) is the application's default family, and
// sizes are pixel sizes; 0 keeps the default size.
inline QFont ControlFont(const QString& family, int pixelSize, bool bold = false, bool italic = false,
                         bool underline = false) {
    QFont font = QApplication::font();
    if (!family.isEmpty() && family != QLatin1String("System")) {
        font.setFamily(family);
    }
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// What every control has: a place in its window's content area, Visible, Enabled, a help tag, a name,
// the index of a control-array member, and the Open event. A control class derives from its Qt widget
// and from this.
class Control {
public:
    explicit Control(QWidget* self) : self_(self) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QString Name;
    int Index = -1; // -1 when the control is not a member of a control array

    int Left() const { return self_->x(); }
    int Top() const { return self_->y(); }
    int Width() const { return self_->width(); }
    int Height() const { return self_->height(); }
    void SetLeft(int left) { moveTo(left, self_->y()); }
    void SetTop(int top) { moveTo(self_->x(), top); }
    void SetWidth(int width) { resizeTo(width, self_->height()); }
    void SetHeight(int height) { resizeTo(self_->width(), height); }
    void SetBounds(int left, int top, int width, int height) {
        if (self_->geometry() != QRect(left, top, width, height)) {
            self_->setGeometry(left, top, width, height);
        }
    }

    // Visible is the control's own flag, not whether its window is on screen.
    bool Visible() const { return !self_->isHidden(); }
    void SetVisible(bool visible) {
        if (visible == self_->isHidden()) {
            self_->setVisible(visible);
        }
    }
    bool Enabled() const { return self_->isEnabled(); }
    void SetEnabled(bool enabled) {
        if (enabled != self_->isEnabled()) {
            self_->setEnabled(enabled);
        }
    }
    QString HelpTag() const { return self_->toolTip(); }
    void SetHelpTag(const QString& tag) {
        if (tag != self_->toolTip()) {
            self_->setToolTip(tag);
        }
    }
    void SetFocus() { self_->setFocus(Qt::OtherFocusReason); }
    void Refresh() { self_->update(); }

    QWidget* widget() const { return self_; }

    // Raised once, after every control of the window exists.
    std::function<void()> Open;

    // Where the baseline of the control's (first) line of text lies, from the control's top; -1 for a
    // control that shows no line of text.
    virtual int TextBaseline() const { return -1; }

private:
    void moveTo(int x, int y) {
        if (self_->pos() != QPoint(x, y)) {
            self_->move(x, y);
        }
    }
    void resizeTo(int w, int h) {
        if (self_->size() != QSize(w, h)) {
            self_->resize(w, h);
        }
    }

    QWidget* self_;
};

} // namespace platform
