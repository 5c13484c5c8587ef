#include "platform/DockTile.h"

#include "platform/Application.h"
#include "platform/Headless.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <cstdint>
#include <cstring>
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

// While a modal window is up, Qt drops the input of every other window of the program, and on an X11
// tray the icon is one of them: its click would do nothing just when the program asks something and the
// question may be hidden. The press is caught before Qt drops it and does what the icon's click does.
class DockTile::BlockedTrayClicks : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || QApplication::activeModalWidget() == nullptr) {
            return false;
        }
        const std::optional<Press> press = leftPress(static_cast<const std::uint8_t*>(message));
        // Each press comes once from every input device that reports it: one click, one call.
        if (!press || press->time == lastTime_) {
            return false;
        }
        // Qt's X11 tray icon is a window of its own class; any other window is left to Qt's blocking.
        const QWidget* widget = QWidget::find(static_cast<WId>(press->window));
        if (widget == nullptr || !widget->inherits("QSystemTrayIconSys")) {
            return false;
        }
        lastTime_ = press->time;
        TrayActivated(QSystemTrayIcon::Trigger);
        return false;
    }

private:
    struct Press {
        std::uint32_t window;
        std::uint32_t time;
    };

    template <class T> static T field(const std::uint8_t* event, int offset) {
        T value{};
        std::memcpy(&value, event + offset, sizeof value);
        return value;
    }

    // A press of the left button, from the X core protocol or, as Qt asks for it where the server has
    // it, from the X input extension (a generic event).
    static std::optional<Press> leftPress(const std::uint8_t* event) {
        constexpr std::uint8_t kButtonPress = 4;
        constexpr std::uint8_t kGenericEvent = 35;
        constexpr std::uint16_t kInputButtonPress = 4;
        constexpr std::uint32_t kLeftButton = 1;
        const std::uint8_t code = event[0] & 0x7F;
        if (code == kButtonPress && event[1] == kLeftButton) {
            return Press{field<std::uint32_t>(event, 12), field<std::uint32_t>(event, 4)};
        }
        if (code == kGenericEvent && field<std::uint16_t>(event, 8) == kInputButtonPress &&
            field<std::uint32_t>(event, 16) == kLeftButton) {
            return Press{field<std::uint32_t>(event, 24), field<std::uint32_t>(event, 12)};
        }
        return std::nullopt;
    }

    std::uint32_t lastTime_ = 0;
};

DockTile::~DockTile() {
    if (blockedClicks_ != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(blockedClicks_.get());
    }
}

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
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            blockedClicks_ = std::make_unique<BlockedTrayClicks>();
            QCoreApplication::instance()->installNativeEventFilter(blockedClicks_.get());
        }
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
