#include "app/App.h"

#include "app/DataFileContent.h"
#include "app/DataFileLook.h"
#include "app/DataFileMessages.h"
#include "app/DataFileWriter.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "reminders/WindowMain.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <new>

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

// Where each file is after a save that failed, as stderr says it.
QString keptOnStderr(DataFileMessages::Kept kept, const QString& aside) {
    using Kept = DataFileMessages::Kept;
    QString said = kept == Kept::Previous         ? QStringLiteral("; the previous file is kept")
                   : kept == Kept::ThereNow       ? QStringLiteral("; the file that is there is kept")
                   : kept == Kept::New            ? QStringLiteral("; the new file is at the path")
                   : kept == Kept::NewUnconfirmed ? QStringLiteral(
                                                        "; the new file is at the path, but the disk has not "
                                                        "confirmed it")
                                                  : QString();
    if (!aside.isEmpty()) {
        said += QStringLiteral("; the file another program saved there is kept as %1").arg(aside);
    }
    return said;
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
    // Only "no such file" means there is none; anything else that keeps the file from being read is a
    // file that cannot be read, and is left alone.
    QFile file;
    const DataFileFound found = OpenDataFile(path, file, {});
    switch (found.kind) {
    case DataFileFound::Kind::Missing:
        return;
    case DataFileFound::Kind::NotAFile:
        unreadable(path, DataFileMessages::NotAFile(gLanguage));
        return;
    case DataFileFound::Kind::Unexaminable:
        unreadable(path, DataFileMessages::Reason(gLanguage, found.error));
        return;
    case DataFileFound::Kind::File:
        break;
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
    SaveFailure failure;
    if (!savePreferences(failure)) {
        SetExitCode(1);
    }
}

void App::noteStartData() {
    if (!startData_ && dataComplete_) {
        startData_ = savedData();
    }
}

bool App::savePreferences(SaveFailure& failure) {
    // Whatever stops the save, running out of memory included, is a save that failed: the user is asked,
    // or the program ends with 1, never as if the file had been written.
    failure = SaveFailure();
    try {
        if (trySavePreferences(failure)) {
            return true;
        }
    } catch (const std::bad_alloc&) {
        failure.why = DataFileMessages::Reason(gLanguage, ENOMEM);
    } catch (const std::exception& e) {
        failure.why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure.why = QStringLiteral("unexpected failure");
    }
    report(QStringLiteral("cannot write %1 (%2)%3").arg(failure.path, failure.why, keptOnStderr(failure.kept, failure.aside)));
    return false;
}

namespace {

// Why the data path cannot be looked at, naming what is in the way (`inTheWay`, where a name on the way
// is no folder or a folder may not be searched); otherwise the system's reason, since the message names
// the file already.
QString unexaminable(std::int32_t language, const QString& inTheWay, int error) {
    const QString reason = DataFileMessages::Reason(language, error);
    if (inTheWay.isEmpty()) {
        return reason;
    }
    return error == ENOTDIR ? DataFileMessages::NotAFolder(language, inTheWay)
                            : DataFileMessages::FolderNotSearchable(language, inTheWay, reason);
}

// The writer's reason in the language, where the system gave an error number.
QString reasonOf(std::int32_t language, const DataFileWriter& writer) {
    return writer.ErrorNumber() != 0 ? DataFileMessages::Reason(language, writer.ErrorNumber())
                                     : writer.ErrorString();
}

} // namespace

bool App::changedNothing() const {
    // Compared as data, not as bytes: a second head as large as the file could cost the memory the
    // save needs.
    return startData_ && *startData_ == savedData();
}

bool App::trySavePreferences(SaveFailure& failure) {
    const QString folder = gmGetPreferencesFolder();
    if (folder.isEmpty() || gPrefsFileName.isEmpty()) {
        return true;
    }
    failure.path = filePath(folder, gPrefsFileName);
    if (!dataComplete_) {
        report(QStringLiteral("the start-up did not finish; %1 is not replaced").arg(failure.path));
        return true;
    }
    noteStartData(); // a quit before the first turn of the loop
    // Whatever lies at the path, a run that changed nothing loses nothing by leaving it alone. The
    // user was told at the start that a file it could not read is left alone; stderr says it once,
    // though an interactive quit saves twice.
    if (prefsFileUnreadable_ && changedNothing()) {
        if (!unreadableKeptSaid_) {
            unreadableKeptSaid_ = true;
            report(QStringLiteral("%1 could not be read at start-up; it is not replaced").arg(failure.path));
        }
        return true;
    }
    if (!preferencesFolderReady(folder, failure)) {
        return false;
    }
    // Where the system leads, links and ".." followed: what is looked at is what is written, and a link
    // stays a link.
    const QString real = platform::LinkEnd(failure.path);
    // The lines beyond the entries go out as they were read, not copied once more.
    const QByteArray head = preferencesHead();
    const DataFileFound found = ExamineDataFile(real, head, entriesBeyond_, {readImprint_, writtenImprint_});
    if (folderUnflushed_ && found.kind == DataFileFound::Kind::File &&
        found.holds == DataFileFound::Holds::These) {
        return flushFolderOfOwnFile(real, failure);
    }
    if (const std::optional<bool> verdict = verdictOn(found, real, failure)) {
        return *verdict;
    }
    return writePreferences(real, head, found, failure);
}

bool App::preferencesFolderReady(const QString& folder, SaveFailure& failure) const {
    platform::FolderFailure made;
    if (platform::MakePrivateFolder(folder, &made)) {
        return true;
    }
    failure.folder = made.folder;
    failure.why = made.error == 0
                      ? DataFileMessages::NotAFolder(gLanguage, made.folder)
                      : DataFileMessages::FolderNotWritable(gLanguage, made.folder,
                                                            DataFileMessages::Reason(gLanguage, made.error));
    return false;
}

// Only a regular file is replaced, and only while it holds what the start read or this run wrote: a file
// another program changed or put there (an editor, a sync tool, a backup put back) may hold data this run
// never saw. A path that cannot be looked at is never written over. Where nothing is written, a run that
// changed nothing has lost nothing.
std::optional<bool> App::verdictOn(const DataFileFound& found, const QString& real,
                                   SaveFailure& failure) const {
    if (found.kind != DataFileFound::Kind::Missing && prefsFileUnreadable_) {
        // The start read nothing: whatever is there now is not the program's to replace.
        failure.kept = found.kind == DataFileFound::Kind::File ? DataFileMessages::Kept::ThereNow
                                                               : DataFileMessages::Kept::Nothing;
        failure.why = DataFileMessages::UnreadableAtStart(gLanguage);
        return false;
    }
    switch (found.kind) {
    case DataFileFound::Kind::Unexaminable:
        failure.folder = platform::FolderInTheWay(real, found.error);
        failure.why = unexaminable(gLanguage, failure.folder, found.error);
        return changedNothing();
    case DataFileFound::Kind::NotAFile:
        failure.why = DataFileMessages::NotAFile(gLanguage);
        return changedNothing();
    case DataFileFound::Kind::File:
        // Most quits change nothing: a file that holds these bytes already is left alone, which spares
        // the disk a write and the quit its wait for the disk; so is the file the start read, in whatever
        // form it holds the data, where the run changed nothing (its own form comes with a change).
        if (found.holds == DataFileFound::Holds::These ||
            (found.holds == DataFileFound::Holds::Known && !writtenImprint_.IsSet() && changedNothing())) {
            return true;
        }
        if (found.holds == DataFileFound::Holds::Other) {
            failure.kept = DataFileMessages::Kept::ThereNow;
            failure.why = readImprint_.IsSet() || writtenImprint_.IsSet()
                              ? DataFileMessages::Changed(gLanguage)
                              : DataFileMessages::Appeared(gLanguage);
            return changedNothing();
        }
        return std::nullopt;
    case DataFileFound::Kind::Missing:
        return std::nullopt;
    }
    return false;
}

bool App::writePreferences(const QString& real, const QByteArray& head, const DataFileFound& found,
                           SaveFailure& failure) {
    // The old file is replaced only once every line is written.
    std::unique_ptr<DataFileWriter> writer = DataFileWriter::Make(real);
    // Writing a large file takes a while: another program may change the path meanwhile, and the writer
    // replaces only what the look found, its bytes read once more as they come out of the exchange.
    const auto holdsWhatWasSeen = [this, &head](const QString& name) {
        const DataFileFound now =
            ExamineDataFile(name, head, entriesBeyond_, {readImprint_, writtenImprint_});
        return now.kind == DataFileFound::Kind::File && now.holds != DataFileFound::Holds::Other;
    };
    bool written = false;
    try {
        written = writer->Open(found) && writer->Write(head) && writer->Write(entriesBeyond_) &&
                  writer->Commit(holdsWhatWasSeen);
    } catch (...) {
        noteWhatIsLeft(*writer, head, failure);
        throw;
    }
    if (written) {
        // From now on the file is the program's own: a later save of this quit, or Try Again, replaces it.
        writtenImprint_ = DataFileImprint::Of(head);
        prefsFileUnreadable_ = false;
        folderUnflushed_ = false;
        return true;
    }
    noteWhatIsLeft(*writer, head, failure);
    if (writer->Overtaken()) {
        failure.why = found.kind == DataFileFound::Kind::Missing ? DataFileMessages::Appeared(gLanguage)
                                                                 : DataFileMessages::Changed(gLanguage);
        return changedNothing();
    }
    failure.folder = writer->UnwritableFolder();
    failure.why = failure.folder.isEmpty()
                      ? reasonOf(gLanguage, *writer)
                      : DataFileMessages::FolderNotWritable(gLanguage, failure.folder,
                                                            DataFileMessages::Reason(gLanguage, writer->FolderError()));
    return false;
}

// What the failure says of each file is what a look finds there now, not what the save meant to do.
void App::noteWhatIsLeft(const DataFileWriter& writer, const QByteArray& head, SaveFailure& failure) {
    using Kept = DataFileMessages::Kept;
    failure.aside = writer.Aside();
    switch (writer.WhatIsAtThePath()) {
    case DataFileWriter::AtPath::Nothing:
        failure.kept = Kept::Nothing;
        return;
    case DataFileWriter::AtPath::Previous:
        failure.kept = Kept::Previous;
        return;
    case DataFileWriter::AtPath::Other:
        failure.kept = Kept::ThereNow;
        return;
    case DataFileWriter::AtPath::New:
        failure.kept =
            writer.Result() == DataFileWriter::Outcome::InPlaceUnconfirmed ? Kept::NewUnconfirmed : Kept::New;
        // The file at the path is this run's own: a later save replaces it, or, of the same data, flushes
        // its folder.
        writtenImprint_ = DataFileImprint::Of(head);
        prefsFileUnreadable_ = false;
        folderUnflushed_ = true;
        return;
    }
}

bool App::flushFolderOfOwnFile(const QString& real, SaveFailure& failure) {
    std::unique_ptr<DataFileWriter> writer = DataFileWriter::Make(real);
    if (writer->FlushFolder()) {
        folderUnflushed_ = false;
        return true;
    }
    failure.kept = DataFileMessages::Kept::NewUnconfirmed;
    failure.why = reasonOf(gLanguage, *writer);
    return false;
}

bool App::Event_CancelClose() {
    HandBackWindowData();
    for (;;) {
        SaveFailure failure;
        if (savePreferences(failure)) {
            return false;
        }
        const platform::MessageDialog question =
            DataFileMessages::SaveFailed(gLanguage, failure.path, failure.why, failure.kept, failure.folder,
                                         failure.aside);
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
            d.Holidays.push_back({holiday->Enabled, holiday->Name});
        }
    }
    for (int i = 0; i < gNumberOfEntries && i < gNumberOfMaxEntries && i < kEntrySlots; ++i) {
        if (const DatasetGeburtstag* entry = gDaten[i].get()) {
            const char marker = entry->JaehrlichWiederkehrend ? '*'
                                : entry->ZahnarztTermin       ? 'z'
                                : entry->ArztTermin           ? 'm'
                                                              : '\0';
            d.Entries.push_back({entry->Tag, entry->Monat, entry->Jahr, entry->Name, marker});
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
    for (const SavedData::Holiday& holiday : d.Holidays) {
        bytes += holiday.Enabled ? '1' : '0';
        bytes += kTab;
        appendOneLine(bytes, holiday.Name.toUtf8());
        bytes += '\n';
    }
    for (const SavedData::Entry& r : d.Entries) {
        appendNumber(bytes, r.Tag);
        bytes += kTab;
        appendNumber(bytes, r.Monat);
        bytes += kTab;
        appendNumber(bytes, r.Jahr);
        bytes += kTab;
        appendOneLine(bytes, r.Name);
        bytes += kTab;
        if (r.Marker != '\0') {
            bytes += r.Marker;
        }
        bytes += '\n';
    }
    return bytes;
}
