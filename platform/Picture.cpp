/*
 * Holds a picture as a small image and an optional large variant, each converted to one pixel
 * format, and hands out the one that suits a drawing scale. A picture read from a file only
 * records where its large variant would be; that file is read the first time the large image is
 * asked for, and only kept if its size is exactly kLargeRatio times the small one. Transparency
 * setting 1 turns opaque white pixels clear in cached copies, which SetTransparent and a newly
 * loaded large image throw away.
 */
#include "platform/Picture.h"

#include "platform/Graphics.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <utility>

namespace platform {

namespace {
// Every image a Picture keeps is converted to this format, and rendered() converts its clear
// copies back to it.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

QImage inFormat(QImage image) {
    if (!image.isNull() && image.format() != kFormat) {
        image.convertTo(kFormat);
    }
    return image;
}

// By content: the pictures' names end in ".pic" and ".pict", which name no image format.
QImage read(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}
} // namespace

Picture::Picture(QImage image, QImage large) {
    small_.image = inFormat(std::move(image));
    // A large variant that is not exactly twice the size would draw the picture at another size.
    if (!small_.image.isNull() && large.size() == small_.image.size() * kLargeRatio) {
        large_.image = inFormat(std::move(large));
        large_.image.setDevicePixelRatio(kLargeRatio);
    }
}

Picture::~Picture() = default;

// Null when the file cannot be read as an image; the large variant's path is only recorded here.
PicturePtr Picture::Open(const QString& path) {
    QImage image = read(path);
    if (image.isNull()) {
        return nullptr;
    }
    auto picture = std::make_shared<Picture>(std::move(image));
    picture->largePath_ = LargePath(path);
    return picture;
}

PicturePtr Picture::New(int width, int height, int depth) {
    // Depth is only checked to lie between 1 and 32; the image is always made in kFormat.
    if (width <= 0 || height <= 0 || depth <= 0 || depth > 32) {
        return nullptr;
    }
    QImage image(width, height, kFormat);
    if (image.isNull()) {
        return nullptr;
    }
    image.fill(Qt::white);
    QImage large;
    // A large variant is made only while the display's pixel ratio is above 1.
    if (LargeVariantShown()) {
        large = QImage(width * kLargeRatio, height * kLargeRatio, kFormat);
        if (large.isNull()) {
            return nullptr;
        }
        large.fill(Qt::white);
    }
    return std::make_shared<Picture>(std::move(image), std::move(large));
}

bool Picture::LargeVariantShown() {
    return qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1;
}

QString Picture::LargePath(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString large =
        dot <= 0 ? name + QStringLiteral("@2x") : name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
    return info.dir().filePath(large);
}

void Picture::SetTransparent(int transparent) {
    if (transparent != transparent_) {
        transparent_ = transparent;
        small_.renderedValid = false;
        large_.renderedValid = false;
    }
}

platform::Graphics& Picture::Graphics() {
    // Made on first use and kept for the picture's lifetime.
    if (graphics_ == nullptr) {
        graphics_ = std::make_unique<platform::Graphics>(this);
    }
    return *graphics_;
}

void Picture::loadLarge() const {
    if (largePath_.isEmpty()) {
        return;
    }
    // The path is cleared before reading, so a missing or unreadable file is tried only once;
    // later calls return early.
    const QString path = std::exchange(largePath_, QString());
    if (!QFileInfo::exists(path)) {
        return;
    }
    QImage large = read(path);
    // A failed read gives a null image whose size cannot match, so no large variant is kept.
    if (large.size() == small_.image.size() * kLargeRatio) {
        large_.image = inFormat(std::move(large));
        large_.image.setDevicePixelRatio(kLargeRatio);
        large_.renderedValid = false;
    }
}

const QImage& Picture::LargeImage() const {
    loadLarge();
    return large_.image;
}

const QImage& Picture::Rendered(qreal pixelRatio) const {
    // A painter scaled by 2 gives ratio 2 here and draws the large variant when there is one.
    if (pixelRatio > 1 && !LargeImage().isNull()) {
        return rendered(large_);
    }
    return rendered(small_);
}

const QImage& Picture::RenderedFor(const QPainter& painter) const {
    return Rendered(PixelScale(painter));
}

qreal Picture::PixelScale(const QPainter& painter) {
    // The length of the transform's first column: a scale of 2 turned by 90 degrees has m11 0 and
    // m12 2, giving 2.
    const QTransform t = painter.worldTransform() * painter.deviceTransform();
    return std::hypot(t.m11(), t.m12());
}

// The large variant goes in as a picture of twice the size: the icon then offers both sizes, as the
// window system's icon property (X11's _NET_WM_ICON) wants them, and draws the large one at ratio 2.
QIcon Picture::Icon() const {
    QIcon icon;
    if (!small_.image.isNull()) {
        icon.addPixmap(QPixmap::fromImage(Rendered(1)));
        if (!LargeImage().isNull()) {
            QImage large = Rendered(kLargeRatio);
            // The copy gets ratio 1 so the icon takes it as a picture of larger size.
            large.setDevicePixelRatio(1);
            icon.addPixmap(QPixmap::fromImage(large));
        }
    }
    return icon;
}

const QImage& Picture::rendered(const Variant& variant) const {
    // Any transparency setting but 1 draws the image as it is.
    if (transparent_ != 1 || variant.image.isNull()) {
        return variant.image;
    }
    if (!variant.renderedValid) {
        QImage out = variant.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                // Only fully opaque white matches; a pixel such as 0xFEFFFFFF stays as it is.
                if (line[x] == 0xFFFFFFFFu) {
                    line[x] = 0;
                }
            }
        }
        variant.rendered = out.convertToFormat(kFormat);
        variant.renderedValid = true;
    }
    return variant.rendered;
}

} // namespace platform
