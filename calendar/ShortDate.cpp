/*
 * Builds DatumKurz's short date text: zero-padded two-digit numbers for the dotted form, and a
 * month abbreviation plus an English ordinal suffix for the other form.
 */
#include "calendar/ShortDate.h"

#include <cstdlib>
#include <string_view>

namespace calendar {

namespace {

// At least two digits, a leading zero below 10; the sign stays in front.
std::string TwoDigits(std::int32_t value) {
    // Widening to 64 bits lets the lowest int32 be negated. For example, -5 gives "-05", 7 gives
    // "07" and 123 gives "123".
    const std::int64_t v = value;
    std::string text = v < 0 ? "-" : "";
    const std::int64_t magnitude = v < 0 ? -v : v;
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

std::string_view OrdinalSuffix(std::int32_t day) {
    // 11, 12 and 13 fall to the default "th", so 21 gives "21st" but 12 gives "12th".
    switch (day) {
    case 1:
    case 21:
    case 31:
        return "st";
    case 2:
    case 22:
        return "nd";
    case 3:
    case 23:
        return "rd";
    default:
        return "th";
    }
}

std::string_view MonthAbbreviation(std::int32_t month) {
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (month < 1 || month > 12) {
        return {};
    }
    // Each month takes three letters, so month 3 starts at offset 6 and gives "Mar".
    return kMonths.substr(static_cast<std::size_t>(month - 1) * 3, 3);
}

} // namespace

std::string DatumKurz(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t language) {
    // Code 3 takes the month-name form here. The year is never padded, so day 5, month 3, year 24
    // gives "05.03.24".
    if (language == 1 || language == 2 || language == 6) {
        return TwoDigits(day) + "." + TwoDigits(month) + "." + std::to_string(year);
    }
    std::string text(MonthAbbreviation(month));
    text += " ";
    text += std::to_string(day);
    text += OrdinalSuffix(day);
    text += ", ";
    text += std::to_string(year);
    return text;
}

} // namespace calendar
