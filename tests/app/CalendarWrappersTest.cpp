#include "support/AppHarness.h"

#include <gtest/gtest.h>

namespace {

testsupport::AppHarness::Options WithoutWindows() {
    testsupport::AppHarness::Options options;
    options.mainWindow = false;
    return options;
}

TEST(CalendarWrappers, HolidayNamesFollowTheLanguageAndKeepTheChoice) {
    testsupport::AppHarness harness(WithoutWindows());
    App& a = harness.open();
    ASSERT_EQ(a.gLanguage, 2);
    EXPECT_EQ(a.gFeiertag[27]->Name, QStringLiteral("Buß- und Bettag"));

    a.gFeiertag[5]->Enabled = false;
    a.gLanguage = 1;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.gFeiertag[8]->Name, QStringLiteral("Pâques"));
    EXPECT_EQ(a.gFeiertag[33]->Name, QStringLiteral("St. Étienne"));
    a.gLanguage = 2;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.gFeiertag[8]->Name, QStringLiteral("Ostersonntag"));
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(a.gFeiertag[i]->Enabled, i != 5) << i;
    }
    a.gLanguage = 3;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.gFeiertag[14]->Name, QStringLiteral("Lunedì de Pentecoste"));
    EXPECT_EQ(a.FeiertagsName(4029), QStringLiteral("4. Avent"));
    a.gLanguage = 0;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.FeiertagsName(2029), QStringLiteral("2nd Advent"));
    a.gLanguage = 6;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.FeiertagsName(2029), QStringLiteral("2. Adviento"));
}

TEST(CalendarWrappers, TheHolidayChoiceIsReadAtEveryCall) {
    testsupport::AppHarness harness(WithoutWindows());
    App& a = harness.open();

    EXPECT_EQ(a.FeiertagsNummer(1, 5, 2008), 12);
    EXPECT_EQ(a.FeiertagsName(a.FeiertagsNummer(1, 5, 2008)), QStringLiteral("Christi Himmelfahrt"));
    a.gFeiertag[12]->Enabled = false;
    EXPECT_EQ(a.FeiertagsNummer(1, 5, 2008), 10);
    EXPECT_EQ(a.FeiertagsName(a.FeiertagsNummer(1, 5, 2008)), QStringLiteral("1. Mai"));

    a.gFeiertag[32]->Enabled = false;
    EXPECT_EQ(a.FeiertagsNummer(25, 12, 2024), 32);
    EXPECT_EQ(a.FeiertagsName(32), QString());
    a.gFeiertag[32]->Enabled = true;
    EXPECT_EQ(a.FeiertagsName(32), QStringLiteral("1. Weihnachtstag"));

    EXPECT_EQ(a.FeiertagsNummer(6, 12, 2020), 2029);
    EXPECT_EQ(a.FeiertagsName(2029), QStringLiteral("2. Advent"));
    EXPECT_EQ(a.FeiertagsName(29), QStringLiteral("Advent"));
    a.gFeiertag[29]->Enabled = false;
    EXPECT_EQ(a.FeiertagsNummer(6, 12, 2020), 28);
    EXPECT_EQ(a.FeiertagsName(2029), QString());

    for (const std::int32_t number : {-1, -2, 35, 36, 5029}) {
        EXPECT_EQ(a.FeiertagsName(number), QString()) << number;
    }
}

TEST(CalendarWrappers, ArithmeticAndShortDates) {
    testsupport::AppHarness harness(WithoutWindows());
    App& a = harness.open();
    EXPECT_TRUE(a.Schaltjahr(2024));
    EXPECT_EQ(a.Monatslaenge(10, 1582), 21);
    EXPECT_EQ(a.DatumNummer(15, 10, 1582), 278);
    EXPECT_DOUBLE_EQ(a.NummerDatum(278, 1582), 15.10);
    EXPECT_DOUBLE_EQ(a.OsternGregorianisch(2025), 20.04);
    EXPECT_EQ(a.Wochentag(15, 10, 1582), 5);

    EXPECT_EQ(a.DatumKurz(5, 3, 2024), QStringLiteral("05.03.2024"));
    a.gLanguage = 0;
    EXPECT_EQ(a.DatumKurz(5, 3, 2024), QStringLiteral("Mar 5th, 2024"));
    a.gLanguage = 3;
    EXPECT_EQ(a.DatumKurz(22, 11, 2023), QStringLiteral("Nov 22nd, 2023"));
}

TEST(CalendarWrappers, MissingRecordsCountAsDisabled) {
    // Before Open has created the holiday records nothing may be read through them.
    testsupport::AppHarness harness(WithoutWindows());
    App& a = harness.app();
    a.gNumberOfFeiertage = 35;
    EXPECT_EQ(a.FeiertagsNummer(1, 5, 2008), 10);
    EXPECT_EQ(a.FeiertagsName(10), QString());
    EXPECT_EQ(a.FeiertagsName(1029), QString());
    a.InitFeiertageSprachbezogen();

    // A table size out of range is clamped, never used as an index bound beyond the records.
    App& b = harness.open();
    b.gNumberOfFeiertage = 1000;
    EXPECT_EQ(b.FeiertagsName(35), QString());
    EXPECT_EQ(b.FeiertagsName(999), QString());
    b.gNumberOfFeiertage = -5;
    EXPECT_EQ(b.FeiertagsName(0), QString());
    EXPECT_EQ(b.FeiertagsNummer(1, 5, 2008), 10);
}

} // namespace
