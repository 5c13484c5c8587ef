#include "platform/NumberScanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Correct rounding of any decimal text to a double needs at most 767 significant digits and whether
// anything that is not zero follows them.
constexpr std::size_t kKeptDigits = 800;
// Beyond this an exponent only says "too large" or "too small"; it stops growing there.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

int hexDigit(char16_t c) {
    if (isDigit(c)) {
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

bool NumberScanner::Feed(char16_t c) {
    switch (state_) {
    case State::Blanks:
        if (isBlank(c)) {
            return true;
        }
        if (c == u'&') {
            state_ = State::Ampersand;
            return true;
        }
        return takeDecimal(c);
    case State::Ampersand:
        hex_ = c == u'H' || c == u'h';
        state_ = hex_ ? State::Hex : State::Done;
        return hex_;
    case State::Hex:
        if (hexDigits_ < 16 && hexDigit(c) >= 0) {
            hexValue_ = hexValue_ * 16 + static_cast<std::uint64_t>(hexDigit(c));
            ++hexDigits_;
            return true;
        }
        state_ = State::Done;
        return false;
    case State::Done:
        return false;
    default:
        return takeDecimal(c);
    }
}

// The decimal grammar: [sign] digits [. digits] [e [sign] digits], with digits on at least one side of
// the point; an exponent mark without digits after it is not part of the number.
bool NumberScanner::takeDecimal(char16_t c) {
    const bool digit = isDigit(c);
    switch (state_) {
    case State::Blanks:
        if (c == u'+' || c == u'-') {
            negative_ = c == u'-';
            state_ = State::Sign;
            return true;
        }
        [[fallthrough]];
    case State::Sign:
        if (c == u'.') {
            state_ = State::Point;
            return true;
        }
        if (digit) {
            state_ = State::Integer;
            this->digit(c, false);
            return true;
        }
        break;
    case State::Integer:
        if (digit) {
            this->digit(c, false);
            return true;
        }
        if (c == u'.') {
            state_ = State::Fraction;
            return true;
        }
        if (c == u'e' || c == u'E') {
            state_ = State::ExponentMark;
            return true;
        }
        break;
    case State::Point:
    case State::Fraction:
        if (digit) {
            state_ = State::Fraction;
            this->digit(c, true);
            return true;
        }
        if (state_ == State::Fraction && (c == u'e' || c == u'E')) {
            state_ = State::ExponentMark;
            return true;
        }
        break;
    case State::ExponentMark:
        if (c == u'+' || c == u'-') {
            exponentNegative_ = c == u'-';
            state_ = State::ExponentSign;
            return true;
        }
        [[fallthrough]];
    case State::ExponentSign:
    case State::Exponent:
        if (digit) {
            state_ = State::Exponent;
            exponentDigits_ = true;
            exponent_ = std::min(exponent_ * 10 + (c - u'0'), kExponentCap);
            return true;
        }
        break;
    default:
        break;
    }
    state_ = State::Done;
    return false;
}

void NumberScanner::digit(char16_t c, bool inFraction) {
    anyDigit_ = true;
    if (digits_.empty() && c == u'0') {
        if (inFraction) {
            --scale_; // a leading zero after the point only moves the point
        }
        return;
    }
    if (digits_.size() < kKeptDigits) {
        digits_.push_back(static_cast<char>(c));
        if (inFraction) {
            --scale_;
        }
        return;
    }
    sticky_ = sticky_ || c != u'0';
    if (!inFraction) {
        ++scale_;
    }
}

double NumberScanner::Value() const {
    return hex_ ? hexValue() : decimalValue();
}

double NumberScanner::hexValue() const {
    // Up to eight digits read as a signed 32-bit pattern, as "&HFFFFFFFF" is -1.
    if (hexDigits_ <= 8) {
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(hexValue_)));
    }
    return static_cast<double>(hexValue_);
}

double NumberScanner::decimalValue() const {
    if (!anyDigit_) {
        return 0.0;
    }
    if (digits_.empty()) {
        return negative_ ? -0.0 : 0.0;
    }
    std::int64_t exponent = scale_ + (exponentDigits_ ? (exponentNegative_ ? -exponent_ : exponent_) : 0);
    std::string text = digits_;
    if (sticky_) {
        text.push_back('1');
        --exponent;
    }
    // Past this the value is out of range either way; keeps the text short.
    constexpr std::int64_t kLimit = 100'000;
    exponent = std::clamp<std::int64_t>(exponent, -kLimit, kLimit);
    const auto digitCount = static_cast<std::int64_t>(text.size());
    text += 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity and too small zero, as strtod gives.
        const bool large = digitCount + exponent > 0;
        value = large ? HUGE_VAL : 0.0;
    }
    return negative_ ? -value : value;
}

} // namespace platform
