/*
 * Makes a tool button into a control whose click runs its Action, when one is set, and whose
 * caption decides the button's layout.
 */
#include "platform/BevelButton.h"

namespace platform {

BevelButton::BevelButton(QWidget* parent) : QToolButton(parent), Control(this) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(32, 32));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (Action) {
            Action();
        }
    });
}

void BevelButton::SetCaption(const QString& caption) {
    if (caption != text()) {
        setText(caption);
        // An empty caption shows the icon alone; any text is placed under the icon.
        setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    }
}

void BevelButton::SetIcon(const QIcon& image) {
    setIcon(image);
}

} // namespace platform
