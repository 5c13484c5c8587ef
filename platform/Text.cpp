#include "platform/Text.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

} // namespace

double Val(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        i += 2;
        std::uint64_t value = 0;
        int digits = 0;
        while (i < n && hexValue(text[i].unicode()) >= 0 && digits < 16) {
            value = value * 16 + static_cast<std::uint64_t>(hexValue(text[i].unicode()));
            ++i;
            ++digits;
        }
        // Up to eight digits read as a signed 32-bit pattern, as "&HFFFFFFFF" is -1.
        if (digits <= 8) {
            return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        }
        return static_cast<double>(value);
    }
    // Collect the longest prefix that forms a decimal number and let the C library convert it.
    std::string number;
    qsizetype j = i;
    if (j < n && (text[j] == u'+' || text[j] == u'-')) {
        number.push_back(static_cast<char>(text[j].unicode()));
        ++j;
    }
    bool anyDigit = false;
    while (j < n && isDigit(text[j].unicode())) {
        number.push_back(static_cast<char>(text[j].unicode()));
        ++j;
        anyDigit = true;
    }
    if (j < n && text[j] == u'.') {
        qsizetype k = j + 1;
        std::string fraction = ".";
        while (k < n && isDigit(text[k].unicode())) {
            fraction.push_back(static_cast<char>(text[k].unicode()));
            ++k;
        }
        if (fraction.size() > 1 || anyDigit) {
            anyDigit = anyDigit || fraction.size() > 1;
            number += fraction;
            j = k;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        qsizetype k = j + 1;
        std::string exponent = "e";
        if (k < n && (text[k] == u'+' || text[k] == u'-')) {
            exponent.push_back(static_cast<char>(text[k].unicode()));
            ++k;
        }
        bool expDigits = false;
        while (k < n && isDigit(text[k].unicode())) {
            exponent.push_back(static_cast<char>(text[k].unicode()));
            ++k;
            expDigits = true;
        }
        if (expDigits) {
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

double Val(const QByteArray& text) {
    return Val(QString::fromLatin1(text));
}

std::int32_t ToInt32(double value) {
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
    return text.mid(start, end < 0 ? -1 : end - start);
}

QByteArray NthField(const QByteArray& text, const QByteArray& separator, int n) {
    if (n < 1 || separator.isEmpty()) {
        return n == 1 ? text : QByteArray();
    }
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) {
            return QByteArray();
        }
        start = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

int CountFields(const QString& text, const QString& separator) {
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
    QString body = QString::number(magnitude).rightJustified(digits, u'0');
    return negative ? QStringLiteral("-") + body : body;
}

QString DecodeName(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return QString::fromLatin1(bytes);
    }
    return text;
}

} // namespace platform
