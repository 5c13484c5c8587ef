#include "AllocationFailure.h"
#include "FileSizeLimit.h"
#include "app/DataFileLook.h"
#include "app/DataFileMessages.h"
#include "app/DataFileWriter.h"
#include "support/AppHarness.h"
#include "support/ChildProcess.h"
#include "support/Socket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::AppHarness;
using testsupport::FileSizeLimit;
using testsupport::kCannotDrop;
using testsupport::makeSocket;
using testsupport::runAsTestUser;
using testsupport::runInChild;
using testsupport::TestUser;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
const QString kFileName = QStringLiteral("DatrovaPrefsDataFile");
const QByteArray kSettings = "14\n7\n220\t100\n180\t120\n500\n190\t12\n2\t1\t// language / cal-autostart\n";

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray fixture(const char* name) {
    return readFile(QStringLiteral(DATROVIX_TEST_FIXTURES "/") + name);
}

// The settings and holiday lines of the worked example: German names, as the program writes them for
// language 2.
QByteArray exampleHead() {
    const QList<QByteArray> lines = fixture("WorkedExample.prefs").split('\n');
    return lines.mid(0, 42).join('\n') + '\n';
}

QByteArray holidayLines(int count = 35) {
    QByteArray lines;
    for (int i = 0; i < count; ++i) {
        lines += "1\tH" + QByteArray::number(i) + '\n';
    }
    return lines;
}

// The application as the program starts it (without the main window, whose geometry is not the
// subject here), with `bytes` as its data file. The loop turns once, as it does before the user can
// change anything: what the run changes after that is a change.
std::unique_ptr<AppHarness> startWith(const QByteArray& bytes) {
    AppHarness::Options options;
    options.mainWindow = false;
    auto harness = std::make_unique<AppHarness>(options);
    writeFile(harness->config().filePath(kFileName), bytes);
    harness->open();
    QCoreApplication::processEvents();
    return harness;
}

std::unique_ptr<AppHarness> startWithoutFile() {
    AppHarness::Options options;
    options.mainWindow = false;
    auto harness = std::make_unique<AppHarness>(options);
    harness->open();
    QCoreApplication::processEvents();
    return harness;
}

// The file the program leaves at quit.
QByteArray quitAndRead(AppHarness& harness) {
    harness.quit();
    return readFile(harness.config().filePath(kFileName));
}

int enabledHolidays(const App& a) {
    int count = 0;
    for (int i = 0; i < 35; ++i) {
        count += a.gFeiertag[i]->Enabled ? 1 : 0;
    }
    return count;
}

// The process's umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

struct Flags {
    bool yearly, dentist, other;
};

void expectFlags(const DatasetGeburtstag& entry, Flags flags) {
    EXPECT_EQ(entry.JaehrlichWiederkehrend, flags.yearly);
    EXPECT_EQ(entry.ZahnarztTermin, flags.dentist);
    EXPECT_EQ(entry.ArztTermin, flags.other);
}

} // namespace

TEST(DataFile, WorkedExampleReadsAndWritesBackTheSameBytes) {
    const QByteArray original = fixture("WorkedExample.prefs");
    ASSERT_FALSE(original.isEmpty());
    auto harness = startWith(original);
    const App& a = harness->app();
    EXPECT_EQ(a.gVorwarnzeit, 14);
    EXPECT_EQ(a.gNachwarnzeit, 7);
    EXPECT_EQ(a.gMainWindowX, 220);
    EXPECT_EQ(a.gCalWindowX, 100);
    EXPECT_EQ(a.gMainWindowY, 180);
    EXPECT_EQ(a.gCalWindowY, 120);
    EXPECT_EQ(a.gMainWindowWidth, 500);
    EXPECT_EQ(a.gMainWindowHeight, 190);
    EXPECT_EQ(a.gMainWindowFontSize, 12);
    EXPECT_EQ(a.gLanguage, 2);
    EXPECT_TRUE(a.gCalAutostart);
    EXPECT_EQ(enabledHolidays(a), 33);
    EXPECT_FALSE(a.gFeiertag[5]->Enabled);
    EXPECT_FALSE(a.gFeiertag[25]->Enabled);
    ASSERT_EQ(a.gNumberOfEntries, 3);
    EXPECT_EQ(a.gDaten[0]->Name, QByteArray("Oma"));
    EXPECT_EQ(a.gDaten[0]->Tag, 24);
    EXPECT_EQ(a.gDaten[0]->Monat, 12);
    EXPECT_EQ(a.gDaten[0]->Jahr, 1950);
    expectFlags(*a.gDaten[0], {true, false, false});
    expectFlags(*a.gDaten[1], {false, true, false});
    expectFlags(*a.gDaten[2], {false, false, true});
    EXPECT_EQ(a.gDaten[2]->Name, QByteArray("Elternabend"));

    // The holiday names in the file are the ones set anew for the language, German here.
    EXPECT_EQ(quitAndRead(*harness).toStdString(), original.toStdString());
}

// A file in another form than the program's own (other line ends, numbers with leading zeros, holiday
// names of another language) reads as the same data; a run that changes nothing leaves it as it is, the
// same file byte for byte, while a run that changes something writes it in the program's own form.
TEST(DataFile, FileInAnotherFormReadsTheSameAndStaysUnlessTheRunChangesIt) {
    const QByteArray lf = fixture("WorkedExample.prefs");
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    QByteArray noFinalEnd = lf;
    noFinalEnd.chop(1);
    QByteArray leadingZeros = lf;
    leadingZeros.replace(0, 3, "014\n").replace("\n3\t4\t2025", "\n03\t004\t2025");
    QByteArray englishNames = lf;
    englishNames.replace("Neujahr", "New Year");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"CRLF", crlf},
                 {"CR", cr},
                 {"no line end after the last line", noFinalEnd},
                 {"leading zeros", leadingZeros},
                 {"a holiday named in another language", englishNames},
                 {"read-only", crlf}};
    for (const auto& c : cases) {
        for (const bool change : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (change ? ", a setting changed" : ", nothing changed"));
            auto harness = startWith(c.bytes);
            const QString path = harness->config().filePath(kFileName);
            const bool readOnly = std::string_view(c.what) == "read-only";
            if (readOnly) {
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0);
            }
            App& a = harness->app();
            EXPECT_TRUE(a.gCalAutostart);
            EXPECT_EQ(a.gVorwarnzeit, 14);
            EXPECT_EQ(enabledHolidays(a), 33);
            ASSERT_EQ(a.gNumberOfEntries, 3);
            expectFlags(*a.gDaten[1], {false, true, false});
            expectFlags(*a.gDaten[2], {false, false, true});
            EXPECT_EQ(a.gDaten[1]->Tag, 3);
            EXPECT_EQ(a.gDaten[1]->Monat, 4);
            EXPECT_EQ(a.gDaten[2]->Name, QByteArray("Elternabend"));
            struct stat before {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
            if (change) {
                a.gVorwarnzeit = 15;
            }
            testing::internal::CaptureStderr();
            const QByteArray written = quitAndRead(*harness);
            const std::string err = testing::internal::GetCapturedStderr();
            struct stat after {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
            if (!change) {
                EXPECT_EQ(a.ExitCode(), 0);
                EXPECT_TRUE(err.empty()) << err;
                EXPECT_EQ(written, c.bytes);
                EXPECT_EQ(after.st_ino, before.st_ino);
            } else if (!readOnly) {
                EXPECT_EQ(a.ExitCode(), 0) << err;
                EXPECT_EQ(written.toStdString(), ("15" + lf.mid(2)).toStdString());
            }
        }
    }
}

TEST(DataFile, ReaderEdgeCases) {
    QByteArray entries401;
    for (int i = 1; i <= 401; ++i) {
        entries401 += QByteArray::number(i) + "\t1\t2000\tN" + QByteArray::number(i) + "\t*\n";
    }
    const struct {
        const char* what;
        QByteArray file;
        std::function<void(const App&)> check;
    } cases[] = {
        {"empty file", "",
         [](const App& a) {
             EXPECT_EQ(a.gVorwarnzeit, 20);
             EXPECT_EQ(a.gMainWindowX, 200);
             EXPECT_EQ(a.gLanguage, 2);
             EXPECT_EQ(enabledHolidays(a), 35);
             EXPECT_EQ(a.gNumberOfEntries, 0);
         }},
        {"three lines, line 3 without its second field", "14\n7\n250\n",
         [](const App& a) {
             EXPECT_EQ(a.gVorwarnzeit, 14);
             EXPECT_EQ(a.gNachwarnzeit, 7);
             EXPECT_EQ(a.gMainWindowX, 250);
             EXPECT_EQ(a.gCalWindowX, 100);
             EXPECT_EQ(a.gMainWindowY, 160);
             EXPECT_EQ(a.gMainWindowWidth, 500);
             EXPECT_EQ(enabledHolidays(a), 35);
             EXPECT_EQ(a.gNumberOfEntries, 0);
         }},
        {"exactly seven lines", kSettings,
         [](const App& a) {
             EXPECT_EQ(a.gMainWindowHeight, 190);
             EXPECT_TRUE(a.gCalAutostart);
             EXPECT_EQ(enabledHolidays(a), 35);
             EXPECT_EQ(a.gNumberOfEntries, 0);
         }},
        {"font size 48", "1\n2\n3\n4\n5\n190\t48\n",
         [](const App& a) { EXPECT_EQ(a.gMainWindowFontSize, 48); }},
        {"font size 6", "1\n2\n3\n4\n5\n190\t6\n", [](const App& a) { EXPECT_EQ(a.gMainWindowFontSize, 6); }},
        {"font size 49", "1\n2\n3\n4\n5\n190\t49\n",
         [](const App& a) { EXPECT_EQ(a.gMainWindowFontSize, 12); }},
        {"font size 5", "1\n2\n3\n4\n5\n190\t5\n",
         [](const App& a) { EXPECT_EQ(a.gMainWindowFontSize, 12); }},
        {"font size not a number", "1\n2\n3\n4\n5\n190\tbig\n",
         [](const App& a) { EXPECT_EQ(a.gMainWindowFontSize, 12); }},
        {"font size beyond int32", "1\n2\n3\n4\n5\n190\t4294967336\n",
         [](const App& a) { EXPECT_EQ(a.gMainWindowFontSize, 12); }},
        {"font size absent", "1\n2\n3\n4\n5\n190\n",
         [](const App& a) {
             EXPECT_EQ(a.gMainWindowHeight, 190);
             EXPECT_EQ(a.gMainWindowFontSize, 12);
         }},
        {"language 3, autostart off", "1\n2\n3\n4\n5\n6\n3\t0\t// language / cal-autostart\n",
         [](const App& a) {
             EXPECT_EQ(a.gLanguage, 3);
             EXPECT_FALSE(a.gCalAutostart);
         }},
        {"language alone", "1\n2\n3\n4\n5\n6\n1\n",
         [](const App& a) {
             EXPECT_EQ(a.gLanguage, 1);
             EXPECT_FALSE(a.gCalAutostart);
         }},
        {"autostart other than 1", "1\n2\n3\n4\n5\n6\n2\tyes\n",
         [](const App& a) { EXPECT_FALSE(a.gCalAutostart); }},
        {"negative positions", "1\n2\n-30\t-5\n-1\t-2147483648\n",
         [](const App& a) {
             EXPECT_EQ(a.gMainWindowX, -30);
             EXPECT_EQ(a.gCalWindowX, -5);
             EXPECT_EQ(a.gMainWindowY, -1);
             EXPECT_EQ(a.gCalWindowY, kMin);
         }},
        {"numbers beyond int32 saturate", "99999999999\n-99999999999\n1e300\t-1e300\n",
         [](const App& a) {
             EXPECT_EQ(a.gVorwarnzeit, kMax);
             EXPECT_EQ(a.gNachwarnzeit, kMin);
             EXPECT_EQ(a.gMainWindowX, kMax);
             EXPECT_EQ(a.gCalWindowX, kMin);
         }},
        {"holiday flags other than 1 and names missing",
         kSettings + "0\tA\nyes\tB\n\tC\n1\n1\t\n" + holidayLines(30),
         [](const App& a) {
             EXPECT_FALSE(a.gFeiertag[0]->Enabled);
             EXPECT_FALSE(a.gFeiertag[1]->Enabled);
             EXPECT_FALSE(a.gFeiertag[2]->Enabled);
             EXPECT_TRUE(a.gFeiertag[3]->Enabled);
             EXPECT_TRUE(a.gFeiertag[4]->Enabled);
             EXPECT_EQ(enabledHolidays(a), 32);
             EXPECT_EQ(a.gNumberOfEntries, 0);
             // Names read from the file do not outlive start-up: the language's names replace them.
             EXPECT_EQ(a.gFeiertag[0]->Name, QStringLiteral("Neujahr"));
         }},
        {"short holiday part", kSettings + "0\tA\n0\tB\n",
         [](const App& a) {
             EXPECT_EQ(enabledHolidays(a), 33);
             EXPECT_EQ(a.gNumberOfEntries, 0);
         }},
        {"markers",
         kSettings + holidayLines() +
             "1\t1\t1\ta\t*\n2\t2\t2\tb\tz\n3\t3\t3\tc\tm\n4\t4\t4\td\t\n5\t5\t5\te\n"
             "6\t6\t6\tf\tx\n7\t7\t7\tg\tZ\n",
         [](const App& a) {
             ASSERT_EQ(a.gNumberOfEntries, 7);
             expectFlags(*a.gDaten[0], {true, false, false});
             expectFlags(*a.gDaten[1], {false, true, false});
             expectFlags(*a.gDaten[2], {false, false, true});
             expectFlags(*a.gDaten[3], {true, false, false});
             expectFlags(*a.gDaten[4], {true, false, false});
             expectFlags(*a.gDaten[5], {false, false, false});
             expectFlags(*a.gDaten[6], {false, false, false});
         }},
        {"empty line and short lines among the entries",
         kSettings + holidayLines() + "1\t2\t3\tA\tz\n\n5\t6\n9\n",
         [](const App& a) {
             ASSERT_EQ(a.gNumberOfEntries, 4);
             const DatasetGeburtstag& empty = *a.gDaten[1];
             EXPECT_EQ(empty.Tag, 0);
             EXPECT_EQ(empty.Monat, 0);
             EXPECT_EQ(empty.Jahr, 0);
             EXPECT_TRUE(empty.Name.isEmpty());
             expectFlags(empty, {true, false, false});
             EXPECT_EQ(a.gDaten[2]->Tag, 5);
             EXPECT_EQ(a.gDaten[2]->Monat, 6);
             EXPECT_EQ(a.gDaten[2]->Jahr, 0);
             EXPECT_EQ(a.gDaten[3]->Tag, 9);
             expectFlags(*a.gDaten[3], {true, false, false});
         }},
        {"401 entry lines", kSettings + holidayLines() + entries401,
         [](const App& a) {
             ASSERT_EQ(a.gNumberOfEntries, 400);
             EXPECT_EQ(a.gDaten[399]->Name, QByteArray("N400"));
             EXPECT_TRUE(a.gDaten[400]->Name.isEmpty());
         }},
        // Lines far longer than the reader's buffer: only what is used of them counts.
        {"long lines",
         QByteArray(300000, '0') + "14\n" + QByteArray(200000, '\0') + "\n" + QByteArray(100000, ' ') +
             "250\t" + QByteArray(100000, '0') + "90x" + QByteArray(100000, 'y') + "\n",
         [](const App& a) {
             EXPECT_EQ(a.gVorwarnzeit, 14);
             EXPECT_EQ(a.gNachwarnzeit, 0);
             EXPECT_EQ(a.gMainWindowX, 250);
             EXPECT_EQ(a.gCalWindowX, 90);
             EXPECT_EQ(a.gMainWindowY, 160);
         }},
        {"a CR and its LF on either side of a buffer's end", QByteArray(65535, '7') + "\r\n15\n",
         [](const App& a) {
             EXPECT_EQ(a.gVorwarnzeit, kMax);
             EXPECT_EQ(a.gNachwarnzeit, 15);
             EXPECT_EQ(a.gMainWindowX, 200);
         }},
        {"a long holiday line", kSettings + "0\t" + QByteArray(200000, 'h') + "\n0\tB\n",
         [](const App& a) { EXPECT_EQ(enabledHolidays(a), 33); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto harness = startWith(c.file);
        c.check(harness->app());
    }
}

// What an entry line becomes after one start and quit.
TEST(DataFile, EntryLinesAsWrittenBack) {
    QByteArray entries400;
    for (int i = 1; i <= 400; ++i) {
        entries400 += QByteArray::number(i) + "\t1\t2000\tN\tm\n";
    }
    QByteArray beyond50;
    for (int i = 401; i <= 450; ++i) {
        beyond50 += QByteArray::number(i) + "\t2\t2001\tM\t*\n";
    }
    // Lines beyond the 400th go back as they came, whatever they hold and however they end.
    const QByteArray beyondAsTheyCame = "401\t1\t2000\tCR LF\tz\r\n\nnot an entry\tx\r402\tno line end";
    const struct {
        const char* what;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"the three markers", "1\t2\t3\ta\t*\n2\t3\t4\tb\tz\n3\t4\t5\tc\tm\n",
         "1\t2\t3\ta\t*\n2\t3\t4\tb\tz\n3\t4\t5\tc\tm\n"},
        {"empty name", "24\t12\t1950\t\t*\n", "24\t12\t1950\t\t*\n"},
        {"unknown marker becomes the empty one", "1\t2\t3\ta\tx\n", "1\t2\t3\ta\t\n"},
        {"empty and absent marker become yearly", "1\t2\t3\ta\t\n1\t2\t3\ta\n",
         "1\t2\t3\ta\t*\n1\t2\t3\ta\t*\n"},
        {"short line and empty line", "5\t6\n\n", "5\t6\t0\t\t*\n0\t0\t0\t\t*\n"},
        {"negative and saturated numbers", "-3\t-4\t99999999999\ta\tz\n", "-3\t-4\t2147483647\ta\tz\n"},
        {"nine and ten digits", "999999999\t1000000000\t-999999999\tb\tm\n",
         "999999999\t1000000000\t-999999999\tb\tm\n"},
        {"numbers in other forms", "+7\t 8\t1.9e3\ta\tz\n-\t-0\t007\tc\t*\n&H1F\t12abc\t3.99\td\t*\n",
         "7\t8\t1900\ta\tz\n0\t0\t7\tc\t*\n31\t12\t3\td\t*\n"},
        {"a TAB in the name cuts it on reading", "1\t2\t3\tfirst\tsecond\tz\n", "1\t2\t3\tfirst\t\n"},
        {"401 lines come back whole", entries400 + "401\t1\t2000\tN\tm\n",
         entries400 + "401\t1\t2000\tN\tm\n"},
        {"450 lines come back whole", entries400 + beyond50, entries400 + beyond50},
        {"lines beyond the 400th byte for byte", entries400 + beyondAsTheyCame,
         entries400 + beyondAsTheyCame},
        {"the 400th line's CR LF is its own", entries400.chopped(1) + "\r\n" + beyond50,
         entries400 + beyond50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray head = exampleHead();
        auto harness = startWith(head + c.in);
        // A run that changes nothing leaves the file alone; one that changes a setting writes it anew.
        harness->app().gVorwarnzeit = 15;
        EXPECT_EQ(quitAndRead(*harness).toStdString(), ("15" + head.mid(2) + c.out).toStdString());
    }
}

TEST(DataFile, NamesPassAsBytes) {
    const QByteArray names[] = {
        "M\xc3\xbcller",                 // UTF-8
        "M\xfcller \xff\xfe",            // Latin-1, not UTF-8
        "\xc3",                          // a cut UTF-8 sequence
        "\xe2\x82\xac \xf0\x9f\x8e\x82", // euro sign and a four-byte character
        "\x80\x81\x9f\xa0",
    };
    QByteArray lines;
    for (const QByteArray& name : names) {
        lines += "1\t1\t2000\t" + name + "\t*\n";
    }
    const QByteArray original = exampleHead() + lines;
    auto harness = startWith(original);
    const App& a = harness->app();
    ASSERT_EQ(a.gNumberOfEntries, static_cast<int>(std::size(names)));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(a.gDaten[i]->Name, names[i]) << i;
    }
    EXPECT_EQ(quitAndRead(*harness).toStdString(), original.toStdString());
}

// Names have no length limit: whatever the program writes it reads back.
TEST(DataFile, LongNamesPassWhole) {
    const QByteArray longName = QByteArray(300000, 'n') + "\xc3\xbc" + QByteArray(70000, 'e');
    const QByteArray original =
        exampleHead() + "1\t1\t2000\t" + longName + "\tz\n" + "2\t2\t2001\tshort\t*\n";
    auto harness = startWith(original);
    const App& a = harness->app();
    ASSERT_EQ(a.gNumberOfEntries, 2);
    EXPECT_EQ(a.gDaten[0]->Name, longName);
    expectFlags(*a.gDaten[0], {false, true, false});
    EXPECT_EQ(a.gDaten[1]->Name, QByteArray("short"));
    EXPECT_TRUE(quitAndRead(*harness) == original);
}

TEST(DataFile, WriterKeepsEveryNameOnItsLine) {
    auto harness = startWithoutFile();
    App& a = harness->app();
    a.gDaten[0]->Name = "a\tb\rc\nd";
    a.gDaten[0]->Tag = 1;
    a.gDaten[0]->Monat = 2;
    a.gDaten[0]->Jahr = 3;
    a.gDaten[0]->ZahnarztTermin = true;
    a.gDaten[1]->Name = "next";
    a.gDaten[1]->ArztTermin = true;
    a.gNumberOfEntries = 2;
    const QByteArray written = quitAndRead(*harness);
    EXPECT_TRUE(written.endsWith("1\t2\t3\ta b c d\tz\n0\t0\t0\tnext\tm\n")) << written.toStdString();

    auto again = startWith(written);
    ASSERT_EQ(again->app().gNumberOfEntries, 2);
    EXPECT_EQ(again->app().gDaten[0]->Name, QByteArray("a b c d"));
    expectFlags(*again->app().gDaten[0], {false, true, false});
}

TEST(DataFile, NoFileGivesDefaultsAndQuitWritesThem) {
    auto harness = startWithoutFile();
    const App& a = harness->app();
    EXPECT_EQ(a.gVorwarnzeit, 20);
    EXPECT_EQ(a.gNumberOfEntries, 0);
    EXPECT_EQ(enabledHolidays(a), 35);
    const QByteArray written = quitAndRead(*harness);
    const QList<QByteArray> lines = written.split('\n');
    ASSERT_EQ(lines.size(), 43); // 42 lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "20");
    EXPECT_EQ(lines[1], "20");
    EXPECT_EQ(lines[2], "200\t100");
    EXPECT_EQ(lines[3], "160\t120");
    EXPECT_EQ(lines[4], "500");
    EXPECT_EQ(lines[5], "190\t12");
    EXPECT_EQ(lines[6], "2\t0\t// language / cal-autostart");
    for (int i = 7; i < 42; ++i) {
        EXPECT_TRUE(lines[i].startsWith("1\t")) << i;
    }
    EXPECT_TRUE(lines[42].isEmpty());
}

TEST(DataFile, MissingFolderIsCreated) {
    auto harness = startWithoutFile();
    const QString folder = harness->config().path() + QStringLiteral("/new/config");
    qputenv("XDG_CONFIG_HOME", folder.toUtf8());
    harness->app().gVorwarnzeit = 33;
    harness->quit();
    EXPECT_TRUE(readFile(folder + u'/' + kFileName).startsWith("33\n20\n"));
}

namespace {

// Writes the first `budget` bytes, then fails, as a full disk would.
class FailingWriter : public DataFileWriter {
public:
    FailingWriter(const QString& path, qint64 budget) : DataFileWriter(path), budget_(budget) {}

protected:
    qint64 WriteBytes(int fd, QByteArrayView bytes) override {
        const qint64 allowed = std::min<qint64>(budget_, bytes.size());
        const qint64 written = allowed > 0 ? DataFileWriter::WriteBytes(fd, bytes.first(allowed)) : 0;
        budget_ -= std::max<qint64>(written, 0);
        return written == bytes.size() ? written : -1;
    }

private:
    qint64 budget_;
};

struct WriterFactoryReset {
    ~WriterFactoryReset() { DataFileWriter::SetFactory({}); }
};

} // namespace

TEST(DataFile, WriteFailingPartWayKeepsTheOldFile) {
    const QByteArray original = fixture("WorkedExample.prefs");
    WriterFactoryReset reset;
    for (const qint64 budget : {qint64(0), qint64(1), qint64(40), original.size() - 1}) {
        SCOPED_TRACE(budget);
        auto harness = startWith(original);
        harness->app().gVorwarnzeit = 99; // the new file would differ
        DataFileWriter::SetFactory(
            [budget](const QString& path) { return std::make_unique<FailingWriter>(path, budget); });
        testing::internal::CaptureStderr();
        harness->quit();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(readFile(harness->config().filePath(kFileName)), original);
        EXPECT_NE(err.find("previous file is kept"), std::string::npos) << err;
        // No temporary file is left behind.
        EXPECT_EQ(QDir(harness->config().path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{kFileName});
        DataFileWriter::SetFactory({});
    }
}

namespace {

// A writer whose system calls a test steers: the disk refuses the sync or the folder's flush, another
// program saves at the moment the new file goes in place, a call is refused, or the file system offers
// neither renameat2's flags nor hard links. It notes the calls it makes that touch the disk.
class SteeredWriter : public DataFileWriter {
public:
    struct Steps {
        int syncError = 0;
        int closeError = 0; // the descriptor is closed all the same, as Linux does
        int renameFlagsError = 0; // 0: renameat2's flags work; EINVAL: not offered; EPERM: a sandbox's filter
        int linkError = 0;        // 0: links work
        int folderSyncError = 0;
        int interruptedWrites = 0; // the first writes are interrupted by a signal before they write
        // The call (counted from 1, of those that put a file in place or move one) that fails, and how.
        int failingCall = 0;
        int failingError = 0;
        // Run once, right before the given call (counted from 1) of those that put a file in place or
        // move one; the other program's at 0: while the save writes.
        std::function<void()> otherProgram;
        int otherProgramAtCall = 1;
        std::function<void()> thirdProgram;
        int thirdProgramAtCall = 0;
        std::vector<std::string>* log = nullptr;
    };
    SteeredWriter(const QString& path, Steps steps) : DataFileWriter(path), steps_(std::move(steps)) {}

protected:
    qint64 WriteBytes(int fd, QByteArrayView bytes) override {
        if (steps_.otherProgramAtCall == 0 && calls_++ == 0 && steps_.otherProgram) {
            steps_.otherProgram();
        }
        if (steps_.interruptedWrites > 0) {
            --steps_.interruptedWrites;
            errno = EINTR;
            return -1;
        }
        return DataFileWriter::WriteBytes(fd, bytes.first(std::min<qsizetype>(bytes.size(), 500)));
    }
    int Sync(int fd) override {
        note("sync");
        if (steps_.syncError != 0) {
            errno = steps_.syncError;
            return -1;
        }
        return DataFileWriter::Sync(fd);
    }
    int Close(int fd) override {
        const int closed = DataFileWriter::Close(fd);
        if (steps_.closeError != 0) {
            errno = steps_.closeError;
            return -1;
        }
        return closed;
    }
    int Rename(const QByteArray& from, const QByteArray& to, unsigned flags) override {
        note(flags == RENAME_EXCHANGE ? "exchange" : flags == RENAME_NOREPLACE ? "noreplace" : "rename",
             QFileInfo(QFile::decodeName(to)).fileName());
        renamedFrom.push_back(from);
        if (refused()) {
            return -1;
        }
        if (flags != 0 && steps_.renameFlagsError != 0) {
            errno = steps_.renameFlagsError;
            return -1;
        }
        return DataFileWriter::Rename(from, to, flags);
    }
    int Link(const QByteArray& from, const QByteArray& to) override {
        note("link");
        if (refused()) {
            return -1;
        }
        if (steps_.linkError != 0) {
            errno = steps_.linkError;
            return -1;
        }
        return DataFileWriter::Link(from, to);
    }
    int SyncFolder(const QByteArray& folder) override {
        note("flush folder", QFile::decodeName(folder));
        if (steps_.folderSyncError != 0) {
            errno = steps_.folderSyncError;
            return -1;
        }
        return DataFileWriter::SyncFolder(folder);
    }

public:
    std::vector<QByteArray> renamedFrom;

private:
    void note(const char* call, const QString& what = {}) {
        if (steps_.log != nullptr) {
            steps_.log->push_back(what.isEmpty() ? std::string(call) : call + (" " + what.toStdString()));
        }
    }
    // Counts the call; other programs act before it, and it fails where the test says so.
    bool refused() {
        ++calls_;
        if (steps_.otherProgramAtCall > 0 && calls_ == steps_.otherProgramAtCall && steps_.otherProgram) {
            steps_.otherProgram();
        }
        if (steps_.thirdProgramAtCall > 0 && calls_ == steps_.thirdProgramAtCall && steps_.thirdProgram) {
            steps_.thirdProgram();
        }
        if (calls_ == steps_.failingCall) {
            errno = steps_.failingError;
            return true;
        }
        return false;
    }
    Steps steps_;
    int calls_ = 0;
};

// Saves `bytes` as an editor does: a new file renamed over the path.
void saveAsAnEditor(const QString& path, const QByteArray& bytes) {
    const QString aside = path + QStringLiteral(".edited");
    writeFile(aside, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()), 0);
}

// Writes `bytes` over the start of the file at the path, in place, and puts its times back, as a tool
// that keeps a file's time does: the file's size and time say nothing of the edit.
void editInPlaceKeepingTheTime(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(native.constData(), &before), 0);
    const int fd = ::open(native.constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ASSERT_EQ(::close(fd), 0);
}

struct QuitResult {
    int exitCode;
    QString err;
    QByteArray file;    // at the path afterwards
    QStringList folder; // what the folder holds afterwards
};

// A run that changed a setting, started with `atStart` at the path (none: no file), whose saves go
// through a writer steered by the steps given.
class SteeredRun {
public:
    explicit SteeredRun(const std::optional<QByteArray>& atStart) : harness_(withoutMainWindow()) {
        path = harness_.config().filePath(kFileName);
        if (atStart) {
            writeFile(path, *atStart);
        }
        app = &harness_.open();
        QCoreApplication::processEvents();
        app->gVorwarnzeit = 5;
    }
    ~SteeredRun() { DataFileWriter::SetFactory({}); }

    // The quit, with `otherProgram`, where given, acting on the path as the file goes in place.
    QuitResult quit(SteeredWriter::Steps steps, const std::function<void(const QString& path)>& otherProgram = {}) {
        return saving(std::move(steps), otherProgram, [this] { harness_.quit(); });
    }
    // One more save of the same run, as Try Again or a second quit makes it.
    QuitResult saveAgain(SteeredWriter::Steps steps = {}) {
        return saving(std::move(steps), {}, [this] { app->WritePreferencesFile(); });
    }

    QString path;
    App* app = nullptr;

private:
    static AppHarness::Options withoutMainWindow() {
        AppHarness::Options options;
        options.mainWindow = false;
        return options;
    }
    QuitResult saving(SteeredWriter::Steps steps, const std::function<void(const QString& path)>& otherProgram,
                      const std::function<void()>& save) {
        if (otherProgram) {
            steps.otherProgram = [otherProgram, p = path] { otherProgram(p); };
        }
        DataFileWriter::SetFactory(
            [&steps](const QString& p) { return std::make_unique<SteeredWriter>(p, steps); });
        testing::internal::CaptureStderr();
        save();
        DataFileWriter::SetFactory({});
        return {app->ExitCode(), QString::fromStdString(testing::internal::GetCapturedStderr()), readFile(path),
                QDir(harness_.config().path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)};
    }
    AppHarness harness_;
};

QuitResult quitSteered(const std::optional<QByteArray>& atStart, SteeredWriter::Steps steps,
                       const std::function<void(const QString& path)>& otherProgram = {}) {
    SteeredRun run(atStart);
    return run.quit(std::move(steps), otherProgram);
}

} // namespace

// A flush the disk refuses, at the sync or at the close (a failing disk, a full quota on a network file
// system, which Linux reports once, to whichever asks first), is a failed save: the quit ends with 1 and
// says why in the interface language, the old file stays byte for byte and no temporary file is left;
// where there was none, none is made.
TEST(DataFile, FlushTheDiskRefusesIsAFailedSave) {
    for (const bool atClose : {false, true}) {
        for (const int error : {EIO, EDQUOT, ENOSPC}) {
            for (const bool fileAtStart : {true, false}) {
                SCOPED_TRACE(std::string(atClose ? "close: " : "sync: ") + std::strerror(error) +
                             (fileAtStart ? ", a file there" : ", no file"));
                SteeredWriter::Steps steps;
                (atClose ? steps.closeError : steps.syncError) = error;
                const QuitResult r =
                    quitSteered(fileAtStart ? std::optional(kSettings) : std::nullopt, steps);
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_TRUE(r.err.contains(DataFileMessages::Reason(2, error))) << r.err.toStdString();
                EXPECT_EQ(r.file, fileAtStart ? kSettings : QByteArray());
                EXPECT_EQ(r.folder, fileAtStart ? QStringList{kFileName} : QStringList{});
            }
        }
    }
}

// Another program's save while the quit's save writes, or in the very step that puts the new file in
// place, is kept: where a file was there, the one that comes out of the exchange is not the one the
// quit's look saw, and goes back; where none was, the new file does not replace the one that came. The
// quit ends with 1 and says what happened. Where the file system offers neither step, the last look
// before a plain rename, or a hard link that refuses to replace, holds as far as it reaches.
TEST(DataFile, SaveOfAnotherProgramAsTheFileGoesInPlaceIsKept) {
    const QByteArray other = "1\n2\n";
    const struct {
        const char* what;
        bool fileAtStart;
        int renameFlagsError;
        int linkError;
        int otherProgramAtCall;
        bool inPlace = false; // the other program edits the file in place, keeping its size and time
    } cases[] = {
        {"while the save writes: a file there", true, 0, 0, 0},
        {"while the save writes: none there", false, 0, 0, 0},
        {"exchanged with the file that was there", true, 0, 0, 1},
        {"exchanged with the file edited in place", true, 0, 0, 1, true},
        {"put where there was none", false, 0, 0, 1},
        {"no renameat2 flags: a file there, the last look", true, EINVAL, 0, 1},
        {"no renameat2 flags: a file edited in place, the last look", true, EINVAL, 0, 1, true},
        {"no renameat2 flags: none there, a hard link", false, EINVAL, 0, 2},
        {"neither renameat2 flags nor hard links: none there, the last look", false, EINVAL, EPERM, 2},
        {"renameat2 refused by a sandbox: a file there, the last look", true, EPERM, 0, 1},
        {"renameat2 refused by a sandbox: none there, a hard link", false, EPERM, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SteeredWriter::Steps steps;
        steps.renameFlagsError = c.renameFlagsError;
        steps.linkError = c.linkError;
        steps.otherProgramAtCall = c.otherProgramAtCall;
        const QByteArray edited = QByteArray(kSettings).replace("14\n", "15\n");
        const QuitResult r = quitSteered(
            c.fileAtStart ? std::optional(kSettings) : std::nullopt, steps, [&](const QString& path) {
                c.inPlace ? editInPlaceKeepingTheTime(path, "15") : saveAsAnEditor(path, other);
            });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.file, c.inPlace ? edited : other);
        const QString reason = c.fileAtStart ? DataFileMessages::Changed(2) : DataFileMessages::Appeared(2);
        EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the file that is there is kept"))) << r.err.toStdString();
        EXPECT_EQ(r.folder, QStringList{kFileName});
    }
}

// Where the file system offers neither renameat2's flags nor hard links (some network and FUSE file
// systems), or a sandbox's filter refuses renameat2 with EPERM, the save still works: the file holds the
// run, a replaced file keeps its mode, a new one is for the user alone, and nothing else is left.
TEST(DataFile, FileSystemWithoutTheCheckingStepsStillSaves) {
    const struct {
        const char* what;
        bool fileAtStart;
        int renameFlagsError;
        int linkError;
    } cases[] = {
        {"no renameat2 flags: a file there", true, EINVAL, 0},
        {"no renameat2 flags: none there, a hard link", false, EINVAL, 0},
        {"no renameat2 flags: none there, no hard links", false, EINVAL, EPERM},
        {"renameat2 refused by a sandbox: a file there", true, EPERM, 0},
        {"renameat2 refused by a sandbox: none there", false, EPERM, 0},
        {"renameat2 refused by a sandbox: none there, no hard links", false, EPERM, EPERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SteeredWriter::Steps steps;
        steps.renameFlagsError = c.renameFlagsError;
        steps.linkError = c.linkError;
        const Umask noMask(0);
        SteeredRun run(c.fileAtStart ? std::optional(kSettings) : std::nullopt);
        if (c.fileAtStart) {
            ASSERT_EQ(::chmod(QFile::encodeName(run.path).constData(), 0640), 0);
        }
        const QuitResult r = run.quit(steps);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.file.startsWith("5\n")) << r.file.toStdString();
        EXPECT_EQ(modeOf(run.path), c.fileAtStart ? 0640u : 0600u);
        EXPECT_EQ(r.folder, QStringList{kFileName});
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

// "Saved" means on the disk: the new file flushed, put in place, then its folder flushed, on every way
// the file goes in place. A quit that writes nothing flushes nothing.
TEST(DataFile, SaveIsDoneOnceTheFolderIsFlushedAfterTheFileIsInPlace) {
    const struct {
        const char* what;
        bool fileAtStart;
        int renameFlagsError;
        int linkError;
        const char* putInPlace; // the last call before the folder's flush
    } cases[] = {
        {"the exchange", true, 0, 0, "exchange"},
        {"no file there: no replacing", false, 0, 0, "noreplace"},
        {"no file there: the hard link", false, EINVAL, 0, "link"},
        {"no file there: the last look", false, EINVAL, EPERM, "rename"},
        {"a file there: the last look", true, EINVAL, 0, "rename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        SteeredWriter::Steps steps;
        steps.renameFlagsError = c.renameFlagsError;
        steps.linkError = c.linkError;
        steps.log = &log;
        SteeredRun run(c.fileAtStart ? std::optional(kSettings) : std::nullopt);
        const QuitResult r = run.quit(steps);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.file.startsWith("5\n"));
        const std::string folder = "flush folder " + QFileInfo(run.path).absolutePath().toStdString();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.back(), folder);
        EXPECT_EQ(std::count(log.begin(), log.end(), folder), 1);
        EXPECT_EQ(log[log.size() - 2].rfind(c.putInPlace, 0), 0u) << log[log.size() - 2];
        EXPECT_EQ(log.front(), "sync");
        // The next quit has nothing to write, and flushes nothing either.
        log.clear();
        const QuitResult again = run.saveAgain(steps);
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
    }
}

// A flush of the folder that the disk refuses is a failed save whose words are true: the new file is at
// the path, the disk has not confirmed it, and nothing says the previous file is kept. Try Again flushes
// the folder and is done. A file system that cannot flush a folder does not stop the save.
TEST(DataFile, FolderFlushTheDiskRefusesIsAFailedSaveWithTheNewFileInPlace) {
    for (const int error : {EIO, EDQUOT, EINVAL}) {
        for (const bool fileAtStart : {true, false}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + (fileAtStart ? ", a file there" : ", none there"));
            SteeredWriter::Steps steps;
            steps.folderSyncError = error;
            SteeredRun run(fileAtStart ? std::optional(kSettings) : std::nullopt);
            const QuitResult r = run.quit(steps);
            EXPECT_TRUE(r.file.startsWith("5\n"));
            EXPECT_EQ(r.folder, QStringList{kFileName});
            if (error == EINVAL) {
                EXPECT_EQ(r.exitCode, 0);
                EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
                continue;
            }
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(DataFileMessages::Reason(2, error))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("the new file is at the path, but the disk has not "
                                                      "confirmed it")))
                << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QStringLiteral("previous file"))) << r.err.toStdString();
            // Try Again: the file is the run's own, and only the folder's flush was missing.
            std::vector<std::string> log;
            SteeredWriter::Steps again;
            again.log = &log;
            const QuitResult retried = run.saveAgain(again);
            EXPECT_TRUE(retried.err.isEmpty()) << retried.err.toStdString();
            EXPECT_EQ(log, std::vector<std::string>{"flush folder " +
                                                    QFileInfo(run.path).absolutePath().toStdString()});
            EXPECT_EQ(retried.file, r.file);
        }
    }
}

// After a failure on the way to the path, the save says where each file is, as a look finds it: the
// previous file only where it is so, the run's own file where it went in and could not come out, and
// another program's file where it was moved to. The program removes only what it made.
TEST(DataFile, FailureSaysWhereEachFileIs) {
    const QByteArray other = "1\n2\n";
    const QByteArray third = "3\n4\n";
    const QString aside = kFileName + QStringLiteral(".saved-by-another-program");
    enum class At { Previous, Run, Other };
    const struct {
        const char* what;
        bool fileAtStart;
        int renameFlagsError;
        int failingCall;
        int failingError;
        bool editorAtFirstCall; // another program saves right before the exchange
        bool thirdAtSecondCall; // and a third one right before the exchange back
        bool deletedAtFirstCall;
        int exitCode;
        At atPath;
        const char* said; // on stderr, of what is at the path
        std::optional<QByteArray> asideHolds;
    } cases[] = {
        {"the exchange refused", true, 0, 1, EIO, false, false, false, 1, At::Previous,
         "the previous file is kept", std::nullopt},
        {"the rename after the last look refused", true, EPERM, 2, EPERM, false, false, false, 1, At::Previous,
         "the previous file is kept", std::nullopt},
        {"another program's file cannot go back", true, 0, 2, EIO, true, false, false, 1, At::Run,
         "the new file is at the path", other},
        {"a third program saves before the exchange back", true, 0, 0, 0, true, true, false, 1, At::Other,
         "the file that is there is kept", third},
        {"the file deleted while the exchange is on its way", true, 0, 0, 0, false, false, true, 0, At::Run, "",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SteeredWriter::Steps steps;
        steps.renameFlagsError = c.renameFlagsError;
        steps.failingCall = c.failingCall;
        steps.failingError = c.failingError;
        SteeredRun run(c.fileAtStart ? std::optional(kSettings) : std::nullopt);
        const QString path = run.path;
        if (c.thirdAtSecondCall) {
            steps.thirdProgramAtCall = 2;
            steps.thirdProgram = [&] { saveAsAnEditor(path, third); };
        }
        const QuitResult r = run.quit(steps, [&](const QString& p) {
            if (c.deletedAtFirstCall) {
                ASSERT_TRUE(QFile::remove(p));
            } else if (c.editorAtFirstCall) {
                saveAsAnEditor(p, other);
            }
        });
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        const QByteArray expectedAtPath = c.atPath == At::Previous ? kSettings
                                          : c.atPath == At::Other  ? other
                                                                   : r.file;
        EXPECT_EQ(r.file, expectedAtPath);
        if (c.atPath == At::Run) {
            EXPECT_TRUE(r.file.startsWith("5\n")) << r.file.toStdString();
        }
        EXPECT_TRUE(r.err.contains(QLatin1String(c.said))) << r.err.toStdString();
        EXPECT_EQ(r.err.contains(QStringLiteral("previous file")), c.atPath == At::Previous)
            << r.err.toStdString();
        if (c.failingError != 0) {
            EXPECT_TRUE(r.err.contains(DataFileMessages::Reason(2, c.failingError))) << r.err.toStdString();
        }
        const QString asidePath = QFileInfo(path).absolutePath() + u'/' + aside;
        if (c.asideHolds) {
            EXPECT_EQ(r.folder, (QStringList{kFileName, aside}));
            EXPECT_EQ(readFile(asidePath), *c.asideHolds);
            EXPECT_TRUE(r.err.contains(QStringLiteral("kept as ") + asidePath)) << r.err.toStdString();
        } else {
            EXPECT_EQ(r.folder, QStringList{kFileName});
        }
        if (c.atPath == At::Run && c.exitCode == 1) {
            // The run knows the file at the path as its own: one more change, and the next save replaces it.
            run.app->gVorwarnzeit = 6;
            const QuitResult again = run.saveAgain();
            EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
            EXPECT_TRUE(again.file.startsWith("6\n")) << again.file.toStdString();
            EXPECT_EQ(readFile(asidePath), other);
        }
    }
}

// A signal that interrupts a write before it wrote anything is no failure: the write goes on.
TEST(DataFile, WriteInterruptedBySignalsGoesOn) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kFileName);
    const QByteArray bytes(1800, 'x');
    SteeredWriter::Steps steps;
    steps.interruptedWrites = 3;
    SteeredWriter writer(path, steps);
    ASSERT_TRUE(writer.Open(DataFileFound{}));
    ASSERT_TRUE(writer.Write(bytes));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(readFile(path), bytes);
}

// The temporary name beside a file with a long name is cut where a character begins, however the name
// falls: a name cut inside a UTF-8 character is no text in any list of the folder.
TEST(DataFile, TemporaryNameOfALongNameIsCutBetweenCharacters) {
    QTemporaryDir dir;
    for (const int start : {0, 1}) {
        SCOPED_TRACE(start);
        // 255 bytes, the most a name may have: two-byte characters after `start` plain ones.
        QByteArray name(start, 'a');
        while (name.size() + 2 <= NAME_MAX) {
            name += "\xc3\xa9";
        }
        name += QByteArray(NAME_MAX - name.size(), 'b');
        const QString path = dir.filePath(QString::fromUtf8(name));
        SteeredWriter writer(path, {});
        ASSERT_TRUE(writer.Open(DataFileFound{})) << writer.ErrorString().toStdString();
        ASSERT_TRUE(writer.Write("x\n"));
        ASSERT_TRUE(writer.Commit());
        ASSERT_EQ(writer.renamedFrom.size(), 1u);
        const QByteArray temporary = writer.renamedFrom.front().sliced(writer.renamedFrom.front().lastIndexOf('/') + 1);
        EXPECT_LE(temporary.size(), NAME_MAX);
        EXPECT_EQ(QString::fromUtf8(temporary).toUtf8(), temporary);
        EXPECT_TRUE(name.startsWith(temporary.first(temporary.size() - 7)));
        EXPECT_GE(temporary.size(), NAME_MAX - 1);
        EXPECT_EQ(readFile(path), QByteArray("x\n"));
    }
}

// A quit that comes before the loop first turns (a signal during the start) changed nothing: a file
// another program saved meanwhile is kept, and the quit ends with 0.
TEST(DataFile, QuitBeforeTheLoopTurnsChangedNothing) {
    AppHarness::Options options;
    options.mainWindow = false;
    AppHarness harness(options);
    const QString path = harness.config().filePath(kFileName);
    writeFile(path, kSettings);
    App& a = harness.open();
    const QByteArray edited = QByteArray(kSettings).replace("14\n", "15\n");
    writeFile(path + QStringLiteral(".new"), edited);
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                       QFile::encodeName(path).constData()),
              0);
    testing::internal::CaptureStderr();
    harness.quit();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a.ExitCode(), 0) << err;
    EXPECT_EQ(readFile(path), edited);
}

TEST(DataFile, WriteThatSucceedsReplacesTheFile) {
    WriterFactoryReset reset;
    const QByteArray original = fixture("WorkedExample.prefs");
    auto harness = startWith(original);
    harness->app().gVorwarnzeit = 99;
    // Enough room for the whole file: the writer itself is not what fails.
    DataFileWriter::SetFactory(
        [](const QString& path) { return std::make_unique<FailingWriter>(path, 1 << 20); });
    const QByteArray written = quitAndRead(*harness);
    EXPECT_TRUE(written.startsWith("99\n7\n"));
    EXPECT_EQ(written.mid(3), original.mid(3));
}

namespace {

// Takes at most a few bytes a call, as a disk that is nearly full does, and notes where each call's
// bytes lay in memory.
class ShortWriter : public DataFileWriter {
public:
    using DataFileWriter::DataFileWriter;
    std::vector<const char*> starts;

protected:
    qint64 WriteBytes(int fd, QByteArrayView bytes) override {
        starts.push_back(bytes.data());
        return DataFileWriter::WriteBytes(fd, bytes.first(std::min<qsizetype>(bytes.size(), 1000)));
    }
};

} // namespace

// After a short write the rest goes from where it stopped, out of the same bytes: a copy of what is left
// would, for a large file, take as much memory again.
TEST(DataFile, ShortWritesGoOnFromWhereTheyStoppedWithoutACopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    const QByteArray bytes(4500, 'x');
    ShortWriter writer(path);
    ASSERT_TRUE(writer.Open(DataFileFound{}));
    ASSERT_TRUE(writer.Write(bytes));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(readFile(path), bytes);
    ASSERT_EQ(writer.starts.size(), 5u);
    for (std::size_t i = 0; i < writer.starts.size(); ++i) {
        EXPECT_EQ(writer.starts[i], bytes.constData() + 1000 * i) << "write " << i;
    }
}

// A check of the file that came out of the exchange that cannot finish (it ran out of memory) leaves
// the old file in place, whole, and no temporary file: what is not known to be the file the look saw
// goes back. Where it cannot go back either, it is set aside, never removed, and the new file is at the
// path: what is under the writer's temporary name by then is not the writer's.
TEST(DataFile, CheckThatFailsAfterTheExchangePutsTheOldFileBack) {
    for (const bool putBackFails : {false, true}) {
        SCOPED_TRACE(putBackFails ? "the old file cannot go back" : "the old file goes back");
        QTemporaryDir dir;
        const QString path = dir.filePath(kFileName);
        writeFile(path, kSettings);
        QFile file;
        const DataFileFound found = OpenDataFile(path, file, {});
        ASSERT_EQ(found.kind, DataFileFound::Kind::File);
        SteeredWriter::Steps steps;
        steps.failingCall = putBackFails ? 2 : 0;
        steps.failingError = EIO;
        {
            SteeredWriter writer(path, steps);
            ASSERT_TRUE(writer.Open(found));
            ASSERT_TRUE(writer.Write("new\n"));
            EXPECT_THROW(writer.Commit([](const QString&) -> bool { throw std::bad_alloc(); }), std::bad_alloc);
            EXPECT_EQ(writer.WhatIsAtThePath(),
                      putBackFails ? DataFileWriter::AtPath::New : DataFileWriter::AtPath::Previous);
            EXPECT_EQ(writer.Aside(),
                      putBackFails ? path + QStringLiteral(".saved-by-another-program") : QString());
        }
        EXPECT_EQ(readFile(path), putBackFails ? QByteArray("new\n") : kSettings);
        if (putBackFails) {
            EXPECT_EQ(readFile(path + QStringLiteral(".saved-by-another-program")), kSettings);
        } else {
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
        }
    }
}

// A quit that would write what the file holds already leaves it in place: no new file, no wait for the
// disk. Any difference, even of one byte at the end, writes it.
TEST(DataFile, QuitThatChangesNothingLeavesTheFileInPlace) {
    const QByteArray original = fixture("WorkedExample.prefs");
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a setting changed" : "nothing changed");
        auto harness = startWith(original);
        const QString path = harness->config().filePath(kFileName);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        if (change) {
            harness->app().gVorwarnzeit = 99;
        }
        const QByteArray written = quitAndRead(*harness);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, !change);
        EXPECT_EQ(written == original, !change);
    }
}

// Whether the file at a path holds `first`, then `second`, as each way of the look tells it: `first`
// compared byte for byte; known by its imprint; and known by its imprint while compared with a head of
// the same size that differs in its last byte, so that the digest starts part way.
std::vector<bool> holds(const QString& path, QByteArrayView first, QByteArrayView second) {
    using Holds = DataFileFound::Holds;
    const DataFileImprint known = DataFileImprint::Of(first);
    QByteArray other = first.toByteArray();
    if (!other.isEmpty()) {
        other.back() = static_cast<char>(other.back() ^ 0x20);
    }
    const auto look = [&](QByteArrayView head, std::initializer_list<DataFileImprint> imprints, Holds want) {
        const DataFileFound found = ExamineDataFile(path, head, second, imprints);
        return found.kind == DataFileFound::Kind::File && found.holds == want;
    };
    const bool byDigest = look(QByteArray(first.size() + 1, 'x'), {known}, Holds::Known);
    return {look(first, {}, Holds::These), byDigest,
            other.isEmpty() ? byDigest : look(other, {known}, Holds::Known)};
}

TEST(DataFile, ExamineComparesEveryByte) {
    QTemporaryDir dir;
    const QByteArray bytes = "20\n7\nabc\n";
    const struct {
        const char* name;
        std::optional<QByteArray> file; // none: no file at the path
        bool holds;
    } cases[] = {
        {"same bytes", bytes, true},
        {"last byte differs", QByteArray("20\n7\nabc\r"), false},
        {"first byte differs", QByteArray("30\n7\nabc\n"), false},
        {"shorter", bytes.chopped(1), false},
        {"longer", bytes + "x", false},
        {"empty", QByteArray(), false},
        {"missing", std::nullopt, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::number(i++));
        if (c.file) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.file);
        }
        EXPECT_EQ(holds(path, bytes, {}), std::vector<bool>(3, c.holds));
        EXPECT_EQ(holds(path, {}, bytes), std::vector<bool>(3, c.holds));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(ExamineDataFile(dir.filePath(QStringLiteral("folder")), {}, {}, {DataFileImprint::Of({})}).kind,
              DataFileFound::Kind::NotAFile);
    EXPECT_EQ(ExamineDataFile(dir.filePath(QStringLiteral("none")), {}, {}, {DataFileImprint::Of({})}).kind,
              DataFileFound::Kind::Missing);
}

namespace {

// A file whose reads fail as a disk or a network file system fails them.
class FailingReads : public QIODevice {
public:
    FailingReads() { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char*, qint64) override {
        errno = EIO;
        return -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

} // namespace

// A read that fails is no change another program made: the look says it could not read, and why.
TEST(DataFile, ExamineReportsAReadThatFails) {
    const QByteArray head = "20\n7\n";
    FailingReads file;
    const DataFileFound found = CompareDataFile(file, head.size(), head, {}, {DataFileImprint::Of(head)});
    EXPECT_EQ(found.kind, DataFileFound::Kind::Unexaminable);
    EXPECT_EQ(found.error, EIO);
}

// The same bytes with one of them changed.
QByteArray withByteChanged(QByteArray bytes, qsizetype at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

// Lines of an entry list, longer than the reading buffer of Holds, different at every offset.
QByteArray longLines(int count, int first) {
    QByteArray lines;
    for (int i = first; i < first + count; ++i) {
        lines += QByteArray::number(i % 28 + 1) + '\t' + QByteArray::number(i % 12 + 1) + "\t1970\tName " +
                 QByteArray::number(i) + "\t*\n";
    }
    return lines;
}

// The quit compares the file with the head it knows and the lines it keeps beyond the entries: the file
// must hold both, one after the other, byte for byte.
TEST(DataFile, ExamineComparesBothPartsInTurn) {
    QTemporaryDir dir;
    const QByteArray head = "20\n7\n220\t100\n";
    const QByteArray tail = "3\t4\t2001\tAnna\t*\n";
    const QByteArray longHead = longLines(2000, 0);
    const QByteArray longTail = longLines(2000, 5000);
    // Longer than the look's reading buffer: a difference in its last piece comes after whole pieces.
    const QByteArray longerHead = longLines(8000, 0);
    ASSERT_GT(longerHead.size(), 2 * 64 * 1024);
    ASSERT_GT(longHead.size(), 2 * 16384);
    ASSERT_GT(longTail.size(), 2 * 16384);
    const struct {
        const char* name;
        QByteArray file;
        QByteArray first;
        QByteArray second;
        bool holds;
    } cases[] = {
        {"same bytes", head + tail, head, tail, true},
        {"first part differs at its start", withByteChanged(head, 0) + tail, head, tail, false},
        {"first part differs in its middle", withByteChanged(head, head.size() / 2) + tail, head, tail,
         false},
        {"first part differs at its end", withByteChanged(head, head.size() - 1) + tail, head, tail, false},
        {"second part differs at its start", head + withByteChanged(tail, 0), head, tail, false},
        {"second part differs in its middle", head + withByteChanged(tail, tail.size() / 2), head, tail,
         false},
        {"second part differs at its end", head + withByteChanged(tail, tail.size() - 1), head, tail, false},
        {"file one byte longer", head + tail + '\n', head, tail, false},
        {"file one byte shorter", head + tail.chopped(1), head, tail, false},
        {"file holds the first part only", head, head, tail, false},
        {"the parts meet elsewhere", head + tail, head + tail.first(3), tail.sliced(3), true},
        {"the parts in the other order", tail + head, head, tail, false},
        {"empty second part", head + tail, head + tail, QByteArray(), true},
        {"empty second part, file longer", head + tail, head, QByteArray(), false},
        {"empty first part", head + tail, QByteArray(), head + tail, true},
        {"both empty, empty file", QByteArray(), QByteArray(), QByteArray(), true},
        {"long parts, same bytes", longHead + longTail, longHead, longTail, true},
        {"long first part differs beyond the first buffer", withByteChanged(longHead, 20000) + longTail,
         longHead, longTail, false},
        {"long second part differs beyond the first buffer", longHead + withByteChanged(longTail, 20000),
         longHead, longTail, false},
        {"long second part differs at its end", longHead + withByteChanged(longTail, longTail.size() - 1),
         longHead, longTail, false},
        {"long parts meet elsewhere", longHead + longTail, longHead.first(20000),
         longHead.sliced(20000) + longTail, true},
        {"a first part longer than the reading buffer", longerHead + tail, longerHead, tail, true},
        {"a first part longer than the reading buffer differs at its end",
         withByteChanged(longerHead, longerHead.size() - 1) + tail, longerHead, tail, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::number(i++));
        writeFile(path, c.file);
        EXPECT_EQ(holds(path, c.first, c.second), std::vector<bool>(3, c.holds));
    }
}

// The writer buffers: a full disk shows only when the last bytes go out at the commit, and then the
// old file must stay, not be replaced by what little got through.
TEST(DataFile, DiskFullAtCommitKeepsTheOldFile) {
    const QByteArray original = fixture("WorkedExample.prefs");
    ASSERT_GT(original.size(), 512);
    auto harness = startWith(original);
    harness->app().gVorwarnzeit = 99;
    std::string err;
    {
        testing::internal::CaptureStderr(); // before the limit: its file stays small
        FileSizeLimit limit(512);
        ASSERT_TRUE(limit.active());
        harness->quit();
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(harness->config().filePath(kFileName)), original);
    EXPECT_NE(err.find("previous file is kept"), std::string::npos) << err;
    EXPECT_EQ(QDir(harness->config().path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
}

// A regular file the user may write but not read: the program starts with the defaults and must not
// put its own data in place of the file it could not read.
TEST(DataFile, UnreadableFileIsLeftUntouched) {
    AppHarness::Options options;
    options.mainWindow = false;
    AppHarness harness(options);
    const QString folder = harness.config().path();
    const QString path = harness.config().filePath(kFileName);
    writeFile(path, kSettings);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const TestUser user;
    // The user owns the folder and the file, so only the missing read right stops the program.
    ASSERT_EQ(::chown(folder.toLocal8Bit().constData(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), user.uid, user.gid), 0);
    const int code = runAsTestUser(user, [&] {
        if (!QFileInfo(path).isFile() || QFile(path).open(QIODevice::ReadOnly)) {
            return 3; // the file cannot be seen, or can be read after all: nothing to test
        }
        App& a = harness.open();
        const bool defaults = a.gVorwarnzeit == 20 && a.gNachwarnzeit == 20;
        a.gVorwarnzeit = 5;
        a.Quit(platform::Application::QuitKind::Unattended);
        return defaults ? 0 : 4;
    });
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (code == kCannotDrop) {
        GTEST_SKIP() << "the privileges cannot be dropped to uid " << user.uid;
    }
    EXPECT_EQ(code, 0) << "3: file hidden or readable, 4: not the defaults";
    EXPECT_EQ(readFile(path), kSettings);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
}

// A data file whose mode changed during the run, so that the program may no longer read it (it cannot
// tell whether another program changed it) or write it: the quit leaves it as it is and ends with 1, with
// the system's reason, the file named once.
TEST(DataFile, FileWhoseModeChangedDuringTheRunIsNotReplaced) {
    const struct {
        const char* what;
        mode_t mode;
    } cases[] = {
        {"made unreadable", 0},
        {"made write-only", 0200},
        {"made read-only", 0400},
    };
    const TestUser user;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness::Options options;
        options.mainWindow = false;
        AppHarness harness(options);
        const QString folder = harness.config().path();
        const QString path = harness.config().filePath(kFileName);
        writeFile(path, kSettings);
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), user.uid, user.gid), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user.uid, user.gid), 0);
        const int code = runAsTestUser(user, [&] {
            App& a = harness.open();
            QCoreApplication::processEvents();
            if (a.gVorwarnzeit != 14 || ::chmod(QFile::encodeName(path).constData(), c.mode) != 0) {
                return 3;
            }
            a.gVorwarnzeit = 5;
            testing::internal::CaptureStderr();
            a.Quit(platform::Application::QuitKind::Unattended);
            const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
            // The system's reason in German, the language of the file.
            const QString said = QStringLiteral("cannot write %1 (Keine Berechtigung)").arg(path);
            return a.ExitCode() != 1 ? 4 : !err.contains(said) || err.count(path) != 1 ? 5 : 0;
        });
        ::chmod(QFile::encodeName(path).constData(), 0600);
        if (code == kCannotDrop) {
            GTEST_SKIP() << "the privileges cannot be dropped to uid " << user.uid;
        }
        EXPECT_EQ(code, 0) << "3: not started from the file, 4: not ended with 1, 5: not the system's reason";
        EXPECT_EQ(readFile(path), kSettings);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
    }
}

// A data file reached through a link into a folder that may not be searched: the reason names that
// folder, not only the link the user knows.
TEST(DataFile, FolderThatCannotBeSearchedIsNamed) {
    const TestUser user;
    AppHarness::Options options;
    options.mainWindow = false;
    AppHarness harness(options);
    const QString folder = harness.config().path();
    const QString path = harness.config().filePath(kFileName);
    const QString closed = harness.config().filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(closed));
    writeFile(closed + u'/' + kFileName, kSettings);
    ASSERT_EQ(::symlink(QFile::encodeName(closed + u'/' + kFileName).constData(),
                        QFile::encodeName(path).constData()),
              0);
    for (const QString& owned : {folder, closed, closed + u'/' + kFileName}) {
        ASSERT_EQ(::chown(QFile::encodeName(owned).constData(), user.uid, user.gid), 0);
    }
    const int code = runAsTestUser(user, [&] {
        App& a = harness.open();
        QCoreApplication::processEvents();
        if (a.gVorwarnzeit != 14 || ::chmod(QFile::encodeName(closed).constData(), 0) != 0) {
            return 3;
        }
        a.gVorwarnzeit = 5;
        testing::internal::CaptureStderr();
        a.Quit(platform::Application::QuitKind::Unattended);
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        const QString reason = DataFileMessages::FolderNotSearchable(
            a.gLanguage, closed, DataFileMessages::Reason(a.gLanguage, EACCES));
        return a.ExitCode() != 1 ? 4 : !err.contains(reason) ? 5 : 0;
    });
    ::chmod(QFile::encodeName(closed).constData(), 0700);
    if (code == kCannotDrop) {
        GTEST_SKIP() << "the privileges cannot be dropped to uid " << user.uid;
    }
    EXPECT_EQ(code, 0) << "3: not started from the file, 4: not ended with 1, 5: the folder not named";
    EXPECT_EQ(readFile(closed + u'/' + kFileName), kSettings);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

TEST(DataFile, AFolderInPlaceOfTheFileIsLeftUntouched) {
    AppHarness::Options options;
    options.mainWindow = false;
    AppHarness harness(options);
    const QString path = harness.config().filePath(kFileName);
    ASSERT_TRUE(QDir().mkdir(path)); // a folder where the file should be
    writeFile(path + QStringLiteral("/inside"), "keep");
    testing::internal::CaptureStderr();
    harness.open();
    EXPECT_EQ(harness.app().gVorwarnzeit, 20);
    harness.app().gVorwarnzeit = 5;
    harness.quit();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(readFile(path + QStringLiteral("/inside")), QByteArray("keep"));
    EXPECT_NE(err.find("not replaced"), std::string::npos) << err;
}

namespace {

int changeMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode);
}

int makeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData());
}

} // namespace

// Only "no such file" means there is no data file. A file the start cannot reach (a folder on the way
// that cannot be searched, a loop of links, a file where a folder should be) is one it cannot read: it
// starts with the defaults and, once the way is clear, its quit leaves the file as it finds it. The
// start read nothing, so a run that changed something ends with 1, saying why; one that changed nothing
// ends with 0.
TEST(DataFile, FileTheStartCannotReachIsLeftAlone) {
    const struct {
        const char* what;
        const char* file; // where the data file lies once the way is clear, below the work folder
        std::function<int(const QDir&)> block, clear;
    } cases[] = {
        {"a preferences folder that cannot be searched", "c/DatrovaPrefsDataFile",
         [](const QDir& d) { return changeMode(d.filePath("c"), 0600); },
         [](const QDir& d) { return changeMode(d.filePath("c"), 0700); }},
        {"a link into a folder of mode 000", "closed/DatrovaPrefsDataFile",
         [](const QDir& d) {
             return makeLink(d.filePath("closed/DatrovaPrefsDataFile"),
                             d.filePath("c/DatrovaPrefsDataFile")) |
                    changeMode(d.filePath("closed"), 0);
         },
         [](const QDir& d) { return changeMode(d.filePath("closed"), 0700); }},
        {"a loop of links", "c/DatrovaPrefsDataFile",
         [](const QDir& d) {
             return ::rename(QFile::encodeName(d.filePath("c/DatrovaPrefsDataFile")).constData(),
                             QFile::encodeName(d.filePath("aside")).constData()) |
                    makeLink(d.filePath("c/DatrovaPrefsDataFile"), d.filePath("c/DatrovaPrefsDataFile"));
         },
         [](const QDir& d) {
             return ::unlink(QFile::encodeName(d.filePath("c/DatrovaPrefsDataFile")).constData()) |
                    ::rename(QFile::encodeName(d.filePath("aside")).constData(),
                             QFile::encodeName(d.filePath("c/DatrovaPrefsDataFile")).constData());
         }},
        {"a link through a file", "through/DatrovaPrefsDataFile",
         [](const QDir& d) {
             return ::rename(QFile::encodeName(d.filePath("through")).constData(),
                             QFile::encodeName(d.filePath("aside")).constData()) |
                    ::close(::open(QFile::encodeName(d.filePath("through")).constData(), O_CREAT | O_WRONLY,
                                   0600)) |
                    makeLink(d.filePath("through/DatrovaPrefsDataFile"),
                             d.filePath("c/DatrovaPrefsDataFile"));
         },
         [](const QDir& d) {
             return ::unlink(QFile::encodeName(d.filePath("through")).constData()) |
                    ::rename(QFile::encodeName(d.filePath("aside")).constData(),
                             QFile::encodeName(d.filePath("through")).constData());
         }},
    };
    const TestUser user;
    for (const auto& c : cases) {
        for (const bool runChanges : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (runChanges ? ", the run changed something" : ""));
            AppHarness::Options options;
            options.mainWindow = false;
            AppHarness harness(options);
            // Owned by the user the program runs as, so that only the obstacle stops it.
            const QDir work(harness.config().filePath(QStringLiteral("work")));
            ASSERT_EQ(::chown(QFile::encodeName(harness.config().path()).constData(), user.uid, user.gid), 0);
            for (const QString& folder :
                 {work.path(), work.filePath("c"), work.filePath("closed"), work.filePath("through")}) {
                ASSERT_TRUE(QDir().mkdir(folder));
                ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), user.uid, user.gid), 0);
            }
            const QString file = work.filePath(QString::fromLatin1(c.file));
            writeFile(file, kSettings);
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), user.uid, user.gid), 0);
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath("c")));
            const int code = runAsTestUser(user, [&] {
                if (c.block(work) != 0) {
                    return 3;
                }
                App& a = harness.open();
                QCoreApplication::processEvents();
                const bool defaults = a.gVorwarnzeit == 20;
                if (c.clear(work) != 0 || readFile(file) != kSettings) {
                    return 3;
                }
                if (runChanges) {
                    a.gVorwarnzeit = 5;
                }
                testing::internal::CaptureStderr();
                a.Quit(platform::Application::QuitKind::Unattended);
                const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
                const bool told = err.contains(DataFileMessages::UnreadableAtStart(a.gLanguage));
                return !defaults ? 4 : a.ExitCode() != (runChanges ? 1 : 0) ? 5 : told != runChanges ? 6 : 0;
            });
            if (code == kCannotDrop) {
                GTEST_SKIP() << "the privileges cannot be dropped to uid " << user.uid;
            }
            EXPECT_EQ(code, 0) << "3: the way not blocked or cleared, 4: not the defaults, "
                                  "5: not the exit code, 6: the reason said or not as it should be";
            EXPECT_EQ(readFile(file), kSettings);
        }
    }
}

namespace {

// What lies at a path, as far as a start could change it: its kind, where a link leads, and what a folder
// holds.
QString whatLiesAt(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return QStringLiteral("nothing");
    }
    switch (info.st_mode & S_IFMT) {
    case S_IFIFO:
        return QStringLiteral("a FIFO");
    case S_IFSOCK:
        return QStringLiteral("a socket");
    case S_IFLNK:
        return QStringLiteral("a link to ") + QFile::symLinkTarget(path);
    case S_IFDIR: {
        QString held = QStringLiteral("a folder holding");
        for (const QString& name :
             QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            held += u' ' + name + u'=' + QString::fromLatin1(readFile(path + u'/' + name));
        }
        return held;
    }
    default:
        return QStringLiteral("a file of mode %1").arg(info.st_mode, 0, 8);
    }
}

// What may lie at the data path other than a regular file, made there.
struct Obstacle {
    const char* what;
    std::function<int(const QString& path)> make;
};

int makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600);
}

int makeLinkToADevice(const QString& path) {
    return makeLink(QStringLiteral("/dev/zero"), path);
}

const std::vector<Obstacle>& notRegularFiles() {
    static const std::vector<Obstacle> obstacles = {
        {"a FIFO", makeFifo},
        {"a folder",
         [](const QString& path) {
             QFile inside(path + QStringLiteral("/inside"));
             const bool made =
                 QDir().mkdir(path) && inside.open(QIODevice::WriteOnly) && inside.write("keep") == 4;
             return made ? 0 : -1;
         }},
        {"a socket", makeSocket},
        {"a link to a character device", makeLinkToADevice},
    };
    return obstacles;
}

} // namespace

// Whatever other than a regular file lies at the data path at the start is a file that cannot be read:
// the start neither waits on it (a FIFO without a writer) nor reads from it (a device without end), it
// starts with the defaults and says so, and its quit leaves the thing as it is: a run that changed
// nothing ends with 0, one that changed something with 1.
TEST(DataFile, NoRegularFileAtTheStartIsLeftAlone) {
    for (const Obstacle& c : notRegularFiles()) {
        for (const bool runChanges : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (runChanges ? ", the run changed something" : ""));
            AppHarness::Options options;
            options.mainWindow = false;
            AppHarness harness(options);
            const QString path = harness.config().filePath(kFileName);
            ASSERT_EQ(c.make(path), 0);
            const QString before = whatLiesAt(path);
            const QStringList folder =
                QDir(harness.config().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            const int code = runInChild([&] {
                testing::internal::CaptureStderr();
                App& a = harness.open();
                QCoreApplication::processEvents();
                const bool defaults = a.gVorwarnzeit == 20;
                if (runChanges) {
                    a.gVorwarnzeit = 5;
                }
                a.Quit(platform::Application::QuitKind::Unattended);
                const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
                if (!defaults) {
                    return 3;
                }
                const QString atQuit = runChanges ? DataFileMessages::UnreadableAtStart(a.gLanguage)
                                                  : path + QStringLiteral(" could not be read at start-up");
                if (!err.contains(QStringLiteral("cannot read ") + path) || !err.contains(atQuit)) {
                    return 4;
                }
                return a.ExitCode() == (runChanges ? 1 : 0) ? 0 : 5;
            });
            EXPECT_EQ(code, 0) << "-1: no end within 30 s, 3: not the defaults, 4: not told as a file that "
                                  "cannot be read, 5: not the exit code";
            EXPECT_EQ(whatLiesAt(path), before);
            EXPECT_EQ(QDir(harness.config().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System),
                      folder);
        }
    }
}

// Every field the file keeps is a change of the run: with another program's file at the path, a run
// that changed only that field is a failed save that keeps the other file, never an idle run that ends
// with 0 and loses its change. A flag the written marker hides changes nothing the file keeps.
TEST(DataFile, EveryFieldTheFileKeepsIsAChange) {
    const struct {
        const char* field;
        std::function<void(App&)> change;
        bool changes;
    } cases[] = {
        {"nothing", [](App&) {}, false},
        {"Vorwarnzeit", [](App& a) { ++a.gVorwarnzeit; }, true},
        {"Nachwarnzeit", [](App& a) { ++a.gNachwarnzeit; }, true},
        {"MainWindowX", [](App& a) { ++a.gMainWindowX; }, true},
        {"CalWindowX", [](App& a) { ++a.gCalWindowX; }, true},
        {"MainWindowY", [](App& a) { ++a.gMainWindowY; }, true},
        {"CalWindowY", [](App& a) { ++a.gCalWindowY; }, true},
        {"MainWindowWidth", [](App& a) { ++a.gMainWindowWidth; }, true},
        {"MainWindowHeight", [](App& a) { ++a.gMainWindowHeight; }, true},
        {"MainWindowFontSize", [](App& a) { ++a.gMainWindowFontSize; }, true},
        {"Language", [](App& a) { a.gLanguage = 6; }, true},
        {"CalAutostart", [](App& a) { a.gCalAutostart = !a.gCalAutostart; }, true},
        {"a holiday's choice", [](App& a) { a.gFeiertag[34]->Enabled = !a.gFeiertag[34]->Enabled; }, true},
        {"a holiday's name", [](App& a) { a.gFeiertag[0]->Name += u'!'; }, true},
        {"an entry's day", [](App& a) { ++a.gDaten[1]->Tag; }, true},
        {"an entry's month", [](App& a) { ++a.gDaten[1]->Monat; }, true},
        {"an entry's year", [](App& a) { ++a.gDaten[1]->Jahr; }, true},
        {"an entry's name", [](App& a) { a.gDaten[1]->Name += '!'; }, true},
        {"a birthday made an appointment", [](App& a) { a.gDaten[0]->JaehrlichWiederkehrend = false; }, true},
        {"a dentist appointment made another", [](App& a) { a.gDaten[1]->ZahnarztTermin = false; }, true},
        {"another appointment made none", [](App& a) { a.gDaten[2]->ArztTermin = false; }, true},
        {"an entry more", [](App& a) { ++a.gNumberOfEntries; }, true},
        {"an entry less", [](App& a) { --a.gNumberOfEntries; }, true},
        {"a dentist flag under a birthday's marker", [](App& a) { a.gDaten[0]->ZahnarztTermin = true; },
         false},
    };
    // Without the calendar at the start: an open calendar would hand back its own place at the quit.
    const QByteArray original = fixture("WorkedExample.prefs").replace("2\t1\t//", "2\t0\t//");
    const QByteArray other = QByteArray(original).replace("Oma", "Opa");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto harness = startWith(original);
        App& a = harness->app();
        QCoreApplication::processEvents();
        ASSERT_EQ(a.gNumberOfEntries, 3);
        ASSERT_TRUE(a.gDaten[0]->JaehrlichWiederkehrend && a.gDaten[1]->ZahnarztTermin &&
                    a.gDaten[2]->ArztTermin);
        c.change(a);
        const QString path = harness->config().filePath(kFileName);
        saveAsAnEditor(path, other);
        testing::internal::CaptureStderr();
        harness->quit();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(a.ExitCode(), c.changes ? 1 : 0) << err;
        EXPECT_EQ(readFile(path), other);
    }
}

// Whatever another program puts at the data path during a run that changed nothing is left alone, and
// the quit ends with 0 without a word; a run that changed something ends with 1 and says why. Nothing
// is waited on or opened on the way.
TEST(DataFile, WhatIsPutAtThePathDuringTheRunIsLeftAlone) {
    std::vector<Obstacle> cases = notRegularFiles();
    cases.push_back({"a loop of links", [](const QString& path) { return makeLink(path, path); }});
    for (const Obstacle& c : cases) {
        for (const bool runChanges : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (runChanges ? ", the run changed something" : ""));
            auto harness = startWith(kSettings);
            const QString path = harness->config().filePath(kFileName);
            const int code = runInChild([&] {
                App& a = harness->app();
                QCoreApplication::processEvents();
                if (a.gVorwarnzeit != 14 || ::unlink(QFile::encodeName(path).constData()) != 0 ||
                    c.make(path) != 0) {
                    return 3;
                }
                if (runChanges) {
                    a.gVorwarnzeit = 5;
                }
                testing::internal::CaptureStderr();
                a.Quit(platform::Application::QuitKind::Unattended);
                const std::string err = testing::internal::GetCapturedStderr();
                if (a.ExitCode() != (runChanges ? 1 : 0)) {
                    return 4;
                }
                return err.empty() == !runChanges ? 0 : 5;
            });
            EXPECT_EQ(code, 0)
                << "-1: no end within 30 s, 3: not set up, 4: not the exit code, 5: stderr said "
                   "something or nothing, as it should not";
            QFile::remove(path + QStringLiteral("/inside"));
            const QString after = whatLiesAt(path);
            EXPECT_FALSE(after.startsWith(QStringLiteral("a file"))) << after.toStdString();
            EXPECT_EQ(QDir(harness->config().path())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{kFileName});
        }
    }
}

// A look that found a regular file opens that very file, whatever lies at the path by the time it
// opens: a FIFO put there is not opened (a writer waiting on it is not released), a device sees no
// open, and what is read is the file the look found.
TEST(DataFile, LookOpensTheFileItFoundNotWhatCameSince) {
    const Obstacle cases[] = {
        {"a FIFO", makeFifo},
        {"a link to a character device", makeLinkToADevice},
        {"another file", [](const QString& path) { return writeFile(path, "other\n"), 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(kFileName);
        const QString aside = dir.filePath(QStringLiteral("aside"));
        writeFile(path, kSettings);
        DataPathLook look(path);
        ASSERT_EQ(look.Found().kind, DataFileFound::Kind::File);
        ASSERT_EQ(c.make(aside), 0);
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()), 0);
        const int code = runInChild([&] {
            QFile file;
            const DataFileFound found = look.Open(file, {});
            return found.kind != DataFileFound::Kind::File ? 3 : file.readAll() != kSettings ? 4 : 0;
        });
        EXPECT_EQ(code, 0) << "-1: waited, 3: not opened as the file, 4: not the file the look found";
    }
}

// After a start that could not read its file, the first save that writes makes the file the run's own:
// an interactive quit saves twice (before the windows close and once they have), and the second save
// takes the first one's file as its own, so the quit ends with 0.
TEST(DataFile, FileWrittenAfterAnUnreadableStartIsTheRunsOwn) {
    AppHarness::Options options;
    options.mainWindow = false;
    AppHarness harness(options);
    const QString path = harness.config().filePath(kFileName);
    ASSERT_EQ(makeLink(path, path), 0); // a loop of links: the start cannot read it
    const int code = runInChild([&] {
        testing::internal::CaptureStderr();
        App& a = harness.open();
        QCoreApplication::processEvents();
        if (a.gVorwarnzeit != 20 || ::unlink(QFile::encodeName(path).constData()) != 0) {
            return 3;
        }
        a.gVorwarnzeit = 5;
        a.Quit(platform::Application::QuitKind::Interactive);
        testing::internal::GetCapturedStderr(); // the start's notice of the file it could not read
        return a.ExitCode() != 0 ? 4 : !readFile(path).startsWith("5\n") ? 5 : 0;
    });
    EXPECT_EQ(code, 0)
        << "-1: no end within 30 s (asked?), 3: not set up, 4: not ended with 0, 5: not written";
}

namespace {

// A data file as long as `total` bytes: the worked example's head, then entry lines without end.
// Counts what is read of it, and after `throwAfter` bytes runs out of memory.
class EndlessFile : public QIODevice {
public:
    explicit EndlessFile(qint64 total, qint64 throwAfter = -1) : total_(total), throwAfter_(throwAfter) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 delivered() const { return delivered_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (throwAfter_ >= 0 && delivered_ >= throwAfter_) {
            throw std::bad_alloc();
        }
        qint64 n = 0;
        // Small pieces, as a slow disk might give them.
        while (n < std::min<qint64>(maxSize, 512) && delivered_ < total_) {
            data[n++] = at(delivered_++);
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    char at(qint64 index) const {
        static const QByteArray head = exampleHead();
        static const QByteArray entry = "1\t2\t2000\tname\t*\n";
        return index < head.size() ? head[index] : entry[(index - head.size()) % entry.size()];
    }

    qint64 total_;
    qint64 throwAfter_;
    qint64 delivered_ = 0;
};

} // namespace

// What lies beyond the 400th entry line, however much, is read to the end of the file and written
// back as it came, its last line cut short as it is.
TEST(DataFile, ReaderKeepsEverythingBeyondTheLastEntryItHolds) {
    auto harness = startWithoutFile();
    const qint64 size = (qint64(4) << 20) + 7;
    EndlessFile file(size);
    harness->app().ReadPreferencesFrom(file, QStringLiteral("endless"));
    ASSERT_EQ(harness->app().gNumberOfEntries, 400);
    EXPECT_EQ(harness->app().gDaten[399]->Name, QByteArray("name"));
    EXPECT_EQ(file.delivered(), size);
    EndlessFile again(size);
    EXPECT_TRUE(harness->app().PreferencesBytes() == again.readAll());
}

// Memory running out while the file is read is taken as a file that cannot be read: nothing of it is
// applied, and the file is not replaced at quit.
TEST(DataFile, RunningOutOfMemoryWhileReadingKeepsDefaultsAndTheFile) {
    // The settings and holiday lines are through when it happens, among the entries or beyond them.
    for (const qint64 at : {qint64(1000), qint64(1) << 20}) {
        SCOPED_TRACE(at);
        auto harness = startWithoutFile();
        const QString path = harness->config().filePath(kFileName);
        const QByteArray original = fixture("WorkedExample.prefs");
        writeFile(path, original);
        EndlessFile file(qint64(1) << 30, exampleHead().size() + at);
        testing::internal::CaptureStderr();
        harness->app().ReadPreferencesFrom(file, path);
        const App& a = harness->app();
        EXPECT_EQ(a.gVorwarnzeit, 20);
        EXPECT_EQ(a.gMainWindowX, 200);
        EXPECT_FALSE(a.gCalAutostart);
        EXPECT_EQ(enabledHolidays(a), 35);
        EXPECT_EQ(a.gNumberOfEntries, 0);
        harness->app().gVorwarnzeit = 5;
        harness->quit();
        const std::string err = testing::internal::GetCapturedStderr();
        // In German, the language of a new account.
        EXPECT_NE(err.find("Nicht gen\u00fcgend Arbeitsspeicher"), std::string::npos) << err;
        EXPECT_NE(err.find(DataFileMessages::UnreadableAtStart(2).toStdString()), std::string::npos) << err;
        EXPECT_EQ(readFile(path), original);
    }
}

// Memory running out anywhere in the start-up before every record and name is in place leaves nothing
// whole to write: the quit leaves the file as it was.
TEST(DataFile, StartUpThatRanOutOfMemoryDoesNotReplaceTheFile) {
    if (!testsupport::CanFailAllocations()) {
        GTEST_SKIP() << "operator new cannot be made to fail under AddressSanitizer";
    }
    const QByteArray original = fixture("WorkedExample.prefs");
    // The first allocation of the start-up, one among the entry records, one among the holidays.
    for (const long failing : {1L, 200L, 420L}) {
        SCOPED_TRACE(failing);
        AppHarness::Options options;
        options.mainWindow = false;
        AppHarness harness(options);
        const QString path = harness.config().filePath(kFileName);
        writeFile(path, original);
        testing::internal::CaptureStderr();
        testsupport::FailAllocationNumber(failing);
        harness.open();
        testsupport::FailAllocationNumber(0);
        harness.quit();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("App.Open"), std::string::npos) << err; // it did fail part way
        EXPECT_EQ(readFile(path), original);
        EXPECT_NE(err.find("not replaced"), std::string::npos) << err;
    }
}



// Names and birthdays are for the user alone: what the program creates nobody else can read, whatever
// the umask lets through. A file that exists keeps its mode.
TEST(DataFile, CreatedFoldersAndFileArePrivate) {
    // Under no mask the modes are the program's own choice. A mask that takes the user's own rights
    // (0277) would leave folders the program itself could not save into, and a file the next start
    // cannot read.
    for (const mode_t mask : {0, 0277}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        auto harness = startWithoutFile(); // its own folder made under the caller's mask
        const QString top = harness->config().path() + QStringLiteral("/new");
        const QString folder = top + QStringLiteral("/config");
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
        {
            const Umask masked(mask);
            harness->quit();
        }
        const QString path = folder + u'/' + kFileName;
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(modeOf(top), 0700u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(path), 0600u);
    }
    const Umask noMask(0);

    auto again = startWith(fixture("WorkedExample.prefs"));
    const QString existing = again->config().filePath(kFileName);
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    again->app().gVorwarnzeit = 99;
    const QByteArray written = quitAndRead(*again);
    EXPECT_TRUE(written.startsWith("99\n"));
    EXPECT_EQ(modeOf(existing), 0640u);
}

TEST(DataFile, DataWortFields) {
    auto harness = startWithoutFile();
    const App& a = harness->app();
    const QString tab = QStringLiteral("\t");
    const struct {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"a\tb\tc", 1, "a"}, {"a\tb\tc", 2, "b"}, {"a\tb\tc", 3, "c"}, {"a\tb\tc", 4, ""}, {"a\tb\tc", 0, ""},
        {"a\tb\tc", -1, ""}, {"\tb", 1, ""},      {"\tb", 2, "b"},     {"a\t", 2, ""},     {"", 1, ""},
        {"abc", 1, "abc"},   {"a\t\tc", 2, ""},   {"a\t\tc", 3, "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.n));
        EXPECT_EQ(a.DataWort(QString::fromUtf8(c.text), c.n, tab), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(a.BoolToStr(true), QStringLiteral("1"));
    EXPECT_EQ(a.BoolToStr(false), QStringLiteral("0"));
}
