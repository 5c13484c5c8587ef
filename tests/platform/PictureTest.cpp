#include "platform/Picture.h"
#include "platform/Graphics.h"
#include "platform/Listbox.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using platform::Picture;

namespace {

QImage whiteWithRedDot() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixel(1, 1, qRgb(255, 0, 0));
    return image;
}

// Colour and alpha changing across the picture, so that every pixel of it tells.
QImage shadedWithAlpha() {
    QImage image(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgba(x * 10, y * 10, 255 - x * 5, 40 + y * 9));
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The PNG's header rewritten to claim 16384 x 16384 pixels of 8-bit RGBA, with the header's checksum
// that matches (the CRC-32 of "IHDR" and these 13 bytes), over the small picture's data: only the data is
// short, by a gigabyte.
QByteArray withHugeHeader(QByteArray png) {
    constexpr char kHeader[] = "\x00\x00\x40\x00\x00\x00\x40\x00\x08\x06\x00\x00\x00\xA9\xC8\x10\x84";
    return png.replace(16, 17, kHeader, 17);
}

// One bit of the compressed pixels flipped, a few bytes into the image data.
QByteArray withPixelByteChanged(QByteArray png) {
    const qsizetype at = png.indexOf("IDAT") + 4 + 8;
    png[at] = static_cast<char>(png[at] ^ 0x10);
    return png;
}

} // namespace

// Pictures are read by their content, whatever their name ends in; a file that is empty, no picture or
// damaged gives none, as a missing one does.
TEST(Picture, OpensByContentWhateverTheName) {
    const QImage shaded = shadedWithAlpha();
    const QByteArray png = encoded(shaded, "PNG");
    ASSERT_GT(png.size(), 60);
    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        QImage shows; // null: no picture
    };
    const Case cases[] = {
        {"PNG", "Shaded.pic", png, shaded},
        {"PNG under another format's suffix", "Shaded.jpg", png, shaded},
        {"BMP", "Dot.pict", encoded(whiteWithRedDot(), "BMP"), whiteWithRedDot()},
        {"no picture", "Junk.pic", "not a picture at all", {}},
        {"empty", "Empty.pic", {}, {}},
        {"signature only", "Signature.pic", png.left(8), {}},
        {"cut short", "Short.pic", png.left(png.size() - 20), {}},
        {"a byte of the pixels changed", "Changed.pic", withPixelByteChanged(png), {}},
        {"header claiming 16384 x 16384 pixels", "Huge.pic", withHugeHeader(png), {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        const platform::PicturePtr picture = Picture::Open(path);
        ASSERT_EQ(picture != nullptr, !c.shows.isNull());
        if (picture != nullptr) {
            EXPECT_EQ(picture->Image(), c.shows.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            EXPECT_EQ(picture->Transparent(), 0);
        }
    }
    EXPECT_EQ(Picture::Open(dir.filePath(QStringLiteral("Missing.pic"))), nullptr);
}

TEST(Picture, TransparentShowsWhiteAsSeeThroughWithoutChangingPixels) {
    Picture picture(whiteWithRedDot());
    EXPECT_EQ(qAlpha(picture.Rendered().pixel(0, 0)), 255);

    picture.SetTransparent(1);
    EXPECT_EQ(qAlpha(picture.Rendered().pixel(0, 0)), 0);
    EXPECT_EQ(picture.Rendered().pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(picture.Image().pixel(0, 0), qRgb(255, 255, 255));

    picture.SetTransparent(0);
    EXPECT_EQ(qAlpha(picture.Rendered().pixel(0, 0)), 255);
}

TEST(Picture, NewPictureIsWhiteAndRejectsImpossibleSizes) {
    auto picture = Picture::New(18, 18, 32);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Image().pixel(9, 9), qRgb(255, 255, 255));
    ASSERT_EQ(qApp->devicePixelRatio(), 1);
    EXPECT_TRUE(picture->LargeImage().isNull()) << "no screen here shows a large variant";
    EXPECT_EQ(Picture::New(0, 18, 32), nullptr);
    EXPECT_EQ(Picture::New(18, -1, 32), nullptr);
    EXPECT_EQ(Picture::New(18, 18, 0), nullptr);
}

// A stamp drawn from two pictures: the transparent top one lets the lower one show through.
TEST(Picture, DrawingATransparentPictureKeepsWhatLiesBelow) {
    auto target = Picture::New(4, 4, 32);
    ASSERT_NE(target, nullptr);
    platform::Graphics& g = target->Graphics();
    g.SetForeColor(QColor(0, 128, 0));
    g.FillRect(0, 0, 4, 4);

    auto top = std::make_shared<Picture>(whiteWithRedDot());
    g.DrawPicture(top, 0, 0);
    EXPECT_EQ(target->Image().pixel(0, 0), qRgb(255, 255, 255)); // opaque: white covers green

    g.FillRect(0, 0, 4, 4);
    top->SetTransparent(1);
    g.DrawPicture(top, 0, 0);
    EXPECT_EQ(target->Image().pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(target->Image().pixel(1, 1), qRgb(255, 0, 0));
    g.DrawPicture(nullptr, 0, 0); // none draws nothing
    EXPECT_EQ(target->Image().pixel(0, 0), qRgb(0, 128, 0));
}

TEST(Graphics, KeepsItsStateAndDrawsIntoThePicture) {
    auto picture = Picture::New(40, 20, 32);
    ASSERT_NE(picture, nullptr);
    platform::Graphics& g = picture->Graphics();
    g.SetForeColor(QColor(5, 145, 250));
    g.SetTextSize(13);
    g.SetBold(true);
    g.FillRoundRect(0, 0, 40, 20, 5, 5);
    EXPECT_EQ(picture->Image().pixel(20, 10), qRgb(5, 145, 250));
    EXPECT_GT(qRed(picture->Image().pixel(0, 0)), 128) << "the rounded corner stays mostly white";

    platform::Graphics& again = picture->Graphics();
    EXPECT_EQ(&again, &g);
    EXPECT_EQ(again.ForeColor(), QColor(5, 145, 250));
    EXPECT_EQ(again.TextSize(), 13);
    EXPECT_TRUE(again.Bold());

    g.ClearRect(0, 0, 40, 20);
    EXPECT_EQ(picture->Image().pixel(20, 10), qRgb(255, 255, 255));
    g.SetForeColor(Qt::black);
    g.DrawString(QStringLiteral("88"), 2, 16);
    bool inked = false;
    for (int x = 0; x < 40 && !inked; ++x) {
        for (int y = 0; y < 20 && !inked; ++y) {
            inked = qRed(picture->Image().pixel(x, y)) < 128;
        }
    }
    EXPECT_TRUE(inked);
}

// --- The large variant ---------------------------------------------------------------------------------

namespace {

// A picture whose variants cannot be mistaken for each other: the small one is red, the large one a
// one-device-pixel checkerboard of blue and green that no scaling of the small one gives.
platform::PicturePtr twoVariants(int size) {
    QImage small(size, size, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::red);
    QImage large(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            large.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
        }
    }
    return std::make_shared<Picture>(small, large);
}

QImage surface(int size, qreal ratio) {
    QImage image(static_cast<int>(size * ratio), static_cast<int>(size * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// Whether the region of `shot` at device pixel (x, y) shows `pixels`, each colour channel within the
// tolerance.
bool shows(const QImage& shot, int x, int y, const QImage& pixels, int tolerance = 0) {
    for (int py = 0; py < pixels.height(); ++py) {
        for (int px = 0; px < pixels.width(); ++px) {
            const QRgb a = shot.pixel(x + px, y + py);
            const QRgb b = pixels.pixel(px, py);
            if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(Picture, DrawnAtRatioTwoUsesTheLargeVariantPixelForPixel) {
    const platform::PicturePtr picture = twoVariants(6);
    struct Case {
        const char* what;
        qreal ratio;
        bool large;
    };
    const Case cases[] = {{"ratio 1", 1, false}, {"ratio 2", 2, true}, {"ratio 1.5", 1.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage shot = surface(20, c.ratio);
        {
            QPainter painter(&shot);
            platform::Graphics g(&painter, 20, 20, Qt::white);
            g.DrawPicture(picture, 4, 4);
        }
        const int at = static_cast<int>(4 * c.ratio);
        if (c.large && c.ratio == 2) {
            EXPECT_TRUE(shows(shot, at, at, picture->LargeImage()));
        } else if (c.large) {
            EXPECT_NE(shot.pixelColor(at + 1, at + 1), QColor(Qt::red)) << "not the small variant";
        } else {
            EXPECT_TRUE(shows(shot, at, at, picture->Image()));
        }
    }
}

TEST(Picture, DrawingIntoAPictureDrawsIntoBothVariants) {
    const platform::PicturePtr top = twoVariants(4);
    QImage white(8, 8, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    auto target = std::make_shared<Picture>(white, white.scaled(16, 16));
    ASSERT_EQ(target->LargeImage().size(), QSize(16, 16));
    platform::Graphics& g = target->Graphics();
    g.DrawPicture(top, 2, 2);
    g.SetForeColor(QColor(0, 0, 0));
    g.FillRect(0, 0, 1, 1);

    EXPECT_TRUE(shows(target->Image(), 2, 2, top->Image()));
    EXPECT_TRUE(shows(target->LargeImage(), 4, 4, top->LargeImage()));
    EXPECT_EQ(target->LargeImage().pixel(1, 1), qRgb(0, 0, 0)) << "one pixel covers two by two";
    EXPECT_EQ(target->LargeImage().pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(target->Rendered(2).devicePixelRatio(), 2);
}

TEST(Picture, IconHoldsBothVariants) {
    const platform::PicturePtr picture = twoVariants(8);
    const QIcon icon = picture->Icon();
    const auto toFormat = [](const QPixmap& p) {
        return p.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(toFormat(icon.pixmap(QSize(8, 8), 1.0)), picture->Image());
    QImage large = toFormat(icon.pixmap(QSize(8, 8), 2.0));
    EXPECT_EQ(large.size(), QSize(16, 16));
    EXPECT_TRUE(shows(large, 0, 0, picture->LargeImage()));
}

// The large variant of "Name.pic" is "Name@2x.pic", read at the first need; one that is missing or not
// exactly twice the size leaves the picture with the small variant only.
TEST(Picture, OpensTheLargeVariantBesideItWhenNeeded) {
    struct Case {
        const char* what;
        const char* name;
        int largeSize; // 0: no file
        bool large;
    };
    const Case cases[] = {
        {"twice the size", "Stamp.pic", 8, true},
        {"another suffix", "Size.pict", 8, true},
        {"missing", "Lone.pic", 0, false},
        {"not twice the size", "Odd.pic", 6, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(whiteWithRedDot().save(path, "PNG"));
        if (c.largeSize > 0) {
            QImage large(c.largeSize, c.largeSize, QImage::Format_ARGB32);
            large.fill(Qt::blue);
            ASSERT_TRUE(large.save(Picture::LargePath(path), "PNG"));
        }
        const platform::PicturePtr picture = Picture::Open(path);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 4);
        EXPECT_EQ(picture->LargeImage().isNull(), !c.large);
        const QImage& drawn = picture->Rendered(2);
        EXPECT_EQ(drawn.pixelColor(0, 0), c.large ? QColor(Qt::blue) : QColor(Qt::white));
    }
    EXPECT_EQ(Picture::LargePath(QStringLiteral("/r/Kleeblatt1.pic")),
              QStringLiteral("/r/Kleeblatt1@2x.pic"));
    EXPECT_EQ(Picture::LargePath(QStringLiteral("/r/GrowBigIcon.pict")),
              QStringLiteral("/r/GrowBigIcon@2x.pict"));
}

// A list at twice the scale draws its row pictures from their large variants.
TEST(Picture, AListRowAtRatioTwoShowsTheLargeVariant) {
    platform::Listbox list;
    list.resize(120, 60);
    list.SetHasHeading(false);
    list.SetColumnWidths(QStringLiteral("120"));
    list.SetColumnAlignmentOffset(0, 20);
    list.AddRow(QStringLiteral("row"));
    const platform::PicturePtr picture = twoVariants(8);
    list.SetRowPicture(0, picture);
    list.SetDefaultRowHeight(18);
    list.show();
    QApplication::processEvents();
    QImage shot(list.viewport()->size() * 2, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(2);
    shot.fill(Qt::white);
    list.viewport()->render(&shot);
    const QRect row = list.visualRect(list.listModel()->index(0, 0));
    // The picture sits one pixel in from the row's left, centred in its height. The view's row
    // highlight tints it slightly; each device pixel of the checkerboard shows.
    const int x = (row.left() + 1) * 2;
    const int y = (row.top() + (row.height() - 8) / 2) * 2;
    EXPECT_TRUE(shows(shot, x, y, picture->LargeImage(), 40));
}
