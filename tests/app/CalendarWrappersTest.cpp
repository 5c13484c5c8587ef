/*
 * Checks the App wrappers around the holiday table, with the harness opened without windows:
 * holiday names are reset from gLanguage by InitFeiertageSprachbezogen while each record's Enabled
 * flag is kept, and FeiertagsNummer and FeiertagsName read that flag at every call. Dates come
 * back as day-of-year numbers or day.month doubles, and a short date is written in the form
 * gLanguage asks for. The last test writes a data file whose language differs from the language of
 * its names, then checks that start-up renames the holidays and that the quit writes the new names
 * back.
 */
#include "calendar/HolidayNames.h"
#include "support/AppHarness.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Only the App state is needed here, so the harness opens no main window.
testsupport::AppHarness::Options WithoutWindows() {
    testsupport::AppHarness::Options options;
    options.mainWindow = false;
    return options;
}

// Every record holds the name of its row in that language.
void ExpectNamesOf(const App& a, std::int32_t language) {
    // Compares as std::string, so a failure prints both names readably.
    for (std::int32_t i = 0; i < calendar::kHolidayCount; ++i) {
        EXPECT_EQ(a.gFeiertag[i]->Name.toStdString(), calendar::HolidayName(i, language))
            << "language " << language << ", holiday " << i;
    }
}

TEST(CalendarWrappers, HolidayNamesFollowTheLanguageAndKeepTheChoice) {
    testsupport::AppHarness harness(WithoutWindows());
    App& a = harness.open();
    ASSERT_EQ(a.gLanguage, 2);
    // A fresh harness starts in language 2, so the names are German.
    EXPECT_EQ(a.gFeiertag[27]->Name, QStringLiteral("Buß- und Bettag"));

    // Holiday 5 is disabled before the language changes, so the loop below can check that no
    // rename resets the choice.
    a.gFeiertag[5]->Enabled = false;
    a.gLanguage = 1;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.gFeiertag[8]->Name, QStringLiteral("Pâques"));
    EXPECT_EQ(a.gFeiertag[33]->Name, QStringLiteral("St. Étienne"));
    ExpectNamesOf(a, 1);
    a.gLanguage = 2;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.gFeiertag[8]->Name, QStringLiteral("Ostersonntag"));
    ExpectNamesOf(a, 2);
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(a.gFeiertag[i]->Enabled, i != 5) << i;
    }
    a.gLanguage = 3;
    a.InitFeiertageSprachbezogen();
    EXPECT_EQ(a.gFeiertag[14]->Name, QStringLiteral("Lunedì de Pentecoste"));
    // An Advent number carries its ordinal in the thousands, as the expected strings show: 4029 is
    // the fourth, 2029 the second, and plain 29 is just Advent.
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

    // On 1 May 2008 two holidays fall together; 12 wins while enabled, and disabling it makes the
    // same date give 10.
    EXPECT_EQ(a.FeiertagsNummer(1, 5, 2008), 12);
    EXPECT_EQ(a.FeiertagsName(a.FeiertagsNummer(1, 5, 2008)), QStringLiteral("Christi Himmelfahrt"));
    a.gFeiertag[12]->Enabled = false;
    EXPECT_EQ(a.FeiertagsNummer(1, 5, 2008), 10);
    EXPECT_EQ(a.FeiertagsName(a.FeiertagsNummer(1, 5, 2008)), QStringLiteral("1. Mai"));

    a.gFeiertag[32]->Enabled = false;
    // A disabled holiday still gets its number from the date, but its name is empty.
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

    // Numbers below zero, past the table's 35 rows, or with a thousands part of 5 all give an
    // empty name.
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
    // app() without open() leaves the records uncreated; the wrappers must treat every one as
    // disabled, and the rename must not touch them.
    App& a = harness.app();
    a.gNumberOfFeiertage = 35;
    EXPECT_EQ(a.FeiertagsNummer(1, 5, 2008), 10);
    EXPECT_EQ(a.FeiertagsName(10), QString());
    EXPECT_EQ(a.FeiertagsName(1029), QString());
    a.InitFeiertageSprachbezogen();

    // A table size out of range is clamped, never used as an index bound beyond the records.
    App& b = harness.open();
    // Table sizes of 1000 and -5 are both stored; the lookups must still answer as if the size
    // were inside the real table.
    b.gNumberOfFeiertage = 1000;
    EXPECT_EQ(b.FeiertagsName(35), QString());
    EXPECT_EQ(b.FeiertagsName(999), QString());
    b.gNumberOfFeiertage = -5;
    EXPECT_EQ(b.FeiertagsName(0), QString());
    EXPECT_EQ(b.FeiertagsNummer(1, 5, 2008), 10);
}

// Names found in the data file never survive start-up: they are set anew for the file's language and
// written back in it at quit, while the user's choice of holidays is kept.
TEST(CalendarWrappers, HolidayNamesOfTheDataFileGiveWayToItsLanguage) {
    testsupport::AppHarness harness(WithoutWindows());
    // Seven header lines come before the holiday rows; the seventh gives language 1, while every
    // name written below is in language 2.
    QByteArray bytes = "14\n7\n220\t100\n180\t120\n500\n190\t12\n1\t0\t// language / cal-autostart\n";
    for (std::int32_t i = 0; i < calendar::kHolidayCount; ++i) {
        bytes += (i == 25 ? "0\t" : "1\t") + QByteArray(calendar::HolidayName(i, 2).data()) + '\n';
    }
    {
        QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    App& a = harness.open();
    // Lets start-up finish its queued work before anything is read.
    QCoreApplication::processEvents(); // the loop turns before the user can change anything
    ASSERT_EQ(a.gLanguage, 1);
    EXPECT_EQ(a.gFeiertag[0]->Name, QStringLiteral("Jour de l'An"));
    ExpectNamesOf(a, 1);
    for (std::int32_t i = 0; i < calendar::kHolidayCount; ++i) {
        EXPECT_EQ(a.gFeiertag[i]->Enabled, i != 25) << i;
    }

    // A run that changes something writes the names of its language (one that changes nothing leaves the
    // file as it is).
    a.gVorwarnzeit = 15;
    harness.quit();
    QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 7 + calendar::kHolidayCount);
    // Row 7 of the file is holiday 0, so row 15 is holiday 8, the same Easter entry that is
    // checked in French above.
    EXPECT_EQ(lines[7], QByteArray("1\tJour de l'An"));
    EXPECT_EQ(lines[15], QByteArray("1\tPâques"));
    for (std::int32_t i = 0; i < calendar::kHolidayCount; ++i) {
        EXPECT_EQ(lines[7 + i].toStdString(),
                  (i == 25 ? "0\t" : "1\t") + std::string(calendar::HolidayName(i, 1)))
            << i;
    }
}

} // namespace
