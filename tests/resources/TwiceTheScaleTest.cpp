// The program's own windows on a screen at twice the scale: the row stamps and the toolbar icons are
// drawn from the pictures' large variants, device pixel for device pixel.
#include "app/App.h"
#include "app/Pictures.h"
#include "platform/DockTile.h"
#include "entries/WindowGeburtstage.h"
#include "platform/ToolbarItem.h"
#include "reminders/ReminderFixture.h"

#include <QApplication>
#include <QPixmap>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Before the QApplication of the test main exists: every window of this suite is at ratio 2.
const bool kTwiceTheScale = qputenv("QT_SCALE_FACTOR", "2");

// Whether the shot shows the picture somewhere: every opaque pixel of it, each colour channel within
// the tolerance (a row's highlight tints what lies on it a little).
bool showsSomewhere(const QImage& shot, const QImage& picture, int tolerance) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage screen = shot.convertToFormat(QImage::Format_ARGB32);
    auto near = [&](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    for (int y = 0; y + pixels.height() <= screen.height(); ++y) {
        for (int x = 0; x + pixels.width() <= screen.width(); ++x) {
            bool all = true;
            for (int py = 0; py < pixels.height() && all; ++py) {
                for (int px = 0; px < pixels.width() && all; ++px) {
                    const QRgb p = pixels.pixel(px, py);
                    all = qAlpha(p) < 255 || near(screen.pixel(x + px, y + py), p);
                }
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST(TwiceTheScale, RowStampsAndToolbarIconsShowTheLargeVariants) {
    ASSERT_TRUE(kTwiceTheScale);
    reminderstest::ReminderFixture f(QDate(2026, 3, 15));
    f.setEntries({{15, 3, 2026, "Zahnarzt", 'z'}, {20, 3, 2026, "Bald", 'z'}});
    WindowMain* main = f.window();
    ASSERT_NE(main, nullptr);
    main->UpdateWindowContents();
    main->show();
    QApplication::processEvents();
    ASSERT_EQ(main->devicePixelRatio(), 2);

    const QImage list = main->ListBox1(1)->viewport()->grab().toImage();
    EXPECT_EQ(list.devicePixelRatio(), 2);
    for (const platform::PicturePtr& stamp : {icon18RoterZahn(), icon18BlauerZahn()}) {
        ASSERT_NE(stamp, nullptr);
        EXPECT_TRUE(showsSomewhere(list, stamp->Rendered(2), 40));
        EXPECT_FALSE(showsSomewhere(list, stamp->Image().scaled(36, 36), 40)) << "not the small one enlarged";
    }

    f.app().AblageDatenbank_Action();
    WindowGeburtstage* entries = WindowGeburtstage::existing();
    ASSERT_NE(entries, nullptr);
    entries->show();
    QApplication::processEvents();
    const QImage button = entries->ToolbarItem1[0]->grab().toImage();
    ASSERT_NE(icon32Cake(), nullptr);
    EXPECT_TRUE(showsSomewhere(button, icon32Cake()->Rendered(2), 0));
}

// The window icon is the large tile: the program icon at its full resolution with the same drawing on
// it.
TEST(TwiceTheScale, DockTileHasALargeVariantDrawnAtTheIconsFullResolution) {
    reminderstest::ReminderFixture f(QDate(2026, 1, 9));
    App& a = f.app();
    a.UpdateDockItem();
    const platform::DockTile& tile = a.DockItem();
    const QImage& large = tile.LargeImage();
    ASSERT_EQ(large.size(), QSize(256, 256));
    ASSERT_NE(DatrovaIcon(), nullptr);
    const QImage& icon = DatrovaIcon()->LargeImage();
    ASSERT_EQ(icon.size(), QSize(256, 256));
    // Below the plate: the large icon's own pixels, not the small one's blown up.
    int differ = 0;
    for (int y = 140; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            differ += large.pixel(x, y) != icon.pixel(x, y);
        }
    }
    EXPECT_EQ(differ, 0);
    // The plate and the day are drawn on it too.
    EXPECT_EQ(large.pixelColor(90, 64).rgb(), QColor(200, 200, 200).rgb());
    bool day = false;
    for (int x = 122; x < 256 && !day; ++x) {
        for (int y = 16; y < 122 && !day; ++y) {
            day = large.pixelColor(x, y).rgb() == QColor(5, 145, 250).rgb(); // a weekday
        }
    }
    EXPECT_TRUE(day);

    // The window system is offered the icon at 128 and at 256 pixels.
    const QIcon shown = QApplication::windowIcon();
    for (int size : {128, 256}) {
        EXPECT_TRUE(shown.availableSizes().contains(QSize(size, size)));
        EXPECT_EQ(shown.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
    }
    EXPECT_EQ(
        shown.pixmap(QSize(128, 128), 2.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        large);
}


// Where a screen is at twice the scale, a new picture has a large variant, white like the picture.
TEST(TwiceTheScale, NewPictureHasALargeVariant) {
    const platform::PicturePtr picture = platform::Picture::New(18, 18, 32);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->LargeImage().size(), QSize(36, 36));
    EXPECT_EQ(picture->LargeImage().pixel(30, 30), qRgb(255, 255, 255));
}
