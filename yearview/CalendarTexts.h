#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The year calendar's texts by interface language (1 French, 2 German, 6 Spanish, any other English).
namespace CalendarTexts {

// Fourteen letters: two per weekday, Monday first.
QString WeekdayHeader(std::int32_t language);
// The two letters of column 0 (Monday) to 6 (Sunday).
QString WeekdayLetters(const QString& header, std::int32_t column);
// January to December.
QStringList MonthNames(std::int32_t language);
QString YearPrompt(std::int32_t language);

} // namespace CalendarTexts
