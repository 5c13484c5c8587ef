/*
 * Text and number helpers: reading a leading number, clamping to 32 bits, picking and counting
 * separated fields, zero padding, and decoding byte names.
 */
#include "platform/Text.h"

#include "platform/NumberScanner.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace platform {

double Val(const QString& text) {
    NumberScanner scanner;
    // Characters go to the scanner until it refuses one, so trailing text is ignored and the value
    // is what it built from the prefix.
    for (const QChar c : text) {
        if (!scanner.Feed(c.unicode())) {
            break;
        }
    }
    return scanner.Value();
}

double Val(const QByteArray& text) {
    NumberScanner scanner;
    for (const char c : text) {
        if (!scanner.Feed(static_cast<unsigned char>(c))) {
            break;
        }
    }
    return scanner.Value();
}

std::int32_t ToInt32(double value) {
    // NaN gives 0, and values at or past the 32-bit limits saturate, so 3e9 gives 2147483647.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value); // truncates toward zero
}

std::int32_t SaturateInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

QString NthField(const QString& text, const QString& separator, int n) {
    if (n < 1 || separator.isEmpty()) {
        // With n below 1 or an empty separator, only field 1 exists, and it is the whole text.
        return n == 1 ? text : QString();
    }
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            return QString();
        }
        start = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start);
    // Example: "a,b,c" with "," and n 2 starts at index 2 and returns "b"; after the last
    // separator, end is -1 and the rest of the text is taken.
    return text.mid(start, end < 0 ? -1 : end - start);
}

int CountFields(const QString& text, const QString& separator) {
    // Empty text has no fields and text without the separator has one; "a,,b" counts 3.
    if (text.isEmpty()) {
        return 0;
    }
    if (separator.isEmpty()) {
        return 1;
    }
    return static_cast<int>(text.count(separator)) + 1;
}

QString ZeroPadded(std::int64_t value, int digits) {
    const bool negative = value < 0;
    // The magnitude of INT64_MIN does not fit an int64; go through unsigned.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The sign goes before the padding, so -5 with 3 digits gives "-005"; digits sets only a
    // minimum width.
    QString body = QString::number(magnitude).rightJustified(digits, u'0');
    return negative ? QStringLiteral("-") + body : body;
}

QString DecodeName(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Bytes that are not valid UTF-8 are read as Latin-1 instead, where every byte maps to a
    // character.
    if (decoder.hasError()) {
        return QString::fromLatin1(bytes);
    }
    return text;
}

} // namespace platform
