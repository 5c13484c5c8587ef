#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {

// Text to number: leading blanks, a sign, digits, a fraction and an exponent, or "&H" followed by
// hexadecimal digits; reading stops at the first character that does not fit. No locale. A text
// that does not begin with a number gives 0.
double Val(const QString& text);
double Val(const QByteArray& text);

// Truncates toward zero and saturates at the int32 range; NaN gives 0.
std::int32_t ToInt32(double value);

// Saturating conversion of a 64-bit value.
std::int32_t SaturateInt32(std::int64_t value);

// The n-th (1-based) field of text split at separator; empty when there is no such field.
QString NthField(const QString& text, const QString& separator, int n);
int CountFields(const QString& text, const QString& separator);

// A number with at least `digits` digits, zero-padded ("00" patterns).
QString ZeroPadded(std::int64_t value, int digits);

// Entry names are bytes in the system's text encoding (UTF-8): shown decoded, and bytes that are
// not valid UTF-8 shown one character per byte.
QString DecodeName(const QByteArray& bytes);

} // namespace platform
