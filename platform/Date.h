#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

// A calendar date as the program sees it. Today comes from one clock that tests can set.
class Date {
public:
    Date(); // today
    Date(std::int32_t day, std::int32_t month, std::int32_t year);

    std::int32_t Day = 0;
    std::int32_t Month = 0;
    std::int32_t Year = 0;

    // Short text in the system locale's short date format, formatted from the raw triple so any
    // triple prints (31 April, year 0); years have four digits.
    QString ShortDate() const;

    static QDate Today();
    // Sets the clock for tests; an empty function goes back to the system clock.
    static void SetClock(std::function<QDate()> clock);
    static void SetToday(const QDate& date);

    // The short date pattern used by ShortDate(); settable for tests, defaults to the system locale.
    static QString ShortDatePattern();
    static void SetShortDatePattern(const QString& pattern);
};

// Formats day, month and year with a locale date pattern (d, dd, M, MM, MMM, MMMM, yy, yyyy). A month
// outside 1..12 prints as a number even where the pattern names it.
QString FormatShortDate(std::int32_t day, std::int32_t month, std::int32_t year, const QString& pattern);

} // namespace platform
