/*
 * A toolbar button that joins its window's toolbar when it is made and calls Action when clicked.
 * The caption is kept unwrapped in caption_ and wrapped again from it each time the caption or the
 * font changes, so a caption wider than three images is shown on two lines.
 */
#include "platform/ToolbarItem.h"

#include "platform/StandardIcon.h"
#include "platform/Window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QStyle>
#include <algorithm>

namespace platform {

namespace {
// A caption may be this many images wide before it goes onto two lines.
constexpr int kCaptionWidthInImages = 3;
} // namespace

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
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    setAccessibleName(caption);
    showCaption();
}

void ToolbarItem::showCaption() {
    // The limit is three icon widths, which is 96 pixels at the 32-pixel icon size.
    const QString shown = WrappedCaption(caption_, fontMetrics(), kCaptionWidthInImages * iconSize().width());
    if (shown != text()) {
        setText(shown);
    }
}

QString ToolbarItem::WrappedCaption(const QString& caption, const QFontMetrics& metrics, int maxWidth) {
    if (metrics.horizontalAdvance(caption) <= maxWidth) {
        return caption;
    }
    // Each blank is tried, and the split whose wider line is narrowest is kept; when no split
    // beats the whole caption's width, the caption stays on one line.
    QString best = caption;
    int bestWidth = metrics.horizontalAdvance(caption);
    for (qsizetype blank = caption.indexOf(u' '); blank > 0; blank = caption.indexOf(u' ', blank + 1)) {
        const int width = std::max(metrics.horizontalAdvance(caption.left(blank)),
                                   metrics.horizontalAdvance(caption.mid(blank + 1)));
        if (width < bestWidth) {
            bestWidth = width;
            // Strict less-than keeps the earliest of equally wide splits.
            best = caption.left(blank) + u'\n' + caption.mid(blank + 1);
        }
    }
    return best;
}

QSize ToolbarItem::sizeHint() const {
    QSize size = QToolButton::sizeHint();
    // A one-line caption still reserves the height of a second line, so wrapped and unwrapped
    // items are the same height.
    if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !text().contains(u'\n')) {
        size.rheight() += fontMetrics().lineSpacing();
    }
    return size;
}

void ToolbarItem::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // Where the break falls depends on the font's metrics, so a new font can move it.
    if (event->type() == QEvent::FontChange) {
        showCaption();
    }
}

void ToolbarItem::SetImage(const QIcon& image) {
    setIcon(image);
}

void ToolbarItem::SetImageFromIcon(const QString& creator, const QString& type) {
    // Only this creator and type pair maps to an icon; any other pair leaves the current image in
    // place.
    if (creator == QLatin1String("macs") && type == QLatin1String("tdel")) {
        setIcon(StandardIcon(QStringLiteral("user-trash"), QStyle::SP_TrashIcon, style()));
    }
}

} // namespace platform
