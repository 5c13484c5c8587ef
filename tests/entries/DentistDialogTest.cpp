/*
 * Drives the dentist-appointment dialog WindowZahnarzttermin, both on its own and as a modal child
 * of the entries window WindowGeburtstage. The helpers type into its fields and press "Eintragen",
 * then read the tab-separated hand-over text left in a.gTerminWindowTransferText. Because
 * ShowModal blocks, each check made while the dialog is up is queued with a zero-delay timer
 * before the command that opens it. After a dialog ends, AppHarness::flushDeletes is called so
 * that the next instance() builds a fresh dialog. Later tests follow an entry from the dialog into
 * the list, into gDaten and into the data file written on quit.
 */
#include "EntriesSupport.h"

#include "app/MenuBar1.h"
#include "entries/WindowZahnarzttermin.h"
#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"
#include "platform/System.h"
#include "platform/ToolbarItem.h"
#include "support/TextInk.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace entriestest;

namespace {

// The harness runs without a main window, so each test opens the windows it needs itself.
class DentistDialog : public ::testing::Test {
protected:
    testsupport::AppHarness harness{{.mainWindow = false}}; // today: 15 March 2024
    App& a = harness.open();

    // Runs `inside` while the dialog is up (ShowModal blocks), as the user would.
    void whileDialogShows(WindowGeburtstage* w, int command,
                          std::function<void(WindowZahnarzttermin*)> inside) {
        // The zero-delay timer fires inside the modal loop that ActOnButton starts. Calling
        // `inside` directly would run it before the dialog exists.
        QTimer::singleShot(0, [inside] {
            WindowZahnarzttermin* d = WindowZahnarzttermin::existing();
            // A failed ASSERT here only leaves the lambda. The dialog then stays up and
            // ActOnButton does not return.
            ASSERT_NE(d, nullptr);
            inside(d);
        });
        // In these tests, command 1 shows the dentist dialog modally and returns only once it has
        // ended.
        w->ActOnButton(command);
    }

    // Types into the fields and presses "Eintragen"; returns the hand-over text.
    QString enter(std::int32_t language, const QString& day, const QString& month, const QString& year,
                  const QString& hour, const QString& minute, int radio = -1) {
        // The language is set before instance(), so a dialog built fresh here takes its wording
        // and radio preselection from it.
        a.gLanguage = language;
        auto* d = WindowZahnarzttermin::instance();
        d->EditFieldTag->SetText(day);
        d->EditFieldMonat->SetText(month);
        d->EditFieldJahr->SetText(year);
        d->EditFieldStunde->SetText(hour);
        d->EditFieldMinute->SetText(minute);
        // A radio of -1 leaves the preselected button in place.
        if (radio == 0) {
            d->RadioButtonAM->SetValue(true);
        } else if (radio == 1) {
            d->RadioButtonPM->SetValue(true);
        } else if (radio == 2) {
            d->RadioButton24->SetValue(true);
        }
        // The text is cleared first, so a rejected entry returns an empty string rather than the
        // previous case's text.
        a.gTerminWindowTransferText.clear();
        d->PushButtonEintragen->click();
        // The dialog still exists only when the input check refused the entry.
        if (WindowZahnarzttermin* left = WindowZahnarzttermin::existing()) {
            left->Close(); // the check failed; end this one for the next case
        }
        // Deleting the closed dialog now makes the next call to enter build a new one.
        testsupport::AppHarness::flushDeletes();
        return a.gTerminWindowTransferText;
    }
};

// Every hand-over text ends with this suffix after the language's wording.
const QString kSuffix = QStringLiteral(" (00815)-2");

} // namespace

// Trace for the first case: day "12", month "3", year "2025", hour "9" and minute "5" become
// "12\t3\t2025\t9:05 …". The minute is padded to two digits and the hour is not. Only languages 0
// and 3 read the AM, PM and 24 buttons; 6 with radio 1 still gives the Spanish text.
TEST_F(DentistDialog, HandOverTextByLanguageAndRadioButton) {
    struct Case {
        std::int32_t language;
        int radio;
        const char* expected;
    };
    const Case cases[] = {
        {2, -1, "12\t3\t2025\t9:05 Uhr Zahnarzttermin"},
        {1, -1, "12\t3\t2025\t9:05 heur terme au dentiste"},
        {6, -1, "12\t3\t2025\ta las 9:05 t\xC3\xA9rmino nuevo al odont\xC3\xB3logo"},
        {0, -1, "12\t3\t2025\t9:05 am. dental treatment arranged"}, // am. is preselected in English
        {0, 0, "12\t3\t2025\t9:05 am. dental treatment arranged"},
        {0, 1, "12\t3\t2025\t9:05 pm. dental treatment arranged"},
        {0, 2, "12\t3\t2025\t9:05 h dental treatment arranged"},
        {3, 1, "12\t3\t2025\t9:05 pm. dental treatment arranged"},
        {6, 1, "12\t3\t2025\ta las 9:05 t\xC3\xA9rmino nuevo al odont\xC3\xB3logo"}, // radios not consulted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << " radio " << c.radio);
        EXPECT_EQ(enter(c.language, "12", "3", "2025", "9", "5", c.radio),
                  QString::fromUtf8(c.expected) + kSuffix);
    }
}

// Only the day and month are refused when zero, empty or not a number, and a refusal beeps once
// and hands over nothing. Month 13 and an empty or non-numeric year pass through as typed. The
// minute is padded, so "7" gives "07", "" and "abc" give "00", "7.6" gives "07" and "-3" gives
// "-03", while "123" stays as it is.
TEST_F(DentistDialog, EdgeCasesOfTheFields) {
    struct Case {
        const char* day;
        const char* month;
        const char* year;
        const char* hour;
        const char* minute;
        const char* expected; // nullptr: beep, nothing handed over
    };
    const Case cases[] = {
        {"0", "5", "2024", "9", "5", nullptr},
        {"", "5", "2024", "9", "5", nullptr},
        {"3", "0", "2024", "9", "5", nullptr},
        {"abc", "5", "2024", "9", "5", nullptr},
        {"31", "2", "", "9", "5", "31\t2\t\t9:05 Uhr Zahnarzttermin"},
        {"12", "13", "2024", "9", "5", "12\t13\t2024\t9:05 Uhr Zahnarzttermin"},
        {"1", "1", "2024", "", "7", "1\t1\t2024\t:07 Uhr Zahnarzttermin"},
        {"1", "1", "2024", "14", "", "1\t1\t2024\t14:00 Uhr Zahnarzttermin"},
        {"1", "1", "2024", "14", "abc", "1\t1\t2024\t14:00 Uhr Zahnarzttermin"},
        {"1", "1", "2024", "14", "123", "1\t1\t2024\t14:123 Uhr Zahnarzttermin"},
        {"1", "1", "2024", "14", "7.6", "1\t1\t2024\t14:07 Uhr Zahnarzttermin"},
        {"1", "1", "2024", "14", "-3", "1\t1\t2024\t14:-03 Uhr Zahnarzttermin"},
        {" 4", "5x", "abc", "x", "5", " 4\t5x\tabc\tx:05 Uhr Zahnarzttermin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.day << "." << c.month << "." << c.year << " " << c.hour << ":" << c.minute);
        // The beep count is read before each case, so only that case's beep is counted.
        const int beeps = platform::System::BeepCount();
        const QString text = enter(2, c.day, c.month, c.year, c.hour, c.minute);
        if (c.expected == nullptr) {
            EXPECT_TRUE(text.isEmpty());
            EXPECT_EQ(platform::System::BeepCount(), beeps + 1);
        } else {
            EXPECT_EQ(text, QString::fromUtf8(c.expected) + kSuffix);
        }
    }
}

// The labels, captions and radio visibility depend on the language. The radios are shown only for
// 0 and 3, with AM preselected; elsewhere they are hidden with 24 chosen.
TEST_F(DentistDialog, TextsAndRadioButtonsByLanguage) {
    struct Case {
        std::int32_t language;
        const char* title;
        const char* tag;
        const char* jahr;
        const char* cancel;
        const char* enter;
        const char* nextYear;
        bool radiosShown;
    };
    const Case cases[] = {
        {2, "Neuer Zahnarzttermin", "Tag:", "Jahr:", "Abbrechen", "Eintragen", "in 2025", false},
        {1, "Nouveau terme au dentiste", "Jour:", "An:", "Annuler", "Enregister", "dans 2025", false},
        {6, "T\xC3\xA9rmino nuevo al odont\xC3\xB3logo",
         "D\xC3\xAD"
         "a:",
         "A\xC3\xB1o:", "Cancelar", "Registrar", "en el 2025", false},
        {0, "New dental treatment", "Day:", "Year:", "Cancel", "Enter", "in 2025", true},
        {3, "New dental treatment", "Day:", "Year:", "Cancel", "Enter", "in 2025", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        a.gLanguage = c.language;
        auto* d = WindowZahnarzttermin::instance();
        EXPECT_EQ(d->Title(), QString::fromUtf8(c.title));
        EXPECT_EQ(d->StaticTextTag->Text(), QString::fromUtf8(c.tag));
        EXPECT_EQ(d->StaticTextJahr->Text(), QString::fromUtf8(c.jahr));
        EXPECT_EQ(d->StaticTextUhrzeit->Text(), "HH:MM");
        EXPECT_EQ(d->PushButtonCancel->Caption(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(d->PushButtonEintragen->Caption(), QString::fromUtf8(c.enter));
        EXPECT_EQ(d->PushButtonNextJahr->Caption(), QString::fromUtf8(c.nextYear));
        EXPECT_EQ(d->RadioButtonAM->Visible(), c.radiosShown);
        EXPECT_EQ(d->RadioButtonPM->Visible(), c.radiosShown);
        EXPECT_EQ(d->RadioButton24->Visible(), c.radiosShown);
        EXPECT_EQ(d->RadioButtonAM->Value(), c.radiosShown);
        EXPECT_EQ(d->RadioButton24->Value(), !c.radiosShown);
        EXPECT_TRUE(d->StaticTextColon->Bold());
        EXPECT_EQ(d->Width(), 400);
        EXPECT_EQ(d->Height(), 157);
        // The dialog is closed and deleted, so the next language gets a dialog built with its own
        // texts.
        d->Close();
        testsupport::AppHarness::flushDeletes();
    }
}

// The year starts at today's year, 2024. The next-year button sets it to 2025 and does not add one
// per click, so two clicks still give 2025.
TEST_F(DentistDialog, NextYearAndAFreshStartEachTime) {
    auto* d = WindowZahnarzttermin::instance();
    EXPECT_EQ(d->EditFieldJahr->Text(), "2024");
    d->PushButtonNextJahr->click();
    d->PushButtonNextJahr->click();
    EXPECT_EQ(d->EditFieldJahr->Text(), "2025");
    d->EditFieldTag->SetText("5");
    d->EditFieldMonat->SetText("3");
    d->EditFieldStunde->SetText("9");
    d->PushButtonEintragen->click();
    testsupport::AppHarness::flushDeletes();
    // After an entry the dialog is gone. The new instance starts with empty day, month and hour,
    // the current year, and minute "00".
    d = WindowZahnarzttermin::instance();
    EXPECT_EQ(d->EditFieldTag->Text(), "");
    EXPECT_EQ(d->EditFieldMonat->Text(), "");
    EXPECT_EQ(d->EditFieldJahr->Text(), "2024");
    EXPECT_EQ(d->EditFieldStunde->Text(), "");
    EXPECT_EQ(d->EditFieldMinute->Text(), "00");
}

// When "20\t2\r\n4" is pasted, each tab, CR and LF becomes one blank, giving "20 2  4". A tab left
// in a field would split the hand-over text into more than four cells.
TEST_F(DentistDialog, PastedSeparatorsBecomeBlanksSoTheTextKeepsFourFields) {
    auto* d = WindowZahnarzttermin::instance();
    d->EditFieldTag->setFocus();
    d->EditFieldTag->SetText("5");
    d->EditFieldMonat->SetText("3");
    QGuiApplication::clipboard()->setText(QStringLiteral("20\t2\r\n4"));
    d->EditFieldJahr->selectAll();
    d->EditFieldJahr->paste();
    EXPECT_EQ(d->EditFieldJahr->Text(), "20 2  4");
    d->EditFieldStunde->selectAll();
    d->EditFieldStunde->paste();
    d->PushButtonEintragen->click();
    // The minute keeps its default "00", so the pasted hour text ends in ":00".
    const QStringList fields = a.gTerminWindowTransferText.split(u'\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[3], QStringLiteral("20 2  4:00 Uhr Zahnarzttermin") + kSuffix);
}

// SplitTransferText always returns exactly the requested count of cells. It pads with empty
// strings when the text has fewer, for example "a\tb" becomes a, b, "", "". It drops cells beyond
// the count, so "e" in "a\tb\tc\td\te" is lost.
TEST_F(DentistDialog, SplittingTheHandOverTextNeverRepeatsOrOverruns) {
    struct Case {
        const char* text;
        QStringList cells;
    };
    const Case cases[] = {
        {"5\t3\t2008\tText", {"5", "3", "2008", "Text"}},
        {"5\t3\t\tText", {"5", "3", "", "Text"}},
        {"no tab", {"no tab", "", "", ""}},
        {"a\tb", {"a", "b", "", ""}},
        {"a\tb\tc\td\te", {"a", "b", "c", "d"}},
        {"\t\t\t", {"", "", "", ""}},
        {"a\t", {"a", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowGeburtstage::SplitTransferText(QString::fromLatin1(c.text), 4), c.cells);
    }
}

// Five ways of ending the dialog must each hand nothing over and leave the list rows unchanged.
// They are Cancel, Escape, the close box, the FileClose menu command and Ctrl+W. FileClose must
// end only the dialog, so the entries window stays open.
TEST_F(DentistDialog, WaysOutWithoutHandOver) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    const QList<QStringList> before = rows(w->ListBox1);
    const std::function<void(WindowZahnarzttermin*)> ways[] = {
        [](WindowZahnarzttermin* d) { d->PushButtonCancel->click(); },
        [](WindowZahnarzttermin* d) { QTest::keyClick(d->EditFieldTag, Qt::Key_Escape); },
        [](WindowZahnarzttermin* d) { d->close(); }, // the close box
        [this](WindowZahnarzttermin*) { a.HandleMenuCommand(QStringLiteral("FileClose")); },
        [](WindowZahnarzttermin* d) {
            d->activateWindow(); // the window system gives the modal dialog the keyboard
            QCoreApplication::processEvents();
            QTest::keyClick(d->EditFieldTag, Qt::Key_W, Qt::ControlModifier);
            // If Ctrl+W fails, the dialog is closed by hand so that ActOnButton returns and the
            // remaining ways still run.
            if (WindowZahnarzttermin* left = WindowZahnarzttermin::existing()) {
                ADD_FAILURE() << "Ctrl+W left the dialog open";
                left->Close();
            }
        },
    };
    int way = 0;
    for (const auto& out : ways) {
        SCOPED_TRACE(way++);
        // A valid day and month are filled in, so any way out that entered the appointment would
        // show up as hand-over text or a new row.
        whileDialogShows(w, 1, [&out](WindowZahnarzttermin* d) {
            d->EditFieldTag->SetText("5");
            d->EditFieldMonat->SetText("3");
            out(d);
        });
        EXPECT_EQ(WindowZahnarzttermin::existing(), nullptr);
        EXPECT_TRUE(a.gTerminWindowTransferText.isEmpty());
        EXPECT_EQ(rows(w->ListBox1), before);
        EXPECT_EQ(WindowGeburtstage::existing(), w);
    }
}

TEST_F(DentistDialog, AnAppointmentFromTheToolbarReachesTheDataFile) {
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    // Selecting all in the year and minute fields lets the typed "2008" and "5" replace the
    // defaults "2024" and "00" instead of adding to them.
    QTimer::singleShot(0, [] {
        WindowZahnarzttermin* d = WindowZahnarzttermin::existing();
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->EditFieldTag, "5");
        QTest::keyClicks(d->EditFieldMonat, "3");
        d->EditFieldJahr->selectAll();
        QTest::keyClicks(d->EditFieldJahr, "2008");
        QTest::keyClicks(d->EditFieldStunde, "9");
        d->EditFieldMinute->selectAll();
        QTest::keyClicks(d->EditFieldMinute, "5");
        QTest::keyClick(d->EditFieldMinute, Qt::Key_Return); // Return presses "Eintragen"
    });
    // This click blocks in the dialog's modal loop until the queued lambda's Return ends it.
    QTest::mouseClick(w->ToolbarItem1[1], Qt::LeftButton); // the new-dentist-appointment item
    ASSERT_EQ(w->ListBox1->ListCount(), 1);
    EXPECT_EQ(w->ListBox1->ListIndex(), 0);
    // The fifth cell "z" marks the row as a dentist appointment, which becomes ZahnarztTermin in
    // gDaten once the window closes.
    EXPECT_EQ(row(w->ListBox1, 0),
              QStringList({"5", "3", "2008", QStringLiteral("9:05 Uhr Zahnarzttermin") + kSuffix, "z"}));
    closeWindow(w);
    ASSERT_EQ(a.gNumberOfEntries, 1);
    EXPECT_TRUE(a.gDaten[0]->ZahnarztTermin);
    EXPECT_EQ(a.gDaten[0]->Tag, 5);
    EXPECT_EQ(a.gDaten[0]->Jahr, 2008);
    // Quitting writes the data file, which is then searched for the row as a tab-joined line
    // ending in the marker.
    harness.quit();
    QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_TRUE(data.contains(QByteArray("5\t3\t2008\t9:05 Uhr Zahnarzttermin (00815)-2\tz")))
        << data.toStdString();
}

TEST_F(DentistDialog, QuittingWithTheDialogOpenSavesTheRowsOnce) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    // Command 0 adds a second row, which is why gNumberOfEntries is 2 later on. Its cell 3 is then
    // set to "Neu".
    w->ActOnButton(0);
    w->ListBox1->SetCell(1, 3, QStringLiteral("Neu"));
    const QString path = harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile"));
    // The quit saves while the dialog is still up, so that a failed save could be asked about with the
    // dialog as it is; the dialog ends only once the quit goes on, and nothing is written after that.
    const auto inode = [path]() -> std::optional<ino_t> {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? std::optional(info.st_ino)
                                                                       : std::nullopt;
    };
    // The outer optional stays empty if the queued lambda never ran. The inner one is empty if the
    // file did not exist just after the quit command.
    std::optional<std::optional<ino_t>> savedWhileUp;
    QTimer::singleShot(0, [this, &savedWhileUp, inode] {
        ASSERT_NE(WindowZahnarzttermin::existing(), nullptr);
        WindowZahnarzttermin::existing()->EditFieldTag->SetText("5");
        WindowZahnarzttermin::existing()->EditFieldMonat->SetText("3");
        a.HandleMenuCommand(QStringLiteral("FileQuit")); // Ctrl+Q from the dialog's menu bar
        // This runs while the dialog's modal loop is still on the stack, so it sees only what the
        // quit saved before ending the dialog.
        savedWhileUp = inode();
    });
    // This blocks until the quit has ended the dialog.
    w->ActOnButton(1);
    EXPECT_EQ(WindowZahnarzttermin::existing(), nullptr);
    QCoreApplication::processEvents();
    testsupport::AppHarness::flushDeletes();
    EXPECT_TRUE(a.HasQuit());
    ASSERT_TRUE(savedWhileUp.has_value());
    ASSERT_TRUE(savedWhileUp->has_value()) << "the quit did not save before it ended the dialog";
    EXPECT_EQ(inode(), *savedWhileUp) << "the file was written twice";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_TRUE(data.contains("3\t12\t1970\tOma\t*"));
    EXPECT_TRUE(data.contains("\tNeu\t*"));
    // The day and month typed into the dialog were never entered, so no appointment reaches the
    // file.
    EXPECT_FALSE(data.contains("Zahnarzttermin"));
    EXPECT_EQ(a.gNumberOfEntries, 2);
    // A second quit writes nothing more.
    QFile::remove(path);
    harness.quit();
    EXPECT_FALSE(QFile::exists(path));
}

// The dialog belongs to the entries window: the window manager is told it is transient for that window
// (which also keeps it off the taskbar, as a dialog), and it comes up centred over it.
TEST_F(DentistDialog, OpensAsADialogCentredOverTheEntriesWindow) {
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    // Two window positions show that the dialog follows the entries window rather than a fixed
    // place.
    const QPoint places[] = {{40, 60}, {260, 180}};
    for (const QPoint& place : places) {
        SCOPED_TRACE(::testing::Message() << place.x() << "," << place.y());
        w->Show();
        w->move(place);
        QApplication::processEvents();
        bool inspected = false;
        QTimer::singleShot(0, [&] {
            WindowZahnarzttermin* d = WindowZahnarzttermin::existing();
            ASSERT_NE(d, nullptr);
            inspected = true;
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->windowType(), Qt::Dialog);
            ASSERT_NE(d->windowHandle(), nullptr);
            EXPECT_EQ(d->windowHandle()->transientParent(), w->windowHandle());
            const QPoint offset = d->frameGeometry().center() - w->frameGeometry().center();
            // A distance of up to two pixels allows for halving odd frame sizes.
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
            // Cancel ends the modal loop so that the toolbar click below returns.
            QTest::mouseClick(d->PushButtonCancel, Qt::LeftButton);
        });
        QTest::mouseClick(w->ToolbarItem1[1], Qt::LeftButton);
        // The dialog is deleted before the next position, so existing() finds the new one.
        testsupport::AppHarness::flushDeletes();
        EXPECT_TRUE(inspected);
        EXPECT_EQ(WindowZahnarzttermin::existing(), nullptr);
    }
    closeWindow(w);
}

// Each label's text stands on the same line as the text in the field beside it.
TEST_F(DentistDialog, LabelsLineUpWithTheirFields) {
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        WindowZahnarzttermin* d = WindowZahnarzttermin::existing();
        ASSERT_NE(d, nullptr);
        inspected = true;
        d->PushButtonCancel->setFocus(); // no text cursor in the fields
        // The hour and minute fields line up with the "HH:MM" label and the bold colon.
        const std::pair<platform::StaticText*, platform::EditField*> pairs[] = {
            {d->StaticTextTag, d->EditFieldTag},
            {d->StaticTextMonat, d->EditFieldMonat},
            {d->StaticTextJahr, d->EditFieldJahr},
            {d->StaticTextUhrzeit, d->EditFieldStunde},
            {d->StaticTextColon, d->EditFieldMinute}};
        for (const auto& [label, field] : pairs) {
            SCOPED_TRACE(label->Name.toStdString());
            const QString fieldText = field->Text();
            const int labelLine = testsupport::LabelInkBottom(d->Content(), label);
            const int fieldLine =
                testsupport::InkBottom(d->Content(), field->geometry(), [field](bool shown) {
                    field->SetText(shown ? QStringLiteral("H") : QString());
                });
            // The field's own text is put back so that the next pair is measured with the dialog
            // as it was.
            field->SetText(fieldText);
            ASSERT_GE(labelLine, 0);
            ASSERT_GE(fieldLine, 0);
            // The label's text and the field's text may differ in height by one pixel.
            EXPECT_LE(std::abs(labelLine - fieldLine), 1) << "label " << labelLine << ", field " << fieldLine;
            EXPECT_TRUE(label->rect().contains(label->contentsRect())) << "the text stays in the label's box";
        }
        QTest::mouseClick(d->PushButtonCancel, Qt::LeftButton);
    });
    // The toolbar item opens the dialog modally, and the queued lambda measures it and then
    // cancels it.
    QTest::mouseClick(w->ToolbarItem1[1], Qt::LeftButton);
    EXPECT_TRUE(inspected);
    closeWindow(w);
}
