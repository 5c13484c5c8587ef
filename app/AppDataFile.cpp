#include "app/App.h"

#include "app/DataFileWriter.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <cstdio>

// The preferences data file: seven setting lines, the holiday lines, then one line per entry, fields
// separated by one TAB. The meaning of a line is its position.

namespace {

constexpr char kTab = '\t';
const char* const kLanguageComment = "// language / cal-autostart";

// Lines end with LF, CRLF or CR, so a file edited or copied on another system reads the same. A line
// end at the very end of the file starts no further line.
class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    QByteArray ReadLine() {
        const qsizetype size = bytes_.size();
        qsizetype end = pos_;
        while (end < size && bytes_[end] != '\n' && bytes_[end] != '\r') {
            ++end;
        }
        QByteArray line = bytes_.mid(pos_, end - pos_);
        pos_ = end;
        if (pos_ < size) {
            const char first = bytes_[pos_++];
            if (first == '\r' && pos_ < size && bytes_[pos_] == '\n') {
                ++pos_;
            }
        }
        return line;
    }

    // The next line, or false at the end of the file.
    bool Next(QByteArray& line) {
        if (AtEnd()) {
            return false;
        }
        line = ReadLine();
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// The n-th field of a line (from 1), a view into the line; empty where the line has fewer fields.
QByteArrayView field(const QByteArray& line, int n) {
    if (n < 1) {
        return {};
    }
    const QByteArrayView rest(line);
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype tab = rest.indexOf(kTab, start);
        if (tab < 0) {
            return {};
        }
        start = tab + 1;
    }
    const qsizetype end = rest.indexOf(kTab, start);
    return rest.sliced(start, (end < 0 ? rest.size() : end) - start);
}

std::int32_t number(QByteArrayView text) {
    // Nearly every number in the file is a plain integer of a few digits: read at once, exactly as the
    // general reading below would; anything else takes that way.
    const bool negative = !text.isEmpty() && text.front() == '-';
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (!digits.isEmpty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int32_t value = 0;
        for (const char c : digits) {
            value = value * 10 + (c - '0');
        }
        return negative ? -value : value;
    }
    return platform::ToInt32(platform::Val(text.toByteArray()));
}

void appendNumber(QByteArray& out, std::int32_t value) {
    char digits[16];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

// A TAB or a line end inside a field would split the line or the record.
void appendOneLine(QByteArray& out, QByteArrayView text) {
    const qsizetype at = out.size();
    out.append(text);
    for (qsizetype i = at; i < out.size(); ++i) {
        const char c = out.at(i);
        if (c == '\t' || c == '\r' || c == '\n') {
            out[i] = ' ';
        }
    }
}

QString filePath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void report(const QString& message) {
    std::fprintf(stderr, "datrovix: %s\n", message.toLocal8Bit().constData());
}

} // namespace

QString App::gmGetPreferencesFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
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
    const QString folder = gmGetPreferencesFolder();
    if (folder.isEmpty() || gPrefsFileName.isEmpty()) {
        return;
    }
    const QString path = filePath(folder, gPrefsFileName);
    const QFileInfo info(path);
    if (!info.exists()) {
        return;
    }
    QFile file(path);
    QByteArray bytes;
    bool readable = info.isFile() && file.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = file.readAll();
        readable = file.error() == QFileDevice::NoError;
    }
    if (!readable) {
        prefsFileUnreadable_ = true;
        const QString why = info.isFile() ? file.errorString() : QStringLiteral("not a file");
        report(QStringLiteral("cannot read %1 (%2); starting with the defaults, the file is left as it is")
                   .arg(path, why));
        return;
    }

    ReadPreferencesBytes(bytes);
}

void App::ReadPreferencesBytes(const QByteArray& bytes) {
    LineReader in(bytes);
    QByteArray line;
    if (in.Next(line)) {
        gVorwarnzeit = number(line);
    }
    if (in.Next(line)) {
        gNachwarnzeit = number(line);
    }
    if (in.Next(line)) {
        gMainWindowX = number(field(line, 1));
        if (!field(line, 2).isEmpty()) {
            gCalWindowX = number(field(line, 2));
        }
    }
    if (in.Next(line)) {
        gMainWindowY = number(field(line, 1));
        if (!field(line, 2).isEmpty()) {
            gCalWindowY = number(field(line, 2));
        }
    }
    if (in.Next(line)) {
        gMainWindowWidth = number(line);
    }
    if (in.Next(line)) {
        gMainWindowHeight = number(field(line, 1));
        if (!field(line, 2).isEmpty()) {
            gMainWindowFontSize = number(field(line, 2));
            if (gMainWindowFontSize < 6 || gMainWindowFontSize > 48) {
                gMainWindowFontSize = 12;
            }
        }
    }
    if (in.Next(line)) {
        gLanguage = number(field(line, 1));
        if (!field(line, 2).isEmpty()) {
            gCalAutostart = field(line, 2) == "1";
        }
    }

    for (int i = 0; i < gNumberOfFeiertage && i < kHolidaySlots; ++i) {
        if (!in.Next(line)) {
            break;
        }
        if (DatasetFeiertag* holiday = gFeiertag[i].get()) {
            holiday->Enabled = field(line, 1) == "1";
            const QByteArrayView name = field(line, 2);
            if (!name.isEmpty()) {
                holiday->Name = QString::fromUtf8(name);
            }
        }
    }

    gNumberOfEntries = 0;
    while (in.Next(line)) {
        if (gNumberOfEntries >= gNumberOfMaxEntries || gNumberOfEntries >= kEntrySlots) {
            continue; // past the limit: dropped
        }
        DatasetGeburtstag* entry = gDaten[gNumberOfEntries].get();
        if (entry == nullptr) {
            continue;
        }
        entry->Tag = number(field(line, 1));
        entry->Monat = number(field(line, 2));
        entry->Jahr = number(field(line, 3));
        entry->Name = field(line, 4).toByteArray();
        const QByteArrayView marker = field(line, 5);
        entry->JaehrlichWiederkehrend = marker == "*" || marker.isEmpty();
        entry->ZahnarztTermin = marker == "z";
        entry->ArztTermin = marker == "m";
        ++gNumberOfEntries;
    }
}

void App::WritePreferencesFile() {
    const QString folder = gmGetPreferencesFolder();
    if (folder.isEmpty() || gPrefsFileName.isEmpty()) {
        return;
    }
    const QString path = filePath(folder, gPrefsFileName);
    if (prefsFileUnreadable_) {
        report(QStringLiteral("%1 could not be read at start-up; it is not replaced").arg(path));
        return;
    }
    if (!QDir().mkpath(folder)) {
        report(QStringLiteral("cannot create the folder %1; nothing saved").arg(folder));
        return;
    }

    const QByteArray bytes = PreferencesBytes();
    // The old file is replaced only once every line is written.
    std::unique_ptr<DataFileWriter> writer = DataFileWriter::Make(path);
    if (!writer->Open() || !writer->Write(bytes) || !writer->Commit()) {
        report(QStringLiteral("cannot write %1 (%2); the previous file is kept")
                   .arg(path, writer->ErrorString()));
    }
}

QByteArray App::PreferencesBytes() const {
    QByteArray bytes;
    bytes.reserve(64 + 32 * (gNumberOfFeiertage + gNumberOfEntries));
    const auto pair = [&bytes](std::int32_t a, std::int32_t b) {
        appendNumber(bytes, a);
        bytes += kTab;
        appendNumber(bytes, b);
        bytes += '\n';
    };
    appendNumber(bytes, gVorwarnzeit);
    bytes += '\n';
    appendNumber(bytes, gNachwarnzeit);
    bytes += '\n';
    pair(gMainWindowX, gCalWindowX);
    pair(gMainWindowY, gCalWindowY);
    appendNumber(bytes, gMainWindowWidth);
    bytes += '\n';
    pair(gMainWindowHeight, gMainWindowFontSize);
    appendNumber(bytes, gLanguage);
    bytes += kTab;
    bytes += gCalAutostart ? '1' : '0';
    bytes += kTab;
    bytes += kLanguageComment;
    bytes += '\n';
    for (int i = 0; i < gNumberOfFeiertage && i < kHolidaySlots; ++i) {
        const DatasetFeiertag* holiday = gFeiertag[i].get();
        if (holiday == nullptr) {
            continue;
        }
        bytes += holiday->Enabled ? '1' : '0';
        bytes += kTab;
        appendOneLine(bytes, holiday->Name.toUtf8());
        bytes += '\n';
    }
    for (int i = 0; i < gNumberOfEntries && i < gNumberOfMaxEntries && i < kEntrySlots; ++i) {
        const DatasetGeburtstag* r = gDaten[i].get();
        if (r == nullptr) {
            continue;
        }
        const char* marker = r->JaehrlichWiederkehrend ? "*"
                             : r->ZahnarztTermin       ? "z"
                             : r->ArztTermin           ? "m"
                                                       : "";
        appendNumber(bytes, r->Tag);
        bytes += kTab;
        appendNumber(bytes, r->Monat);
        bytes += kTab;
        appendNumber(bytes, r->Jahr);
        bytes += kTab;
        appendOneLine(bytes, r->Name);
        bytes += kTab;
        bytes += marker;
        bytes += '\n';
    }
    return bytes;
}
