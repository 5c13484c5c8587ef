/*
 * Checks holiday names in each language, Advent ordinal prefixes, and FeiertagsName, which turns a
 * holiday number into display text. kTable holds one row per holiday index from 0 to kHolidayCount
 * - 1 and one column per language. Each test picks a column for a language code through a pointer
 * to member. FeiertagsName returns the entry of the stored array built by
 * InitFeiertageSprachbezogen, gives empty text for disabled or out-of-range numbers, and puts the
 * k-th ordinal in front of the Advent name for numbers k*1000 + 29.
 */
#include "calendar/HolidayNames.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace calendar;

// One row of expected names, with one field per language.
struct Names {
    const char* german;
    const char* english;
    const char* french;
    const char* spanish;
    const char* italian;
};

// Every name as the program shows it, odd spellings included.
const Names kTable[kHolidayCount] = {
    {"Neujahr", "New year", "Jour de l'An", "Año Nuevo", "Capo d'Anno"},
    {"Hl. Drei Könige", "Three Kings", "Les Rois Mages", "Reyes Magos", "Epifania"},
    {"Rosenmontag", "Carnival", "Lundi gras", "Lunes gordo", "Lundi gras"},
    {"Fastnacht", "Mardi gras", "Mardi gras", "Martes gordo", "Mardi gras"},
    {"Aschermittwoch", "Ash Wednesday", "Mercredi des Cendres", "Miércoles de ceniza",
     "Mercredi des Cendres"},
    {"Valentinstag", "St. Valentin", "St. Valentin", "San Valentino", "Santo Valentino"},
    {"Gründonnerstag", "Gründonnerstag", "Jeudi vert", "Jueves Santo", "Jeudi vert"},
    {"Karfreitag", "Good Friday", "Vendredi saint", "Viernes Santo", "Venerdì Santo"},
    {"Ostersonntag", "Easter", "Pâques", "Pascua", "Pasqua"},
    {"Ostermontag", "Easter Monday", "Lundi de Pâques", "Lunes de Pascua", "Lunedì dell'Angelo"},
    {"1. Mai", "May 1st", "Fête du Travail", "Día de Trabajo", "Festa del lavoro"},
    {"Muttertag", "Mother's Day", "Jour de la mère", "Día de la Madre", "Jour de la mère"},
    {"Christi Himmelfahrt", "Ascension Day", "Ascension", "Ascención", "Ascensione"},
    {"Pfingstsonntag", "Whitsunday", "Pentecôte", "Pentecostés", "Pentecoste"},
    {"Pfingstmontag", "Whit Monday", "Lundi de Pentecôte", "Lunes de Pentecostés", "Lunedì de Pentecoste"},
    {"Fronleichnam", "Corpus Christi Day", "Fête-Dieu", "Día del Corpus", "Corpus Domini"},
    {"Nationalfeiertag Luxemburg", "Fête Nationale Luxembourg", "Fête Nationale Luxembourg",
     "Día festivo nacional Luxembourg", "Festa nationale Luxembourg"},
    {"Nationalfeiertag USA", "July 4th", "Fête Nationale USA", "Día festivo nacional USA",
     "Festa nationale USA"},
    {"Nationalfeiertag Frankreich", "Fête Nationale France", "Fête Nationale France",
     "Día festivo nacional francés", "Festa nationale France"},
    {"Bundesfeier Schweiz", "Bundesfeier Switzerland", "Fête Nationale Suisse", "Día festivo nacional Suizo",
     "Festa nationale svizzera"},
    {"Friedensfest (Augsburg)", "Peace celebration (Augsburg)", "Fête de la paix (Augsburg)",
     "Día festivo de Augsburg", "Festa della pace (Augsburg)"},
    {"Mariä Himmelfahrt", "Mary's Ascension", "Assomption", "Ascensión de la Virgen",
     "Assunzione di Maria Vergine"},
    {"Erntedanktag", "Thanksgiving", "Fête de grâces", "Acción de gracias por la cosecha", "Fête de grâces"},
    {"Tag der Deutschen Einheit", "German Reunion Day", "Fête Nationale Allemagne",
     "Día festivo nacional alemán", "Festa nationale allemand"},
    {"Nationalfeiertag Österreich", "Nationalfeiertag Austria", "Fête Nationale Autriche",
     "Día festivo nacional austríaco", "Festa nationale Autriche"},
    {"Reformationstag", "Halloween", "Halloween", "Halloween", "Halloween"},
    {"Allerheiligen", "All Saints' Day", "Toussaint", "Día de todos los Santos", "Ognissanti"},
    {"Buß- und Bettag", "Day of repentance", "Jour de pénitence et de prières", "Día de penitencia",
     "Jour de pénitence et de prières"},
    {"St. Nikolaus", "Santa Claus", "St. Nikolaus", "San Nicolo", "St. Nikolaus"},
    {"Advent", "Advent", "Avent", "Adviento", "Avent"},
    {"Mariä Empfängnis", "Mary's conception", "Conception Marie", "Día de la Inmaculada",
     "Immaculata Concezione"},
    {"Heiligabend", "Christmas Eve", "Veille de Noël", "La Nochebuena", "Veille de Noël"},
    {"1. Weihnachtstag", "Christmas Day", "Noël", "Día de Navidad", "Natale"},
    {"2. Weihnachtstag", "Boxing Day", "St. Étienne", "San Steban", "Santo Stephano"},
    {"Sylvester", "Sylvester", "St. Sylvestre", "San Sylvestro", "Santo Sylvestro"},
};

TEST(HolidayNames, EveryNameInEveryLanguage) {
    struct Language {
        std::int32_t code;
        // Points to the Names field that holds the expected names for this code.
        const char* Names::*column;
    };
    // Codes 2, 0, 1, 6 and 3 are German, English, French, Spanish and Italian, and codes 4, 5, 7
    // and -1 all fall back to English.
    const Language languages[] = {
        {2, &Names::german},  {0, &Names::english}, {1, &Names::french},
        {6, &Names::spanish}, {3, &Names::italian}, {4, &Names::english},
        {5, &Names::english}, {7, &Names::english}, {-1, &Names::english},
    };
    for (const Language& language : languages) {
        // The per-index lookup and the whole-table initialiser must give the same names.
        const std::array<std::string, kHolidayCount> names = InitFeiertageSprachbezogen(language.code);
        for (std::int32_t i = 0; i < kHolidayCount; ++i) {
            SCOPED_TRACE(testing::Message() << "language " << language.code << ", holiday " << i);
            EXPECT_EQ(HolidayName(i, language.code), kTable[i].*language.column);
            EXPECT_EQ(names[static_cast<std::size_t>(i)], kTable[i].*language.column);
        }
    }

    struct Prefix {
        std::int32_t language;
        std::array<const char*, 4> prefixes;
    };
    // Languages 1, 2, 3 and 6 number Sundays as "1. ", while English and the fallback codes use
    // English ordinals.
    for (const Prefix& p :
         {Prefix{1, {"1. ", "2. ", "3. ", "4. "}}, Prefix{2, {"1. ", "2. ", "3. ", "4. "}},
          Prefix{3, {"1. ", "2. ", "3. ", "4. "}}, Prefix{6, {"1. ", "2. ", "3. ", "4. "}},
          Prefix{0, {"1st ", "2nd ", "3rd ", "4th "}}, Prefix{4, {"1st ", "2nd ", "3rd ", "4th "}},
          Prefix{-1, {"1st ", "2nd ", "3rd ", "4th "}}}) {
        for (std::int32_t sunday = 1; sunday <= 4; ++sunday) {
            SCOPED_TRACE(testing::Message() << "language " << p.language << ", Sunday " << sunday);
            EXPECT_EQ(AdventPrefix(sunday, p.language), p.prefixes[static_cast<std::size_t>(sunday - 1)]);
        }
    }
}

TEST(HolidayNames, OutOfRangeIndicesHaveNoName) {
    // 35 is one past the last index, and 1029 is an Advent number, which HolidayName does not
    // accept.
    for (const std::int32_t index :
         {-1, 35, 1029, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_TRUE(HolidayName(index, 2).empty()) << index;
    }
    // Only Sundays 1 to 4 have a prefix.
    for (const std::int32_t sunday : {0, 5, -1}) {
        EXPECT_TRUE(AdventPrefix(sunday, 2).empty()) << sunday;
    }
}

TEST(HolidayNames, TextForAHolidayNumber) {
    // Stored names that differ from the table show that the stored name is what is shown.
    std::array<std::string, kHolidayCount> stored = InitFeiertageSprachbezogen(2);
    // Index 32 gets a value that no language table contains.
    stored[32] = "stored 32";

    struct Case {
        std::int32_t number;
        std::int32_t language;
        std::initializer_list<std::int32_t> disabled;
        const char* expected;
    };
    // In 1029 to 4029 the thousands digit picks Advent Sunday 1 to 4 on holiday 29, while 5029 and
    // numbers past the table, such as 35, have no text. Disabling 29 blanks every Advent Sunday,
    // and disabling its neighbours 28 and 30 does not. Language 5 gets English ordinals.
    const Case cases[] = {
        {-1, 2, {}, ""},
        {-2, 2, {}, ""},
        {35, 2, {}, ""},
        {36, 2, {}, ""},
        {5029, 2, {}, ""},
        {29, 2, {}, "Advent"},
        {1029, 2, {}, "1. Advent"},
        {2029, 0, {}, "2nd Advent"},
        {3029, 5, {}, "3rd Advent"},
        {4029, 2, {}, "4. Advent"},
        {1029, 2, {29}, ""},
        {4029, 2, {29}, ""},
        {2029, 2, {28, 30}, "2. Advent"},
        {0, 2, {}, "Neujahr"},
        {32, 2, {}, "stored 32"},
        {32, 2, {32}, ""},
        {27, 2, {}, "Buß- und Bettag"},
        {27, 2, {27}, ""},
        {0, 7, {}, "Neujahr"}, // the prefix follows the language, the name is whatever is stored
        {std::numeric_limits<std::int32_t>::min(), 2, {}, ""},
        {std::numeric_limits<std::int32_t>::max(), 2, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " in language " << c.language);
        // Every holiday starts enabled, and only the listed indices are switched off.
        HolidayChoice choice = HolidayChoice::AllEnabled();
        for (const std::int32_t index : c.disabled) {
            choice.enabled[static_cast<std::size_t>(index)] = false;
        }
        EXPECT_EQ(FeiertagsName(c.number, c.language, choice, stored), c.expected);
    }
    // For languages that number as "1. ", the fourth Advent must be that prefix followed by the
    // language's own Advent name.
    for (const std::int32_t language : {1, 3, 6}) {
        const auto names = InitFeiertageSprachbezogen(language);
        EXPECT_EQ(FeiertagsName(4029, language, HolidayChoice::AllEnabled(), names),
                  std::string("4. ") + HolidayName(29, language).data());
    }
    EXPECT_EQ(FeiertagsName(2029, 6, HolidayChoice::AllEnabled(), InitFeiertageSprachbezogen(6)),
              "2. Adviento");
    EXPECT_EQ(FeiertagsName(4029, 3, HolidayChoice::AllEnabled(), InitFeiertageSprachbezogen(3)), "4. Avent");

    // A table smaller than 35 bounds the numbers that name a holiday.
    HolidayChoice small = HolidayChoice::AllEnabled();
    // count overrides the 35 stored names, so index 9 is the last one accepted.
    small.count = 10;
    EXPECT_EQ(FeiertagsName(9, 2, small, stored), "Ostermontag");
    EXPECT_EQ(FeiertagsName(10, 2, small, stored), "");
}

} // namespace
