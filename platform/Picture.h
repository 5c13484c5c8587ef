#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace platform {

class Graphics;
class Picture;
// Pictures are shared: every holder sees the same object and the changes made to it.
using PicturePtr = std::shared_ptr<Picture>;

// A picture in memory. Transparent = 1 makes white pixels show the background when the picture is
// drawn; the pixels themselves are not changed.
class Picture {
public:
    explicit Picture(QImage image);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Reads a picture file by its content, whatever its name ends in; none when it cannot be read.
    static PicturePtr Open(const QString& path);
    // A new picture, filled white; none for a size or depth that cannot be made.
    static PicturePtr New(int width, int height, int depth);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    int Transparent() const { return transparent_; }
    void SetTransparent(int transparent);

    // A drawing surface on the picture; it keeps its drawing state from one use to the next.
    platform::Graphics& Graphics();

    // The pixels as stored.
    const QImage& Image() const { return image_; }
    // The picture as it is drawn: with white made see-through when Transparent is 1.
    const QImage& Rendered() const;

private:
    friend class Graphics;
    QImage& mutableImage();

    QImage image_;
    int transparent_ = 0;
    std::unique_ptr<platform::Graphics> graphics_;
    mutable QImage rendered_;
    mutable bool renderedValid_ = false;
};

} // namespace platform
