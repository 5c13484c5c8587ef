/*
 * Startup is checked on an AppHarness: its constructor makes the application and the main window,
 * app() reaches the application before its Open, and open() runs the Open that reads the data
 * file, makes the records and shows the windows. The system version answer is set through
 * platform::System before the harness is made, so that Open sees it. The calendar tests watch Show
 * events to learn the order in which the application, the calendar and the main window open. The
 * special character constants are checked against their code points, directly and through the
 * German menu texts.
 */
#include "support/AppHarness.h"

#include "app/Sonderzeichen.h"
#include "reminders/DayChangeCheckTimer.h"
#include "reminders/WindowMain.h"
#include "yearview/WindowCalendar.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>

using testsupport::AppHarness;

// With no data file in the harness config, every value here is the built-in default, and no
// calendar is made because autostart is off.
TEST(Startup, DefaultsWithoutDataFile) {
    AppHarness harness;
    App& a = harness.open();
    EXPECT_EQ(a.gVorwarnzeit, 20);
    EXPECT_EQ(a.gNachwarnzeit, 20);
    EXPECT_EQ(a.gPrefsFileName, "DatrovaPrefsDataFile");
    EXPECT_EQ(a.gCreator, "_QK_");
    EXPECT_EQ(a.gNumberOfEntries, 0);
    EXPECT_EQ(a.gNumberOfMaxEntries, 400);
    EXPECT_EQ(a.gMainWindowX, 200);
    EXPECT_EQ(a.gMainWindowY, 160);
    EXPECT_EQ(a.gMainWindowWidth, 500);
    EXPECT_EQ(a.gMainWindowHeight, 190);
    EXPECT_EQ(a.gNumberOfFeiertage, 35);
    EXPECT_EQ(a.gLanguage, 2);
    EXPECT_EQ(a.gVersion, QCoreApplication::applicationVersion());
    EXPECT_FALSE(a.gVersion.isEmpty());
    EXPECT_EQ(a.gCalWindowX, 100);
    EXPECT_EQ(a.gCalWindowY, 120);
    EXPECT_FALSE(a.gCalAutostart);
    EXPECT_EQ(a.gCalXOffset, 20);
    EXPECT_EQ(a.gCalYOffset, 20);
    EXPECT_EQ(a.gCalXspaceBetween, 30);
    EXPECT_EQ(a.gCalYspaceBetween, 20);
    EXPECT_EQ(a.gCalDayWidth, 16);
    EXPECT_EQ(a.gCalDayHeight, 16);
    EXPECT_EQ(a.gCalMonthsPerLine, 4);
    EXPECT_EQ(a.gCalWeeksPerMonth, 7);
    EXPECT_EQ(a.gMainWindowFontSize, 12);
    EXPECT_TRUE(a.gTerminWindowTransferText.isEmpty());
    EXPECT_EQ(a.gListBackColorFocussed[0], QColor(0xE8, 0xE8, 0xE8));
    EXPECT_EQ(a.gListBackColorFocussed[1], QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(a.gListBackColorBehind[0], QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(a.gListBackColorBehind[1], QColor(0xFF, 0xFF, 0xFF));
    // Linux answers as a system with a dock tile: today is remembered and the timer runs.
    EXPECT_EQ(a.gStartingDayOnLaunch, 15);
    EXPECT_EQ(a.gStartingMonthOnLaunch, 3);
    EXPECT_EQ(a.gStartingYearOnLaunch, 2024);
    ASSERT_NE(a.gTimer, nullptr);
    EXPECT_EQ(a.gTimer->Period(), 200000);
    EXPECT_EQ(WindowCalendar::existing(), nullptr);
}

TEST(Startup, RecordsAreMadeOnceWithFixedBounds) {
    AppHarness harness;
    App& a = harness.open();
    // The bound is inclusive: gDaten holds 401 records, one more than gNumberOfMaxEntries, and
    // each starts empty with no flags set.
    for (int i = 0; i <= 400; ++i) {
        ASSERT_NE(a.gDaten[i], nullptr) << i;
        EXPECT_EQ(a.gDaten[i]->Tag, 0);
        EXPECT_TRUE(a.gDaten[i]->Name.isEmpty());
        EXPECT_FALSE(a.gDaten[i]->JaehrlichWiederkehrend || a.gDaten[i]->ZahnarztTermin ||
                     a.gDaten[i]->ArztTermin);
    }
    for (int i = 0; i < 35; ++i) {
        ASSERT_NE(a.gFeiertag[i], nullptr) << i;
        EXPECT_TRUE(a.gFeiertag[i]->Enabled) << i;
    }
    // Exactly 35 holidays are made, matching gNumberOfFeiertage; the slot after them stays null.
    EXPECT_EQ(a.gFeiertag[35], nullptr);
}

TEST(Startup, BeforeOpenTheArraysHoldNoRecords) {
    AppHarness harness;
    // app() skips Open, so nothing has filled the arrays yet.
    App& a = harness.app();
    EXPECT_EQ(a.gDaten[0], nullptr);
    EXPECT_EQ(a.gFeiertag[0], nullptr);
    EXPECT_EQ(a.gNumberOfEntries, 0);
}

// code is what the platform reports, with nullopt for no answer; dockTile says whether startup
// remembers today and starts the day-change timer.
struct VersionCase {
    std::optional<std::int32_t> code;
    double number;
    const char* text;
    bool dockTile;
};

class VersionQuery : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionQuery, NumberTextAndWhatStartUpSwitchesOn) {
    const VersionCase& c = GetParam();
    // Set before the harness is made, so the Open inside open() reads this answer.
    platform::System::SetVersionAnswer(c.code);
    AppHarness harness;
    App& a = harness.open();
    EXPECT_DOUBLE_EQ(a.GetMacOSVersionNumber(), c.number);
    EXPECT_EQ(a.DetectMacOS(), QString::fromLatin1(c.text));
    if (c.dockTile) {
        EXPECT_EQ(a.gStartingDayOnLaunch, 15);
        EXPECT_NE(a.gTimer, nullptr);
    } else {
        EXPECT_EQ(a.gStartingDayOnLaunch, -1);
        EXPECT_EQ(a.gStartingMonthOnLaunch, 0);
        EXPECT_EQ(a.gStartingYearOnLaunch, 0);
        EXPECT_EQ(a.gTimer, nullptr);
    }
}

// In this table every case whose number is below 10.0, including the missing answer at -1.0,
// expects no dock tile, and every case from 10.0 up expects one.
INSTANTIATE_TEST_SUITE_P(Codes, VersionQuery,
                         ::testing::Values(VersionCase{0x1040, 10.4, "MacOS 10.4.0", true},
                                           VersionCase{0x1039, 10.39, "MacOS 10.3.9", true},
                                           VersionCase{0x1020, 10.2, "MacOS 10.2.0", true},
                                           VersionCase{0x1015, 10.15, "MacOS 10.1.5", true},
                                           VersionCase{0x1000, 10.0, "MacOS 10.0.0", true},
                                           VersionCase{0x0922, 9.22, "MacOS  9.2.2", false},
                                           VersionCase{std::nullopt, -1.0, "no MacOS", false},
                                           VersionCase{0x5, 5.0, "MacOS  5..", false}));

// The answer is changed after the harness is made, and each GetMacOSVersionNumber call here sees
// the latest one. 0x1020 gives exactly 10.2, so the caller's 10.2 test fails, while 0x1015 gives
// 10.15, which is below 10.2 but not below 10.0.
TEST(Startup, VersionThresholdsCompareAsTheCallersDo) {
    AppHarness harness;
    App& a = harness.app();
    platform::System::SetVersionAnswer(0x1020);
    EXPECT_FALSE(10.2 > a.GetMacOSVersionNumber()); // reaches 10.2: toolbar
    platform::System::SetVersionAnswer(0x1015);
    EXPECT_TRUE(10.2 > a.GetMacOSVersionNumber());
    EXPECT_FALSE(10.0 > a.GetMacOSVersionNumber());
}

TEST(Startup, MainWindowOpensAfterTheApplicationAndShowsItself) {
    AppHarness harness;
    // The main window already exists once the harness is made, but only the application's Open
    // opens it and makes it visible.
    WindowMain* main = WindowMain::existing();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->IsOpened());
    EXPECT_FALSE(main->Visible());
    harness.open();
    EXPECT_TRUE(main->IsOpened());
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(WindowMain::instance(), main);
}

namespace {

// Notes, when the year calendar is first shown, whether its Open and the main window's Open had run.
class CalendarShowWatcher : public QObject {
public:
    bool shown = false;
    bool calendarOpened = false;
    bool mainOpened = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first Show of a calendar is recorded, so a later show cannot overwrite what was
        // seen at the first one.
        if (event->type() == QEvent::Show && !shown) {
            if (auto* calendar = qobject_cast<WindowCalendar*>(watched)) {
                shown = true;
                calendarOpened = calendar->IsOpened();
                const WindowMain* main = WindowMain::existing();
                mainOpened = main != nullptr && main->IsOpened();
            }
        }
        // The event is passed on unchanged, so the watcher does not alter startup.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A data file with calendar autostart on and French as its language: the file is read before the
// language texts are set, and the calendar comes up, on every system version, made and laid out by
// its accessor before it is shown, all within the application's Open, before the main window opens.
TEST(Startup, DataFileWithCalendarAutostartShowsTheYearCalendar) {
    // One system with a dock tile, one below 10.0 and one with no answer; the calendar must come
    // up on each.
    const std::optional<std::int32_t> versions[] = {0x1040, 0x0922, std::nullopt};
    for (const std::optional<std::int32_t>& version : versions) {
        SCOPED_TRACE(version ? *version : -1);
        platform::System::SetVersionAnswer(version);
        AppHarness harness;
        QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The second value on the third and fourth lines is the calendar's place (130, 140), and
        // the last line sets language 1 and autostart 1.
        file.write("14\n7\n220\t130\n180\t140\n500\n190\t12\n1\t1\t// language / cal-autostart\n");
        file.close();
        ASSERT_EQ(WindowCalendar::existing(), nullptr);

        CalendarShowWatcher watcher;
        // Installed on the application object, the filter sees the Show events of every window
        // made during open(), and it is removed before the checks that follow.
        QCoreApplication::instance()->installEventFilter(&watcher);
        App& a = harness.open();
        QCoreApplication::instance()->removeEventFilter(&watcher);

        // A French holiday name shows that the language was taken from the file before the holiday
        // texts were set.
        EXPECT_EQ(a.gFeiertag[0]->Name, QStringLiteral("Jour de l'An"));
        EXPECT_EQ(MenuItems::FileMenu()->Text(), QStringLiteral("Ficher"));
        WindowCalendar* calendar = WindowCalendar::existing();
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->Visible());
        EXPECT_TRUE(calendar->IsOpened());
        EXPECT_EQ(calendar->ActualJahr, 2024);
        EXPECT_EQ(calendar->Left(), 130);
        EXPECT_EQ(calendar->Top(), 140);
        ASSERT_TRUE(watcher.shown);
        EXPECT_TRUE(watcher.calendarOpened);
        // The calendar was shown while the main window was still unopened, yet the main window is
        // open by the time open() returns.
        EXPECT_FALSE(watcher.mainOpened);
        EXPECT_TRUE(WindowMain::existing()->IsOpened());
    }
}

TEST(SpecialCharacters, EachConstantIsOneCharacterOfTheTable) {
    // The constants are filled here, so the table below can only be read after this call.
    Sonderzeichen::InitSonderzeichen();
    using namespace Sonderzeichen;
    const struct {
        const QString* text;
        char16_t code;
    } table[] = {
        {&cCR, 0x0D},        {&cGAe, 0xC4},    {&ckae, 0xE4},    {&cGOe, 0xD6},         {&ckoe, 0xF6},
        {&cGUe, 0xDC},       {&ckue, 0xFC},    {&csz, 0xDF},     {&cCheckMark, 0x221A}, {&cRegistered, 0xAE},
        {&cCopyright, 0xA9}, {&cDegree, 0xB0}, {&cEuro, 0x20AC}, {&ckac, 0xE2},         {&ckec, 0xEA},
        {&ckic, 0xEE},       {&ckoc, 0xF4},    {&ckuc, 0xFB},    {&ckag, 0xE0},         {&ckeg, 0xE8},
        {&ckig, 0xEC},       {&cGEa, 0xC9},    {&ckaa, 0xE1},    {&ckea, 0xE9},         {&ckia, 0xED},
        {&ckoa, 0xF3},       {&cked, 0xEB},    {&cknt, 0xF1},    {&ckccedille, 0xE7}};
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.code));
        // Asserting the size first keeps at(0) from reading an empty string.
        ASSERT_EQ(row.text->size(), 1);
        EXPECT_EQ(row.text->at(0).unicode(), row.code);
    }
    EXPECT_EQ(QStringLiteral("Schlie") + csz + QStringLiteral("en"), QString::fromUtf8("Schließen"));
    EXPECT_EQ(cGUe + QStringLiteral("ber Datrovix..."), QString::fromUtf8("Über Datrovix..."));
}

// Without a data file the default language gives German menus, whose texts are joined with csz and
// cGUe as in the previous test.
TEST(SpecialCharacters, GermanMenusReadTheJoinedTexts) {
    AppHarness harness;
    harness.open();
    EXPECT_EQ(MenuItems::FileClose()->Text(), QString::fromUtf8("Schließen"));
    EXPECT_EQ(MenuItems::AboutAbout()->Text(), QString::fromUtf8("Über Datrovix..."));
}
