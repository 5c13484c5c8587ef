#include "platform/Picture.h"

#include "platform/Graphics.h"

#include <QImageReader>

namespace platform {

namespace {
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
}

Picture::Picture(QImage image) : image_(std::move(image)) {
    if (!image_.isNull() && image_.format() != kFormat) {
        image_.convertTo(kFormat);
    }
}

Picture::~Picture() = default;

PicturePtr Picture::Open(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return nullptr;
    }
    return std::make_shared<Picture>(std::move(image));
}

PicturePtr Picture::New(int width, int height, int depth) {
    if (width <= 0 || height <= 0 || depth <= 0 || depth > 32) {
        return nullptr;
    }
    QImage image(width, height, kFormat);
    if (image.isNull()) {
        return nullptr;
    }
    image.fill(Qt::white);
    return std::make_shared<Picture>(std::move(image));
}

void Picture::SetTransparent(int transparent) {
    if (transparent != transparent_) {
        transparent_ = transparent;
        renderedValid_ = false;
    }
}

platform::Graphics& Picture::Graphics() {
    if (graphics_ == nullptr) {
        graphics_ = std::make_unique<platform::Graphics>(this);
    }
    return *graphics_;
}

QImage& Picture::mutableImage() {
    renderedValid_ = false;
    return image_;
}

const QImage& Picture::Rendered() const {
    if (transparent_ != 1 || image_.isNull()) {
        return image_;
    }
    if (!renderedValid_) {
        QImage out = image_.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                if (line[x] == 0xFFFFFFFFu) {
                    line[x] = 0;
                }
            }
        }
        rendered_ = out.convertToFormat(kFormat);
        renderedValid_ = true;
    }
    return rendered_;
}

} // namespace platform
