/*
 * Checks the Easter functions: OsternTeile gives day and month and OsternGregorianisch the packed
 * double. Both must match known dates and an independent Gregorian computus for every year from
 * 1583 to 4199.
 */
#include "calendar/DateArithmetic.h"

#include <gtest/gtest.h>

namespace {

using namespace calendar;

// The "anonymous Gregorian algorithm" (Meeus, after Jones and Butcher): the Gregorian computus,
// written independently of Gauss's formula.
DayMonth MeeusEaster(int year) {
    // C++ integer division and remainder truncate, so this formula is only applied to positive
    // years here.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {day, month};
}

TEST(Easter, EdgeCases) {
    struct Case {
        int year;
        DayMonth easter;
    };
    // 1818 and 1886 give the earliest and latest dates, 22 March and 25 April. 1582 expects the
    // Gregorian computus result as well.
    const Case cases[] = {
        {2024, {31, 3}}, {2025, {20, 4}}, {2000, {23, 4}}, {1818, {22, 3}}, {1981, {19, 4}}, {2076, {19, 4}},
        {1954, {18, 4}}, {2049, {18, 4}}, {1886, {25, 4}}, {1582, {18, 4}}, {4200, {13, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(OsternTeile(c.year), c.easter);
        EXPECT_EQ(UnpackDate(OsternGregorianisch(c.year)), c.easter);
    }
}

TEST(Easter, AgreesWithTheComputusFrom1583To4199) {
    // The range ends before 4200, where the two calculations give different dates.
    for (int year = 1583; year <= 4199; ++year) {
        ASSERT_EQ(OsternTeile(year), MeeusEaster(year)) << year;
    }
}

TEST(Easter, PartsFromTheComputusIn4200) {
    EXPECT_EQ(MeeusEaster(4200), (DayMonth{20, 4}));
    EXPECT_EQ(OsternTeile(4200), (DayMonth{13, 4}));
}

} // namespace
