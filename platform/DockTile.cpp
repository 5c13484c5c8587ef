#include "platform/DockTile.h"

#include "platform/Application.h"
#include "platform/Headless.h"
#include "platform/TrayWatch.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <optional>
#include <utility>

namespace platform {

namespace {

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

std::optional<bool> gTrayPossibleOverride;

} // namespace

DockTile::DockTile() = default;

DockTile::~DockTile() = default;

void DockTile::TrayActivated(QSystemTrayIcon::ActivationReason reason) {
    Application* app = Application::current();
    if (app != nullptr && (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)) {
        app->ComeForward();
    }
}

// On a screen at more than one device pixel per pixel the tile has a large variant: the program icon
// is drawn at its full resolution, and so is the day on it. Elsewhere nothing would show it, and it
// would cost a quarter of a megabyte of icon read and the day's number drawn a second time.
Picture& DockTile::tile() const {
    if (tile_ == nullptr) {
        tile_ = std::make_shared<Picture>(
            blank(kSize), Picture::LargeVariantShown() ? blank(kSize * Picture::kLargeRatio) : QImage());
    }
    return *tile_;
}

void DockTile::StartFrom(const Picture* icon) {
    if (started_) {
        return;
    }
    started_ = true;
    if (icon == nullptr || icon->Image().isNull()) {
        return;
    }
    // An icon of the tile's size drawn as it is (white not made see-through) over the see-through tile
    // gives the icon's own pixels: the tile then shares them (copied when first drawn on) instead of
    // drawing the icon onto a blank picture. The icon's large variant is asked for only where the tile
    // has one: elsewhere that would read it.
    const bool largeShown = Picture::LargeVariantShown();
    const QSize largeSize = largeShown ? QSize(kSize, kSize) * Picture::kLargeRatio : QSize();
    if (tile_ == nullptr && icon->Transparent() != 1 && icon->Image().size() == QSize(kSize, kSize) &&
        (!largeShown || icon->LargeImage().size() == largeSize)) {
        tile_ = std::make_shared<Picture>(icon->Image(), largeShown ? icon->LargeImage() : QImage());
        return;
    }
    tile().Graphics().DrawPicture(icon, 0, 0);
}

Graphics& DockTile::Graphics() {
    started_ = true; // drawing on a bare tile: the icon is not laid under it afterwards
    return tile().Graphics();
}

void DockTile::UpdateNow() {
    const QIcon icon = tile().Icon();
    // Qt hands the application's icon to a window twice as it makes it (once for the native window, once
    // more for the widget), 64 KB to the X server each time. The windows that open with the program are
    // made after it has opened: they get the icon once they are shown, once each.
    const Application* app = Application::current();
    if (app != nullptr && !app->HasOpened()) {
        heldWindowIcon_ = icon;
    } else {
        QApplication::setWindowIcon(icon);
    }
    if (tray_ == nullptr && trayWatch_ == nullptr && TrayPossible()) {
        trayWatch_ = std::make_unique<TrayWatch>();
        QObject::connect(trayWatch_.get(), &TrayWatch::Found, [this] { makeTray(); });
        if (trayWatch_->Start()) {
            makeTray();
        }
    }
    if (tray_ != nullptr) {
        tray_->setIcon(icon);
    }
    ++showCount_;
}

void DockTile::ShowHeldWindowIcon() {
    if (!heldWindowIcon_.isNull()) {
        QApplication::setWindowIcon(std::exchange(heldWindowIcon_, QIcon()));
    }
}

void DockTile::makeTray() {
    if (tray_ != nullptr) {
        return;
    }
    tray_ = std::make_unique<QSystemTrayIcon>(tile().Icon());
    tray_->setToolTip(QApplication::applicationName());
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, &DockTile::TrayActivated);
    tray_->show();
}

bool DockTile::TrayPossible() {
    return gTrayPossibleOverride.value_or(!HeadlessPlatform());
}

void DockTile::SetTrayPossibleForTests(std::optional<bool> possible) {
    gTrayPossibleOverride = possible;
}

} // namespace platform
