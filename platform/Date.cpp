/*
 * Gives dates a replaceable today and a replaceable short date pattern, both held in
 * function-local statics that tests can set. Dates are formatted by walking the pattern directly
 * rather than through QDate, so invalid triples still print. Date() reads Today, and ShortDate
 * reads ShortDatePattern, so both follow whatever tests have set.
 */
#include "platform/Date.h"

#include "platform/Text.h"

#include <QLocale>

namespace platform {

namespace {

std::function<QDate()>& clock() {
    static std::function<QDate()> fn;
    return fn;
}

QString& patternOverride() {
    static QString pattern;
    return pattern;
}

} // namespace

Date::Date() {
    const QDate today = Today();
    Day = today.day();
    Month = today.month();
    Year = today.year();
}

Date::Date(std::int32_t day, std::int32_t month, std::int32_t year) : Day(day), Month(month), Year(year) {}

QString Date::ShortDate() const {
    return FormatShortDate(Day, Month, Year, ShortDatePattern());
}

QDate Date::Today() {
    // An empty clock function falls back to the system date.
    if (clock()) {
        return clock()();
    }
    return QDate::currentDate();
}

void Date::SetClock(std::function<QDate()> fn) {
    clock() = std::move(fn);
}

void Date::SetToday(const QDate& date) {
    clock() = [date] { return date; };
}

QString Date::ShortDatePattern() {
    // An empty override means the system locale's short format is used.
    if (!patternOverride().isEmpty()) {
        return patternOverride();
    }
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

void Date::SetShortDatePattern(const QString& pattern) {
    patternOverride() = pattern;
}

QString FormatShortDate(std::int32_t day, std::int32_t month, std::int32_t year, const QString& pattern) {
    QString out;
    out.reserve(pattern.size() + 16);
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Quoted literal text; '' is a single quote.
            qsizetype j = i + 1;
            // Two quotes in a row give one quote. Otherwise the text runs to the closing quote,
            // and i = j + 1 steps past it, or past the end when the quote is never closed.
            if (j < n && pattern[j] == u'\'') {
                out += u'\'';
                i = j + 1;
                continue;
            }
            while (j < n && pattern[j] != u'\'') {
                out += pattern[j];
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == u'd' || c == u'M' || c == u'y') {
            qsizetype j = i;
            while (j < n && pattern[j] == c) {
                ++j;
            }
            const int count = static_cast<int>(j - i);
            if (c == u'y') {
                // Any run of y, yy included, prints the year padded to four digits.
                out += ZeroPadded(year, 4);
            } else if (c == u'M' && count >= 3 && month >= 1 && month <= 12) {
                // Formats such as the C locale's "d MMM yyyy" name the month.
                out += QLocale::system().monthName(month,
                                                   count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            } else {
                const std::int32_t value = c == u'd' ? day : month;
                // A single d or M gives the bare number, while dd or MM pads to two: day 5 with dd
                // prints 05.
                out += ZeroPadded(value, count >= 2 ? 2 : 1);
            }
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace platform
