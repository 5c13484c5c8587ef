/*
 * Drives the main window's rebuild through UpdateWindowContents and reads the result back as text.
 * Each holiday row and each entry row becomes a string with " *" for bold, and entry rows add
 * their stamp's name and age cell. A table of cases sets the day, the look-back and preview spans,
 * the language and the entries, then compares the rows, the alert-sound count, both headings and
 * the title. Further tests cover disabled holidays, a look-back longer than a year, int32 extremes
 * from the data file and a missing alert sound.
 */
#include "ReminderFixture.h"

#include "app/Pictures.h"
#include "platform/Sound.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using reminderstest::Entry;
using reminderstest::ReminderFixture;

namespace {

// Turns each holiday row into one string: the first cell, plus " *" when that cell is bold.
QStringList HolidayRows(WindowMain* w) {
    QStringList rows;
    platform::Listbox* list = w->ListBox1(0);
    for (int r = 0; r < list->ListCount(); ++r) {
        rows << list->Cell(r, 0) + (list->CellBold(r, 0) ? QStringLiteral(" *") : QString());
    }
    return rows;
}

// "text *" for bold, then the stamp in brackets and the age cell.
QStringList EntryRows(WindowMain* w) {
    QStringList rows;
    platform::Listbox* list = w->ListBox1(1);
    for (int r = 0; r < list->ListCount(); ++r) {
        QString row = list->Cell(r, 0) + (list->CellBold(r, 0) ? QStringLiteral(" *") : QString());
        row += QStringLiteral(" [") + reminderstest::StampName(list->RowPicture(r)) + QStringLiteral("] ");
        row += list->Cell(r, 1);
        rows << row;
    }
    return rows;
}

// A case whose holidays list is exactly this one string skips the holiday comparison. The 400-day
// look-back case uses it, since its holiday list spans more than a year.
const QString kUnchecked = QStringLiteral("(not compared)");

// lookBack goes to gNachwarnzeit, preview to gVorwarnzeit and language to gLanguage. plays is the
// expected number of alert sounds from the rebuild, and in every case here it equals the number of
// bold entry rows.
struct RebuildCase {
    const char* what;
    QDate today;
    int lookBack;
    int preview;
    int language;
    std::vector<Entry> entries;
    QStringList holidays;
    QStringList entryRows;
    int plays;
    QString holidayHeading;
    QString entryHeading;
};

} // namespace

// Worked spans: on 20 January a look-back of 20 days reaches 31 December, so that day's holiday
// and birthday are listed, while on 21 January it stops at 1 January. Ages count to the listed
// occurrence, so Silvia, born 31.12.1990, shows 35 for 31.12.2025.
TEST(MainListRebuild, ListsThePeriodAroundToday) {
    const QString de0 = QStringLiteral("Feiertage:");
    const QString de1 = QStringLiteral("Geburtstage / Datrova:");
    // The leap-year cases fix this rule: in a common year a 29 February birthday is due on 1 March
    // together with 1 March birthdays, and appointments dated 29 February are listed but not due.
    // In a leap year each birthday keeps its own day.
    const std::vector<RebuildCase> cases = {
        {"5 January, 20/20: last year's December holidays first, none bold",
         QDate(2026, 1, 5),
         20,
         20,
         2,
         {},
         {"21.12.2025  4. Advent", "24.12.2025  Heiligabend", "25.12.2025  1. Weihnachtstag",
          "26.12.2025  2. Weihnachtstag", "31.12.2025  Sylvester", "01.01.2026  Neujahr",
          "06.01.2026  Hl. Drei Könige"},
         {},
         0,
         de0,
         de1},
        {"20 January, look-back 20 reaches 31 December",
         QDate(2026, 1, 20),
         20,
         0,
         2,
         {{31, 12, 1990, "Silvia", '*'}},
         {"31.12.2025  Sylvester", "01.01.2026  Neujahr", "06.01.2026  Hl. Drei Könige"},
         {"31.12.1990  Silvia [] 35"},
         0,
         de0,
         de1},
        {"21 January, look-back 20 stops at 1 January",
         QDate(2026, 1, 21),
         20,
         0,
         2,
         {{31, 12, 1990, "Silvia", '*'}},
         {"01.01.2026  Neujahr", "06.01.2026  Hl. Drei Könige"},
         {},
         0,
         de0,
         de1},
        {"20 December, preview 20 ends on 31 December; today's Advent Sunday is bold",
         QDate(2026, 12, 20),
         0,
         20,
         2,
         {{2, 1, 1980, "Januar", '*'}, {28, 12, 1980, "Dezember", '*'}},
         {"20.12.2026  4. Advent *", "24.12.2026  Heiligabend", "25.12.2026  1. Weihnachtstag",
          "26.12.2026  2. Weihnachtstag", "31.12.2026  Sylvester"},
         {"28.12.1980  Dezember [] 46"},
         0,
         de0,
         de1},
        {"a birthday of 30 December 1961 seen on 10 January 2026",
         QDate(2026, 1, 10),
         20,
         0,
         2,
         {{30, 12, 1961, "Otto", '*'}},
         {"21.12.2025  4. Advent", "24.12.2025  Heiligabend", "25.12.2025  1. Weihnachtstag",
          "26.12.2025  2. Weihnachtstag", "31.12.2025  Sylvester", "01.01.2026  Neujahr",
          "06.01.2026  Hl. Drei Könige"},
         {"30.12.1961  Otto [] 64"},
         0,
         de0,
         de1},
        {"appointments of last year's part and of later this year; a future birthday",
         QDate(2026, 1, 5),
         20,
         0,
         2,
         {{28, 12, 2025, "Arzt alt", 'm'},
          {28, 12, 2026, "Arzt neu", 'm'},
          {3, 1, 2025, "Zahnarzt alt", 'z'},
          {2, 1, 2026, "Zahnarzt", 'z'},
          {1, 1, 2027, "Zukunft", '*'},
          {2, 1, 2026, "Baby", '*'}},
         {"21.12.2025  4. Advent", "24.12.2025  Heiligabend", "25.12.2025  1. Weihnachtstag",
          "26.12.2025  2. Weihnachtstag", "31.12.2025  Sylvester", "01.01.2026  Neujahr"},
         {"28.12.2025  Arzt alt [] ", "02.01.2026  Zahnarzt [blue tooth] ", "02.01.2026  Baby [] 0"},
         0,
         de0,
         de1},
        {"two entries today: both bold, two plays; another year's appointment today is not listed",
         QDate(2026, 3, 15),
         0,
         0,
         2,
         {{15, 3, 2001, "Anna", '*'},
          {15, 3, 2026, "Zahnarzt", 'z'},
          {15, 3, 2025, "Alt", 'm'},
          {15, 3, 2026, "Treffen", 'm'}},
         {},
         {"15.03.2001  Anna * [composite] 25", "15.03.2026  Zahnarzt * [red tooth] ",
          "15.03.2026  Treffen * [arrow] "},
         3,
         de0,
         de1},
        {"look-back 400 on 1 January: the birthday twice, two plays",
         QDate(2026, 1, 1),
         400,
         0,
         2,
         {{1, 1, 1990, "Neujahrskind", '*'}},
         {kUnchecked},
         {"01.01.1990  Neujahrskind * [star] 35", "01.01.1990  Neujahrskind * [star] 36"},
         2,
         de0,
         de1},
        {"1 March of a common year: 1 March and 29 February birthdays are today's",
         QDate(2026, 3, 1),
         0,
         0,
         2,
         {{1, 3, 1960, "März", '*'}, {29, 2, 1960, "Schalttag", '*'}},
         {},
         {"01.03.1960  März * [star] 66", "29.02.1960  Schalttag * [star] 66"},
         2,
         de0,
         de1},
        {"1 March of a common year: appointments dated 29 February are listed, not today's",
         QDate(2026, 3, 1),
         0,
         0,
         2,
         {{29, 2, 2026, "Termin", 'm'}, {29, 2, 2026, "Zahnarzt", 'z'}},
         {},
         {"29.02.2026  Termin [] ", "29.02.2026  Zahnarzt [blue tooth] "},
         0,
         de0,
         de1},
        {"2 March of a common year: a 1 March birthday of a leap year is not shifted here",
         QDate(2026, 3, 2),
         0,
         0,
         2,
         {{1, 3, 1960, "März", '*'}, {29, 2, 1960, "Schalttag", '*'}},
         {},
         {},
         0,
         de0,
         de1},
        {"29 February of a leap year: only the 29 February birthday",
         QDate(2028, 2, 29),
         0,
         0,
         2,
         {{1, 3, 1961, "März", '*'}, {29, 2, 1960, "Schalttag", '*'}},
         {"29.02.2028  Fastnacht *"},
         {"29.02.1960  Schalttag * [star] 68"},
         1,
         de0,
         de1},
        {"1 March of a leap year: only the 1 March birthday",
         QDate(2028, 3, 1),
         0,
         0,
         2,
         {{1, 3, 1961, "März", '*'}, {29, 2, 1960, "Schalttag", '*'}},
         {"01.03.2028  Aschermittwoch *"},
         {"01.03.1961  März * [star] 67"},
         1,
         de0,
         de1},
        {"1 March of a leap year, look-back 1: the 29 February birthday is listed, not today's",
         QDate(2028, 3, 1),
         1,
         0,
         2,
         {{29, 2, 1960, "Schalttag", '*'}},
         {"29.02.2028  Fastnacht", "01.03.2028  Aschermittwoch *"},
         {"29.02.1960  Schalttag [] 68"},
         0,
         de0,
         de1},
        {"31 December of a common year: a birthday of 31 December of a leap year",
         QDate(2026, 12, 31),
         0,
         0,
         2,
         {{31, 12, 1960, "Silvester", '*'}},
         {"31.12.2026  Sylvester *"},
         {"31.12.1960  Silvester * [star] 66"},
         1,
         de0,
         de1},
        {"Italian: English headings, Italian holiday names",
         QDate(2026, 1, 6),
         0,
         0,
         3,
         {},
         {"06.01.2026  Epifania *"},
         {},
         0,
         QStringLiteral("Holydays:"),
         QStringLiteral("Birthdays / Dates:")},
        {"Spanish headings",
         QDate(2026, 1, 6),
         0,
         0,
         6,
         {},
         {"06.01.2026  Reyes Magos *"},
         {},
         0,
         QStringLiteral("Días festivos:"),
         QStringLiteral("Cumpleaños / Términos")},
        {"French headings",
         QDate(2026, 1, 6),
         0,
         0,
         1,
         {},
         {"06.01.2026  Les Rois Mages *"},
         {},
         0,
         QStringLiteral("Jours de fête:"),
         QStringLiteral("Anniversaires / Dates:")},
        {"names are decoded; bytes that are no UTF-8 show one character per byte",
         QDate(2026, 5, 5),
         0,
         0,
         0,
         {{5, 5, 2000, "J\xc3\xbcrgen", '*'}, {5, 5, 2001, "\xe9t\xe9", '*'}},
         {},
         {"05.05.2000  Jürgen * [star] 26", "05.05.2001  été * [composite] 25"},
         2,
         QStringLiteral("Holydays:"),
         QStringLiteral("Birthdays / Dates:")},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReminderFixture f(c.today);
        App& a = f.app();
        // The spans and language are set after the fixture opened the window, so the explicit
        // rebuild below is the one that applies them.
        a.gNachwarnzeit = c.lookBack;
        a.gVorwarnzeit = c.preview;
        a.gLanguage = c.language;
        // Refreshes the holiday names for the case's language before the rebuild; the Italian,
        // Spanish and French cases expect holiday names in those languages.
        a.InitFeiertageSprachbezogen();
        f.setEntries(c.entries);
        // Counting starts here, so any plays made while the fixture opened the window do not count
        // toward c.plays.
        platform::Sound::ResetPlayCount();
        WindowMain* w = f.window();
        ASSERT_NE(w, nullptr);
        w->UpdateWindowContents();
        if (c.holidays != QStringList{kUnchecked}) {
            EXPECT_EQ(HolidayRows(w), c.holidays);
        }
        EXPECT_EQ(EntryRows(w), c.entryRows);
        EXPECT_EQ(platform::Sound::PlayCount(), c.plays);
        EXPECT_EQ(w->ListBox1(0)->Heading(0), c.holidayHeading);
        EXPECT_EQ(w->ListBox1(1)->Heading(0), c.entryHeading);
        // The title is today's date in the dd.MM.yyyy pattern the fixture sets.
        EXPECT_EQ(w->Title(), platform::Date().ShortDate());
    }
}

TEST(MainListRebuild, DisabledHolidaysAndLongLookBack) {
    ReminderFixture f(QDate(2026, 1, 6));
    App& a = f.app();
    a.gNachwarnzeit = 5000; // further back than last year
    a.gVorwarnzeit = 0;
    f.window()->UpdateWindowContents();
    QStringList rows = HolidayRows(f.window());
    ASSERT_FALSE(rows.isEmpty());
    // However long the look-back, the list begins at 1 January of last year.
    EXPECT_EQ(rows.first(), QStringLiteral("01.01.2025  Neujahr"));
    EXPECT_EQ(rows.last(), QStringLiteral("06.01.2026  Hl. Drei Könige *"));
    // Last year's holiday on today's day and month belongs to the look-back part: not bold.
    EXPECT_TRUE(rows.contains(QStringLiteral("06.01.2025  Hl. Drei Könige")));
    // Of the two Three Kings days, only this year's is bold.
    EXPECT_EQ(rows.filter(QStringLiteral(" *")).size(), 1);

    a.gFeiertag[1]->Enabled = false; // Three Kings
    f.window()->UpdateWindowContents();
    rows = HolidayRows(f.window());
    // A disabled holiday leaves the list entirely, so New Year becomes the last row.
    EXPECT_EQ(rows.last(), QStringLiteral("01.01.2026  Neujahr"));
}

TEST(MainListRebuild, HugeValuesFromTheDataFileNeitherHangNorOverflow) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    ReminderFixture f(QDate(2026, 6, 10));
    App& a = f.app();
    // Both spans are set to the largest int32; the expectations below show the period limited to
    // last year and this year.
    a.gNachwarnzeit = kMax;
    a.gVorwarnzeit = kMax;
    // Entries hold int32 extremes: a minimal year, a maximal day and month, and a minimal day on
    // an appointment. The expected rows show that "Negativ" is not listed at all.
    f.setEntries({{10, 6, kMin, "Uralt", '*'},
                  {kMax, kMax, 2000, "Unsinn", '*'},
                  {kMin, 6, 2026, "Negativ", 'm'},
                  {10, 6, 1990, "Normal", '*'}});
    f.window()->UpdateWindowContents();
    // The period covers last year and this year: each birthday comes twice; the age that does not
    // fit saturates; an entry whose day number is beyond any year shows where the period reaches it.
    EXPECT_EQ(EntryRows(f.window()),
              (QStringList{"10.06.-2147483648  Uralt * [star] 2147483647", "10.06.1990  Normal * [star] 35",
                           "10.06.-2147483648  Uralt * [star] 2147483647",
                           "2147483647.2147483647.2000  Unsinn [] 26", "10.06.1990  Normal * [star] 36"}));
    // The whole of last year and this year, nothing beyond.
    const QStringList holidays = HolidayRows(f.window());
    EXPECT_EQ(holidays.first(), QStringLiteral("01.01.2025  Neujahr"));
    EXPECT_EQ(holidays.last(), QStringLiteral("31.12.2026  Sylvester"));

    // Negative spans at the int32 minimum leave the holiday list empty, and the rebuild still
    // returns.
    a.gNachwarnzeit = kMin;
    a.gVorwarnzeit = kMin;
    f.window()->UpdateWindowContents();
    EXPECT_TRUE(HolidayRows(f.window()).isEmpty());
}

// An empty temporary folder serves as the resources folder, so neither the alert sound nor the
// stamp pictures can be found there. Release first drops the pictures loaded earlier.
TEST(MainListRebuild, MissingAlertSoundSkipsThePlayAndFinishesTheRebuild) {
    QTemporaryDir empty;
    PictureStore::Release();
    PictureStore::SetResourcesFolder(empty.path());
    {
        ReminderFixture f(QDate(2026, 3, 15));
        App& a = f.app();
        a.gLanguage = 0;
        a.gMainWindowWidth = 520;
        f.setEntries({{15, 3, 2000, "Heute", '*'}, {16, 3, 2000, "Morgen", '*'}});
        f.window()->UpdateWindowContents();
        // Without a sound file, nothing plays, yet the rebuild finishes: rows, heading and the
        // width of 520 are as usual. Stamps show as [], as StampName gives for a null picture.
        EXPECT_EQ(platform::Sound::PlayCount(), 0);
        EXPECT_EQ(EntryRows(f.window()),
                  (QStringList{"15.03.2000  Heute * [] 26", "16.03.2000  Morgen [] 26"}));
        EXPECT_EQ(f.window()->ListBox1(1)->Heading(0), QStringLiteral("Birthdays / Dates:"));
        EXPECT_EQ(f.window()->Width(), 520);
    }
    // Undoes both resource settings so that later tests load pictures from the usual place.
    PictureStore::SetResourcesFolder(QString());
    PictureStore::Release();
}
