#pragma once

#include "platform/Control.h"

#include <QIcon>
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

    // The icon as it is drawn (a picture's Icon, with its large variant); a null icon removes it.
    void SetIcon(const QIcon& image);
    bool HasIcon() const { return !icon().isNull(); }

    std::function<void()> Action;
};

} // namespace platform
