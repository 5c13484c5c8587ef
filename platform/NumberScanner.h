#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Reads the number at the start of a text one character at a time, so a caller can hand over text of
// any length without holding it: leading blanks, a sign, digits, a fraction and an exponent, or "&H"
// followed by up to sixteen hexadecimal digits. It stops at the first character that does not fit.
// What it keeps is bounded: enough significant digits to round exactly, and a count of the rest.
// The conversion does not depend on the locale.
class NumberScanner {
public:
    // Takes the next character; false once the number has ended (later characters are not looked at).
    bool Feed(char16_t c);
    // The value of what was taken; 0 when the text does not begin with a number.
    double Value() const;

private:
    enum class State {
        Blanks,
        Ampersand,
        Hex,
        Sign,
        Integer,
        Point,
        Fraction,
        ExponentMark,
        ExponentSign,
        Exponent,
        Done
    };

    bool takeDecimal(char16_t c);
    void digit(char16_t c, bool inFraction);
    double decimalValue() const;
    double hexValue() const;

    State state_ = State::Blanks;
    bool negative_ = false;
    bool anyDigit_ = false;
    // Significant digits (no leading zeros), at most kKeptDigits of them.
    std::string digits_;
    // Whether a digit dropped after the kept ones was not zero.
    bool sticky_ = false;
    // The value is digits_ * 10^(scale_ + exponent).
    std::int64_t scale_ = 0;
    bool exponentNegative_ = false;
    bool exponentDigits_ = false;
    std::int64_t exponent_ = 0;
    bool hex_ = false;
    std::uint64_t hexValue_ = 0;
    int hexDigits_ = 0;
};

} // namespace platform
