#pragma once

#include "platform/Graphics.h"
#include "platform/Picture.h"

#include <QImage>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

namespace platform {

// Linux has no dock tile: this is a 128 x 128 picture that lies over the program icon. It is never
// cleared, so each drawing paints over the last, and its drawing surface keeps its state (colour,
// font) between uses. UpdateNow shows it as the application's window icon and in the system tray.
class DockTile {
public:
    static constexpr int kSize = 128;

    DockTile();
    ~DockTile();
    DockTile(const DockTile&) = delete;
    DockTile& operator=(const DockTile&) = delete;

    // Lays the tile over the program icon, once, before anything is drawn on it; later calls and
    // calls after the first drawing do nothing. None leaves the tile see-through.
    void StartFrom(const Picture* icon);

    // The tile's drawing surface.
    platform::Graphics& Graphics();

    // Shows what was drawn: the window icon of every window, and the tray icon. The tray icon is made
    // at the first call and kept for the run; where the desktop has no tray yet, it appears in the tray
    // once one starts. A platform without a desktop (offscreen) gets none.
    void UpdateNow();

    // Whether this platform can show a tray icon, now or once a tray starts.
    static bool TrayPossible();
    // Makes TrayPossible answer as given (none: as the platform says); for tests.
    static void SetTrayPossibleForTests(std::optional<bool> possible);
    // A click on the tray icon, as on the dock tile, brings the program forward.
    static void TrayActivated(QSystemTrayIcon::ActivationReason reason);

    const QImage& Image() const { return tile_->Image(); }
    // The tile at twice the size, drawn alongside, where a screen is at more than one device pixel per
    // pixel (null elsewhere); the window icon's large variant.
    const QImage& LargeImage() const { return tile_->LargeImage(); }
    QSystemTrayIcon* TrayIcon() const { return tray_.get(); }
    // How often the tile was shown; for tests.
    int ShowCount() const { return showCount_; }

private:
    class BlockedTrayClicks;

    PicturePtr tile_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<BlockedTrayClicks> blockedClicks_;
    bool started_ = false;
    int showCount_ = 0;
};

} // namespace platform
