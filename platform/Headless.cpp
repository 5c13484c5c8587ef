/*
 * Compares the running Qt platform plugin's name with a fixed list of desktop-less plugins; any
 * unlisted name counts as having a desktop.
 */
#include "platform/Headless.h"

#include <QGuiApplication>
#include <QString>

namespace platform {

bool HeadlessPlatform() {
    const QString name = QGuiApplication::platformName();
    for (const char* headless : {"offscreen", "minimal", "minimalegl", "linuxfb", "eglfs", "vnc"}) {
        if (name == QLatin1String(headless)) {
            return true;
        }
    }
    return false;
}

} // namespace platform
