#include "app/App.h"

#include "app/DataFileContent.h"
#include "app/DataFileImprint.h"
#include "app/DataFileMessages.h"
#include "app/DataFileWriter.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "reminders/WindowMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// The preferences data file: seven setting lines, the holiday lines, then one line per entry, fields
// separated by one TAB. The meaning of a line is its position.

namespace {

constexpr char kTab = '\t';
const char* const kLanguageComment = "// language / cal-autostart";

void appendNumber(QByteArray& out, std::int32_t value) {
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

// A TAB or a line end inside a field would split the line or the record.
void appendOneLine(QByteArray& out, QByteArrayView text) {
    const qsizetype at = out.size();
    out.append(text);
    std::replace_if(
        out.begin() + at, out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
}

QString filePath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void report(const QString& message) {
    std::fprintf(stderr, "datrovix: %s\n", message.toLocal8Bit().constData());
}

} // namespace

QString App::gmGetPreferencesFolder() const {
    return platform::PreferencesFolder();
}

QString App::PreferencesFilePath() const {
    const QString folder = gmGetPreferencesFolder();
    return folder.isEmpty() ? QString() : filePath(folder, QString::fromLatin1(kPrefsFileName));
}

QString App::BoolToStr(bool value) const {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString App::DataWort(const QString& text, std::int32_t n, const QString& separator) const {
    if (n < 1 || separator.isEmpty()) {
        return QString();
    }
    return platform::NthField(text, separator, n);
}

void App::ReadPreferencesFile() {
    prefsFileUnreadable_ = false;
    readImprint_ = DataFileImprint();
    startNotice_ = StartNotice::None;
    entriesBeyond_.clear();
    entriesInFile_ = 0;
    const QString folder = gmGetPreferencesFolder();
    if (folder.isEmpty() || gPrefsFileName.isEmpty()) {
        return;
    }
    const QString path = filePath(folder, gPrefsFileName);
    // Opened without waiting (a FIFO would wait for a writer) and then examined: what was opened is what
    // is read. Only "no such file" means there is none; any other failure to reach the file is a file
    // that cannot be read, and is left alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT) {
            unreadable(path, DataFileMessages::Reason(gLanguage, error));
        }
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        unreadable(path, DataFileMessages::NotAFile(gLanguage));
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    QFile file;
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        ::close(fd);
        unreadable(path, DataFileMessages::Reason(gLanguage, error));
        return;
    }
    // The file as it was read is the one the quit may replace.
    readImprint_ = ReadPreferencesFrom(file, path);
}

void App::ReadPreferencesBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadPreferencesFrom(buffer, QStringLiteral("the data"));
}

DataFileImprint App::ReadPreferencesFrom(QIODevice& device, const QString& name) {
    DataFileContent content;
    try {
        // A read stops at the first failing read of the device, which leaves its errno.
        errno = 0;
        if (!content.Read(device, std::min<int>(gNumberOfFeiertage, kHolidaySlots),
                          std::min<int>(gNumberOfMaxEntries, kEntrySlots))) {
            const int error = errno;
            unreadable(name, error != 0 ? DataFileMessages::Reason(gLanguage, error) : device.errorString());
            return {};
        }
    } catch (const std::bad_alloc&) {
        unreadable(name, DataFileMessages::Reason(gLanguage, ENOMEM));
        return {};
    }
    applyPreferences(content);
    return content.Imprint;
}

// A file read only in part is never applied, nor replaced at quit by one of defaults.
void App::unreadable(const QString& name, const QString& why) {
    prefsFileUnreadable_ = true;
    startNotice_ = StartNotice::Unreadable;
    unreadableWhy_ = why;
    report(QStringLiteral("cannot read %1 (%2); starting with the defaults, the file is left as it is")
               .arg(name, why));
}

void App::applyPreferences(DataFileContent& c) {
    const auto set = [](auto& target, const auto& value) {
        if (value) {
            target = *value;
        }
    };
    set(gVorwarnzeit, c.Vorwarnzeit);
    set(gNachwarnzeit, c.Nachwarnzeit);
    set(gMainWindowX, c.MainWindowX);
    set(gCalWindowX, c.CalWindowX);
    set(gMainWindowY, c.MainWindowY);
    set(gCalWindowY, c.CalWindowY);
    set(gMainWindowWidth, c.MainWindowWidth);
    set(gMainWindowHeight, c.MainWindowHeight);
    set(gMainWindowFontSize, c.MainWindowFontSize);
    set(gLanguage, c.Language);
    set(gCalAutostart, c.CalAutostart);
    for (std::size_t i = 0; i < c.Holidays.size(); ++i) {
        if (DatasetFeiertag* holiday = gFeiertag[i].get()) {
            holiday->Enabled = c.Holidays[i].Enabled;
            if (c.Holidays[i].Name) {
                holiday->Name = std::move(*c.Holidays[i].Name);
            }
        }
    }
    gNumberOfEntries = 0;
    for (DatasetGeburtstag& entry : c.Entries) {
        if (DatasetGeburtstag* record = gDaten[gNumberOfEntries].get()) {
            *record = std::move(entry);
            ++gNumberOfEntries;
        }
    }
    entriesBeyond_ = std::move(c.EntriesBeyond);
    entriesInFile_ = gNumberOfEntries + c.EntriesBeyondCount;
    if (c.EntriesBeyondCount > 0) {
        startNotice_ = StartNotice::TooManyEntries;
    }
}

void App::WritePreferencesFile() {
    if (saveDeclined_) {
        return;
    }
    QString path;
    QString why;
    DataFileMessages::Kept kept = DataFileMessages::Kept::Nothing;
    if (!savePreferences(path, why, kept)) {
        SetExitCode(1);
    }
}

void App::noteStartData() {
    if (!startData_ && dataComplete_) {
        startData_ = savedData();
    }
}

bool App::savePreferences(QString& path, QString& why, DataFileMessages::Kept& kept) {
    // Whatever stops the save, running out of memory included, is a save that failed: the user is asked,
    // or the program ends with 1, never as if the file had been written.
    kept = DataFileMessages::Kept::Nothing;
    try {
        if (trySavePreferences(path, why, kept)) {
            return true;
        }
    } catch (const std::bad_alloc&) {
        why = DataFileMessages::Reason(gLanguage, ENOMEM);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = QStringLiteral("unexpected failure");
    }
    const char* keptText = kept == DataFileMessages::Kept::Previous   ? "; the previous file is kept"
                           : kept == DataFileMessages::Kept::ThereNow ? "; the file that is there is kept"
                                                                      : "";
    report(QStringLiteral("cannot write %1 (%2)%3").arg(path, why, QString::fromLatin1(keptText)));
    return false;
}

namespace {

// Why the data path cannot be looked at, naming what is in the way where a name on the way is no
// folder; otherwise the system's reason, since the message names the file already.
QString unexaminable(std::int32_t language, const QString& path, int error) {
    if (error == ENOTDIR) {
        const QStringList names = QDir::cleanPath(platform::LinkEnd(path)).split(u'/', Qt::SkipEmptyParts);
        QString on;
        for (qsizetype i = 0; i + 1 < names.size(); ++i) {
            on += u'/' + names[i];
            struct stat info {};
            if (::stat(QFile::encodeName(on).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
                return DataFileMessages::NotAFolder(language, on);
            }
        }
    }
    return DataFileMessages::Reason(language, error);
}

// The writer's reason in the language, where the system gave an error number.
QString reasonOf(std::int32_t language, const DataFileWriter& writer) {
    return writer.ErrorNumber() != 0 ? DataFileMessages::Reason(language, writer.ErrorNumber())
                                     : writer.ErrorString();
}

} // namespace

bool App::trySavePreferences(QString& path, QString& why, DataFileMessages::Kept& kept) {
    const QString folder = gmGetPreferencesFolder();
    if (folder.isEmpty() || gPrefsFileName.isEmpty()) {
        return true;
    }
    path = filePath(folder, gPrefsFileName);
    // The user was told at the start that this file is left alone; stderr says it once, though an
    // interactive quit saves twice.
    if (prefsFileUnreadable_) {
        if (!unreadableKeptSaid_) {
            unreadableKeptSaid_ = true;
            report(QStringLiteral("%1 could not be read at start-up; it is not replaced").arg(path));
        }
        return true;
    }
    if (!dataComplete_) {
        report(QStringLiteral("the start-up did not finish; %1 is not replaced").arg(path));
        return true;
    }
    noteStartData(); // a quit before the first turn of the loop
    platform::FolderFailure failure;
    if (!platform::MakePrivateFolder(folder, &failure)) {
        why = failure.error == 0
                  ? DataFileMessages::NotAFolder(gLanguage, failure.folder)
                  : DataFileMessages::FolderNotWritable(gLanguage, failure.folder,
                                                        DataFileMessages::Reason(gLanguage, failure.error));
        return false;
    }
    // The lines beyond the entries go out as they were read, not copied once more.
    const QByteArray head = preferencesHead();
    // Only a regular file is replaced, and only while it holds what the start read or this run wrote:
    // a file another program changed or put there (an editor, a sync tool, a backup put back) may hold
    // data this run never saw. A path that cannot be looked at is never written over.
    const DataFileFound found = ExamineDataFile(path, head, entriesBeyond_, {readImprint_, writtenImprint_});
    switch (found.kind) {
    case DataFileFound::Kind::Unexaminable:
        why = unexaminable(gLanguage, path, found.error);
        return false;
    case DataFileFound::Kind::NotAFile:
        why = DataFileMessages::NotAFile(gLanguage);
        return false;
    case DataFileFound::Kind::File:
        // Most quits change nothing: a file that holds these bytes already is left alone, which spares
        // the disk a write and the quit its wait for the disk.
        if (found.holds == DataFileFound::Holds::These) {
            return true;
        }
        if (found.holds == DataFileFound::Holds::Other) {
            kept = DataFileMessages::Kept::ThereNow;
            // Where the run changed nothing the file keeps, nothing of it is lost by leaving the other
            // program's file alone.
            if (startData_ && headOf(*startData_) == head) {
                return true;
            }
            why = readImprint_.IsSet() || writtenImprint_.IsSet() ? DataFileMessages::Changed(gLanguage)
                                                                  : DataFileMessages::Appeared(gLanguage);
            return false;
        }
        kept = DataFileMessages::Kept::Previous;
        break;
    case DataFileFound::Kind::Missing:
        break;
    }
    // The old file is replaced only once every line is written.
    std::unique_ptr<DataFileWriter> writer = DataFileWriter::Make(path);
    if (!writer->Open(found.kind == DataFileFound::Kind::File)) {
        why = writer->UnwritableFolder().isEmpty()
                  ? reasonOf(gLanguage, *writer)
                  : DataFileMessages::FolderNotWritable(
                        gLanguage, writer->UnwritableFolder(),
                        DataFileMessages::Reason(gLanguage, writer->FolderError()));
        return false;
    }
    if (!writer->Write(head) || !writer->Write(entriesBeyond_) || !writer->Commit()) {
        why = reasonOf(gLanguage, *writer);
        return false;
    }
    // From now on the file is the program's own: a later save of this quit, or Try Again, replaces it.
    writtenImprint_ = DataFileImprint::Of(head);
    return true;
}

bool App::Event_CancelClose() {
    HandBackWindowData();
    for (;;) {
        QString path;
        QString why;
        DataFileMessages::Kept kept = DataFileMessages::Kept::Nothing;
        if (savePreferences(path, why, kept)) {
            return false;
        }
        const platform::MessageDialog question = DataFileMessages::SaveFailed(gLanguage, path, why, kept);
        switch (question.ShowModalWithin(FrontWindow())) {
        case platform::MessageDialog::Answer::Action:
            continue; // try again
        case platform::MessageDialog::Answer::AlternateAction:
            saveDeclined_ = true;
            SetExitCode(1);
            return false;
        case platform::MessageDialog::Answer::Cancel:
            return true;
        case platform::MessageDialog::Answer::Unanswered:
            return false; // the quit goes on without anyone to ask: its save tries once more
        }
    }
}

void App::showStartNotice() {
    if (IsQuitting() || HasQuit() || startNotice_ == StartNotice::None) {
        return;
    }
    const QString path = PreferencesFilePath();
    platform::MessageDialog notice;
    switch (startNotice_) {
    case StartNotice::Unreadable:
        notice = DataFileMessages::Unreadable(gLanguage, path, unreadableWhy_);
        break;
    case StartNotice::TooManyEntries:
        notice = DataFileMessages::TooManyEntries(gLanguage, path, entriesInFile_, gNumberOfEntries);
        break;
    case StartNotice::None:
        return;
    }
    startNoticeWindow_ = notice.ShowWithin(WindowMain::existing());
}

QByteArray App::PreferencesBytes() const {
    return preferencesHead() + entriesBeyond_;
}

App::SavedData App::savedData() const {
    SavedData d;
    d.Vorwarnzeit = gVorwarnzeit;
    d.Nachwarnzeit = gNachwarnzeit;
    d.MainWindowX = gMainWindowX;
    d.CalWindowX = gCalWindowX;
    d.MainWindowY = gMainWindowY;
    d.CalWindowY = gCalWindowY;
    d.MainWindowWidth = gMainWindowWidth;
    d.MainWindowHeight = gMainWindowHeight;
    d.MainWindowFontSize = gMainWindowFontSize;
    d.Language = gLanguage;
    d.CalAutostart = gCalAutostart;
    d.Holidays.reserve(static_cast<std::size_t>(std::clamp(gNumberOfFeiertage, 0, kHolidaySlots)));
    d.Entries.reserve(static_cast<std::size_t>(std::clamp(gNumberOfEntries, 0, kEntrySlots)));
    for (int i = 0; i < gNumberOfFeiertage && i < kHolidaySlots; ++i) {
        if (const DatasetFeiertag* holiday = gFeiertag[i].get()) {
            d.Holidays.push_back(*holiday);
        }
    }
    for (int i = 0; i < gNumberOfEntries && i < gNumberOfMaxEntries && i < kEntrySlots; ++i) {
        if (const DatasetGeburtstag* entry = gDaten[i].get()) {
            d.Entries.push_back(*entry);
        }
    }
    return d;
}

QByteArray App::preferencesHead() const {
    return headOf(savedData());
}

QByteArray App::headOf(const SavedData& d) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(64 + 32 * (d.Holidays.size() + d.Entries.size())));
    const auto line = [&bytes](std::int32_t a) {
        appendNumber(bytes, a);
        bytes += '\n';
    };
    const auto pair = [&bytes, &line](std::int32_t a, std::int32_t b) {
        appendNumber(bytes, a);
        bytes += kTab;
        line(b);
    };
    line(d.Vorwarnzeit);
    line(d.Nachwarnzeit);
    pair(d.MainWindowX, d.CalWindowX);
    pair(d.MainWindowY, d.CalWindowY);
    line(d.MainWindowWidth);
    pair(d.MainWindowHeight, d.MainWindowFontSize);
    appendNumber(bytes, d.Language);
    bytes += kTab;
    bytes += d.CalAutostart ? '1' : '0';
    bytes += kTab;
    bytes += kLanguageComment;
    bytes += '\n';
    for (const DatasetFeiertag& holiday : d.Holidays) {
        bytes += holiday.Enabled ? '1' : '0';
        bytes += kTab;
        appendOneLine(bytes, holiday.Name.toUtf8());
        bytes += '\n';
    }
    for (const DatasetGeburtstag& r : d.Entries) {
        const char* marker = r.JaehrlichWiederkehrend ? "*"
                             : r.ZahnarztTermin       ? "z"
                             : r.ArztTermin           ? "m"
                                                      : "";
        appendNumber(bytes, r.Tag);
        bytes += kTab;
        appendNumber(bytes, r.Monat);
        bytes += kTab;
        appendNumber(bytes, r.Jahr);
        bytes += kTab;
        appendOneLine(bytes, r.Name);
        bytes += kTab;
        bytes += marker;
        bytes += '\n';
    }
    return bytes;
}
