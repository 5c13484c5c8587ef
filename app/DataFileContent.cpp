#include "app/DataFileContent.h"

#include "app/LineReader.h"
#include "platform/NumberScanner.h"
#include "platform/Text.h"

#include <QBuffer>
#include <algorithm>
#include <functional>

namespace {

// Nothing reads a holiday's name after start-up, which sets every name for the language anew; a
// longer one is cut here rather than held.
constexpr qsizetype kHolidayNameKept = 1024;
// Enough of a flag or marker field to compare it with "1", "*", "z" or "m".
constexpr qsizetype kFlagKept = 2;

struct Number {
    std::int32_t value = 0;
    bool empty = true;
};

LineReader::Take scan(platform::NumberScanner& scanner, bool& empty) {
    return [&scanner, &empty](QByteArrayView piece) {
        empty = false;
        for (const char c : piece) {
            if (!scanner.Feed(static_cast<unsigned char>(c))) {
                return false;
            }
        }
        return true;
    };
}

// The number at the start of the current field.
Number numberField(LineReader& in) {
    platform::NumberScanner scanner;
    Number number;
    in.ReadField(scan(scanner, number.empty));
    number.value = platform::ToInt32(scanner.Value());
    return number;
}

// The number at the start of the rest of the line, TABs and all.
std::int32_t lineNumber(LineReader& in) {
    platform::NumberScanner scanner;
    bool empty = true;
    in.ReadRestOfLine(scan(scanner, empty));
    return platform::ToInt32(scanner.Value());
}

// The current field's first `keep` bytes (all of them when `keep` is negative).
QByteArray textField(LineReader& in, qsizetype keep) {
    QByteArray text;
    in.ReadField([&text, keep](QByteArrayView piece) {
        const qsizetype room = keep < 0 ? piece.size() : std::min(piece.size(), keep - text.size());
        text.append(piece.first(room));
        return keep < 0 || text.size() < keep;
    });
    return text;
}

// A second field that is there replaces the value; an empty or missing one leaves it.
void optionalNumber(LineReader& in, std::optional<std::int32_t>& target) {
    const Number number = numberField(in);
    if (!number.empty) {
        target = number.value;
    }
}

// The seven setting lines, each as far as the file goes.
bool readSettings(LineReader& in, DataFileContent& c) {
    const std::function<void()> lines[] = {
        [&] { c.Vorwarnzeit = lineNumber(in); },
        [&] { c.Nachwarnzeit = lineNumber(in); },
        [&] {
            c.MainWindowX = numberField(in).value;
            optionalNumber(in, c.CalWindowX);
        },
        [&] {
            c.MainWindowY = numberField(in).value;
            optionalNumber(in, c.CalWindowY);
        },
        [&] { c.MainWindowWidth = lineNumber(in); },
        [&] {
            c.MainWindowHeight = numberField(in).value;
            optionalNumber(in, c.MainWindowFontSize);
            if (c.MainWindowFontSize && (*c.MainWindowFontSize < 6 || *c.MainWindowFontSize > 48)) {
                c.MainWindowFontSize = 12;
            }
        },
        [&] {
            c.Language = numberField(in).value;
            const QByteArray autostart = textField(in, kFlagKept);
            if (!autostart.isEmpty()) {
                c.CalAutostart = autostart == "1";
            }
        },
    };
    for (const std::function<void()>& line : lines) {
        if (!in.NextLine()) {
            return false;
        }
        line();
    }
    return true;
}

void readHolidays(LineReader& in, DataFileContent& c, int count) {
    for (int i = 0; i < count && in.NextLine(); ++i) {
        DataFileContent::Holiday holiday;
        holiday.Enabled = textField(in, kFlagKept) == "1";
        const QByteArray name = textField(in, kHolidayNameKept);
        if (!name.isEmpty()) {
            holiday.Name = QString::fromUtf8(name);
        }
        c.Holidays.push_back(std::move(holiday));
    }
}

void readEntries(LineReader& in, DataFileContent& c, int count) {
    while (static_cast<int>(c.Entries.size()) < count && in.NextLine()) {
        DatasetGeburtstag entry;
        entry.Tag = numberField(in).value;
        entry.Monat = numberField(in).value;
        entry.Jahr = numberField(in).value;
        entry.Name = textField(in, -1);
        const QByteArray marker = textField(in, kFlagKept);
        entry.JaehrlichWiederkehrend = marker == "*" || marker.isEmpty();
        entry.ZahnarztTermin = marker == "z";
        entry.ArztTermin = marker == "m";
        c.Entries.push_back(std::move(entry));
    }
}

// The entries the lines beyond the limit hold: every line, an empty one among them too, as the reader
// takes it within the limit, but for an empty last line. A file that ends in an empty line has only
// been given a line end too many, by an editor or by hand; nobody wrote an entry there. Its bytes
// stay all the same.
qint64 countEntries(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LineReader lines(buffer);
    qint64 count = 0;
    bool lastEmpty = false;
    while (lines.NextLine()) {
        ++count;
        lastEmpty = true;
        lines.ReadRestOfLine([&lastEmpty](QByteArrayView) {
            lastEmpty = false;
            return false; // one byte is enough to tell
        });
    }
    return lastEmpty ? count - 1 : count;
}

} // namespace

bool DataFileContent::Read(QIODevice& device, int holidays, int entries) {
    LineReader in(device);
    DataFileImprint::Builder head;
    in.TellPassed([&head](QByteArrayView bytes) { head.Add(bytes); });
    if (readSettings(in, *this)) {
        readHolidays(in, *this, std::max(holidays, 0));
        readEntries(in, *this, std::max(entries, 0));
        if (in.NextLine()) {
            EntriesBeyond = in.ReadToEnd();
            EntriesBeyondCount = countEntries(EntriesBeyond);
        }
    }
    in.FlushPassed();
    Imprint = head.Done();
    return !in.Failed();
}
