#pragma once

#include "app/DataFileImprint.h"
#include "app/DataFileMessages.h"
#include "app/Records.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DayChangeCheckTimer;
struct DataFileContent;
struct DataFileFound;
class DataFileWriter;
class QIODevice;
class QMessageBox;

namespace platform {
class MenuBar;
}

// The one application object: every setting and all shared data, and the program's own methods.
class App : public platform::Application {
    Q_OBJECT
public:
    static constexpr int kEntrySlots = 401;  // indices 0 to 400; at most 400 used
    static constexpr int kHolidaySlots = 36; // indices 0 to 35; 35 used

    static constexpr const char* kPrefsFileName = "DatrovaPrefsDataFile";

    App();
    ~App() override;

    // Settings and data, in declaration order.
    std::int32_t gVorwarnzeit = 0;
    std::int32_t gNachwarnzeit = 0;
    QString gPrefsFileName;
    QString gCreator;
    std::int32_t gNumberOfEntries = 0;
    std::int32_t gNumberOfMaxEntries = 0;
    std::array<std::unique_ptr<DatasetGeburtstag>, kEntrySlots> gDaten;
    std::int32_t gMainWindowX = 0;
    std::int32_t gMainWindowY = 0;
    std::int32_t gMainWindowWidth = 0;
    std::int32_t gMainWindowHeight = 0;
    std::array<std::unique_ptr<DatasetFeiertag>, kHolidaySlots> gFeiertag;
    std::int32_t gNumberOfFeiertage = 0;
    std::int32_t gLanguage = 0;
    QString gVersion;
    std::int32_t gCalWindowX = 0;
    std::int32_t gCalWindowY = 0;
    bool gCalAutostart = false;
    std::int32_t gCalXOffset = 0;
    std::int32_t gCalYOffset = 0;
    std::int32_t gCalXspaceBetween = 0;
    std::int32_t gCalYspaceBetween = 0;
    std::int32_t gCalDayWidth = 0;
    std::int32_t gCalDayHeight = 0;
    std::int32_t gCalMonthsPerLine = 0;
    std::int32_t gCalWeeksPerMonth = 0;
    std::int32_t gMainWindowFontSize = 0;
    QString gTerminWindowTransferText;
    std::int32_t gStartingDayOnLaunch = 0;
    DayChangeCheckTimer* gTimer = nullptr;
    std::int32_t gStartingMonthOnLaunch = 0;
    std::int32_t gStartingYearOnLaunch = 0;
    std::array<QColor, 2> gListBackColorFocussed;
    std::array<QColor, 2> gListBackColorBehind;

    // Events.
    void Event_Close() override;
    void Event_Open() override;
    void Event_EnableMenuItems() override;
    void Event_ComeForward() override;
    // A quit the user asked for saves first; a save that fails asks whether to try again, quit without
    // saving or stay.
    bool Event_CancelClose() override;

    // Menu commands.
    bool AblageDatenbank_Action();
    bool AboutAbout_Action();
    bool AblagePrefs_Action();
    bool FileCalendar_Action();
    bool FileDatrova_Action();

    // Calendar and holidays.
    bool Schaltjahr(std::int32_t year) const;
    std::int32_t Monatslaenge(std::int32_t month, std::int32_t year) const;
    double OsternGregorianisch(std::int32_t year) const;
    std::int32_t DatumNummer(std::int32_t day, std::int32_t month, std::int32_t year) const;
    double NummerDatum(std::int32_t dayNumber, std::int32_t year) const;
    std::int32_t FeiertagsNummer(std::int32_t day, std::int32_t month, std::int32_t year) const;
    std::int32_t Wochentag(std::int32_t day, std::int32_t month, std::int32_t year) const;

    // Data file.
    void ReadPreferencesFile();
    void WritePreferencesFile();
    // Where the data file lies (it need not exist); empty without a preferences folder.
    QString PreferencesFilePath() const;
    // The file's content without the file: the reader's part after the file is read, and the bytes the
    // writer puts in the file.
    void ReadPreferencesBytes(const QByteArray& bytes);
    // The reader's part once the file is open; `name` names it in messages. The imprint of what was
    // read, none when it could not be read.
    DataFileImprint ReadPreferencesFrom(QIODevice& device, const QString& name);
    // Everything the writer puts in the file, the entry lines beyond those the program holds included.
    QByteArray PreferencesBytes() const;
    QString DataWort(const QString& text, std::int32_t field, const QString& separator) const;

    // Language-dependent texts.
    void InitFeiertageSprachbezogen();
    QString FeiertagsName(std::int32_t holiday) const;
    void InitMenubarSprachbezogen();
    // The texts Qt draws itself (context menus, a message box's details button) in the same language.
    void InitQtTextsSprachbezogen();

    // The windows whose places the data file keeps. Once shown, a window takes the place the screen, the
    // scale and the window manager give it; placed, it has handed that place back. Where the run had not
    // changed the window's place before it was shown, the place it took is no change of the run either.
    enum class PlacedWindow { Main, Calendar };
    void WindowShown(PlacedWindow window);
    void WindowPlaced(PlacedWindow window);

    // Dock tile.
    void UpdateDockItem();
    void DisplayDayInDockItem(const QColor& colour);

    // System version.
    QString DetectMacOS() const;
    double GetMacOSVersionNumber() const;

    QString BoolToStr(bool value) const;
    QString DatumKurz(std::int32_t day, std::int32_t month, std::int32_t year) const;
    void Wait150Milliseconds() const;
    void CheckForDayToUpdateDockItemAndWindowMain();
    QString gmGetPreferencesFolder() const;

    // Number recognition for the entries list.
    bool gmIsHexCoded(const QString& text) const;
    bool gmIsHexNumerical(const QString& text) const;
    bool gmIsNumerical(const QString& text) const;
    std::int32_t HexToInt(const QString& text) const;

    // Start-up steps after the object exists: the menu bar, the menu bindings, the default window.
    void InstallMenuBar();
    void ApplicationAddMenuHandlers();
    void MakeDefaultView();
    // Releases the pictures and the sound; runs before the QApplication goes.
    void ReleaseResources();

    // The quit routine closes the preferences window first and the main window last.
    // (Window::QuitOrder gives the order.)

private:
    void unreadable(const QString& name, const QString& why);
    void applyPreferences(DataFileContent& content);
    // What a save that failed met: the data path, the reason in the interface language, what stays at
    // the path, the folder the reason names, if any, and where another program's file that the save
    // moved lies now, if it could not stay at the path.
    struct SaveFailure {
        QString path;
        QString why;
        DataFileMessages::Kept kept = DataFileMessages::Kept::Nothing;
        QString folder;
        QString aside;
    };
    // Puts the run's data in the file unless it holds them already or must not be replaced; false, with
    // `failure` filled in, when a write that was needed failed.
    bool savePreferences(SaveFailure& failure);
    bool trySavePreferences(SaveFailure& failure);
    bool preferencesFolderReady(const QString& folder, SaveFailure& failure) const;
    // What the look found decides: true or false where that is the save's outcome, none where the file
    // is to be written.
    std::optional<bool> verdictOn(const DataFileFound& found, const QString& real,
                                  SaveFailure& failure) const;
    bool writePreferences(const QString& real, const QByteArray& head, const DataFileFound& found,
                          SaveFailure& failure);
    // After a save that failed: what lies at the path and beside it, as the writer left them.
    void noteWhatIsLeft(const DataFileWriter& writer, const QByteArray& head, SaveFailure& failure);
    // The run's own file is at the path, but its folder is not flushed: the save is done once it is.
    bool flushFolderOfOwnFile(const QString& real, SaveFailure& failure);
    // Notes what the quit would write right after the start: a run that leaves it so changed nothing.
    void noteStartData();
    bool changedNothing() const;
    // The message about the data file that the start-up found, shown once the main window is up.
    void showStartNotice();

    // What the data file keeps of a run, as the writer takes it.
    // Exactly what the data file keeps of a run, so that two runs that give the same of it write the
    // same bytes and a field the file gains cannot be left out of the comparison.
    struct SavedData {
        struct Holiday {
            bool Enabled = true;
            QString Name;
            friend bool operator==(const Holiday&, const Holiday&) = default;
        };
        struct Entry {
            std::int32_t Tag = 0;
            std::int32_t Monat = 0;
            std::int32_t Jahr = 0;
            QByteArray Name;
            char Marker = '\0'; // as the file writes it: '*', 'z', 'm' or none
            friend bool operator==(const Entry&, const Entry&) = default;
        };
        std::int32_t Vorwarnzeit = 0;
        std::int32_t Nachwarnzeit = 0;
        std::int32_t MainWindowX = 0;
        std::int32_t CalWindowX = 0;
        std::int32_t MainWindowY = 0;
        std::int32_t CalWindowY = 0;
        std::int32_t MainWindowWidth = 0;
        std::int32_t MainWindowHeight = 0;
        std::int32_t MainWindowFontSize = 0;
        std::int32_t Language = 0;
        bool CalAutostart = false;
        std::vector<Holiday> Holidays;
        std::vector<Entry> Entries;
        friend bool operator==(const SavedData&, const SavedData&) = default;
    };
    SavedData savedData() const;
    // The bytes the file holds up to its last entry line (or whole, when nothing lies beyond).
    static QByteArray headOf(const SavedData& data);
    QByteArray preferencesHead() const;

    // Where a window stands as the file keeps it; the calendar keeps no size (0 by 0).
    struct WindowPlace {
        std::int32_t Left = 0;
        std::int32_t Top = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
    };
    static WindowPlace placeIn(const SavedData& data, PlacedWindow window);
    WindowPlace placeNow(PlacedWindow window) const;
    // Per window: shown, not yet placed, and its place unchanged by the run when it was shown.
    std::array<bool, 2> placeSettling_{};

    // What the start-up found to tell the user about the data file.
    enum class StartNotice { None, Unreadable, TooManyEntries };
    StartNotice startNotice_ = StartNotice::None;
    QString unreadableWhy_;
    QPointer<QMessageBox> startNoticeWindow_;
    // The entry lines the file holds beyond those the program takes, as they were read: no part of the
    // run, written back after the entries so that none is lost. And the file's count of entry lines.
    QByteArray entriesBeyond_;
    qint64 entriesInFile_ = 0;
    // The user chose to quit without saving: the file stays as it was.
    bool saveDeclined_ = false;

    // A data file that exists but could not be read is never replaced by one of defaults.
    bool prefsFileUnreadable_ = false;
    bool unreadableKeptSaid_ = false;
    // The file as the start read it and as this run last wrote it: only a file that holds one of them is
    // replaced. And what the quit would have written right after the start, kept as the data (a copy of
    // the records shares their names), put into bytes only where another program changed the file.
    DataFileImprint readImprint_;
    DataFileImprint writtenImprint_;
    // The run's file was put at the path, but the disk did not confirm its folder: a later save of the
    // same data flushes the folder instead of counting as done.
    bool folderUnflushed_ = false;
    std::optional<SavedData> startData_;
    // Set once Open has put every record and name in place: only then is there a whole file to write.
    bool dataComplete_ = false;
    // The date Event_Open took as today.
    std::int32_t openDay_ = 0;
    std::int32_t openMonth_ = 0;
    std::int32_t openYear_ = 0;
};

// The global accessor: the registered application object; never creates one.
App* app();

// The file type the program registers (name "text", Mac type "TEXT"); kept, unused.
namespace FileTypes {
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};
extern std::unique_ptr<FileType> pText;
void InitFileTypes();
void Release();
} // namespace FileTypes
