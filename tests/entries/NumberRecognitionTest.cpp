#include "app/App.h"

#include <gtest/gtest.h>

namespace {

struct RecognitionCase {
    const char* text;
    bool numerical;
    bool hexNumerical;
    bool hexCoded;
};

// Every marker form, the empty and one-character texts, and words that only look like numbers.
const RecognitionCase kRecognition[] = {
    {"", false, false, false},
    {"7", true, true, false},
    {"h", false, false, false},
    {"a", false, true, false},
    {"007", true, true, false},
    {"-5", false, false, false},
    {" 12", false, false, false},
    {"1.5", false, false, false},
    {"1f", false, true, false},
    {"abc", false, true, false},
    {"0x", false, false, false},
    {"&H", false, false, false},
    {"HEX", false, false, false},
    {"0xff", false, false, true},
    {"0XFF", false, false, true},
    {"&hff", false, false, true},
    {"&H1F", false, false, true},
    {"ffh", false, false, true},
    {"FFH", false, false, true},
    {"ach", false, false, true},
    {"ffhex", false, false, true},
    {"1FHeX", false, false, true},
    {"0x1fh", false, false, false}, // the prefix decides: "1fh" is no hexadecimal number
    {"0xg1", false, false, false},
    {"Bach", false, false, true}, // a name of the letters a to f and an "h" reads as 0xBAC
    {"Bache", false, false, false},
    {"12h", false, false, true},
    {"\xC3\xA4h", false, false, false}, // "äh"
};

struct HexCase {
    const char* text;
    std::int32_t value;
};

// One text per marker rule, in the order the rules are tried, then the odd ones.
const HexCase kHex[] = {
    {"", 0},
    {"0xff", 255},
    {"ffhex", 255},
    {"ff&xh", 255},
    {"ffxh", 255},
    {"ffh", 255},
    {"hexff", 255},
    {"&hff", 255},
    {"xhff", 255},
    {"hxff", 255},
    {"hff", 255},
    {"ff", 255},
    {"1f", 31},
    {"ACH", 172},
    {"0x1F", 31},
    {"h", 0},
    {"0x", 0},
    {"FFFFFFFF", -1},            // eight digits read as a 32-bit pattern
    {"123456789ah", 2147483647}, // beyond 32 bits saturates
    {"Bach", 2988},
};

} // namespace

TEST(NumberRecognition, ClassifiesTexts) {
    App application;
    for (const RecognitionCase& c : kRecognition) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(application.gmIsNumerical(text), c.numerical);
        EXPECT_EQ(application.gmIsHexNumerical(text), c.hexNumerical);
        EXPECT_EQ(application.gmIsHexCoded(text), c.hexCoded);
    }
}

TEST(NumberRecognition, HexToIntStripsOneMarker) {
    App application;
    for (const HexCase& c : kHex) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(application.HexToInt(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(NumberRecognition, EveryHexCodedTextHasADigitStem) {
    // The sort converts whatever gmIsHexCoded accepts: its stem must be the same digits HexToInt reads.
    App application;
    const struct {
        const char* text;
        std::int32_t value;
    } accepted[] = {{"0xff", 255}, {"&hff", 255}, {"ffh", 255}, {"ach", 172}, {"ffhex", 255}, {"ah", 10}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(application.gmIsHexCoded(QString::fromLatin1(c.text)));
        EXPECT_EQ(application.HexToInt(QString::fromLatin1(c.text)), c.value);
    }
}
