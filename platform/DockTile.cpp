#include "platform/DockTile.h"

#include "platform/Application.h"
#include "platform/Headless.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <optional>

namespace platform {

namespace {

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

std::optional<bool> gTrayPossibleOverride;

} // namespace

// On a screen at more than one device pixel per pixel the tile has a large variant: the program icon
// is drawn at its full resolution, and so is the day on it. Elsewhere nothing would show it, and it
// would cost a quarter of a megabyte of icon read and the day's number drawn a second time.
DockTile::DockTile()
    : tile_(std::make_shared<Picture>(
          blank(kSize), Picture::LargeVariantShown() ? blank(kSize * Picture::kLargeRatio) : QImage())) {}

DockTile::~DockTile() = default;

void DockTile::TrayActivated(QSystemTrayIcon::ActivationReason reason) {
    Application* app = Application::current();
    if (app != nullptr && (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)) {
        app->ComeForward();
    }
}

void DockTile::StartFrom(const Picture* icon) {
    if (started_) {
        return;
    }
    started_ = true;
    if (icon != nullptr && !icon->Image().isNull()) {
        tile_->Graphics().DrawPicture(icon, 0, 0);
    }
}

Graphics& DockTile::Graphics() {
    started_ = true; // drawing on a bare tile: the icon is not laid under it afterwards
    return tile_->Graphics();
}

void DockTile::UpdateNow() {
    const QIcon icon = tile_->Icon();
    QApplication::setWindowIcon(icon);
    if (tray_ == nullptr && TrayPossible()) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        tray_->setToolTip(QApplication::applicationName());
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, &DockTile::TrayActivated);
    }
    if (tray_ != nullptr) {
        tray_->setIcon(icon);
        tray_->show();
    }
    ++showCount_;
}

// On a desktop the icon is made even while it has no tray, so that a tray that starts later shows it.
bool DockTile::TrayPossible() {
    return gTrayPossibleOverride.value_or(!HeadlessPlatform());
}

void DockTile::SetTrayPossibleForTests(std::optional<bool> possible) {
    gTrayPossibleOverride = possible;
}

} // namespace platform
