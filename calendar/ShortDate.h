#pragma once

#include <cstdint>
#include <string>

namespace calendar {

// Short date text for the year calendar's holiday list: "05.03.2024" for the language codes 1, 2 and 6,
// "Mar 5th, 2024" for every other code. A month outside 1 to 12 has no abbreviation.
std::string DatumKurz(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t language);

} // namespace calendar
