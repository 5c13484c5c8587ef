/*
 * Holds the 35 holiday names in five languages as one constant table and turns holiday numbers
 * into display text. HolidayName reads the table directly. FeiertagsNameTeile only decides which
 * record and which Advent prefix a number stands for. FeiertagsName then joins that prefix to a
 * name from a caller-supplied array, which InitFeiertageSprachbezogen fills from the table for one
 * language.
 */
#include "calendar/HolidayNames.h"

#include <array>

namespace calendar {

namespace {

// The column order of kNames. kColumns is the column count and sizes every row, so a new language
// needs an enumerator before kColumns and a name in each row.
enum Column : std::size_t { kGerman, kEnglish, kFrench, kSpanish, kItalian, kColumns };

// One row per holiday number; the names stand as the program has always shown them.
constexpr std::array<std::array<std::string_view, kColumns>, kHolidayCount> kNames = {{
    {{"Neujahr", "New year", "Jour de l'An", "Año Nuevo", "Capo d'Anno"}},
    {{"Hl. Drei Könige", "Three Kings", "Les Rois Mages", "Reyes Magos", "Epifania"}},
    {{"Rosenmontag", "Carnival", "Lundi gras", "Lunes gordo", "Lundi gras"}},
    {{"Fastnacht", "Mardi gras", "Mardi gras", "Martes gordo", "Mardi gras"}},
    {{"Aschermittwoch", "Ash Wednesday", "Mercredi des Cendres", "Miércoles de ceniza",
      "Mercredi des Cendres"}},
    {{"Valentinstag", "St. Valentin", "St. Valentin", "San Valentino", "Santo Valentino"}},
    {{"Gründonnerstag", "Gründonnerstag", "Jeudi vert", "Jueves Santo", "Jeudi vert"}},
    {{"Karfreitag", "Good Friday", "Vendredi saint", "Viernes Santo", "Venerdì Santo"}},
    {{"Ostersonntag", "Easter", "Pâques", "Pascua", "Pasqua"}},
    {{"Ostermontag", "Easter Monday", "Lundi de Pâques", "Lunes de Pascua", "Lunedì dell'Angelo"}},
    {{"1. Mai", "May 1st", "Fête du Travail", "Día de Trabajo", "Festa del lavoro"}},
    {{"Muttertag", "Mother's Day", "Jour de la mère", "Día de la Madre", "Jour de la mère"}},
    {{"Christi Himmelfahrt", "Ascension Day", "Ascension", "Ascención", "Ascensione"}},
    {{"Pfingstsonntag", "Whitsunday", "Pentecôte", "Pentecostés", "Pentecoste"}},
    {{"Pfingstmontag", "Whit Monday", "Lundi de Pentecôte", "Lunes de Pentecostés", "Lunedì de Pentecoste"}},
    {{"Fronleichnam", "Corpus Christi Day", "Fête-Dieu", "Día del Corpus", "Corpus Domini"}},
    {{"Nationalfeiertag Luxemburg", "Fête Nationale Luxembourg", "Fête Nationale Luxembourg",
      "Día festivo nacional Luxembourg", "Festa nationale Luxembourg"}},
    {{"Nationalfeiertag USA", "July 4th", "Fête Nationale USA", "Día festivo nacional USA",
      "Festa nationale USA"}},
    {{"Nationalfeiertag Frankreich", "Fête Nationale France", "Fête Nationale France",
      "Día festivo nacional francés", "Festa nationale France"}},
    {{"Bundesfeier Schweiz", "Bundesfeier Switzerland", "Fête Nationale Suisse", "Día festivo nacional Suizo",
      "Festa nationale svizzera"}},
    {{"Friedensfest (Augsburg)", "Peace celebration (Augsburg)", "Fête de la paix (Augsburg)",
      "Día festivo de Augsburg", "Festa della pace (Augsburg)"}},
    {{"Mariä Himmelfahrt", "Mary's Ascension", "Assomption", "Ascensión de la Virgen",
      "Assunzione di Maria Vergine"}},
    {{"Erntedanktag", "Thanksgiving", "Fête de grâces", "Acción de gracias por la cosecha",
      "Fête de grâces"}},
    {{"Tag der Deutschen Einheit", "German Reunion Day", "Fête Nationale Allemagne",
      "Día festivo nacional alemán", "Festa nationale allemand"}},
    {{"Nationalfeiertag Österreich", "Nationalfeiertag Austria", "Fête Nationale Autriche",
      "Día festivo nacional austríaco", "Festa nationale Autriche"}},
    {{"Reformationstag", "Halloween", "Halloween", "Halloween", "Halloween"}},
    {{"Allerheiligen", "All Saints' Day", "Toussaint", "Día de todos los Santos", "Ognissanti"}},
    {{"Buß- und Bettag", "Day of repentance", "Jour de pénitence et de prières", "Día de penitencia",
      "Jour de pénitence et de prières"}},
    {{"St. Nikolaus", "Santa Claus", "St. Nikolaus", "San Nicolo", "St. Nikolaus"}},
    {{"Advent", "Advent", "Avent", "Adviento", "Avent"}},
    {{"Mariä Empfängnis", "Mary's conception", "Conception Marie", "Día de la Inmaculada",
      "Immaculata Concezione"}},
    {{"Heiligabend", "Christmas Eve", "Veille de Noël", "La Nochebuena", "Veille de Noël"}},
    {{"1. Weihnachtstag", "Christmas Day", "Noël", "Día de Navidad", "Natale"}},
    {{"2. Weihnachtstag", "Boxing Day", "St. Étienne", "San Steban", "Santo Stephano"}},
    {{"Sylvester", "Sylvester", "St. Sylvestre", "San Sylvestro", "Santo Sylvestro"}},
}};

// Any code other than 1, 2, 3 or 6 reads the English column, including 0 and negative codes, so
// the lookup never leaves the table.
Column ColumnFor(std::int32_t language) {
    switch (language) {
    case 1:
        return kFrench;
    case 2:
        return kGerman;
    case 3:
        return kItalian;
    case 6:
        return kSpanish;
    default:
        return kEnglish;
    }
}

} // namespace

// Out-of-range indices give an empty view instead of reading past the table. The returned view
// refers to a string literal and stays valid for the life of the program.
std::string_view HolidayName(std::int32_t index, std::int32_t language) {
    if (index < 0 || index >= kHolidayCount) {
        return {};
    }
    return kNames[static_cast<std::size_t>(index)][ColumnFor(language)];
}

std::string_view AdventPrefix(std::int32_t sunday, std::int32_t language) {
    static constexpr std::array<std::string_view, 4> kNumbered = {"1. ", "2. ", "3. ", "4. "};
    static constexpr std::array<std::string_view, 4> kEnglishOrdinals = {"1st ", "2nd ", "3rd ", "4th "};
    if (sunday < 1 || sunday > 4) {
        return {};
    }
    // These are the same four codes that ColumnFor maps to French, German, Italian and Spanish, so
    // the prefix suits the name's column. Sunday 3 gives "3. " with code 2 and "3rd " with code 0.
    const bool numbered = language == 1 || language == 2 || language == 3 || language == 6;
    return (numbered ? kNumbered : kEnglishOrdinals)[static_cast<std::size_t>(sunday - 1)];
}

// Advent numbers are tested first because 1029 to 4029 lie past the table size, and EnabledInTable
// would reject them.
HolidayText FeiertagsNameTeile(std::int32_t number, std::int32_t language, const HolidayChoice& choice) {
    if (number == kNoHoliday) {
        return {};
    }
    if (IsAdventNumber(number)) {
        if (!choice.Enabled(kAdvent)) {
            return {};
        }
        // number / 1000 recovers n from 1000 * n + 29; for example, 3029 / 1000 is 3. All four
        // Sundays depend on the single Advent flag.
        return {kAdvent, AdventPrefix(number / 1000, language)};
    }
    // Any other number counts only when it is below choice.count and its flag is set. A plain 29
    // lands here and gets no prefix.
    if (choice.EnabledInTable(number)) {
        return {number, {}};
    }
    return {};
}

// Whenever the record is not -1 it is 0 to 34, so indexing `names` stays in range. For example,
// 2029 in German, with names from InitFeiertageSprachbezogen(2), gives "2. Advent".
std::string FeiertagsName(std::int32_t number, std::int32_t language, const HolidayChoice& choice,
                          const std::array<std::string, kHolidayCount>& names) {
    const HolidayText text = FeiertagsNameTeile(number, language, choice);
    if (text.record < 0) {
        return {};
    }
    std::string result(text.prefix);
    result += names[static_cast<std::size_t>(text.record)];
    return result;
}

// Index i holds holiday number i, which is the layout FeiertagsName expects for its `names`.
std::array<std::string, kHolidayCount> InitFeiertageSprachbezogen(std::int32_t language) {
    std::array<std::string, kHolidayCount> names;
    for (std::int32_t i = 0; i < kHolidayCount; ++i) {
        names[static_cast<std::size_t>(i)] = std::string(HolidayName(i, language));
    }
    return names;
}

} // namespace calendar
