#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <memory>

class QPainter;

namespace platform {

class Graphics;
class Picture;
// Pictures are shared: every holder sees the same object and the changes made to it.
using PicturePtr = std::shared_ptr<Picture>;

// A picture in memory. Transparent = 1 makes white pixels show the background when the picture is
// drawn; the pixels themselves are not changed.
//
// Width and Height are in pixels of a screen at ratio 1. A picture may also have a large variant at
// twice the size, drawn wherever a pixel of the picture covers more than one device pixel, so that it
// stays sharp at any scale. A picture file's large variant is the file of the same name with "@2x" before its
// suffix; it is read only when it is first needed.
class Picture {
public:
    static constexpr int kLargeRatio = 2;

    explicit Picture(QImage image, QImage large = {});
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Reads a picture file by its content, whatever its name ends in; none when it cannot be read.
    static PicturePtr Open(const QString& path);
    // A new picture, filled white, with a large variant where a screen is at more than one device pixel
    // per pixel; none for a size or depth that cannot be made.
    static PicturePtr New(int width, int height, int depth);
    // The name of the large variant of a picture file: "Name@2x.suffix".
    static QString LargePath(const QString& path);
    // Whether a screen is at more than one device pixel per pixel, so that pictures made now need a
    // large variant: elsewhere every drawing into one would be done twice for nothing.
    static bool LargeVariantShown();

    int Width() const { return small_.image.width(); }
    int Height() const { return small_.image.height(); }

    int Transparent() const { return transparent_; }
    void SetTransparent(int transparent);

    // A drawing surface on the picture (on both variants); it keeps its drawing state from one use to
    // the next.
    platform::Graphics& Graphics();

    // The pixels as stored.
    const QImage& Image() const { return small_.image; }
    // The large variant's pixels (device pixel ratio 2); null when the picture has none.
    const QImage& LargeImage() const;
    // The picture as it is drawn on a surface of that many device pixels per pixel: the large variant
    // above ratio 1 where there is one, with white made see-through when Transparent is 1.
    const QImage& Rendered(qreal pixelRatio = 1) const;
    // The variant that fits what the painter paints on, at the painter's scale.
    const QImage& RenderedFor(const QPainter& painter) const;
    // How many device pixels one pixel of the painter's coordinates covers.
    static qreal PixelScale(const QPainter& painter);
    // Both variants as an icon, for buttons and the window icon.
    QIcon Icon() const;

private:
    friend class Graphics;
    struct Variant {
        QImage image;
        mutable QImage rendered;
        mutable bool renderedValid = false;
    };
    // The variants drawing goes into: the picture itself and its large variant, if it has one.
    template <typename Paint> void paintVariants(Paint&& paint) {
        loadLarge();
        for (Variant* v : {&small_, &large_}) {
            if (!v->image.isNull()) {
                v->renderedValid = false;
                paint(v->image);
            }
        }
    }
    void loadLarge() const;
    const QImage& rendered(const Variant& variant) const;

    Variant small_;
    mutable Variant large_;
    mutable QString largePath_; // the large variant's file, until it is read
    int transparent_ = 0;
    std::unique_ptr<platform::Graphics> graphics_;
};

} // namespace platform
