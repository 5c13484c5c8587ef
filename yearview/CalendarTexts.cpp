/*
 * Supplies the year calendar's fixed texts for an interface language. The weekday header is one
 * fourteen-letter string, which WeekdayLetters cuts into two-letter pieces, one per column. Month
 * names and the year prompt come back whole. Languages 1, 2 and 6 have their own texts, and every
 * other value, including 0 and 3, gets English.
 */
#include "yearview/CalendarTexts.h"

#include "app/Sonderzeichen.h"

using namespace Sonderzeichen;

namespace CalendarTexts {

// The tests expect the exact two-letter pairs of each language's string, Monday first.
QString WeekdayHeader(std::int32_t language) {
    if (language == 1) {
        return QStringLiteral("LuMaMeJeVeSaDi");
    }
    if (language == 2) {
        return QStringLiteral("MoDiMiDoFrSaSo");
    }
    if (language == 6) {
        return QStringLiteral("LuMaMiJuViSaDo");
    }
    return QStringLiteral("MoTuWeThFrSaSu");
}

// With no range check, column 7 or more gives an empty string, and a negative column reads from
// position 0.
QString WeekdayLetters(const QString& header, std::int32_t column) {
    return header.mid(2 * column, 2);
}

QStringList MonthNames(std::int32_t language) {
    if (language == 1) {
        // Names with special letters are joined from literals and Sonderzeichen constants rather
        // than written as one literal.
        return {QStringLiteral("Janvier"), "F" + ckea + "vrier",       QStringLiteral("Mars"),
                QStringLiteral("Avril"),   QStringLiteral("Mai"),      QStringLiteral("Juin"),
                QStringLiteral("Juillet"), "Ao" + ckuc + "t",          QStringLiteral("Septembre"),
                QStringLiteral("Octobre"), QStringLiteral("Novembre"), "D" + ckea + "cembre"};
    }
    // The window also uses this German list to label its months when it first creates them, before
    // InitMonthNames replaces them.
    if (language == 2) {
        return {QStringLiteral("Januar"),  QStringLiteral("Februar"),  "M" + ckae + "rz",
                QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    }
    if (language == 6) {
        // "Octobre" is what the Spanish calendar has always said.
        return {QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
                QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
                QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
                QStringLiteral("Octobre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    }
    return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

// Set as StaticText1's text by InitMonthNames.
QString YearPrompt(std::int32_t language) {
    if (language == 1) {
        return "s" + ckea + "lection de l'an:";
    }
    if (language == 2) {
        return QStringLiteral("Jahreszahl eingeben:");
    }
    if (language == 6) {
        return "seleccionar el a" + cknt + "o:";
    }
    return QStringLiteral("Select year:");
}

} // namespace CalendarTexts
