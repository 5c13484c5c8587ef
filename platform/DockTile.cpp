#include "platform/DockTile.h"

#include "platform/Application.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace platform {

DockTile::DockTile() {
    QImage blank(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    tile_ = std::make_shared<Picture>(std::move(blank));
}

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
    const QIcon icon(QPixmap::fromImage(tile_->Image()));
    QApplication::setWindowIcon(icon);
    if (tray_ == nullptr) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        tray_->setToolTip(QApplication::applicationName());
        QObject::connect(tray_.get(), &QSystemTrayIcon::activated, &DockTile::TrayActivated);
    }
    tray_->setIcon(icon);
    tray_->show();
    ++showCount_;
}

} // namespace platform
