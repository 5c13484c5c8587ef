/*
 * Gtest cases pin down the text and time helpers: how Val reads a numeric prefix, including hex,
 * very long and locale-sensitive input, how doubles narrow to 32-bit integers, how tab fields are
 * picked and counted, how names decode, how short dates format, where today comes from, and how
 * timers fire. Two tests touch process-wide locale state, one restoring LC_NUMERIC through
 * NumericLocale and one rerunning itself in a child process.
 */
#include "platform/Text.h"
#include "platform/Date.h"
#include "platform/Timer.h"
#include "support/CLocale.h"
#include "support/ThisTestAgain.h"

#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>

// Reading stops at the first character that can't extend a number: "1e" and "2e+" drop the bare
// exponent, "1.2.3" stops at the second point, "1,5" at the comma. Hex needs &H at the very start,
// so "+&H1" is 0; &HFFFFFFFF reads as -1, &H123456789 keeps its full value, and the
// seventeen-digit case reads as its first sixteen digits, 2^60.
TEST(Val, ReadsTheLongestNumberPrefix) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {"  12abc", 12},
        {"-7", -7},
        {"+3", 3},
        {"3.25", 3.25},
        {".5", 0.5},
        {"1e3", 1000},
        {"1e", 1},
        {"2.5E-1x", 0.25},
        {"&H1F", 31},
        {"&hff", 255},
        {"&HFFFFFFFF", -1},
        {"007", 7},
        {"1.2.3", 1.2},
        {"-", 0},
        {"99999999999", 99999999999.0},
        {"5.e3", 5000},
        {"-.5", -0.5},
        {".e5", 0},
        {"&", 0},
        {"&H", 0},
        {"+&H1", 0},
        {" \t-2.5e+2", -250},
        {"1e-400", 0},
        {"&H123456789", 4886718345.0},
        {"&H10000000000000000", 1152921504606846976.0},
        {"1,5", 1},
        {"3e2.5", 300},
        {"2e+", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(platform::Val(QString::fromLatin1(c.text)), c.value);
    }
}

// A number of any length reads as the C library reads it in the C locale, however many digits it has
// before the part that decides its value.
TEST(Val, ReadsNumbersOfAnyLength) {
    // For example "0." plus 5000 zeros plus "1e5001" is 10^-5001 times 10^5001, so it must read
    // exactly 1, while 1 followed by 5000 zeros overflows to HUGE_VAL.
    const std::string zeros(5000, '0');
    const std::string ones(1000, '1');
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {zeros + "15", 15},
        {"-" + zeros + "2.5", -2.5},
        {"1" + std::string(400, '0') + "e-400", 1},
        {"0." + zeros + "1e5001", 1},
        {ones + "e-990", testsupport::cNumber(ones + "e-990")},
        {"0." + ones + "9", testsupport::cNumber("0." + ones + "9")},
        {"1" + zeros, HUGE_VAL},
        {"-1" + zeros, -HUGE_VAL},
        {"1e999999999999999999999", HUGE_VAL},
        {"1e-999999999999999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(platform::Val(QByteArray::fromStdString(c.text)), c.value);
        // The QByteArray and QString overloads of Val must both give the expected value.
        EXPECT_EQ(platform::Val(QString::fromStdString(c.text)), c.value);
    }
}

namespace {

// Sets LC_NUMERIC for the life of the object.
class NumericLocale {
public:
    // The previous name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    explicit NumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        // Stays false when the system lacks the locale, so the test fails with a message rather
        // than running in the wrong locale.
        active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

} // namespace

// A data file edited by hand reads the same whatever the user's locale writes as a decimal separator.
TEST(Val, ReadsTheSameInALocaleWithADecimalComma) {
    NumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << "the locale de_DE.UTF-8 is missing; scripts/install-deps.sh makes it";
    // This proves the switch took effect, so passing cases show Val ignores the locale's comma:
    // "2,5" still reads as 2.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.5e1", 15}, {"0.9e1", 9}, {"0.3e1", 3}, {"1.99e3", 1990}, {"2,5", 2}, {"-.25", -0.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(platform::Val(QString::fromLatin1(c.text)), c.value);
        EXPECT_DOUBLE_EQ(platform::Val(QByteArray(c.text)), c.value);
    }
}

// ToInt32 drops the fraction toward zero, clamps out-of-range values and infinity to the int32
// limits and maps NaN to 0; SaturateInt32 clamps a 64-bit value the same way.
TEST(Val, Int32ConversionTruncatesAndSaturates) {
    EXPECT_EQ(platform::ToInt32(7.9), 7);
    EXPECT_EQ(platform::ToInt32(-7.9), -7);
    EXPECT_EQ(platform::ToInt32(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(platform::ToInt32(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(platform::ToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(platform::ToInt32(std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(platform::SaturateInt32(std::numeric_limits<std::int64_t>::min()),
              std::numeric_limits<std::int32_t>::min());
}

// Fields count from 1, so "1, tab, 2, tab, tab, name" has four fields with an empty third; index 0
// or past the end gives an empty string, and an empty line has zero fields.
TEST(Text, NthFieldCountsFromOne) {
    const QString line = QStringLiteral("1\t2\t\tname");
    const QString tab = QStringLiteral("\t");
    EXPECT_EQ(platform::NthField(line, tab, 1), "1");
    EXPECT_EQ(platform::NthField(line, tab, 3), "");
    EXPECT_EQ(platform::NthField(line, tab, 4), "name");
    EXPECT_EQ(platform::NthField(line, tab, 5), "");
    EXPECT_EQ(platform::NthField(line, tab, 0), "");
    EXPECT_EQ(platform::CountFields(line, tab), 4);
    EXPECT_EQ(platform::CountFields(QString(), tab), 0);
}

TEST(Text, NamesDecodeAsUtf8OrOneCharacterPerByte) {
    // Bytes that form valid UTF-8 decode as UTF-8; otherwise each byte becomes one Latin-1
    // character.
    EXPECT_EQ(platform::DecodeName(QByteArray("M\xc3\xbcller")), QString::fromUtf8("Müller"));
    EXPECT_EQ(platform::DecodeName(QByteArray("M\xfcller")), QString::fromLatin1("M\xfcller"));
}

// Nothing checks the triple is a real date: 31/4 and month 13 pass through, yy still gives 2024 in
// full, year 0 pads to 0000, and a quoted 'de' stays literal.
TEST(Date, ShortTextFormatsAnyTriple) {
    const struct {
        int d, m, y;
        const char* pattern;
        const char* text;
    } cases[] = {
        {15, 3, 2024, "dd.MM.yy", "15.03.2024"},    {31, 4, 2024, "d/M/yyyy", "31/4/2024"},
        {1, 1, 0, "dd.MM.yyyy", "01.01.0000"},      {5, 12, 1999, "M/d/yy", "12/5/1999"},
        {7, 8, 2026, "yyyy-MM-dd", "2026-08-07"},   {3, 2, 2020, "d 'de' M", "3 de 2"},
        {31, 13, 2026, "d MMM yyyy", "31 13 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(platform::FormatShortDate(c.d, c.m, c.y, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.text));
    }
}

// A pattern that names the month names it in the system locale's words, taken from the environment once,
// at the start: where the system locale is not German, the test runs again in a process started in German.
TEST(Date, PatternsThatNameTheMonthUseTheLocalesName) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // The system locale is fixed at process start, so a child process started with LC_ALL set runs
    // this test instead.
    if (QLocale::system().name() != german.name()) {
        // If LC_ALL already names German yet the system locale isn't German, rerunning would never
        // end, so this fails instead.
        ASSERT_NE(qgetenv("LC_ALL"), "de_DE.UTF-8") << "the system locale does not follow LC_ALL";
        testsupport::runThisTestAgain({{QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8")}});
        return;
    }
    const struct {
        const char* pattern;
        QLocale::FormatType format;
    } cases[] = {{"d MMM yyyy", QLocale::ShortFormat}, {"d MMMM yyyy", QLocale::LongFormat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString december = german.monthName(12, c.format);
        ASSERT_NE(december, QLocale::c().monthName(12, c.format)) << "the same in German as in English";
        EXPECT_EQ(platform::FormatShortDate(14, 12, 2026, QString::fromLatin1(c.pattern)),
                  QStringLiteral("14 ") + december + QStringLiteral(" 2026"));
    }
}

TEST(Date, TodayComesFromTheSettableClock) {
    platform::Date::SetToday(QDate(2030, 12, 31));
    const platform::Date today;
    EXPECT_EQ(today.Day, 31);
    EXPECT_EQ(today.Month, 12);
    EXPECT_EQ(today.Year, 2030);
    // An empty clock returns to the real date, so later tests see today.
    platform::Date::SetClock({});
    EXPECT_EQ(platform::Date().Year, QDate::currentDate().year());
}

TEST(Timer, SingleShotFiresOnceAndRepeatingKeepsGoing) {
    platform::Timer once;
    int fired = 0;
    once.Action = [&] { ++fired; };
    // Mode 1 is a single shot and mode 2 repeats; a fired single shot stops and reports mode 0.
    once.SetMode(1);
    once.SetPeriod(200000);
    EXPECT_TRUE(once.IsRunning());
    once.Fire();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(once.IsRunning());
    EXPECT_EQ(once.Mode(), 0);

    platform::Timer repeating;
    int ticks = 0;
    repeating.Action = [&] { ++ticks; };
    repeating.SetMode(2);
    repeating.SetPeriod(200000);
    repeating.Fire();
    repeating.Fire();
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(repeating.IsRunning());
}

// The same on the real timeout path, without Fire(): a repeating timer elapses again by itself, a
// single shot stops after one.
TEST(Timer, ElapsesByItselfAsItsModeSays) {
    platform::Timer repeating;
    int ticks = 0;
    repeating.Action = [&] { ++ticks; };
    repeating.SetPeriod(5);
    repeating.SetMode(2);
    // qWaitFor runs the event loop until the condition holds or 5000 ms pass; two ticks show the
    // timer restarted itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000)) << ticks;
    EXPECT_EQ(repeating.Mode(), 2);
    EXPECT_TRUE(repeating.IsRunning());

    platform::Timer once;
    int fired = 0;
    once.Action = [&] { ++fired; };
    once.SetPeriod(5);
    once.SetMode(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 1; }, 5000));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(once.Mode(), 0);
    EXPECT_FALSE(once.IsRunning()) << "nothing more to come";
}
