#pragma once

#include <QString>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

// What the C library says in the C locale, whatever locale the tests run under: Qt takes the caller's
// locale from the environment at start, so a plain strtod reads "0.5" as 0 under a decimal comma and
// strerror speaks the caller's language. An expected value never comes from the caller's locale.
namespace testsupport {

inline locale_t cLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// The number at the start of `text` as the C locale reads it.
inline double cNumber(const std::string& text) {
    return ::strtod_l(text.c_str(), nullptr, cLocale());
}

// The system's reason for `error` in the C locale's words (English).
inline QString cReason(int error) {
    return QString::fromUtf8(::strerror_l(error, cLocale()));
}

} // namespace testsupport
