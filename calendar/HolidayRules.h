#pragma once

#include <array>
#include <cstdint>

// Which of the 35 holidays a date is. Holiday numbers: -1 none, 0 to 34 an index into the holiday
// table, 1000 * n + 29 the n-th Sunday of Advent.
namespace calendar {

inline constexpr std::int32_t kHolidayCount = 35;
inline constexpr std::int32_t kNoHoliday = -1;
inline constexpr std::int32_t kAdvent = 29;

namespace holiday {
inline constexpr std::int32_t Neujahr = 0;
inline constexpr std::int32_t HlDreiKoenige = 1;
inline constexpr std::int32_t Rosenmontag = 2;
inline constexpr std::int32_t Fastnacht = 3;
inline constexpr std::int32_t Aschermittwoch = 4;
inline constexpr std::int32_t Valentinstag = 5;
inline constexpr std::int32_t Gruendonnerstag = 6;
inline constexpr std::int32_t Karfreitag = 7;
inline constexpr std::int32_t Ostersonntag = 8;
inline constexpr std::int32_t Ostermontag = 9;
inline constexpr std::int32_t ErsterMai = 10;
inline constexpr std::int32_t Muttertag = 11;
inline constexpr std::int32_t ChristiHimmelfahrt = 12;
inline constexpr std::int32_t Pfingstsonntag = 13;
inline constexpr std::int32_t Pfingstmontag = 14;
inline constexpr std::int32_t Fronleichnam = 15;
inline constexpr std::int32_t NationalfeiertagLuxemburg = 16;
inline constexpr std::int32_t NationalfeiertagUSA = 17;
inline constexpr std::int32_t NationalfeiertagFrankreich = 18;
inline constexpr std::int32_t BundesfeierSchweiz = 19;
inline constexpr std::int32_t Friedensfest = 20;
inline constexpr std::int32_t MariaeHimmelfahrt = 21;
inline constexpr std::int32_t Erntedanktag = 22;
inline constexpr std::int32_t TagDerDeutschenEinheit = 23;
inline constexpr std::int32_t NationalfeiertagOesterreich = 24;
inline constexpr std::int32_t Reformationstag = 25;
inline constexpr std::int32_t Allerheiligen = 26;
inline constexpr std::int32_t BussUndBettag = 27;
inline constexpr std::int32_t StNikolaus = 28;
inline constexpr std::int32_t Advent = 29;
inline constexpr std::int32_t MariaeEmpfaengnis = 30;
inline constexpr std::int32_t Heiligabend = 31;
inline constexpr std::int32_t ErsterWeihnachtstag = 32;
inline constexpr std::int32_t ZweiterWeihnachtstag = 33;
inline constexpr std::int32_t Sylvester = 34;
} // namespace holiday

// The number of the n-th Sunday of Advent (n from 1 to 4).
constexpr std::int32_t AdventNumber(std::int32_t n) {
    return 1000 * n + kAdvent;
}
// True for 1029, 2029, 3029 and 4029.
constexpr bool IsAdventNumber(std::int32_t number) {
    return number == AdventNumber(1) || number == AdventNumber(2) || number == AdventNumber(3) ||
           number == AdventNumber(4);
}

// The user's holiday choice as the rules read it: one flag per holiday, and the table size that bounds
// the holiday numbers a movable feast may claim.
struct HolidayChoice {
    std::array<bool, kHolidayCount> enabled{};
    std::int32_t count = kHolidayCount;

    // Every holiday enabled, as a fresh table has them.
    static HolidayChoice AllEnabled();
    bool Enabled(std::int32_t index) const {
        return index >= 0 && index < kHolidayCount && enabled[static_cast<std::size_t>(index)];
    }
    // An index within the table size whose holiday is enabled.
    bool EnabledInTable(std::int32_t index) const { return index < count && Enabled(index); }
};

std::int32_t FeiertagsNummer(std::int32_t day, std::int32_t month, std::int32_t year,
                             const HolidayChoice& choice);

} // namespace calendar
