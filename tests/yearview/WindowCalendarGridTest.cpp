/*
 * Tests how WindowCalendar lays out a year: where the month blocks, weekday headers, day cells and
 * today marker sit, how the holidays colour cells and fill the list, and how the label array grows
 * and is reused across years. The day labels are reached through CalDay(index). Indices 12 to 95
 * are the weekday headers, seven per month. Index 96 is 1 January, and dayIndex maps a date into
 * this range. Each test opens a fresh window through CalendarTest. The helper show() then switches
 * the year the way a user would, by typing it and pressing Return.
 */
#include "CalendarTestSupport.h"

#include "platform/BevelButton.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <array>

using yearviewtest::CalendarTest;
using yearviewtest::dayIndex;

namespace {

// These match the window's own red and black, so a header or day colour can be compared exactly.
const QColor kRed(240, 10, 3);
const QColor kBlack(0, 0, 0);

} // namespace

class CalendarGrid : public CalendarTest {
public:
    // Types the year into the year field and presses Return, the same path a user takes.
    void show(WindowCalendar* w, int year) {
        typeYear(w, QString::number(year));
        pressReturn(w);
        // An ASSERT here stops the test if the year was clamped or refused, so later checks never
        // run against the wrong grid.
        ASSERT_EQ(w->ActualJahr, year);
    }
};

TEST_F(CalendarGrid, TodayAndMonthBlocksAtDefaultGeometry) {
    WindowCalendar* w = openCalendar();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ActualJahr, 2024);

    const int march15 = dayIndex(15, 3, 2024);
    // 96 + 31 (January) + 29 (leap February) + 14 gives 170.
    ASSERT_EQ(march15, 170);
    WindowCalendar::CalDayLabel* cell = w->CalDay(march15);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Text(), QStringLiteral("15"));
    // 1 March 2024 is a Friday, so it sits in column 4 and the 15th is two lines lower. Left is 20
    // + 2 × (7 × 16 + 30) + 4 × 16 = 368, and top is 20 + 16 + 2 × 16 = 68.
    EXPECT_EQ(cell->geometry(), QRect(368, 68, 16, 16));
    // The marker sits 2 pixels right of its day cell.
    EXPECT_EQ(w->CanvasToday->geometry(), QRect(370, 68, 16, 16));
    EXPECT_TRUE(w->CanvasToday->Visible());

    struct Block {
        int month, left, top;
    };
    // Month 5 opens the second block row, so its top is 20 + (7 × 16 + 20) = 152. Month 12 is
    // column 3, row 2, so its corner is 20 + 3 × 142 = 446 and 20 + 2 × 132 = 284.
    for (const Block& b : {Block{1, 20, 20}, Block{5, 20, 152}, Block{12, 446, 284}}) {
        SCOPED_TRACE(b.month);
        // The first header of a month; each month owns seven consecutive header labels after the
        // twelve month names.
        const int header = 12 + 7 * (b.month - 1);
        EXPECT_EQ(w->CalDay(header)->geometry().topLeft(), QPoint(b.left, b.top));
        const int first = dayIndex(1, b.month, 2024);
        // QDate numbers Monday 1 to Sunday 7, so adding 6 mod 7 gives Monday 0 and Sunday 6, as in
        // the grid.
        const int column = (QDate(2024, b.month, 1).dayOfWeek() + 6) % 7;
        EXPECT_EQ(w->CalDay(first)->Text(), QStringLiteral("1"));
        // The 1st lies one row below the header row, in its weekday's column.
        EXPECT_EQ(w->CalDay(first)->geometry().topLeft(), QPoint(b.left + 16 * column, b.top + 16));
    }
    EXPECT_EQ(w->CalDay(dayIndex(31, 12, 2024))->Text(), QStringLiteral("31"));
    // Twelve month labels plus 84 headers, then one label per day of the leap year 2024.
    EXPECT_EQ(w->CalDayCount(), 96 + 366);

    // Another year hides the marker; coming back puts it in its place again.
    show(w, 2025);
    EXPECT_FALSE(w->CanvasToday->Visible());
    show(w, 2024);
    EXPECT_TRUE(w->CanvasToday->Visible());
    EXPECT_EQ(w->CanvasToday->geometry(), QRect(370, 68, 16, 16));
}

// The marker is a blue plate with rounded corners over the whole canvas, at every day size.
TEST_F(CalendarGrid, TodayMarkerIsARoundedBluePlate) {
    const QColor blue(5, 145, 250);
    WindowCalendar* w = openCalendar();
    for (const bool grown : {false, true}) {
        SCOPED_TRACE(grown);
        if (grown) {
            QTest::mouseClick(w->BevelButtonGrow, Qt::LeftButton);
        }
        const QSize size(app().gCalDayWidth, app().gCalDayHeight);
        ASSERT_EQ(size, grown ? QSize(20, 20) : QSize(16, 16));
        ASSERT_EQ(w->CanvasToday->size(), size);
        const QImage image = w->CanvasToday->grab().toImage();
        ASSERT_EQ(image.size(), size * image.devicePixelRatio());
        const int last = image.width() - 1;
        const int middle = image.width() / 2;
        for (const QPoint inside :
             {QPoint(middle, middle), QPoint(0, middle), QPoint(last, middle), QPoint(middle, 0),
              QPoint(middle, last), QPoint(2, 2), QPoint(last - 2, last - 2)}) {
            EXPECT_EQ(image.pixelColor(inside).rgb(), blue.rgb()) << inside.x() << "," << inside.y();
        }
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
            EXPECT_NE(image.pixelColor(corner).rgb(), blue.rgb()) << corner.x() << "," << corner.y();
        }
    }
}

TEST_F(CalendarGrid, ReformYearSkipsTenDaysOfOctober) {
    WindowCalendar* w = openCalendar();
    // 96 + 366 labels exist before switching, so the extra ones must be hidden and not deleted.
    ASSERT_EQ(w->CalDayCount(), 462); // 2024 created a leap year's labels
    show(w, 1582);

    // 1 January to 30 September 1582: 273 days; then 1 to 4 October.
    const int oct4 = 95 + 273 + 4;
    const int oct15 = oct4 + 1;
    EXPECT_EQ(w->CalDay(oct4)->Text(), QStringLiteral("4"));
    EXPECT_EQ(w->CalDay(oct15)->Text(), QStringLiteral("15"));
    EXPECT_EQ(w->CalDay(oct15)->Top(), w->CalDay(oct4)->Top()) << "Thursday 4th and Friday 15th share a line";
    // No gap is left for the ten skipped days: the 15th takes the very next column.
    EXPECT_EQ(w->CalDay(oct15)->Left(), w->CalDay(oct4)->Left() + 16);

    // 1582 has 355 days, so its last day label is 96 + 355 − 1 = 450.
    EXPECT_EQ(w->CalDay(450)->Text(), QStringLiteral("31"));
    EXPECT_TRUE(w->CalDay(450)->Visible());
    // Labels 451 to 461 remain from the 2024 build and must all be hidden.
    for (int i = 451; i < w->CalDayCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(w->CalDay(i)->Visible());
    }
    int shownDays = 0;
    for (int i = 96; i < w->CalDayCount(); ++i) {
        shownDays += w->CalDay(i)->Visible() ? 1 : 0;
    }
    // 365 days minus the ten dropped in October.
    EXPECT_EQ(shownDays, 355);
}

TEST_F(CalendarGrid, LeapYearCellIsCreatedOnceAndHiddenAgain) {
    WindowCalendar* w = openCalendar();
    show(w, 2023);
    const int count = w->CalDayCount();
    // In the common year 2023 the last day is index 460, so 461 is the leap-year label left over
    // from the opening 2024 build.
    WindowCalendar::CalDayLabel* last = w->CalDay(461);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->Visible());
    EXPECT_TRUE(w->CalDay(460)->Visible());

    show(w, 2028);
    EXPECT_EQ(w->CalDayCount(), count) << "no label is made twice";
    // The same pointer shows the label at index 461 was reused, not rebuilt.
    EXPECT_EQ(w->CalDay(461), last) << "labels are reused, never replaced";
    EXPECT_TRUE(last->Visible());
    EXPECT_EQ(last->Text(), QStringLiteral("31"));

    show(w, 2029);
    EXPECT_FALSE(last->Visible());
}

TEST_F(CalendarGrid, LeapYearAfterCommonYearInAFreshWindow) {
    // Today is moved to 2023 before opening, so the window's first build is a common year and
    // makes only 461 labels.
    platform::Date::SetToday(QDate(2023, 6, 1));
    WindowCalendar* w = openCalendar();
    EXPECT_EQ(w->CalDayCount(), 96 + 365);
    // CalDay gives nullptr for an index that was never created.
    EXPECT_EQ(w->CalDay(461), nullptr);
    show(w, 2024);
    ASSERT_NE(w->CalDay(461), nullptr);
    EXPECT_TRUE(w->CalDay(461)->Visible());
    EXPECT_EQ(w->CalDay(461)->geometry(), QRect(446 + 16 * 1, 284 + 16 + 16 * 5, 16, 16))
        << "31 Dec 2024, Tuesday";
    show(w, 2023);
    EXPECT_FALSE(w->CalDay(461)->Visible());
}

// A month needs its sixth week line exactly when it has 31 days and starts on a Saturday or a Sunday,
// or has 30 days and starts on a Sunday.
TEST_F(CalendarGrid, SixthWeekLineOnlyWhereTheMonthReachesIt) {
    WindowCalendar* w = openCalendar();
    int sixLineMonths = 0;
    // Eight years give 96 months, enough start weekdays to meet both six-line cases.
    for (int year = 2024; year <= 2031; ++year) {
        show(w, year);
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(year).arg(month).toStdString());
            const QDate first(year, month, 1);
            const int startsOn = first.dayOfWeek(); // 1 Monday ... 7 Sunday
            const bool expectSix =
                (first.daysInMonth() == 31 && startsOn >= 6) || (first.daysInMonth() == 30 && startsOn == 7);
            const int blockTop = w->CalDay(12 + 7 * (month - 1))->Top();
            const auto* lastDay = w->CalDay(dayIndex(first.daysInMonth(), month, year));
            // Counts week lines below the header row, from 0.
            const int line = (lastDay->Top() - blockTop - 16) / 16;
            EXPECT_EQ(line == 5, expectSix);
            // A block is seven rows high (header plus six lines), so a seventh week line would run
            // into the block below.
            EXPECT_LE(line, 5);
            sixLineMonths += expectSix ? 1 : 0;
            // A month beginning on a Sunday has its 1st alone in the first line.
            if (startsOn == 7) {
                const auto* one = w->CalDay(dayIndex(1, month, year));
                const auto* two = w->CalDay(dayIndex(2, month, year));
                EXPECT_EQ(one->Left() - w->CalDay(12 + 7 * (month - 1))->Left(), 6 * 16);
                EXPECT_EQ(two->Top(), one->Top() + 16);
                EXPECT_EQ(two->Left(), w->CalDay(12 + 7 * (month - 1))->Left());
            }
        }
    }
    // Six or more six-line months show that both branches of the condition were actually
    // exercised.
    EXPECT_GT(sixLineMonths, 5);
}

TEST_F(CalendarGrid, WeekdayHeadersPerLanguage) {
    struct Case {
        int language;
        std::array<const char*, 7> letters;
    };
    // Languages 0, 3 and 42 have no texts of their own and fall back to English.
    const Case cases[] = {
        {0, {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}}, {1, {"Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"}},
        {2, {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}}, {3, {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}},
        {6, {"Lu", "Ma", "Mi", "Ju", "Vi", "Sa", "Do"}}, {42, {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}},
    };
    WindowCalendar* w = openCalendar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app().gLanguage = c.language;
        // Setting gLanguage alone changes nothing; the headers take it on at the next grid build,
        // which the year change triggers.
        clickUp(w); // the headers follow the language at the next build
        for (int month : {1, 7, 12}) {
            for (int col = 0; col < 7; ++col) {
                const auto* header = w->CalDay(12 + 7 * (month - 1) + col);
                EXPECT_EQ(header->Text(), QString::fromLatin1(c.letters[static_cast<std::size_t>(col)]));
                // Only the Sunday column is red.
                EXPECT_EQ(header->TextColor(), col == 6 ? kRed : kBlack);
                EXPECT_TRUE(header->Underline());
                EXPECT_EQ(header->TextAlign(), 2);
                // The header text size is DayWidth − 7, so 16 − 7 = 9 at the default size.
                EXPECT_EQ(header->TextSize(), 9);
            }
        }
    }
    // Underline belongs to the headers alone; no day label is ever underlined.
    for (int i = 96; i < w->CalDayCount(); ++i) {
        ASSERT_FALSE(w->CalDay(i)->Underline()) << i;
    }
}

TEST_F(CalendarGrid, HolidaysFollowTheirChoiceAtTheNextBuild) {
    WindowCalendar* w = openCalendar();
    const int newYear = dayIndex(1, 1, 2024);  // Monday
    const int easter = dayIndex(31, 3, 2024);  // Easter Sunday
    const int ordinary = dayIndex(2, 1, 2024); // Tuesday
    // 7 January 2024 is a Sunday that is not a holiday, so it is red with no tooltip.
    const int sunday = dayIndex(7, 1, 2024);   // an ordinary Sunday

    EXPECT_EQ(w->CalDay(newYear)->TextColor(), kRed);
    EXPECT_EQ(w->CalDay(newYear)->HelpTag(), QStringLiteral("Neujahr"));
    EXPECT_EQ(w->CalDay(easter)->TextColor(), kRed);
    EXPECT_EQ(w->CalDay(easter)->HelpTag(), QStringLiteral("Ostersonntag"));
    EXPECT_EQ(w->CalDay(ordinary)->TextColor(), kBlack);
    EXPECT_EQ(w->CalDay(ordinary)->HelpTag(), QString());
    EXPECT_EQ(w->CalDay(sunday)->TextColor(), kRed);
    EXPECT_EQ(w->CalDay(sunday)->HelpTag(), QString());
    ASSERT_GT(w->ActualFeiertageCount, 0);
    // A holiday line is the short date, two spaces, then the holiday name.
    EXPECT_EQ(w->ActualFeiertage[0], QStringLiteral("01.01.2024  Neujahr"));

    app().gFeiertag[0]->Enabled = false;
    // These two entries are switched off; the expectations below show they are the ones behind New
    // Year and Easter Sunday.
    app().gFeiertag[8]->Enabled = false;
    const int countBefore = w->ActualFeiertageCount;
    // Cells and list keep their old state until the next build.
    EXPECT_EQ(w->CalDay(newYear)->HelpTag(), QStringLiteral("Neujahr")) << "nothing changes before a build";
    clickUp(w);
    // Up then down rebuilds 2024 with the changed holiday choice.
    clickDown(w);
    EXPECT_EQ(w->CalDay(newYear)->TextColor(), kBlack);
    EXPECT_EQ(w->CalDay(newYear)->HelpTag(), QString()) << "the tooltip goes with the holiday";
    // Easter Sunday stays red only because it is a Sunday.
    EXPECT_EQ(w->CalDay(easter)->TextColor(), kRed) << "still a Sunday";
    EXPECT_EQ(w->CalDay(easter)->HelpTag(), QString());
    EXPECT_EQ(w->ActualFeiertageCount, countBefore - 2);
    EXPECT_NE(w->ActualFeiertage[0], QStringLiteral("01.01.2024  Neujahr"));

    // The lines are in date order, one per holiday day, each with the holiday's name.
    QDate previous;
    for (int k = 0; k < w->ActualFeiertageCount; ++k) {
        const QString& line = w->ActualFeiertage[static_cast<std::size_t>(k)];
        SCOPED_TRACE(line.toStdString());
        // The first ten characters are the date, and the name starts after the two spaces, at
        // position 12.
        const QDate date = QDate::fromString(line.left(10), QStringLiteral("dd.MM.yyyy"));
        ASSERT_TRUE(date.isValid());
        EXPECT_EQ(date.year(), 2024);
        EXPECT_GT(date, previous);
        // Each list line's name matches the tooltip of that day's cell.
        EXPECT_EQ(line.mid(12), w->CalDay(dayIndex(date.day(), date.month(), 2024))->HelpTag());
        previous = date;
    }
    EXPECT_EQ(previous, QDate(2024, 12, 31)) << "the last line is Sylvester";
}

TEST_F(CalendarGrid, EveryHolidayDisabledLeavesNoLines) {
    // All 35 holiday entries are switched off before the window's first build.
    for (int h = 0; h < 35; ++h) {
        app().gFeiertag[static_cast<std::size_t>(h)]->Enabled = false;
    }
    WindowCalendar* w = openCalendar();
    EXPECT_EQ(w->ActualFeiertageCount, 0);
    for (int i = 96; i < w->CalDayCount(); ++i) {
        ASSERT_TRUE(w->CalDay(i)->HelpTag().isEmpty()) << i;
    }
}

TEST_F(CalendarGrid, HolidayListLineInEnglish) {
    app().gLanguage = 0;
    // The holiday names are reloaded in English before the window is built, so the first build
    // already uses them.
    app().InitFeiertageSprachbezogen();
    WindowCalendar* w = openCalendar();
    ASSERT_GT(w->ActualFeiertageCount, 0);
    // In English the short date has the form shown here, with an ordinal day.
    EXPECT_EQ(w->ActualFeiertage[0], QStringLiteral("Jan 1st, 2024  New year"));
}

// The list is painted with text size DW - 7, one line every t + 5 pixels from the baseline 16.
TEST_F(CalendarGrid, HolidayListIsPaintedLineByLine) {
    WindowCalendar* w = openCalendar();
    clickTriangle(w);
    // Grabs the holiday canvas and reports whether any pixel in the given rows is darker than mid
    // grey. Rows are clipped to the image.
    const auto inkIn = [w](int fromRow, int toRow) {
        const QImage image = w->Canvas1->grab().toImage();
        for (int y = std::max(fromRow, 0); y <= toRow && y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return true;
                }
            }
        }
        return false;
    };
    // 9 is 16 − 7 at the small size; after Grow the day width is 20, so the text size becomes 13.
    for (const int size : {9, 13}) {
        SCOPED_TRACE(size);
        if (size == 13) {
            QTest::mouseClick(w->BevelButtonGrow, Qt::LeftButton);
        }
        ASSERT_GE(w->ActualFeiertageCount, 4);
        // For size 9 this is rows 0 to 6, above where the first line's letters can reach.
        EXPECT_FALSE(inkIn(0, 16 - size - 1)) << "nothing above the first line";
        for (int k = 0; k < 4; ++k) {
            const int baseline = 16 + k * (size + 5);
            // At size 9 the baselines are 16, 30, 44 and 58; ink must appear in the half text
            // height above each one.
            EXPECT_TRUE(inkIn(baseline - size / 2, baseline)) << "line " << k;
        }
    }
}
