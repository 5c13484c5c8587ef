#pragma once

#include <QByteArrayView>
#include <QImage>

namespace platform {

// Our own pictures are PNG files of 8-bit RGBA rows, unfiltered and stored without compression. This
// reads that one layout straight into premultiplied pixels, the same pixels and resolution Qt's reader
// gives, without its per-pixel passes; anything else (another PNG, another format, a damaged file) gives
// a null image, and the caller reads the file the general way.
QImage ReadStoredPng(QByteArrayView bytes);

} // namespace platform
