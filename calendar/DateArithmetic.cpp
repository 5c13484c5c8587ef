/*
 * Computes dates within one year: day numbers, month lengths, Easter and weekdays. In 1582, the
 * only special year, October drops ten days. Day-month pairs are packed into a double as the day
 * plus the month in hundredths. Intermediate values use 64-bit integers and floor division, so
 * out-of-range years still give valid remainders, and results narrowed to 32 bits saturate.
 */
#include "calendar/DateArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calendar {

namespace {

constexpr std::int32_t kReformYear = 1582;
constexpr std::int32_t kReformMonth = 10;
constexpr std::int32_t kLastJulianDay = 4; // 4 October 1582, followed by 15 October
constexpr std::int32_t kDroppedDays = 10;

// Floor division and its remainder: the same as truncation for the years and dates a user meets, and
// still a valid weekday or Easter date for years before 1 or day numbers below 1.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Example: FloorDiv(-7, 2) truncates to -3, and the nonzero remainder with opposite signs
    // steps it to -4; FloorMod(-7, 2) is then 1.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return a - FloorDiv(a, b) * b;
}

std::int32_t SaturateDouble(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t SaturateInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

double PackDate(std::int32_t day, std::int32_t month) {
    // 24 December packs as 24.12.
    return static_cast<double>(day) + static_cast<double>(month) * 0.01;
}

DayMonth UnpackDate(double packed) {
    const double whole = std::floor(packed);
    // Rounding absorbs binary error: 24.12 × 100 − 2400 may come out just below 12.
    return {SaturateDouble(whole), SaturateDouble(std::round(packed * 100.0 - whole * 100.0))};
}

bool Schaltjahr(std::int32_t year) {
    // The Gregorian rule applies to every year, years before 1582 included.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int32_t Monatslaenge(std::int32_t month, std::int32_t year) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return Schaltjahr(year) ? 29 : 28;
    case 10:
        // October 1582 loses the ten dropped days: 31 − 10 = 21.
        return year == kReformYear ? 21 : 31;
    default:
        return 0;
    }
}

namespace {

std::int64_t DayNumber(std::int32_t day, std::int32_t month, std::int32_t year) {
    std::int64_t n = day;
    // Months past 12 have no length, so the loop never needs to run further.
    const std::int64_t lastFullMonth = std::min<std::int64_t>(static_cast<std::int64_t>(month) - 1, 12);
    for (std::int32_t k = 1; k <= lastFullMonth; ++k) {
        n += Monatslaenge(k, year);
    }
    // Example: 15 October 1582 is 15 + 273 − 10 = 278, right after 4 October at 277.
    if (year == kReformYear && month == kReformMonth && day > kLastJulianDay) {
        n -= kDroppedDays;
    }
    return n;
}

} // namespace

std::int32_t DatumNummer(std::int32_t day, std::int32_t month, std::int32_t year) {
    return SaturateInt32(DayNumber(day, month, year));
}

DayMonth NummerDatumTeile(std::int32_t dayNumber, std::int32_t year) {
    std::int64_t d = dayNumber;
    std::int32_t m = 1;
    // A number past the year's end leaves month 13 with the excess; zero or less stays in January
    // unchanged.
    while (m <= 12 && Monatslaenge(m, year) < d) {
        d -= Monatslaenge(m, year);
        ++m;
    }
    if (year == kReformYear && m == kReformMonth && d > kLastJulianDay) {
        // Undoes DayNumber's shift: number 278 leaves 5 after January to September, which becomes
        // 15 October.
        d += kDroppedDays;
    }
    return {SaturateInt32(d), m};
}

double NummerDatum(std::int32_t dayNumber, std::int32_t year) {
    const DayMonth date = NummerDatumTeile(dayNumber, year);
    return PackDate(date.day, date.month);
}

DayMonth OsternTeile(std::int32_t year) {
    const std::int64_t y = year;
    const std::int64_t k = FloorDiv(y, 100);
    const std::int64_t q = FloorDiv(y, 400);
    const std::int64_t n = k - q + 4;
    const std::int64_t m = n - FloorDiv(y, 300) + 11;
    const std::int64_t a = FloorMod(y, 19);
    const std::int64_t d = FloorMod(19 * a + m, 30);
    const std::int64_t b = FloorMod(y, 4);
    const std::int64_t e = FloorMod(2 * b + 4 * y + 6 * d + n, 7);
    const std::int64_t easter = d + e - 9; // -9 to 26
    // Example for 2024: d = 4 and e = 5 give easter = 0, so 0 + 31 is 31 March.
    if (easter < 1) {
        return {static_cast<std::int32_t>(easter + 31), 3};
    }
    // This and the next test are the two exceptions: a 26 April result becomes 19 April, and a 25
    // April result with d of 28 and the remainder condition met becomes 18 April.
    if (easter == 26) {
        return {19, 4};
    }
    if (d == 28 && easter == 25 && FloorMod(11 * (m + 1), 30) < 19) {
        return {18, 4};
    }
    return {static_cast<std::int32_t>(easter), 4};
}

double OsternGregorianisch(std::int32_t year) {
    const DayMonth easter = OsternTeile(year);
    return PackDate(easter.day, easter.month);
}

std::int32_t Wochentag(std::int32_t day, std::int32_t month, std::int32_t year) {
    std::int64_t k = 1;
    // For 1582 the formula is skipped and 1 January gets weekday 1. Other years count the days
    // through the year before: 2024 gives k = 2514, and 1 January yields 2514 mod 7 = 1, so 0
    // stands for Sunday.
    if (year != kReformYear) {
        const std::int64_t y = static_cast<std::int64_t>(year) - 1;
        k = 1 + y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400);
    }
    return static_cast<std::int32_t>(FloorMod(k + DayNumber(day, month, year) - 1, 7));
}

} // namespace calendar
