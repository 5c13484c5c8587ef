/*
 * Checks the day-of-year, month-length, leap-year, packed-date and weekday functions in three
 * ways: against hand-picked cases, against std::chrono over long date ranges, and against extreme
 * int32 inputs. A date takes three forms here: day, month and year as integers; a day number
 * within the year from DatumNummer; and a DayMonth from NummerDatumTeile or a double from
 * NummerDatum, packed as day plus month/100. The 1582 calendar reform is the recurring edge case.
 * October 1582 has 21 days and days 5 to 14 are skipped. Weekdays up to 4 October 1582 follow the
 * Julian calendar, while earlier years count Gregorian weekdays.
 */
#include "calendar/DateArithmetic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace {

using namespace calendar;
namespace chr = std::chrono;

// These extremes show that the functions saturate or clamp rather than overflow.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// chrono's c_encoding numbers Sunday 0 through Saturday 6, which is the numbering Wochentag is
// expected to return.
std::int32_t ChronoWeekday(chr::year_month_day date) {
    return static_cast<std::int32_t>(chr::weekday(chr::sys_days(date)).c_encoding());
}

TEST(DateArithmetic, LeapYearsAndMonthLengths) {
    struct LeapCase {
        std::int32_t year;
        bool leap;
    };
    // Years before 1582 follow the Gregorian rule too: 1500 is not a leap year, although a Julian
    // year would be. kMin is divisible by 4 but not by 100, so it counts as leap, and kMax is odd,
    // so it does not.
    for (const LeapCase& c :
         {LeapCase{1900, false}, LeapCase{2000, true}, LeapCase{2024, true}, LeapCase{1582, false},
          LeapCase{1500, false}, LeapCase{1600, true}, LeapCase{0, true}, LeapCase{-4, true},
          LeapCase{-100, false}, LeapCase{kMin, true}, LeapCase{kMax, false}}) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(Schaltjahr(c.year), c.leap);
    }

    struct LengthCase {
        std::int32_t month;
        std::int32_t year;
        std::int32_t days;
    };
    // October 1582 has 31 - 10 = 21 days, and any month outside 1..12 has length 0 instead of
    // failing.
    for (const LengthCase& c : {LengthCase{2, 2024, 29}, LengthCase{2, 1900, 28}, LengthCase{10, 1582, 21},
                                LengthCase{10, 1583, 31}, LengthCase{0, 2024, 0}, LengthCase{13, 2024, 0},
                                LengthCase{-1, 2024, 0}, LengthCase{kMin, 2024, 0}, LengthCase{kMax, 2024, 0},
                                LengthCase{1, 2023, 31}, LengthCase{4, 2023, 30}, LengthCase{11, 1582, 30},
                                LengthCase{12, 1582, 31}, LengthCase{2, kMin, 29}}) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        EXPECT_EQ(Monatslaenge(c.month, c.year), c.days);
    }
}

TEST(DateArithmetic, DayNumbers) {
    struct Case {
        std::int32_t day, month, year, number;
    };
    // Months below 1 count as January. Months above 12 count as a thirteenth month that starts
    // after the whole year, so 10.13.2023 gives 365 + 10 = 375. In October 1582 every day above 4
    // loses ten, even a skipped one: 5.10 gives 273 + 5 - 10 = 268. Days are not checked against
    // the month length, so 29.2.2023 and 1.3.2023 share number 60.
    const Case cases[] = {
        {31, 12, 2023, 365},
        {31, 12, 2024, 366},
        {31, 12, 1582, 355},
        {1, 10, 1582, 274},
        {4, 10, 1582, 277},
        {15, 10, 1582, 278},
        {5, 10, 1582, 268},
        {14, 10, 1582, 277},
        {29, 2, 2023, 60},
        {1, 3, 2023, 60},
        {31, 4, 2023, 121},
        {1, 5, 2023, 121},
        {0, 1, 2023, 0},
        {10, 13, 2023, 375},
        {10, 14, 2023, 375},
        {10, 0, 2023, 10},
        {10, -7, 2023, 10},
        {10, 13, 1582, 365},
        // Far outside the usual ranges: no overflow, the result saturates.
        {kMax, 12, 2023, kMax},
        {kMax, kMax, 2023, kMax},
        {kMin, 1, 2023, kMin},
        {kMin, 13, 2023, kMin + 365},
        {kMin, kMin, kMin, kMin},
        {kMax, 10, 1582, kMax},
        {1, kMax, kMax, 366},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
        EXPECT_EQ(DatumNummer(c.day, c.month, c.year), c.number);
    }
}

TEST(DateArithmetic, DatesOfDayNumbers) {
    struct Case {
        std::int32_t number, year;
        DayMonth date;
        double packed;
    };
    // Numbers past the year's length land in month 13. Numbers up to 0 stay in January with day 0
    // or below, so -5 packs as -5 + 0.01 = -4.99. In 1582, number 278 jumps from 4 October
    // straight to 15 October.
    const Case cases[] = {
        {60, 2024, {29, 2}, 29.02},
        {277, 1582, {4, 10}, 4.10},
        {278, 1582, {15, 10}, 15.10},
        {355, 1582, {31, 12}, 31.12},
        {356, 1582, {1, 13}, 1.13},
        {366, 2023, {1, 13}, 1.13},
        {0, 2023, {0, 1}, 0.01},
        {-5, 2023, {-5, 1}, -4.99},
        {1, 2023, {1, 1}, 1.01},
        {358, 2023, {24, 12}, 24.12},
        {95, 2023, {5, 4}, 5.04},
        {366, 2024, {31, 12}, 31.12},
        {kMax, 2023, {kMax - 365, 13}, kMax - 365 + 0.13},
        {kMin, 2023, {kMin, 1}, kMin + 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " in " << c.year);
        EXPECT_EQ(NummerDatumTeile(c.number, c.year), c.date);
        // The packed double must unpack to the same parts, so it has to hold day and month without
        // loss.
        const double packed = NummerDatum(c.number, c.year);
        EXPECT_DOUBLE_EQ(packed, c.packed);
        EXPECT_EQ(UnpackDate(packed), c.date);
    }
}

TEST(DateArithmetic, DayNumbersAndDatesAreInverse) {
    // The years include the reform year, century years that are and are not leap, and years 0 and
    // -1 for non-positive years.
    for (const std::int32_t year : {1582, 1583, 1600, 1900, 2023, 2024, 0, -1}) {
        SCOPED_TRACE(year);
        // Summing the month lengths gives 355 for 1582, and the 40 extra numbers run past that
        // into month 13.
        std::int32_t length = 0;
        for (std::int32_t m = 1; m <= 12; ++m) {
            length += Monatslaenge(m, year);
        }
        for (std::int32_t n = 1; n <= length + 40; ++n) {
            const DayMonth date = UnpackDate(NummerDatum(n, year));
            ASSERT_EQ(DatumNummer(date.day, date.month, year), n) << n;
            // Month 13 must appear exactly when the number exceeds the year's length.
            ASSERT_EQ(date.month == 13, n > length) << n;
        }
    }
}

TEST(DateArithmetic, UnpackingTakesTheFloorAndRoundsTheMonth) {
    struct Case {
        double packed;
        DayMonth date;
    };
    // The day is the floor, so -4.99 gives day -5 and a fraction .01 that rounds to month 1.
    // Values beyond int32 clamp the day to kMin or kMax and leave no fraction, hence month 0.
    for (const Case& c : {Case{24.12, {24, 12}}, Case{5.04, {5, 4}}, Case{-4.99, {-5, 1}}, Case{0.01, {0, 1}},
                          Case{1e300, {kMax, 0}}, Case{-1e300, {kMin, 0}}}) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(UnpackDate(c.packed), c.date);
    }
    // Every day and month packs and unpacks exactly.
    for (std::int32_t month = 0; month <= 13; ++month) {
        // Negative days, and months 0 and 13, cover the floor of negative values and fractions
        // such as .01 that a binary double cannot hold exactly.
        for (std::int32_t day = -40; day <= 400; ++day) {
            ASSERT_EQ(UnpackDate(PackDate(day, month)), (DayMonth{day, month})) << day << "." << month;
        }
    }
}

TEST(DateArithmetic, WeekdayEdgeCases) {
    struct Case {
        std::int32_t day, month, year, weekday;
    };
    // 1 January 2000 was a Saturday (6). 1 January 1582 is a Julian Monday, while 31 December 1581
    // is a Gregorian Thursday. Day 0 and day 32 roll into the neighbouring year: 0.1.2023 is 31
    // December 2022, a Saturday.
    const Case cases[] = {
        {1, 1, 2000, 6},   {24, 12, 2023, 0}, {1, 1, 1582, 1},   {4, 10, 1582, 4}, {15, 10, 1582, 5},
        {31, 12, 1582, 5}, {1, 1, 1583, 6},   {31, 12, 1581, 4}, {0, 1, 2023, 6},  {32, 12, 2023, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
        EXPECT_EQ(Wochentag(c.day, c.month, c.year), c.weekday);
    }
}

TEST(DateArithmetic, WeekdaysMatchTheGregorianCalendarFrom1583To2600) {
    // Every day of the range is compared with chrono's proleptic Gregorian weekday.
    for (chr::sys_days day = chr::sys_days(chr::year(1583) / 1 / 1);
         day <= chr::sys_days(chr::year(2600) / 12 / 31); day += chr::days(1)) {
        const chr::year_month_day date(day);
        // chrono's day and month convert to unsigned first, while the year converts to int
        // directly.
        const auto d = static_cast<std::int32_t>(static_cast<unsigned>(date.day()));
        const auto m = static_cast<std::int32_t>(static_cast<unsigned>(date.month()));
        const auto y = static_cast<std::int32_t>(date.year());
        ASSERT_EQ(Wochentag(d, m, y), ChronoWeekday(date)) << d << "." << m << "." << y;
    }
}

TEST(DateArithmetic, YearsBeforeTheReformCountGregorianWeekdays) {
    // The range starts at year -801, so negative years and year 0 must also get Gregorian
    // weekdays.
    for (chr::sys_days day = chr::sys_days(chr::year(-801) / 1 / 1);
         day <= chr::sys_days(chr::year(1581) / 12 / 31); day += chr::days(1)) {
        const chr::year_month_day date(day);
        const auto d = static_cast<std::int32_t>(static_cast<unsigned>(date.day()));
        const auto m = static_cast<std::int32_t>(static_cast<unsigned>(date.month()));
        const auto y = static_cast<std::int32_t>(date.year());
        ASSERT_EQ(Wochentag(d, m, y), ChronoWeekday(date)) << d << "." << m << "." << y;
    }
}

TEST(DateArithmetic, ReformYearFollowsTheHistoricalWeekdays) {
    // Up to 4 October 1582 the Julian date is 10 days behind the Gregorian one; from 15 October on they
    // agree. Every existing day of 1582 must show its historical weekday.
    for (std::int32_t m = 1; m <= 12; ++m) {
        for (std::int32_t d = 1; d <= 31; ++d) {
            const chr::year_month_day gregorian = chr::year(1582) / m / d;
            // This skips dates chrono rejects, such as 30 February, and the ten days that did not
            // exist.
            if (!gregorian.ok() || (m == 10 && d > 4 && d < 15)) {
                continue;
            }
            const bool julian = m < 10 || (m == 10 && d <= 4);
            // A Julian date matches the Gregorian day ten days later, and that is where chrono
            // finds its real weekday.
            const chr::sys_days actual = chr::sys_days(gregorian) + chr::days(julian ? 10 : 0);
            ASSERT_EQ(Wochentag(d, m, 1582), ChronoWeekday(chr::year_month_day(actual))) << d << "." << m;
        }
    }
    EXPECT_EQ(Wochentag(4, 10, 1582), 4);  // Thursday
    EXPECT_EQ(Wochentag(15, 10, 1582), 5); // Friday, the next day
    EXPECT_EQ(Wochentag(31, 12, 1582), 5);
    EXPECT_EQ(Wochentag(1, 1, 1583), 6);
}

TEST(DateArithmetic, HostileInputStaysInRange) {
    // The values mix extremes, neighbours of zero and month and year boundaries, and every triple
    // of them is tried as day, month and year.
    const std::int32_t values[] = {kMin, kMin + 1, -1000, -1,   0,    1,        4,
                                   10,   12,       13,    1582, 9999, kMax - 1, kMax};
    for (const std::int32_t day : values) {
        for (const std::int32_t month : values) {
            for (const std::int32_t year : values) {
                const std::int32_t weekday = Wochentag(day, month, year);
                ASSERT_GE(weekday, 0);
                ASSERT_LE(weekday, 6);
                // A week later (or earlier) is the same weekday, however far out the day lies
                // (October 1582 aside, where ten days are missing).
                if (year == 1582 && month == 10) {
                    continue;
                }
                // The day is shifted in whichever direction cannot overflow int32.
                if (day <= kMax - 7) {
                    ASSERT_EQ(Wochentag(day + 7, month, year), weekday) << day << "." << month << "." << year;
                } else {
                    ASSERT_EQ(Wochentag(day - 7, month, year), weekday) << day << "." << month << "." << year;
                }
            }
        }
        // The same values used as years must give an Easter between 22 March and 25 April, even
        // when extreme or negative.
        const DayMonth easter = OsternTeile(day);
        ASSERT_TRUE((easter.month == 3 && easter.day >= 22 && easter.day <= 31) ||
                    (easter.month == 4 && easter.day >= 1 && easter.day <= 25))
            << day;
        // Any day number, however large or negative, must map to a month from 1 to 13.
        const DayMonth date = NummerDatumTeile(day, 2023);
        ASSERT_GE(date.month, 1);
        ASSERT_LE(date.month, 13);
    }
}

} // namespace
