/*
 * Stacks two auto-repeating arrow buttons with no margins or spacing. Each click is passed to the
 * Up or Down callback, and nothing happens when that callback is unset.
 */
#include "platform/UpDownArrows.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {
QToolButton* makeArrow(QWidget* parent, Qt::ArrowType type, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    // Auto-repeat makes a held button emit clicked again and again, which is how holding it
    // repeats Up or Down.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // With an ignored size policy, the two arrows split the widget's height between them instead
    // of keeping their own size hints.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setAccessibleName(name);
    return button;
}
} // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), Control(this), up_(makeArrow(this, Qt::UpArrow, tr("Up"))),
      down_(makeArrow(this, Qt::DownArrow, tr("Down"))) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] {
        if (Up) {
            Up();
        }
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        if (Down) {
            Down();
        }
    });
}

} // namespace platform
