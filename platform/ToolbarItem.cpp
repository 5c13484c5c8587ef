#include "platform/ToolbarItem.h"

#include "platform/StandardIcon.h"
#include "platform/Window.h"

#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace platform {

ToolbarItem::ToolbarItem(Window* window) : QToolButton(nullptr), Control(this) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (Action) {
            Action();
        }
    });
    if (window != nullptr) {
        window->AddToolbarWidget(this);
    }
}

void ToolbarItem::SetCaption(const QString& caption) {
    if (caption != text()) {
        setText(caption);
    }
}

void ToolbarItem::SetImage(const QImage& image) {
    setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void ToolbarItem::SetImageFromIcon(const QString& creator, const QString& type) {
    if (creator == QLatin1String("macs") && type == QLatin1String("tdel")) {
        setIcon(StandardIcon(QStringLiteral("user-trash"), QStyle::SP_TrashIcon, style()));
    }
}

} // namespace platform
