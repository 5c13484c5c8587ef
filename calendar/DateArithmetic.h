#pragma once

#include <cstdint>

// Calendar arithmetic on plain int32 date triples (day, month, year). The Gregorian rules hold for every
// year; 1582 is the reform year: October 1582 has 21 days (1 to 4, then 15 to 31) and its weekdays
// follow the historical count. Every function takes any int32 input, computes in 64 bits and saturates
// a result that does not fit.
namespace calendar {

// A day and a month without a year, as the packed double day + month * 0.01 carries it.
struct DayMonth {
    std::int32_t day = 0;
    std::int32_t month = 0;
    friend bool operator==(const DayMonth&, const DayMonth&) = default;
};

// Packs a day and a month into day + month * 0.01 (24 December is 24.12).
double PackDate(std::int32_t day, std::int32_t month);
// Unpacks: day = floor(x), month = round(x * 100 - floor(x) * 100); saturated to int32.
DayMonth UnpackDate(double packed);

bool Schaltjahr(std::int32_t year);
// Days of the month; 0 for a month outside 1 to 12.
std::int32_t Monatslaenge(std::int32_t month, std::int32_t year);
// 1-based day of the year. A day beyond the month's end counts on into the next month; month 13 adds
// the whole year; months beyond add nothing more.
std::int32_t DatumNummer(std::int32_t day, std::int32_t month, std::int32_t year);
// The day and month of a day number. A number past the year's end comes back as month 13, a number of
// 0 or less as month 1 with that number as the day.
DayMonth NummerDatumTeile(std::int32_t dayNumber, std::int32_t year);
double NummerDatum(std::int32_t dayNumber, std::int32_t year);
// Easter Sunday by Gauss's formula (with year div 300 for his term p).
DayMonth OsternTeile(std::int32_t year);
double OsternGregorianisch(std::int32_t year);
// 0 Sunday, 1 Monday ... 6 Saturday; always in 0 to 6.
std::int32_t Wochentag(std::int32_t day, std::int32_t month, std::int32_t year);

// Clamps a 64-bit value into int32.
std::int32_t SaturateInt32(std::int64_t value);

} // namespace calendar
