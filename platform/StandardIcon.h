#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>

namespace platform {

// The desktop theme's icon of that name, else the style's standard icon; made once for the application's
// lifetime. Made afresh for every window, the style reads the icon's files again, and Qt's pixmap cache
// keeps what each copy drew after its window has gone: every open and close of a window would grow the
// heap by the icon's pixmap.
QIcon StandardIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QStyle* style);

} // namespace platform
