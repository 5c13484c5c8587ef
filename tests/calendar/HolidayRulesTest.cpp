/*
 * Checks FeiertagsNummer, which maps a day, month and year plus a HolidayChoice to a holiday
 * index, an Advent number or -1. Expected dates come from hand-picked cases, and also from
 * std::chrono with an independent Easter computus for 1583 to 3000. Those cover Buß- und Bettag,
 * the four Advent Sundays, Muttertag and days where a movable feast meets a fixed holiday. The
 * choice decides collisions: its enabled flags switch holidays off, and its count limits which
 * indices a movable feast may use. Further tests cover the 1582 reform and extreme inputs, where
 * every answer must still be a valid holiday number.
 */
#include "calendar/HolidayRules.h"
#include "calendar/DateArithmetic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

using namespace calendar;
namespace chr = std::chrono;
namespace h = calendar::holiday;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Indices are used unchecked, so they must lie inside the enabled array.
HolidayChoice AllBut(std::initializer_list<std::int32_t> disabled) {
    HolidayChoice choice = HolidayChoice::AllEnabled();
    for (const std::int32_t index : disabled) {
        choice.enabled[static_cast<std::size_t>(index)] = false;
    }
    return choice;
}

// Builds a chrono date without checking it, so callers pass only real dates.
chr::year_month_day Ymd(std::int32_t day, std::int32_t month, std::int32_t year) {
    return chr::year(year) / static_cast<unsigned>(month) / static_cast<unsigned>(day);
}

bool IsSunday(chr::year_month_day date) {
    return chr::weekday(chr::sys_days(date)) == chr::Sunday;
}

// Passes a chrono date to FeiertagsNummer as three int32 values.
std::int32_t Number(chr::year_month_day date, const HolidayChoice& choice) {
    return FeiertagsNummer(static_cast<std::int32_t>(static_cast<unsigned>(date.day())),
                           static_cast<std::int32_t>(static_cast<unsigned>(date.month())),
                           static_cast<std::int32_t>(date.year()), choice);
}

// Easter Sunday from the computus (Meeus, after Jones and Butcher), independent of the code under test.
chr::sys_days Easter(int year) {
    // Same integer formula as in the Easter test, with some intermediate terms folded in.
    const int a = year % 19, b = year / 100, c = year % 100;
    const int hh = (19 * a + b - b / 4 - (b - (b + 8) / 25 + 1) / 3 + 15) % 30;
    const int l = (32 + 2 * (b % 4) + 2 * (c / 4) - hh - c % 4) % 7;
    const int m = (a + 11 * hh + 22 * l) / 451;
    const int month = (hh + l - 7 * m + 114) / 31;
    const int day = (hh + l - 7 * m + 114) % 31 + 1;
    return chr::sys_days(chr::year(year) / static_cast<unsigned>(month) / static_cast<unsigned>(day));
}

TEST(HolidayRules, EdgeCases) {
    struct Case {
        std::int32_t day, month, year;
        std::initializer_list<std::int32_t> disabled;
        std::int32_t expected;
    };
    // An enabled movable feast beats a fixed holiday on the same day, so 1 May 2008 is Ascension,
    // and disabling the feast uncovers the fixed one. Some fixed holidays depend on the year: 1
    // May counts only from 1933, 17 June counts in 1960 but not in 1990, and 3 October counts from
    // 1990. 17 June and 25 December keep their number even when disabled, while 3 October does
    // not.
    const Case cases[] = {
        {1, 5, 2008, {}, h::ChristiHimmelfahrt},
        {1, 5, 2008, {h::ChristiHimmelfahrt}, h::ErsterMai},
        {1, 5, 1932, {}, -1},
        {1, 5, 1933, {}, h::ErsterMai},
        {14, 2, 2024, {}, h::Aschermittwoch},
        {14, 2, 2024, {h::Aschermittwoch}, h::Valentinstag},
        {14, 2, 2024, {h::Aschermittwoch, h::Valentinstag}, -1},
        {17, 6, 1960, {}, h::TagDerDeutschenEinheit},
        {17, 6, 1960, {h::TagDerDeutschenEinheit}, h::TagDerDeutschenEinheit},
        {17, 6, 1990, {}, -1},
        {23, 6, 1960, {}, h::NationalfeiertagLuxemburg},
        {3, 10, 1990, {}, h::TagDerDeutschenEinheit},
        {3, 10, 1990, {h::TagDerDeutschenEinheit}, -1},
        {3, 10, 1989, {}, -1},
        {3, 10, 2021, {}, h::Erntedanktag},
        {3, 10, 2021, {h::Erntedanktag}, h::TagDerDeutschenEinheit},
        {3, 10, 2021, {h::Erntedanktag, h::TagDerDeutschenEinheit}, -1},
        {11, 5, 2008, {}, h::Pfingstsonntag},
        {4, 5, 2008, {}, h::Muttertag},
        {12, 5, 2024, {}, h::Muttertag},
        {29, 11, 2020, {}, AdventNumber(1)},
        {6, 12, 2020, {}, AdventNumber(2)},
        {13, 12, 2020, {}, AdventNumber(3)},
        {20, 12, 2020, {}, AdventNumber(4)},
        {6, 12, 2020, {h::Advent}, h::StNikolaus},
        {24, 12, 2023, {}, AdventNumber(4)},
        {24, 12, 2023, {h::Advent}, h::Heiligabend},
        {8, 12, 2019, {}, AdventNumber(2)},
        {8, 12, 2019, {h::Advent}, h::MariaeEmpfaengnis},
        {8, 12, 2019, {h::Advent, h::MariaeEmpfaengnis}, -1},
        {22, 11, 2023, {}, h::BussUndBettag},
        {20, 11, 2024, {}, h::BussUndBettag},
        {25, 12, 2024, {h::ErsterWeihnachtstag}, h::ErsterWeihnachtstag},
        {31, 3, 2024, {}, h::Ostersonntag},
        {31, 3, 2024, {h::Ostersonntag}, -1},
        {1, 4, 2024, {}, h::Ostermontag},
        {29, 3, 2024, {}, h::Karfreitag},
        {28, 3, 2024, {}, h::Gruendonnerstag},
        {12, 2, 2024, {}, h::Rosenmontag},
        {13, 2, 2024, {}, h::Fastnacht},
        {9, 5, 2024, {}, h::ChristiHimmelfahrt},
        {19, 5, 2024, {}, h::Pfingstsonntag},
        {20, 5, 2024, {}, h::Pfingstmontag},
        {30, 5, 2024, {}, h::Fronleichnam},
        {6, 10, 2024, {}, h::Erntedanktag},
        {1, 13, 2024, {}, -1},
        {0, 1, 2024, {}, -1},
        {1, 13, 1582, {}, -1},
        {0, 1, 1582, {}, -1},
        // 31 April is not 1 May, although it has its day number.
        {31, 4, 2024, {}, -1},
        {kMax, kMax, kMax, {}, -1},
        {kMin, kMin, kMin, {}, -1},
        {1, 1, kMin, {}, h::Neujahr},
        {31, 12, kMax, {}, h::Sylvester},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year << " with "
                                        << c.disabled.size() << " disabled");
        EXPECT_EQ(FeiertagsNummer(c.day, c.month, c.year, AllBut(c.disabled)), c.expected);
    }
}

TEST(HolidayRules, BussUndBettagIsTheWednesdayFrom16To22November) {
    const HolidayChoice all = HolidayChoice::AllEnabled();
    // Exactly one November day per year may carry the number, and it must be a Wednesday from 16
    // to 22 November.
    for (int year = 1583; year <= 3000; ++year) {
        std::vector<unsigned> days;
        for (unsigned d = 1; d <= 30; ++d) {
            if (Number(chr::year(year) / 11 / d, all) == h::BussUndBettag) {
                days.push_back(d);
            }
        }
        ASSERT_EQ(days.size(), 1u) << year;
        const chr::year_month_day date = chr::year(year) / 11 / days[0];
        EXPECT_EQ(chr::weekday(chr::sys_days(date)), chr::Wednesday) << year;
        EXPECT_GE(days[0], 16u) << year;
        EXPECT_LE(days[0], 22u) << year;
    }
}

TEST(HolidayRules, AdventIsTheFourSundaysFrom27NovemberTo24December) {
    const HolidayChoice all = HolidayChoice::AllEnabled();
    for (int year = 1583; year <= 3000; ++year) {
        std::vector<chr::sys_days> sundays;
        const chr::sys_days first = chr::sys_days(chr::year(year) / 11 / 1);
        const chr::sys_days last = chr::sys_days(chr::year(year) / 12 / 31);
        for (chr::sys_days day = first; day <= last; day += chr::days(1)) {
            const std::int32_t number = Number(chr::year_month_day(day), all);
            // Advent numbers must appear in order 1 to 4 as the days advance.
            if (IsAdventNumber(number)) {
                ASSERT_EQ(number, AdventNumber(static_cast<std::int32_t>(sundays.size()) + 1)) << year;
                sundays.push_back(day);
            }
        }
        ASSERT_EQ(sundays.size(), 4u) << year;
        // The fourth is the last Sunday before Christmas Day; the others one week apart before it.
        const chr::sys_days christmas = chr::sys_days(chr::year(year) / 12 / 25);
        // The chrono weekday difference is taken modulo 7, so this steps back to the Sunday on or
        // before Christmas, then a further week if Christmas is itself a Sunday. In 2022 Christmas
        // fell on a Sunday, so the fourth Advent was 18 December.
        const chr::sys_days fourth = christmas - (chr::weekday(christmas) - chr::Sunday) -
                                     (chr::weekday(christmas) == chr::Sunday ? chr::days(7) : chr::days(0));
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sundays[i], fourth - chr::days(7 * (3 - static_cast<int>(i)))) << year << " #" << i;
        }
        // The first Sunday can be no earlier than 27 November.
        EXPECT_GE(sundays[0], chr::sys_days(chr::year(year) / 11 / 27)) << year;
    }
}

TEST(HolidayRules, MuttertagGivesWayToWhitsunday) {
    const HolidayChoice all = HolidayChoice::AllEnabled();
    for (int year = 1583; year <= 3000; ++year) {
        const chr::sys_days mayFirst = chr::sys_days(chr::year(year) / 5 / 1);
        // The weekday difference lies in 0..6, so a 1 May that is a Sunday is itself the first
        // Sunday.
        const chr::sys_days firstSunday = mayFirst + (chr::Sunday - chr::weekday(mayFirst));
        const chr::sys_days whitsunday = Easter(year) + chr::days(49);
        // Muttertag is the second Sunday in May, moved to the first when the second is Whitsunday,
        // which is Easter plus 49 days. In 2008 Whitsunday fell on 11 May, so Muttertag was 4 May.
        const chr::sys_days expected =
            whitsunday == firstSunday + chr::days(7) ? firstSunday : firstSunday + chr::days(7);
        std::vector<chr::sys_days> found;
        for (chr::sys_days day = mayFirst; day < mayFirst + chr::days(31); day += chr::days(1)) {
            if (Number(chr::year_month_day(day), all) == h::Muttertag) {
                found.push_back(day);
            }
        }
        // Exactly one May day may carry the number.
        ASSERT_EQ(found, std::vector<chr::sys_days>{expected}) << year;
    }
}

// Days on which two holidays meet: the enabled movable feast wins, a disabled one leaves the day to the
// fixed holiday, and a fixed holiday that checks its own choice gives way to nothing.
TEST(HolidayRules, CollisionDaysUnderBothStatesOfTheChoice) {
    int seen14February = 0, seen3October = 0, seenSundays = 0;
    for (int year = 1583; year <= 3000; ++year) {
        const chr::year_month_day valentine = Ymd(14, 2, year);
        const chr::sys_days easter = Easter(year);
        // Rosenmontag, Fastnacht and Aschermittwoch lie 48, 47 and 46 days before Easter, and only
        // years where one of them falls on 14 February are checked.
        for (const auto& [offset, feast] : {std::pair{-48, h::Rosenmontag}, std::pair{-47, h::Fastnacht},
                                            std::pair{-46, h::Aschermittwoch}}) {
            if (chr::sys_days(valentine) != easter + chr::days(offset)) {
                continue;
            }
            ++seen14February;
            SCOPED_TRACE(testing::Message() << "14 February " << year << ", feast " << feast);
            EXPECT_EQ(Number(valentine, AllBut({})), feast);
            EXPECT_EQ(Number(valentine, AllBut({feast})), h::Valentinstag);
            EXPECT_EQ(Number(valentine, AllBut({feast, h::Valentinstag})), -1);
            EXPECT_EQ(Number(valentine, AllBut({h::Valentinstag})), feast);
        }

        const chr::year_month_day unity = Ymd(3, 10, year);
        if (IsSunday(unity)) {
            ++seen3October;
            SCOPED_TRACE(testing::Message() << "3 October " << year);
            // Before 1990, 3 October is no fixed holiday, so disabling Erntedanktag leaves
            // nothing.
            const std::int32_t fixed = year >= 1990 ? h::TagDerDeutschenEinheit : -1;
            EXPECT_EQ(Number(unity, AllBut({})), h::Erntedanktag);
            EXPECT_EQ(Number(unity, AllBut({h::Erntedanktag})), fixed);
            EXPECT_EQ(Number(unity, AllBut({h::Erntedanktag, h::TagDerDeutschenEinheit})), -1);
            EXPECT_EQ(Number(unity, AllBut({h::TagDerDeutschenEinheit})), h::Erntedanktag);
        }

        struct SundayCase {
            std::int32_t day;
            std::int32_t advent;
            std::int32_t fixed;
        };
        // When 6, 8 or 24 December is a Sunday, it is the second, second or fourth Advent Sunday.
        for (const SundayCase& c : {SundayCase{6, 2, h::StNikolaus}, SundayCase{8, 2, h::MariaeEmpfaengnis},
                                    SundayCase{24, 4, h::Heiligabend}}) {
            const chr::year_month_day date = Ymd(c.day, 12, year);
            if (!IsSunday(date)) {
                continue;
            }
            ++seenSundays;
            SCOPED_TRACE(testing::Message() << c.day << " December " << year);
            EXPECT_EQ(Number(date, AllBut({})), AdventNumber(c.advent));
            EXPECT_EQ(Number(date, AllBut({h::Advent})), c.fixed);
            // St. Nikolaus and Heiligabend keep their number when disabled; Mariae Empfaengnis does not.
            EXPECT_EQ(Number(date, AllBut({h::Advent, c.fixed})),
                      c.fixed == h::MariaeEmpfaengnis ? -1 : c.fixed);
            EXPECT_EQ(Number(date, AllBut({c.fixed})), AdventNumber(c.advent));
        }
    }
    // Each kind of collision must have occurred at least once, or the checks above would pass
    // without testing anything.
    EXPECT_GT(seen14February, 0);
    EXPECT_GT(seen3October, 0);
    EXPECT_GT(seenSundays, 0);
}

TEST(HolidayRules, ReformYearHasNoErntedanktag) {
    const HolidayChoice all = HolidayChoice::AllEnabled();
    for (std::int32_t m = 1; m <= 12; ++m) {
        // October's length of 21 plus the ten skipped days lets d reach 31.
        for (std::int32_t d = 1; d <= Monatslaenge(m, 1582) + (m == 10 ? 10 : 0); ++d) {
            if (m == 10 && d > 4 && d < 15) {
                continue; // dropped by the reform
            }
            EXPECT_NE(FeiertagsNummer(d, m, 1582, all), h::Erntedanktag) << d << "." << m;
        }
    }
    // The search for the first Sunday runs into the dropped days and stops on 10 October.
    EXPECT_EQ(FeiertagsNummer(10, 10, 1582, all), h::Erntedanktag);
}

TEST(HolidayRules, EveryAnswerIsAHolidayNumber) {
    // The values mix extremes with day, month and year boundaries.
    const std::int32_t values[] = {kMin, -1000, -1, 0, 1, 6, 14, 24, 31, 32, kMax};
    const std::int32_t months[] = {kMin, -1, 0, 1, 2, 5, 10, 11, 12, 13, kMax};
    const std::int32_t years[] = {kMin, -1, 0, 1, 1582, 2024, 9999, kMax};
    for (const bool enabled : {true, false}) {
        HolidayChoice choice = HolidayChoice::AllEnabled();
        // fill sets every flag at once, so the all-enabled and all-disabled choices are both
        // covered.
        choice.enabled.fill(enabled);
        for (const std::int32_t year : years) {
            for (const std::int32_t month : months) {
                for (const std::int32_t day : values) {
                    const std::int32_t n = FeiertagsNummer(day, month, year, choice);
                    ASSERT_TRUE(n == -1 || (n >= 0 && n < kHolidayCount) || IsAdventNumber(n))
                        << day << "." << month << "." << year << " -> " << n;
                }
            }
            // Every real day of extreme years too.
            for (std::int32_t m = 1; m <= 12; ++m) {
                // For extreme years this walks every real day of every month.
                for (std::int32_t d = 1; d <= Monatslaenge(m, year); ++d) {
                    const std::int32_t n = FeiertagsNummer(d, m, year, choice);
                    ASSERT_TRUE(n == -1 || (n >= 0 && n < kHolidayCount) || IsAdventNumber(n))
                        << d << "." << m << "." << year << " -> " << n;
                }
            }
        }
    }
}

TEST(HolidayRules, TableSizeBoundsTheMovableFeasts) {
    // With a smaller table a movable feast beyond it falls back to the fixed candidate.
    HolidayChoice choice = HolidayChoice::AllEnabled();
    // With count equal to the Ascension index, that index falls outside the table.
    choice.count = h::ChristiHimmelfahrt;
    EXPECT_EQ(FeiertagsNummer(1, 5, 2008, choice), h::ErsterMai);
    choice.count = h::ChristiHimmelfahrt + 1;
    EXPECT_EQ(FeiertagsNummer(1, 5, 2008, choice), h::ChristiHimmelfahrt);
}

} // namespace
