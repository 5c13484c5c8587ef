#include "app/App.h"

#include "platform/Text.h"

// Number recognition for the entries list: which cells sort by value, and the value of a hexadecimal
// cell. Pure functions of their text.

namespace {

// One character compared the way a one-character text compares: by its upper-cased code.
char16_t upperOf(QChar c) {
    return c.toUpper().unicode();
}

bool isDecimalDigit(QChar c) {
    const char16_t u = upperOf(c);
    return u >= u'0' && u <= u'9';
}

bool isHexDigit(QChar c) {
    const char16_t u = upperOf(c);
    return isDecimalDigit(c) || (u >= u'A' && u <= u'F');
}

template <class Test> bool allOf(const QString& text, Test test) {
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (!test(c)) {
            return false;
        }
    }
    return true;
}

bool leftIs(const QString& text, qsizetype n, QLatin1StringView marker) {
    return text.left(n).toUpper() == marker;
}

bool rightIs(const QString& text, qsizetype n, QLatin1StringView marker) {
    return text.right(n).toUpper() == marker;
}

} // namespace

bool App::gmIsHexCoded(const QString& text) const {
    const qsizetype n = text.size();
    if (n >= 3 && (leftIs(text, 2, QLatin1StringView("0X")) || leftIs(text, 2, QLatin1StringView("&H")))) {
        return gmIsHexNumerical(text.mid(2));
    }
    if (n >= 2 && rightIs(text, 1, QLatin1StringView("H"))) {
        return gmIsHexNumerical(text.left(n - 1));
    }
    if (n >= 4 && rightIs(text, 3, QLatin1StringView("HEX"))) {
        return gmIsHexNumerical(text.left(n - 3));
    }
    return false;
}

bool App::gmIsHexNumerical(const QString& text) const {
    return allOf(text, isHexDigit);
}

bool App::gmIsNumerical(const QString& text) const {
    return allOf(text, isDecimalDigit);
}

std::int32_t App::HexToInt(const QString& text) const {
    if (text.isEmpty()) {
        return 0;
    }
    const qsizetype n = text.size();
    // The first marker that fits is removed; suffixes are tried before the prefixes other than "0x".
    QString stem = text;
    if (n >= 3 && leftIs(text, 2, QLatin1StringView("0X"))) {
        stem = text.mid(2);
    } else if (rightIs(text, 3, QLatin1StringView("HEX")) || rightIs(text, 3, QLatin1StringView("&XH"))) {
        stem = text.left(n - 3);
    } else if (rightIs(text, 2, QLatin1StringView("XH"))) {
        stem = text.left(n - 2);
    } else if (rightIs(text, 1, QLatin1StringView("H"))) {
        stem = text.left(n - 1);
    } else if (leftIs(text, 3, QLatin1StringView("HEX"))) {
        stem = text.mid(3);
    } else if (leftIs(text, 2, QLatin1StringView("&H")) || leftIs(text, 2, QLatin1StringView("XH")) ||
               leftIs(text, 2, QLatin1StringView("HX"))) {
        stem = text.mid(2);
    } else if (leftIs(text, 1, QLatin1StringView("H"))) {
        stem = text.mid(1);
    }
    return platform::ToInt32(platform::Val(QStringLiteral("&H") + stem));
}
