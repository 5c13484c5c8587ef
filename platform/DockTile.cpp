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
// tray the icon is one of them: its click would do nothing just when a dialog or a question is up and
// may be hidden. The press is caught before Qt drops it and does what the icon's click does.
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

    // Where the fields lie in the X core protocol's ButtonPress event (xcb_button_press_event_t).
    struct CorePress {
        static constexpr std::uint8_t kCode = 4;
        static constexpr int kButton = 1;
        static constexpr int kTime = 4;
        static constexpr int kWindow = 12;
    };
    // Where they lie in the input extension's ButtonPress, a generic event of the X protocol
    // (xcb_input_button_press_event_t).
    struct InputPress {
        static constexpr std::uint8_t kCode = 35;
        static constexpr int kEventType = 8;
        static constexpr std::uint16_t kButtonPress = 4;
        static constexpr int kTime = 12;
        static constexpr int kButton = 16;
        static constexpr int kWindow = 24;
    };
    // The high bit of an event's code says that another client sent it.
    static constexpr std::uint8_t kCodeMask = 0x7F;
    static constexpr std::uint32_t kLeftButton = 1;

    // A press of the left button, from the X core protocol or, as Qt asks for it where the server has
    // it, from the X input extension (a generic event).
    static std::optional<Press> leftPress(const std::uint8_t* event) {
        const std::uint8_t code = event[0] & kCodeMask;
        if (code == CorePress::kCode && event[CorePress::kButton] == kLeftButton) {
            return Press{field<std::uint32_t>(event, CorePress::kWindow),
                         field<std::uint32_t>(event, CorePress::kTime)};
        }
        if (code == InputPress::kCode &&
            field<std::uint16_t>(event, InputPress::kEventType) == InputPress::kButtonPress &&
            field<std::uint32_t>(event, InputPress::kButton) == kLeftButton) {
            return Press{field<std::uint32_t>(event, InputPress::kWindow),
                         field<std::uint32_t>(event, InputPress::kTime)};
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
