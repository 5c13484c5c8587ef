#pragma once

#include "platform/Control.h"

#include <QIcon>
#include <QToolButton>
#include <functional>

namespace platform {

class Window;

// An item of a window's toolbar: an image with its caption below. The items line up in the order in
// which they are made.
class ToolbarItem : public QToolButton, public Control {
    Q_OBJECT
public:
    explicit ToolbarItem(Window* window);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // The picture shown (a picture's Icon, with its large variant); a null icon removes it.
    void SetImage(const QIcon& image);
    bool HasImage() const { return !icon().isNull(); }
    // Takes a system icon named by creator and type. The toolbar delete icon (creator "macs", type
    // "tdel") is the desktop's trash icon here.
    void SetImageFromIcon(const QString& creator, const QString& type);

    std::function<void()> Action;
};

} // namespace platform
