/*
 * Checks DatumKurz against a table of day, month, year and language cases. Languages 1, 2 and 6
 * give the zero-padded numeric form "DD.MM.YYYY", and every other language tried gives an English
 * month abbreviation followed by an ordinal day and the year.
 */
#include "calendar/ShortDate.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using calendar::DatumKurz;

TEST(ShortDate, NumericAndEnglishForms) {
    struct Case {
        std::int32_t day, month, year, language;
        const char* expected;
    };
    // The int32 extremes check that formatting neither overflows nor indexes the month table out
    // of range. For example, kMin as the day prints its full digits "-2147483648".
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Ordinals follow the English rule: 1, 21 and 31 take "st", 2 and 22 take "nd", and 3 and 23
    // take "rd". Eleven, twelve and thirteen take "th" even though they end in 1 to 3. A month
    // outside 1 to 12 prints no abbreviation, so the text starts with a blank.
    const Case cases[] = {
        {5, 3, 2024, 2, "05.03.2024"},
        {1, 1, 2025, 2, "01.01.2025"},
        {1, 1, 2025, 1, "01.01.2025"},
        {1, 1, 2025, 6, "01.01.2025"},
        {31, 12, 1582, 2, "31.12.1582"},
        {5, 3, 24, 2, "05.03.24"},
        {5, 3, 2024, 0, "Mar 5th, 2024"},
        {22, 11, 2023, 0, "Nov 22nd, 2023"},
        {1, 1, 2025, 0, "Jan 1st, 2025"},
        {1, 1, 2025, 3, "Jan 1st, 2025"},
        {1, 1, 2025, 4, "Jan 1st, 2025"},
        {1, 1, 2025, -1, "Jan 1st, 2025"},
        {2, 2, 2025, 0, "Feb 2nd, 2025"},
        {3, 5, 2025, 0, "May 3rd, 2025"},
        {23, 6, 2025, 0, "Jun 23rd, 2025"},
        {11, 10, 2025, 0, "Oct 11th, 2025"},
        {12, 10, 2025, 0, "Oct 12th, 2025"},
        {13, 10, 2025, 0, "Oct 13th, 2025"},
        {21, 7, 2025, 0, "Jul 21st, 2025"},
        {31, 12, 2025, 0, "Dec 31st, 2025"},
        {4, 9, 2025, 0, "Sep 4th, 2025"},
        {15, 8, 2025, 0, "Aug 15th, 2025"},
        {30, 4, 2025, 0, "Apr 30th, 2025"},
        // Months without an abbreviation and far-out numbers print without reading past the table.
        {1, 0, 2025, 0, " 1st, 2025"},
        {1, 13, 2025, 0, " 1st, 2025"},
        {1, kMin, 2025, 0, " 1st, 2025"},
        {1, kMax, 2025, 0, " 1st, 2025"},
        {-5, 3, -44, 2, "-05.03.-44"},
        {kMin, kMax, kMin, 2, "-2147483648.2147483647.-2147483648"},
        {kMax, 12, kMax, 0, "Dec 2147483647th, 2147483647"},
    };
    for (const Case& c : cases) {
        // The trace names the failing case, since the loop reports every row under the same test
        // name.
        SCOPED_TRACE(testing::Message()
                     << c.day << "." << c.month << "." << c.year << " language " << c.language);
        EXPECT_EQ(DatumKurz(c.day, c.month, c.year, c.language), c.expected);
    }
}

} // namespace
