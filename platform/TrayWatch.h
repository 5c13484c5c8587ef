#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace platform {

// Whether the desktop shows a system tray, and word when one starts. Making a tray icon where there is
// no tray at all asks the session bus several questions and waits for each answer; the program asks
// once, without waiting, and makes its icon when a tray is there or comes.
//
// On X11 a tray holds the selection "_NET_SYSTEM_TRAY_S<screen>", and a tray that starts announces
// itself to every client with a MANAGER message on the root window; a tray that speaks over the
// session bus owns the name "org.kde.StatusNotifierWatcher". Elsewhere (Wayland) the tray icon itself
// waits for a tray, and Found comes at once.
class TrayWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TrayWatch(QObject* parent = nullptr);
    ~TrayWatch() override;

    // Looks for a tray: true when one is there now (or the platform cannot tell); otherwise Found is
    // emitted, once, from the event loop when one is found or starts.
    bool Start();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void Found();

private:
    void found();
    void stopFiltering();

    bool started_ = false;
    bool found_ = false;
    bool filtering_ = false;
    std::uint32_t managerAtom_ = 0;
    std::uint32_t selectionAtom_ = 0;
};

} // namespace platform
