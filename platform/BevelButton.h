#pragma once

#include "platform/Control.h"

#include <QImage>
#include <QToolButton>
#include <functional>

namespace platform {

// A square button that shows an icon (and a caption, when it has one).
class BevelButton : public QToolButton, public Control {
    Q_OBJECT
public:
    explicit BevelButton(QWidget* parent);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // The icon as it is drawn; a null image removes it.
    void SetIcon(const QImage& image);
    bool HasIcon() const { return !icon().isNull(); }

    std::function<void()> Action;
};

} // namespace platform
