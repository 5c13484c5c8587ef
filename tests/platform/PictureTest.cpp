#include "platform/Picture.h"
#include "platform/Graphics.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Picture;

namespace {

QImage whiteWithRedDot() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixel(1, 1, qRgb(255, 0, 0));
    return image;
}

} // namespace

TEST(Picture, OpensByContentWhateverTheName) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("Dot.pic"));
    ASSERT_TRUE(whiteWithRedDot().save(png, "PNG"));
    const QString junk = dir.filePath(QStringLiteral("Junk.pic"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }

    auto picture = Picture::Open(png);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 4);
    EXPECT_EQ(picture->Height(), 4);
    EXPECT_EQ(picture->Transparent(), 0);
    EXPECT_EQ(Picture::Open(junk), nullptr);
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
