#include "calendar/HolidayRules.h"

#include "calendar/DateArithmetic.h"

namespace calendar {

HolidayChoice HolidayChoice::AllEnabled() {
    HolidayChoice choice;
    choice.enabled.fill(true);
    return choice;
}

namespace {

constexpr std::int32_t kSunday = 0;

// Fixed-date holidays, by month and then by day.
std::int32_t FixedCandidate(std::int32_t day, std::int32_t month, std::int32_t year,
                            const HolidayChoice& choice) {
    using namespace holiday;
    switch (month) {
    case 1:
        if (day == 1) {
            return Neujahr;
        }
        if (day == 6) {
            return HlDreiKoenige;
        }
        break;
    case 2:
        if (day == 14 && choice.Enabled(Valentinstag)) {
            return Valentinstag;
        }
        break;
    case 5:
        if (day == 1 && year >= 1933) {
            return ErsterMai;
        }
        break;
    case 6:
        if (day == 17 && year >= 1955 && year <= 1989) {
            return TagDerDeutschenEinheit;
        }
        if (day == 23) {
            return NationalfeiertagLuxemburg;
        }
        break;
    case 7:
        if (day == 4) {
            return NationalfeiertagUSA;
        }
        if (day == 14) {
            return NationalfeiertagFrankreich;
        }
        break;
    case 8:
        if (day == 1) {
            return BundesfeierSchweiz;
        }
        if (day == 8) {
            return Friedensfest;
        }
        if (day == 15) {
            return MariaeHimmelfahrt;
        }
        break;
    case 10:
        if (day == 3 && year >= 1990) {
            return choice.Enabled(TagDerDeutschenEinheit) ? TagDerDeutschenEinheit : kNoHoliday;
        }
        if (day == 26) {
            return NationalfeiertagOesterreich;
        }
        if (day == 31) {
            return Reformationstag;
        }
        break;
    case 11:
        if (day == 1) {
            return Allerheiligen;
        }
        break;
    case 12:
        switch (day) {
        case 6:
            // On a Sunday St. Nikolaus gives way to Advent, when Advent is shown.
            if (!(Wochentag(day, month, year) == kSunday && choice.Enabled(Advent))) {
                return StNikolaus;
            }
            break;
        case 8:
            if (choice.Enabled(MariaeEmpfaengnis)) {
                return MariaeEmpfaengnis;
            }
            break;
        case 24:
            return Heiligabend;
        case 25:
            return ErsterWeihnachtstag;
        case 26:
            return ZweiterWeihnachtstag;
        case 31:
            return Sylvester;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return kNoHoliday;
}

// The first Sunday of a month: tries day 1, 2, 3 ... In October 1582 the dropped days 5 to 14 repeat
// the weekdays of late September, so the search may run past the first week; a month bounds it.
std::int32_t FirstSunday(std::int32_t month, std::int32_t year) {
    std::int32_t s = 1;
    while (s < 31 && Wochentag(s, month, year) != kSunday) {
        ++s;
    }
    return s;
}

// The n-th Sunday of Advent that falls on the date, or 0: the Sundays from 27 November on. Days run
// without a gap through November and December in every year, so the first of them follows from the
// weekday of 27 November and the others come every seven days.
std::int32_t AdventSunday(std::int32_t day, std::int32_t month, std::int32_t year) {
    constexpr std::int32_t kNovemberDays = 30;
    constexpr std::int32_t kDecemberDays = 31;
    if (day < 1 || (month == 11 && day > kNovemberDays) || (month == 12 && day > kDecemberDays) ||
        (month != 11 && month != 12)) {
        return 0;
    }
    const std::int32_t first = 27 + (7 - Wochentag(27, 11, year)) % 7; // counted in November's days
    const std::int32_t n = month == 11 ? day : day + kNovemberDays;
    if (n < first || (n - first) % 7 != 0 || (n - first) / 7 >= 4) {
        return 0;
    }
    return (n - first) / 7 + 1;
}

// Feasts that move with Easter or with the weekday; the first rule that matches wins.
std::int32_t MovableCandidate(std::int32_t day, std::int32_t month, std::int32_t year) {
    using namespace holiday;
    const DayMonth date{day, month};
    const DayMonth easter = OsternTeile(year);
    const std::int64_t easterNumber = DatumNummer(easter.day, easter.month, year);
    // Easter falls from 22 March to 25 April, so its feasts lie from February to June.
    if (month >= 2 && month <= 6) {
        if (date == easter) {
            return Ostersonntag;
        }
        struct Offset {
            std::int32_t days;
            std::int32_t holiday;
        };
        static constexpr Offset kFromEaster[] = {
            {1, Ostermontag},         {-2, Karfreitag},      {-3, Gruendonnerstag}, {-48, Rosenmontag},
            {-47, Fastnacht},         {-46, Aschermittwoch}, {49, Pfingstsonntag},  {50, Pfingstmontag},
            {39, ChristiHimmelfahrt}, {60, Fronleichnam},
        };
        for (const Offset& offset : kFromEaster) {
            if (NummerDatumTeile(static_cast<std::int32_t>(easterNumber + offset.days), year) == date) {
                return offset.holiday;
            }
        }
    }

    // Buss- und Bettag: the Wednesday from 16 to 22 November.
    if (month == 11) {
        const std::int32_t w = Wochentag(1, 11, year);
        if (day == (w < 3 ? 18 - w : 25 - w)) {
            return BussUndBettag;
        }
    }

    // Muttertag: the second Sunday of May, or the first when Whitsunday takes the second.
    if (month == 5) {
        const std::int32_t firstSunday = FirstSunday(5, year);
        std::int32_t mothersDay = firstSunday + 7;
        if (NummerDatumTeile(static_cast<std::int32_t>(easterNumber + 49), year) == DayMonth{mothersDay, 5}) {
            mothersDay = firstSunday;
        }
        if (day == mothersDay) {
            return Muttertag;
        }
    }

    if (month == 10 && day == FirstSunday(10, year)) {
        return Erntedanktag;
    }

    if (month == 11 || month == 12) {
        const std::int32_t sunday = AdventSunday(day, month, year);
        if (sunday > 0) {
            return AdventNumber(sunday);
        }
    }
    return kNoHoliday;
}

} // namespace

std::int32_t FeiertagsNummer(std::int32_t day, std::int32_t month, std::int32_t year,
                             const HolidayChoice& choice) {
    const std::int32_t fixed = FixedCandidate(day, month, year, choice);
    const std::int32_t movable = MovableCandidate(day, month, year);
    if (choice.EnabledInTable(movable) || (IsAdventNumber(movable) && choice.Enabled(kAdvent))) {
        return movable;
    }
    return fixed;
}

} // namespace calendar
