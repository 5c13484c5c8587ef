#pragma once

#include "platform/Control.h"

#include <QIcon>
#include <QToolButton>
#include <functional>

namespace platform {

class Window;

// An item of a window's toolbar: an image with its caption below. The items line up in the order in
// which they are made. A caption much wider than the image is shown on two lines, broken at the blank
// that balances them, so that a row of long captions still fits a narrow window; every item keeps
// room for two lines, so the toolbar's height does not change with the language.
class ToolbarItem : public QToolButton, public Control {
    Q_OBJECT
public:
    explicit ToolbarItem(Window* window);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // The caption as shown: the blank that best balances two lines becomes a line break when the one
    // line would be wider than maxWidth.
    static QString WrappedCaption(const QString& caption, const QFontMetrics& metrics, int maxWidth);

    QSize sizeHint() const override;

    // The picture shown (a picture's Icon, with its large variant); a null icon removes it.
    void SetImage(const QIcon& image);
    bool HasImage() const { return !icon().isNull(); }
    // Takes a system icon named by creator and type. The toolbar delete icon (creator "macs", type
    // "tdel") is the desktop's trash icon here.
    void SetImageFromIcon(const QString& creator, const QString& type);

    std::function<void()> Action;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCaption();

    QString caption_;
};

} // namespace platform
