#include "ReminderFixture.h"

#include "app/Pictures.h"
#include "platform/DockTile.h"
#include "reminders/DayChangeCheckTimer.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using reminderstest::ReminderFixture;

namespace {

const QColor kHoliday(255, 45, 250);
const QColor kSunday(255, 5, 5);
const QColor kWeekday(5, 145, 250);
const QColor kShadow(0, 0, 0);

// The first and last column (Qt::Horizontal) or row (Qt::Vertical) of an area in which a colour
// appears; {-1, -1} when it does not.
std::pair<int, int> Span(const QImage& image, const QColor& colour, const QRect& area, Qt::Orientation axis) {
    const bool columns = axis == Qt::Horizontal;
    const int outerEnd = columns ? area.right() : area.bottom();
    const int innerEnd = columns ? area.bottom() : area.right();
    int first = -1;
    int last = -1;
    for (int outer = columns ? area.left() : area.top(); outer <= outerEnd; ++outer) {
        for (int inner = columns ? area.top() : area.left(); inner <= innerEnd; ++inner) {
            if (image.pixelColor(columns ? QPoint(outer, inner) : QPoint(inner, outer)).rgb() ==
                colour.rgb()) {
                first = first < 0 ? outer : first;
                last = outer;
                break;
            }
        }
    }
    return {first, last};
}

// The columns and the rows of the plate that show a colour. The plate's rounded corners, where the
// icon shows, are left out.
std::pair<int, int> Columns(const QImage& image, const QColor& colour) {
    return Span(image, colour, QRect(QPoint(41, 8), QPoint(image.width() - 1, 60)), Qt::Horizontal);
}

std::pair<int, int> Rows(const QImage& image, const QColor& colour) {
    return Span(image, colour, QRect(QPoint(48, 0), QPoint(119, 63)), Qt::Vertical);
}

platform::DockTile& Tile(App& a) {
    return a.DockItem();
}

} // namespace

TEST(DockTile, ShowsTodayColouredByTheKindOfDay) {
    struct Case {
        const char* what;
        QDate today;
        bool threeKingsEnabled;
        QColor colour;
        int firstColumn; // where the number may begin
    };
    const Case cases[] = {
        {"weekday", QDate(2026, 1, 15), true, kWeekday, 42},
        {"Sunday", QDate(2026, 1, 18), true, kSunday, 42},
        {"enabled holiday", QDate(2026, 1, 6), true, kHoliday, 61},
        {"disabled holiday is a weekday", QDate(2026, 1, 6), false, kWeekday, 61},
        {"day 9", QDate(2026, 1, 9), true, kWeekday, 61},
        {"day 10", QDate(2026, 1, 10), true, kWeekday, 42},
        {"day 28, the widest", QDate(2026, 2, 28), true, kWeekday, 42},
        {"Sunday holiday", QDate(2026, 12, 20), true, kHoliday, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReminderFixture f(c.today);
        App& a = f.app();
        a.gFeiertag[1]->Enabled = c.threeKingsEnabled;
        ASSERT_NE(DatrovaIcon(), nullptr);
        const QImage icon = DatrovaIcon()->Image().copy();
        a.UpdateDockItem();
        const QImage tile = Tile(a).Image();
        EXPECT_EQ(DatrovaIcon()->Image(), icon) << "the tile is drawn over the icon, not on it";
        ASSERT_EQ(tile.size(), QSize(128, 128));

        const auto [first, last] = Columns(tile, c.colour);
        ASSERT_GE(first, c.firstColumn);
        EXPECT_LT(first, c.firstColumn + 10);
        for (const QColor& other : {kHoliday, kSunday, kWeekday}) {
            if (other != c.colour) {
                EXPECT_EQ(Columns(tile, other).first, -1);
            }
        }
        // The shadow lies 3 to the right (the number covers its left part) and ends inside the tile,
        // short of the plate's frame.
        const int shadowLast = Columns(tile, kShadow).second;
        EXPECT_EQ(shadowLast, last + 3);
        EXPECT_LE(shadowLast, 125);
        // Vertically: the digits stand on the baseline 55, their shadow on 58, both on the plate.
        const auto [top, bottom] = Rows(tile, c.colour);
        const auto [shadowTop, shadowBottom] = Rows(tile, kShadow);
        EXPECT_EQ(bottom, 54);
        EXPECT_EQ(shadowBottom, 57);
        EXPECT_GT(top, 0) << "the digits' top lies inside the plate";
        EXPECT_GE(shadowTop, top + 3) << "the number covers the shadow's upper part";
        // The plate and its frame; the program icon shows around them.
        EXPECT_EQ(tile.pixelColor(45, 32).rgb(), QColor(200, 200, 200).rgb());
        EXPECT_EQ(tile.pixelColor(84, 0).rgb(), QColor(204, 105, 18).rgb());
        ASSERT_NE(DatrovaIcon(), nullptr);
        EXPECT_EQ(tile.pixelColor(10, 100), DatrovaIcon()->Image().pixelColor(10, 100));
    }
}

TEST(DockTile, IsNeverClearedKeepsItsStateAndBecomesTheIcon) {
    ReminderFixture f(QDate(2026, 1, 9));
    App& a = f.app();
    platform::DockTile& tile = Tile(a);
    platform::Graphics& g = tile.Graphics();
    g.SetForeColor(QColor(1, 2, 3));
    g.FillRect(0, 100, 10, 10); // a mark below the plate
    a.UpdateDockItem();
    EXPECT_EQ(tile.Image().pixelColor(5, 105).rgb(), QColor(1, 2, 3).rgb()) << "earlier drawing stays";
    EXPECT_TRUE(g.Bold());
    EXPECT_EQ(g.ForeColor().rgb(), kWeekday.rgb());

    const QImage shown = QApplication::windowIcon().pixmap(128, 128).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(shown, tile.Image());
    EXPECT_EQ(f.window()->windowIcon().pixmap(128, 128).toImage().convertToFormat(
                  QImage::Format_ARGB32_Premultiplied),
              tile.Image());
}

// On a screen at one device pixel per pixel the tile has no large variant (nothing would show it): the
// window system is offered the 128-pixel tile. The large tile is tested at twice the scale.
TEST(DockTile, HasNoLargeVariantWhereNoScreenNeedsIt) {
    ReminderFixture f(QDate(2026, 1, 9));
    App& a = f.app();
    ASSERT_EQ(qApp->devicePixelRatio(), 1);
    a.UpdateDockItem();
    EXPECT_TRUE(Tile(a).LargeImage().isNull());
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(128, 128)});
}

// A desktop gets the tray icon even before its tray starts; a platform that can have no tray (the
// offscreen one) gets none, and no warning about it.
TEST(DockTile, TrayIconOnlyWhereThePlatformCanHaveATray) {
    struct Case {
        const char* what;
        std::optional<bool> trayPossible;
        bool icon;
    };
    const Case cases[] = {
        {"this platform (offscreen)", std::nullopt, false},
        {"a desktop", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::DockTile::SetTrayPossibleForTests(c.trayPossible);
        ReminderFixture f(QDate(2026, 1, 9));
        App& a = f.app();
        a.UpdateDockItem();
        QSystemTrayIcon* tray = Tile(a).TrayIcon();
        EXPECT_EQ(tray != nullptr, c.icon);
        if (tray != nullptr) {
            a.UpdateDockItem();
            EXPECT_EQ(Tile(a).TrayIcon(), tray) << "one tray icon for the run";
            EXPECT_TRUE(tray->isVisible());
        }
        platform::DockTile::SetTrayPossibleForTests(std::nullopt);
    }
}

namespace {

// Counts the main list's rebuilds by the alert sound of the entry that is due on the new day.
struct DayChange {
    ReminderFixture f{QDate(2026, 3, 5)};
    App& a = f.app();
    int shows = 0;

    DayChange() {
        f.setEntries({{5, 4, 1990, "April", '*'}, {6, 3, 1990, "Morgen", '*'}});
        a.gVorwarnzeit = 40;
        shows = Tile(a).ShowCount();
        platform::Sound::ResetPlayCount();
    }
    int rebuilds() const { return platform::Sound::PlayCount(); }
    int redraws() const { return Tile(a).ShowCount() - shows; }
};

} // namespace

TEST(DayChangeCheck, TimerRepeatsAndNoticesEachNewDay) {
    DayChange d;
    ASSERT_NE(d.a.gTimer, nullptr);
    EXPECT_EQ(d.a.gTimer->Mode(), 2);
    EXPECT_EQ(d.a.gTimer->Period(), 200000);
    EXPECT_TRUE(d.a.gTimer->IsRunning());

    d.a.gTimer->Fire(); // same day
    EXPECT_EQ(d.rebuilds(), 0);
    EXPECT_EQ(d.redraws(), 0);

    platform::Date::SetToday(QDate(2026, 3, 6));
    d.a.gTimer->Fire();
    EXPECT_EQ(d.rebuilds(), 1);
    EXPECT_EQ(d.redraws(), 1);
    EXPECT_EQ(d.a.gStartingDayOnLaunch, 6);
    EXPECT_EQ(WindowMain::existing()->Title(), platform::Date().ShortDate());
    EXPECT_TRUE(d.a.gTimer->IsRunning()) << "the timer goes on after it fired";

    d.a.gTimer->Fire();
    EXPECT_EQ(d.rebuilds(), 1) << "nothing new on the same day";

    // The same day of another month is a change.
    platform::Date::SetToday(QDate(2026, 4, 5));
    d.a.gTimer->Fire();
    EXPECT_EQ(d.rebuilds(), 2);
    EXPECT_EQ(d.redraws(), 2);
    EXPECT_EQ(d.a.gStartingMonthOnLaunch, 4);
}

// Not through Fire(): the timer itself must come back after each period to notice the next day.
TEST(DayChangeCheck, TheTimerComesBackByItselfForEachNewDay) {
    DayChange d;
    ASSERT_NE(d.a.gTimer, nullptr);
    d.a.gTimer->SetPeriod(5);
    for (const QDate day : {QDate(2026, 3, 6), QDate(2026, 3, 7), QDate(2026, 3, 8)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const int before = d.redraws();
        platform::Date::SetToday(day);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.redraws() > before; }, 5000));
        EXPECT_EQ(d.a.gStartingDayOnLaunch, day.day());
        EXPECT_EQ(WindowMain::existing()->Title(), platform::Date().ShortDate());
    }
    EXPECT_EQ(d.redraws(), 3);
    EXPECT_EQ(d.rebuilds(), 1) << "the entry due on 6 March sounded once";
}

TEST(DayChangeCheck, MenuUpdateOnANewDayRebuildsTheOpenWindowOnce) {
    DayChange d;
    WindowMain* w = WindowMain::existing();
    ASSERT_NE(w, nullptr);
    d.a.EnableMenuItems();
    EXPECT_EQ(d.rebuilds(), 0);
    EXPECT_EQ(d.redraws(), 0);

    platform::Date::SetToday(QDate(2026, 3, 6));
    d.a.EnableMenuItems();
    EXPECT_EQ(WindowMain::existing(), w) << "the open window is rebuilt, not replaced";
    EXPECT_EQ(d.rebuilds(), 1);
    EXPECT_EQ(d.redraws(), 1);
    EXPECT_EQ(w->Title(), platform::Date().ShortDate());

    d.a.EnableMenuItems();
    d.a.gTimer->Fire();
    EXPECT_EQ(d.rebuilds(), 1);
    EXPECT_EQ(d.redraws(), 1);
}

TEST(DayChangeCheck, MenuUpdateReopensAClosedMainWindow) {
    DayChange d;
    WindowMain::existing()->FileClose_Action();
    testsupport::AppHarness::flushDeletes();
    ASSERT_EQ(WindowMain::existing(), nullptr);

    d.a.EnableMenuItems();
    EXPECT_EQ(WindowMain::existing(), nullptr) << "same day: nothing opens";

    platform::Date::SetToday(QDate(2026, 3, 6));
    d.a.EnableMenuItems();
    WindowMain* w = WindowMain::existing();
    ASSERT_NE(w, nullptr);
    // The new window rebuilt in its Open, and the check once more.
    EXPECT_EQ(d.rebuilds(), 2);
    EXPECT_EQ(d.redraws(), 1);
    EXPECT_EQ(w->ListBox1(1)->Cell(1, 0), QStringLiteral("06.03.1990  Morgen"));
    EXPECT_TRUE(w->ListBox1(1)->CellBold(1, 0));

    d.a.EnableMenuItems();
    EXPECT_EQ(d.rebuilds(), 2);
}

TEST(DayChangeCheck, OffBeforeOpenAndOnOldSystems) {
    DayChange d;
    d.a.gStartingDayOnLaunch = -1;
    platform::Date::SetToday(QDate(2026, 3, 6));
    d.a.gTimer->Fire();
    d.a.EnableMenuItems();
    EXPECT_EQ(d.rebuilds(), 0);
    EXPECT_EQ(d.redraws(), 0);

    platform::System::SetVersionAnswer(0x0920);
    ReminderFixture old(QDate(2026, 3, 5));
    EXPECT_EQ(old.app().gStartingDayOnLaunch, -1);
    EXPECT_EQ(old.app().gTimer, nullptr);
}
