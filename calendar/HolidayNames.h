#pragma once

#include "calendar/HolidayRules.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The names of the 35 holidays in five languages (UTF-8), and the text shown for a holiday number.
// Language codes: 1 French, 2 German, 3 Italian, 6 Spanish, every other code English.
namespace calendar {

// The name of holiday `index` (0 to 34) in the language; empty for any other index.
std::string_view HolidayName(std::int32_t index, std::int32_t language);
// "1. " to "4. " for the codes 1, 2, 3 and 6, "1st " to "4th " for the others; empty outside 1 to 4.
std::string_view AdventPrefix(std::int32_t sunday, std::int32_t language);

// What the text for a holiday number is made of: the prefix, then the stored name of `record`.
// record -1 means the empty text.
struct HolidayText {
    std::int32_t record = -1;
    std::string_view prefix;
};
// Empty for -1, for a holiday that is not enabled and for any number that names no holiday; the four
// Advent numbers name record 29 behind their prefix.
HolidayText FeiertagsNameTeile(std::int32_t number, std::int32_t language, const HolidayChoice& choice);
// The same joined into text, with `names` as the stored names of the table.
std::string FeiertagsName(std::int32_t number, std::int32_t language, const HolidayChoice& choice,
                          const std::array<std::string, kHolidayCount>& names);

// The 35 names of one language, in holiday-number order.
std::array<std::string, kHolidayCount> InitFeiertageSprachbezogen(std::int32_t language);

} // namespace calendar
