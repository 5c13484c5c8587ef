/*
 * Starts and stops the application. Event_Open sets every default first, then creates the entry
 * and holiday records, then reads the preferences file over those defaults. After that it writes
 * the language-dependent texts, starts a day-change timer when the system version reads 10 or
 * more, and may show the calendar window. It then queues the start-data snapshot and any start
 * notice for the running loop. Event_Close writes the preferences back. Two helpers turn the
 * Gestalt "sysv" code into a number or a label.
 */
#include "app/App.h"

#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"
#include "platform/Date.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "reminders/DayChangeCheckTimer.h"
#include "reminders/WindowMain.h"
#include "yearview/WindowCalendar.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace FileTypes {

// Owned here: InitFileTypes creates it and Release frees it.
std::unique_ptr<FileType> pText;

void InitFileTypes() {
    pText = std::make_unique<FileType>();
    pText->Name = QStringLiteral("text");
    pText->Extensions = QString();
    pText->MacType = QStringLiteral("TEXT");
    pText->MacCreator = QStringLiteral("R*ch");
}

void Release() {
    pText.reset();
}

} // namespace FileTypes

App* app() {
    // qobject_cast yields null when the current application is not an App.
    return qobject_cast<App*>(platform::Application::current());
}

App::App() {
    // The arrays exist from creation; their records are made by Event_Open.
    gListBackColorFocussed = {QColor(), QColor()};
    gListBackColorBehind = {QColor(), QColor()};
}

App::~App() {
    delete startNoticeWindow_.data(); // a notice shown with no main window to go with
}

void App::InstallMenuBar() {
    SetMenuBar(MenuBar1::instance());
}

void App::ApplicationAddMenuHandlers() {
    // Each lambda captures this, so the handlers are only valid while this App lives.
    AddMenuHandler(QStringLiteral("AblageDatenbank"), [this] { return AblageDatenbank_Action(); });
    AddMenuHandler(QStringLiteral("AboutAbout"), [this] { return AboutAbout_Action(); });
    AddMenuHandler(QStringLiteral("AblagePrefs"), [this] { return AblagePrefs_Action(); });
    AddMenuHandler(QStringLiteral("FileCalendar"), [this] { return FileCalendar_Action(); });
    AddMenuHandler(QStringLiteral("FileDatrova"), [this] { return FileDatrova_Action(); });
}

void App::MakeDefaultView() {
    WindowMain::instance();
}

void App::Event_Open() {
    // Stays false until the file is read and the holiday names are set, and trySavePreferences
    // refuses to replace the file while it is false.
    dataComplete_ = false;
    const platform::Date today; // step 1
    openDay_ = today.Day;
    openMonth_ = today.Month;
    openYear_ = today.Year;

    // The defaults come before ReadPreferencesFile, so any value the file does not give keeps its
    // default.
    gVersion = ShortVersion();
    gPrefsFileName = QString::fromLatin1(kPrefsFileName);
    gCreator = QStringLiteral("_QK_");
    gLanguage = 2;
    gVorwarnzeit = 20;
    gNachwarnzeit = 20;
    gNumberOfEntries = 0;
    gNumberOfMaxEntries = 400;
    gNumberOfFeiertage = 35;
    gTerminWindowTransferText.clear();

    Sonderzeichen::InitSonderzeichen();

    // The bound is inclusive: with 400 this creates 401 records (indices 0 to 400), unless
    // kEntrySlots is smaller.
    for (int i = 0; i <= gNumberOfMaxEntries && i < kEntrySlots; ++i) {
        gDaten[i] = std::make_unique<DatasetGeburtstag>();
    }
    // With 35 this creates records 0 to 34, since applyPreferences only fills records that already
    // exist.
    for (int i = 0; i <= gNumberOfFeiertage - 1 && i < kHolidaySlots; ++i) {
        gFeiertag[i] = std::make_unique<DatasetFeiertag>();
    }

    gMainWindowWidth = 500;
    gMainWindowHeight = 190;
    gMainWindowX = 200;
    gMainWindowY = 160;
    gMainWindowFontSize = 12;
    gCalWindowX = 100;
    gCalWindowY = 120;
    gCalAutostart = false;

    gCalXOffset = 20;
    gCalYOffset = 20;
    gCalXspaceBetween = 30;
    gCalYspaceBetween = 20;
    gCalDayWidth = 16;
    gCalDayHeight = 16;
    gCalMonthsPerLine = 4;
    gCalWeeksPerMonth = 7;

    gListBackColorFocussed[0] = QColor(0xE8, 0xE8, 0xE8);
    gListBackColorFocussed[1] = QColor(0xFF, 0xFF, 0xFF);
    gListBackColorBehind[0] = QColor(0xEA, 0xEA, 0xEA);
    gListBackColorBehind[1] = QColor(0xFF, 0xFF, 0xFF);

    ReadPreferencesFile();
    // Runs after the read, so the names use the gLanguage the file may have set.
    InitFeiertageSprachbezogen();
    dataComplete_ = true;
    InitMenubarSprachbezogen();
    InitQtTextsSprachbezogen();

    const double version = GetMacOSVersionNumber();
    // GetMacOSVersionNumber returns -1.0 when Gestalt fails; 10.0 > -1.0 holds, so a failure takes
    // the else branch.
    if (!(10.0 > version)) {
        UpdateDockItem();
        // The launch date is recorded so that a later day change can be detected against it.
        gStartingDayOnLaunch = today.Day;
        gStartingMonthOnLaunch = today.Month;
        gStartingYearOnLaunch = today.Year;
        gTimer = new DayChangeCheckTimer(this);
        if (gTimer != nullptr) {
            gTimer->SetMode(2); // repeating: a program left running overnight notices the new day
            gTimer->SetPeriod(200000);
        }
    } else {
        gStartingDayOnLaunch = -1;
    }

    if (gCalAutostart) {
        if (WindowCalendar* calendar = WindowCalendar::instance()) {
            calendar->SetVisible(true);
        }
        if (WindowCalendar* calendar = WindowCalendar::instance()) {
            calendar->Show();
        }
    }
    // Right after the start: the windows that open with the program have put their places in.
    QTimer::singleShot(0, this, [this] { noteStartData(); });
    // What the file could not give is said once the loop runs: over the main window, which opens
    // after this, and without holding up the start.
    if (startNotice_ != StartNotice::None) {
        QTimer::singleShot(0, this, [this] { showStartNotice(); });
    }
}

void App::Event_Close() {
    // WritePreferencesFile does nothing once the user has declined the save.
    WritePreferencesFile();
}

void App::Event_EnableMenuItems() {
    // Each menu-enable event also checks whether the day has changed.
    CheckForDayToUpdateDockItemAndWindowMain();
}

double App::GetMacOSVersionNumber() const {
    std::int32_t code = 0;
    if (!platform::System::Gestalt(QStringLiteral("sysv"), code)) {
        return -1.0;
    }
    // For example, code 0x1049 gives "1049", which reads as 10 + 4×0.1 + 9×0.01 = 10.49; a code of
    // three hex digits gets a leading space to make four.
    QString h = QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
    if (h.size() < 4) {
        h.prepend(u' ');
    }
    // Each place reads as a decimal number; a hexadecimal letter reads as 0.
    double v = platform::Val(h.left(2)) + platform::Val(h.mid(2, 1)) * 0.1;
    v = v + platform::Val(h.mid(3, 1)) * 0.01;
    return v;
}

QString App::DetectMacOS() const {
    std::int32_t code = 0;
    if (!platform::System::Gestalt(QStringLiteral("sysv"), code)) {
        return QStringLiteral("no MacOS");
    }
    QString h = QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
    if (h.size() < 4) {
        h.prepend(u' ');
    }
    // The same code 0x1049 gives "MacOS 10.4.9".
    return QStringLiteral("MacOS ") + h.left(2) + u'.' + h.mid(2, 1) + u'.' + h.mid(3, 1);
}

void App::Wait150Milliseconds() const {
    // Loops until Ticks has advanced by 10, handling pending events for up to 5 ms on each pass so
    // the program is not frozen while it waits.
    const std::int64_t start = platform::System::Ticks();
    while (platform::System::Ticks() - start < 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
