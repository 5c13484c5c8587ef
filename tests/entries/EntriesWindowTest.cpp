/*
 * Drives the entries window from opening to closing and checks what closing hands back into gDaten
 * and gNumberOfEntries. Tests seed the table with setEntries and open the window with openEntries.
 * They then act on ListBox1 through cells, headings, keys, mouse drags, toolbar items and menu
 * commands, and closeWindow writes the rows back. The cases cover byte-exact names in several
 * encodings, the 400-entry limit and data-file lines beyond it, sorting and dragging, texts per
 * language, layout by system version, and how the marker column and its heading are painted.
 */
#include "EntriesSupport.h"

#include "app/MenuBar1.h"
#include "entries/WindowZahnarzttermin.h"
#include "platform/BevelButton.h"
#include "platform/StaticText.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/ToolbarItem.h"
#include "support/ListRows.h"

#include <QClipboard>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

using namespace entriestest;

namespace {

// Each test gets its own harness without a main window. The app reference is initialised from
// harness.open() in declaration order, so harness must stay declared above it.
class EntriesWindow : public ::testing::Test {
protected:
    testsupport::AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
};

const QByteArray kLatin1Name("M\xFCller", 6);        // not UTF-8: shown one character per byte
const QByteArray kUtf8Name("M\xC3\xBCller", 7);      // "Müller" in UTF-8
const QByteArray kOddBytes("\xE9t\xE9 \x80\xFF", 6); // bytes that are no UTF-8 at all

} // namespace

// Seven entries cover every marker: '*' sets JaehrlichWiederkehrend, 'z' ZahnarztTermin, 'm'
// ArztTermin, and 0 sets none and shows an empty marker cell. The last three names differ only in
// their encoding.
TEST_F(EntriesWindow, FillsOneRowPerEntryAndHandsTheSameBack) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'},
                   {5, 3, 2008, "Zahn", 'z'},
                   {1, 1, 2000, "Arzt", 'm'},
                   {9, 9, 1999, "Nichts", 0},
                   {2, 2, 1950, kLatin1Name, '*'},
                   {4, 4, 1960, kUtf8Name, '*'},
                   {6, 6, 1961, kOddBytes, '*'}});
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    ASSERT_EQ(w->ListBox1->ListCount(), 7);
    EXPECT_EQ(row(w->ListBox1, 0), QStringList({"3", "12", "1970", "Oma", "*"}));
    EXPECT_EQ(row(w->ListBox1, 1).last(), "z");
    EXPECT_EQ(row(w->ListBox1, 2).last(), "m");
    EXPECT_EQ(row(w->ListBox1, 3).last(), "");
    EXPECT_EQ(w->ListBox1->Cell(4, 3), QString::fromLatin1(kLatin1Name));
    EXPECT_EQ(w->ListBox1->Cell(5, 3), QString::fromUtf8(kUtf8Name));
    // The window opens with no row selected.
    EXPECT_EQ(w->ListBox1->SelCount(), 0);

    // Writing over every stored name before closing shows that closing rebuilds gDaten from the
    // list rows instead of leaving the table as it was.
    for (auto& d : a.gDaten) {
        if (d) {
            d->Name = "overwritten";
        }
    }
    closeWindow(w);
    ASSERT_EQ(a.gNumberOfEntries, 7);
    EXPECT_EQ(a.gDaten[0]->Name, QByteArray("Oma"));
    EXPECT_TRUE(a.gDaten[0]->JaehrlichWiederkehrend);
    EXPECT_EQ(a.gDaten[0]->Tag, 3);
    EXPECT_EQ(a.gDaten[0]->Monat, 12);
    EXPECT_EQ(a.gDaten[0]->Jahr, 1970);
    EXPECT_TRUE(a.gDaten[1]->ZahnarztTermin);
    EXPECT_TRUE(a.gDaten[2]->ArztTermin);
    EXPECT_FALSE(a.gDaten[3]->JaehrlichWiederkehrend || a.gDaten[3]->ZahnarztTermin ||
                 a.gDaten[3]->ArztTermin);
    // Names nobody edited come back byte for byte, whatever their encoding.
    EXPECT_EQ(a.gDaten[4]->Name, kLatin1Name);
    EXPECT_EQ(a.gDaten[5]->Name, kUtf8Name);
    EXPECT_EQ(a.gDaten[6]->Name, kOddBytes);
}

// Row 1 gets the marker 'q', which is none of the three flags, so all three come back false. Its
// day, month and year get texts that are no plain whole numbers: '3.7' comes back as 3, '12abc' as
// 12, and an empty year as 0.
TEST_F(EntriesWindow, EditedNamesGoBackAsUtf8AndOddMarkersAsNoFlag) {
    setEntries(a, {{2, 2, 1950, kLatin1Name, '*'}, {1, 1, 1, "x", '*'}});
    WindowGeburtstage* w = openEntries(a);
    // The edited name holds a character outside ASCII and goes back as UTF-8, although the name it
    // replaces opened as Latin-1 bytes.
    w->ListBox1->SetCell(0, 3, QString::fromUtf8("M\xC3\xBCller-L\xC3\xBC"));
    w->ListBox1->SetCell(1, 4, QStringLiteral("q"));
    w->ListBox1->SetCell(1, 0, QStringLiteral("3.7"));
    w->ListBox1->SetCell(1, 1, QStringLiteral("12abc"));
    w->ListBox1->SetCell(1, 2, QString());
    closeWindow(w);
    EXPECT_EQ(a.gDaten[0]->Name, QByteArray("M\xC3\xBCller-L\xC3\xBC"));
    EXPECT_FALSE(a.gDaten[1]->JaehrlichWiederkehrend || a.gDaten[1]->ZahnarztTermin ||
                 a.gDaten[1]->ArztTermin);
    EXPECT_EQ(a.gDaten[1]->Tag, 3);
    EXPECT_EQ(a.gDaten[1]->Monat, 12);
    EXPECT_EQ(a.gDaten[1]->Jahr, 0);
}

namespace {

// Colours read by testsupport::RightEdgeColours for column 3 of the given row; equal vectors mean
// the two rows are painted alike at that edge.
std::vector<QRgb> rightEdge(ListBoxExt* list, int row) {
    return testsupport::RightEdgeColours(list, row, 3);
}

} // namespace

// Right after opening, the list has the focus but no current index, so no row may be painted apart
// from the others. The first Down key makes row 0 current, and its look must then differ from row
// 2.
TEST_F(EntriesWindow, NoRowLooksCurrentUntilTheUserMovesIntoTheList) {
    setEntries(a, {{1, 1, 2000, "a", '*'}, {2, 2, 2000, "b", '*'}, {3, 3, 2000, "c", '*'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_EQ(list->SelCount(), 0);
    // Rows 0 and 2 share their background colour; a focus frame or a tint would set row 0 apart.
    EXPECT_EQ(rightEdge(list, 0), rightEdge(list, 2));

    // Down with no current index lands on row 0, not row 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_NE(rightEdge(list, 0), rightEdge(list, 2));
}

// Each case fills entriesAtOpen entries with days 1, 2, 3 and so on, opens the window, and trims
// or grows the list to rowsAtClose rows before closing. The 401-row case comes back as 400, so the
// table takes at most 400 entries, and they are the first 400 rows.
TEST_F(EntriesWindow, HandBackLimitsAndCounts) {
    struct Case {
        const char* what;
        int entriesAtOpen;
        int rowsAtClose;
        int expectedCount;
    };
    const Case cases[] = {
        {"empty list", 0, 0, 0}, {"shortened 10 to 7", 10, 7, 7}, {"401 rows", 0, 401, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.entriesAtOpen; ++i) {
            *a.gDaten[static_cast<std::size_t>(i)] =
                DatasetGeburtstag{i + 1, 1, 2000, "e", true, false, false};
        }
        a.gNumberOfEntries = c.entriesAtOpen;
        WindowGeburtstage* w = openEntries(a);
        while (w->ListBox1->ListCount() > c.rowsAtClose) {
            w->ListBox1->RemoveRow(w->ListBox1->ListCount() - 1);
        }
        while (w->ListBox1->ListCount() < c.rowsAtClose) {
            // Each added row carries its own 1-based position as text. When the list holds 399
            // rows the new row reads 400, and gDaten[399]->Tag must show that value after closing.
            w->ListBox1->AddRow(QString::number(w->ListBox1->ListCount() + 1));
        }
        closeWindow(w);
        EXPECT_EQ(a.gNumberOfEntries, c.expectedCount);
        if (c.expectedCount == 400) {
            EXPECT_EQ(a.gDaten[399]->Tag, 400);
            // Reopening a full table shows all 400 rows again.
            w = openEntries(a);
            EXPECT_EQ(w->ListBox1->ListCount(), 400);
            closeWindow(w);
        }
        if (c.entriesAtOpen == 10) {
            EXPECT_EQ(a.gDaten[9]->Tag, 10); // beyond the count, left as it was
        }
    }
}

// Where canDragHere says no, the test hands over to runInProcessThatCanDrag and ends here; the
// same holds for the other drag tests.
TEST_F(EntriesWindow, SortedAndDraggedOrderIsHandedBack) {
    if (!canDragHere()) {
        runInProcessThatCanDrag();
        return;
    }
    // 0x1f is the integer 31, so the day column orders this row after 9 and 10 by value.
    setEntries(a, {{10, 1, 2000, "b", '*'}, {9, 1, 2000, "c", '*'}, {0x1f, 1, 2000, "a", '*'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    clickHeading(list, 0); // the day column: 9, 10, 31
    EXPECT_EQ(column(list, 3), QStringList({"c", "b", "a"}));
    // A click on the last row's marker cell selects that row. The drag starts there and ends two
    // pixels into the top-left of row 0's marker cell, so the row is dropped before row 0.
    clickCell(list, 2, 4);
    ASSERT_TRUE(dragWithMouse(list, cellCentre(list, 2, 4),
                              list->visualRect(list->listModel()->index(0, 4)).topLeft() + QPoint(2, 1)));
    EXPECT_EQ(column(list, 3), QStringList({"a", "c", "b"}));
    closeWindow(w);
    // The hand-back follows the order on screen after sorting and dragging, not the order in which
    // the entries were seeded.
    EXPECT_EQ(a.gDaten[0]->Name, "a");
    EXPECT_EQ(a.gDaten[1]->Name, "c");
    EXPECT_EQ(a.gDaten[2]->Name, "b");
}

TEST_F(EntriesWindow, NamesThatLookAlikeKeepTheirOwnBytesThroughEveryCommand) {
    if (!canDragHere()) {
        runInProcessThatCanDrag();
        return;
    }
    // Two names that show alike, one in Latin-1, one in UTF-8; each row must keep its own bytes.
    setEntries(a, {{1, 1, 1990, kLatin1Name, '*'}, {2, 2, 1991, kUtf8Name, '*'}, {3, 3, 1992, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    // Both encodings show the same text, so the cell text alone cannot tell which bytes belong to
    // which row.
    ASSERT_EQ(list->Cell(0, 3), list->Cell(1, 3));

    clickHeading(list, 0);
    clickHeading(list, 0); // descending: 3, 2, 1
    EXPECT_EQ(column(list, 0), QStringList({"3", "2", "1"}));
    clickCell(list, 2, 4); // drag the Latin-1 row to the top
    ASSERT_TRUE(dragWithMouse(list, cellCentre(list, 2, 4),
                              list->visualRect(list->listModel()->index(0, 4)).topLeft() + QPoint(2, 1)));
    EXPECT_EQ(column(list, 0), QStringList({"1", "3", "2"}));
    clickCell(list, 1, 4); // delete "Oma", then take the deletion back
    // ToolbarItem1[3] is the delete command and removes the selected row.
    w->ToolbarItem1[3]->click();
    EXPECT_EQ(column(list, 0), QStringList({"1", "2"}));
    // Undo puts "Oma" back at its place between the other two rows.
    a.HandleMenuCommand(QStringLiteral("EditUndo"));
    EXPECT_EQ(column(list, 0), QStringList({"1", "3", "2"}));
    closeWindow(w);

    // Sorting, dragging, deleting and undoing moved the rows, yet position 0 keeps the Latin-1
    // bytes and position 2 the UTF-8 bytes.
    ASSERT_EQ(a.gNumberOfEntries, 3);
    EXPECT_EQ(a.gDaten[0]->Tag, 1);
    EXPECT_EQ(a.gDaten[0]->Name, kLatin1Name);
    EXPECT_EQ(a.gDaten[1]->Name, QByteArray("Oma"));
    EXPECT_EQ(a.gDaten[2]->Tag, 2);
    EXPECT_EQ(a.gDaten[2]->Name, kUtf8Name);
}

// A name typed into a new row looks like the opened Latin-1 name on screen, but it is stored as
// UTF-8, so the two entries differ in bytes.
TEST_F(EntriesWindow, ATypedNameIsUtf8EvenWhenAnOpenedNameLooksTheSame) {
    setEntries(a, {{1, 1, 1990, kLatin1Name, '*'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    w->ToolbarItem1[0]->click(); // a new birthday row, selected
    ASSERT_EQ(list->ListCount(), 2);
    doubleClickCell(list, 1, 3);
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("M"));
    // The ü arrives as one key event that carries its text, as a key for that letter would send
    // it.
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_Udiaeresis, QString::fromUtf8("\xC3\xBC"), {});
    QTest::keyClicks(editor, QStringLiteral("ller"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->Cell(1, 3), list->Cell(0, 3));
    closeWindow(w);
    ASSERT_EQ(a.gNumberOfEntries, 2);
    EXPECT_EQ(a.gDaten[0]->Name, kLatin1Name);
    EXPECT_EQ(a.gDaten[1]->Name, kUtf8Name);
}

TEST_F(EntriesWindow, ACellEditedWithTheKeyboardReachesTheEntries) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    list->setFocus();
    const QRect cell = list->visualRect(list->listModel()->index(0, 3));
    // The single click makes the name cell current; the double click that follows opens its
    // editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Opa J"));
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_Udiaeresis, QString::fromUtf8("\xC3\xBC"), {});
    QTest::keyClicks(editor, QStringLiteral("rgen"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits through a queued call
    testsupport::AppHarness::flushDeletes();
    EXPECT_EQ(list->Cell(0, 3), QString::fromUtf8("Opa J\xC3\xBCrgen"));

    // A click on the marker column never opens an editor there.
    const QRect marker = list->visualRect(list->listModel()->index(0, 4));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, marker.center());
    EXPECT_FALSE(list->IsEditing());

    // Text still in an open editor when the window closes is kept.
    list->EditCell(0, 0);
    editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("7"));
    // The window is closed through the File menu command while the editor still holds "7", and
    // that text must reach the day of the entry.
    a.HandleMenuCommand(QStringLiteral("FileClose"));
    testsupport::AppHarness::flushDeletes();
    // Once the deferred deletions have run, no entries window exists any more.
    EXPECT_EQ(WindowGeburtstage::existing(), nullptr);
    EXPECT_EQ(a.gDaten[0]->Name, QByteArray("Opa J\xC3\xBCrgen"));
    EXPECT_EQ(a.gDaten[0]->Tag, 7);
}

// Tab, carriage return and line feed each become one blank, so the pasted text 'a\tb\r\nc' becomes
// 'a b  c', with two blanks for the CR LF pair.
TEST_F(EntriesWindow, SeparatorsTypedOrPastedIntoACellBecomeBlanks) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    w->ListBox1->EditCell(0, 3);
    auto* editor = w->ListBox1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc"));
    editor->paste();
    w->ListBox1->CommitEditing();
    EXPECT_EQ(w->ListBox1->Cell(0, 3), QStringLiteral("a b  c"));
    closeWindow(w);
    EXPECT_EQ(a.gDaten[0]->Name, QByteArray("a b  c"));
}

// The cell editor opened on a name with F2 and left unchanged, with Escape, with Return or by another
// window taking the focus, leaves the name as it was, byte for byte: also one longer than a line edit
// takes by default (32 767 characters), and one with a carriage return, which a typed name cannot hold.
TEST_F(EntriesWindow, AnEditorLeftUnchangedKeepsTheNameByteForByte) {
    // 'Müller ' is 7 characters, so 5715 copies give 40 005 characters. The second pattern is
    // shown one character per byte, so 8 characters times 5000 give 40 000.
    const struct {
        const char* what;
        QByteArray name;
    } names[] = {
        {"40 005 characters in UTF-8", QByteArray("M\xC3\xBCller ").repeated(5715)},
        {"40 000 characters that are no UTF-8", QByteArray("M\xFCller \x80").repeated(5000)},
        {"a carriage return", "Oma\rOpa"},
    };
    // A plain top-level widget. The third way of leaving shows and activates it, which takes the
    // focus away from the entries window.
    QWidget other;
    const struct {
        const char* what;
        std::function<void(QLineEdit*)> leave;
    } leaves[] = {
        {"Escape", [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Escape); }},
        {"Return", [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Return); }},
        {"another window",
         [&](QLineEdit*) {
             other.show();
             other.activateWindow();
         }},
    };
    for (const auto& n : names) {
        for (const auto& l : leaves) {
            SCOPED_TRACE(testing::Message() << n.what << ", " << l.what);
            setEntries(a, {{3, 12, 1970, n.name, '*'}});
            WindowGeburtstage* w = openEntries(a);
            ListBoxExt* list = w->ListBox1;
            // DecodeName gives the text that the list shows for these bytes, and the cell must
            // equal it before any editor opens.
            const QString shown = platform::DecodeName(n.name);
            ASSERT_EQ(list->Cell(0, 3), shown);
            w->activateWindow(); // the keys go where the user's go: to the focus of the active window
            list->setFocus();
            QCoreApplication::processEvents();
            clickCell(list, 0, 3);
            // F2 on the current cell opens its editor.
            QTest::keyClick(list, Qt::Key_F2);
            auto* editor = list->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(editor->hasFocus());
            // The editor must hold the whole name and not cut it to a default length limit.
            EXPECT_EQ(editor->text().size(), shown.size()) << "the editor shows the whole name";
            l.leave(editor);
            QCoreApplication::processEvents(); // Return commits through a queued call
            testsupport::AppHarness::flushDeletes();
            EXPECT_FALSE(list->IsEditing());
            EXPECT_EQ(list->Cell(0, 3).size(), shown.size());
            // Comparing with == inside EXPECT_TRUE reports a mismatch without printing both 40
            // 000-character strings.
            EXPECT_TRUE(list->Cell(0, 3) == shown);
            other.hide();
            closeWindow(w);
            EXPECT_EQ(a.gDaten[0]->Name.size(), n.name.size());
            EXPECT_TRUE(a.gDaten[0]->Name == n.name);
        }
    }
}

// Changing gLanguage and calling SetupMenuToLanguage retitles the window that is already open.
// Codes 3 and 5 get the same texts as 0, the marker heading stays "ID" in every language, and the
// row's contents do not change.
TEST_F(EntriesWindow, TextsFollowTheLanguage) {
    struct Case {
        std::int32_t language;
        const char* title;
        const char* captions[4];
        const char* headings[4];
    };
    const Case cases[] = {
        {1,
         "Anniversaires / Dates",
         {"Nouveau anniversaire", "Nouveau terme au dentiste", "Nouveau terme", "\xC3\x89liminer"},
         {"Jour", "Mois", "An", "Nom"}},
        {2,
         "Geburtstage / Datrova",
         {"Neuer Geburtstag", "Neuer Zahnarzttermin", "Neuer allg. Termin", "L\xC3\xB6schen"},
         {"Tag", "Monat", "Jahr", "Name"}},
        {6,
         "Cumplea\xC3\xB1os / T\xC3\xA9rminos",
         {"Cumplea\xC3\xB1os nuevos", "T\xC3\xA9rmino nuevo al odont\xC3\xB3logo",
          "T\xC3\xA9rmino nuevo general", "Quitar"},
         {"D\xC3\xAD"
          "a",
          "Mes", "A\xC3\xB1o", "Nombre"}},
        {0,
         "Birthdays / Dates",
         {"New birthday", "New dental treatment", "New date", "Delete"},
         {"Day", "Month", "Year", "Name"}},
        {3,
         "Birthdays / Dates",
         {"New birthday", "New dental treatment", "New date", "Delete"},
         {"Day", "Month", "Year", "Name"}},
        {5,
         "Birthdays / Dates",
         {"New birthday", "New dental treatment", "New date", "Delete"},
         {"Day", "Month", "Year", "Name"}},
    };
    setEntries(a, {{3, 12, 1970, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        a.gLanguage = c.language;
        w->SetupMenuToLanguage();
        EXPECT_EQ(w->Title(), QString::fromUtf8(c.title));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w->CaptionHeads[i]->Text(), QString::fromUtf8(c.captions[i]));
            // Each toolbar item carries the same caption as the CaptionHeads label of the same
            // command.
            EXPECT_EQ(w->ToolbarItem1[i]->Caption(), w->CaptionHeads[i]->Text());
            EXPECT_EQ(w->ListBox1->Heading(i), QString::fromUtf8(c.headings[i]));
        }
        EXPECT_EQ(w->ListBox1->Heading(4), "ID");
        EXPECT_EQ(row(w->ListBox1, 0), QStringList({"3", "12", "1970", "Oma", "*"}));
    }
}

// SetVersionAnswer fixes what the system version query returns. 0x1020 and 0x1040 give the
// toolbar, while 0x1019 and no answer give the buttons with their captions. In either case the
// toolbar items, the buttons and the captions are switched on or off together.
TEST_F(EntriesWindow, ToolbarOrButtonsByTheSystemVersion) {
    struct Case {
        std::optional<std::int32_t> code;
        bool toolbar;
    };
    const Case cases[] = {{0x1040, true}, {0x1020, true}, {0x1019, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code ? c.code.value() : -1);
        platform::System::SetVersionAnswer(c.code);
        WindowGeburtstage* w = openEntries(a);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w->ToolbarItem1[i]->Enabled(), c.toolbar);
            EXPECT_EQ(w->ButtonHeads[i]->Visible(), !c.toolbar);
            EXPECT_EQ(w->ButtonHeads[i]->Enabled(), !c.toolbar);
            EXPECT_EQ(w->CaptionHeads[i]->Visible(), !c.toolbar);
        }
        EXPECT_EQ(w->ToolbarItem1[3]->HasImage(), c.toolbar);
        EXPECT_EQ(w->Width(), 500);
        EXPECT_EQ(w->Height(), 300);
        // The list keeps a 10-pixel margin. At 500 by 300 under the toolbar it is 480 by 280;
        // below the buttons it starts at y 68 and is 222 high.
        EXPECT_EQ(w->ListBox1->geometry(), c.toolbar ? QRect(10, 10, 480, 280) : QRect(10, 68, 480, 222));
        // Growing the window by 100 in each direction makes the list exactly 100 wider and 100
        // higher.
        w->resize(600, w->height() + 100);
        EXPECT_EQ(w->ListBox1->geometry(), c.toolbar ? QRect(10, 10, 580, 380) : QRect(10, 68, 580, 322));
        // The name column leaves room for the marker column beside a scroll bar.
        const ListBoxExt* list = w->ListBox1;
        EXPECT_LE(list->GetWidthOfAllColumns(), list->viewport()->width() + 1);
        const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        // For instance, with a frame of 1 and a scroll bar of 15, column 3 gets 580 - 2 - 15 - 180
        // = 383 pixels.
        const int others = 50 + 50 + 70 + 10; // the stored widths of the columns beside the name
        EXPECT_EQ(list->ColumnWidthActual(3), 580 - 2 * list->frameWidth() - scrollBar - others);
        // Shrinking to 100 leaves less room than the other columns need, and column 3 then gets 0
        // instead of a negative width.
        w->resize(100, 100 + (w->height() - w->Height()));
        EXPECT_EQ(w->ListBox1->ColumnWidthActual(3), 0) << "no room left: nothing, never less";
        closeWindow(w);
    }
}

namespace {

// A data file with the program's own settings lines and `count` birthdays "Name 0", "Name 1", ...
QByteArray dataFileWithEntries(int count) {
    // The settings head is whatever a harness that opened and quit wrote to its data file. If no
    // file was written, the head stays empty.
    QByteArray head;
    {
        testsupport::AppHarness writer({.mainWindow = false});
        writer.open();
        writer.quit();
        QFile file(writer.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
        if (file.open(QIODevice::ReadOnly)) {
            head = file.readAll();
        }
    }
    for (int i = 0; i < count; ++i) {
        // Days cycle from 1 to 28: for i = 30 the line reads "3\t3\t1990\tName 30\t*".
        head += QByteArray::number(i % 28 + 1) + "\t3\t1990\tName " + QByteArray::number(i) + "\t*\n";
    }
    return head;
}

// Starts the program with `data` as its data file; returns the file's path.
QString startOnFile(testsupport::AppHarness& harness, const QByteArray& data) {
    const QString path = harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    harness.open();
    QCoreApplication::processEvents(); // the loop turns before the user can change anything
    return path;
}

// Counts the generated entry lines and the lines of a row named Neu with marker '*', by their
// tab-separated pieces.
int entryLines(const QByteArray& data) {
    return static_cast<int>(data.count("\t1990\tName ")) + static_cast<int>(data.count("\tNeu\t*"));
}

} // namespace

// With 400 entries, each of the three new-entry commands beeps once, adds nothing and never opens
// the dentist dialog. After one row is deleted, exactly one new row fits, and the written file
// holds it in place of "Name 0".
TEST(EntriesWindowLimit, AFullListRefusesNewRowsWithABeep) {
    const QByteArray data = dataFileWithEntries(400);
    ASSERT_EQ(entryLines(data), 400);
    testsupport::AppHarness harness({.mainWindow = false});
    const QString path = startOnFile(harness, data);
    App& a = harness.app();
    ASSERT_EQ(a.gNumberOfEntries, 400);
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ListBox1->ListCount(), 400);

    for (int command = 0; command < 3; ++command) {
        SCOPED_TRACE(command);
        bool dialogOpened = false;
        // Should the dentist dialog open anyway, note it and close it so that the test goes on.
        QTimer::singleShot(0, [&dialogOpened] {
            if (WindowZahnarzttermin* d = WindowZahnarzttermin::existing()) {
                dialogOpened = true;
                d->Close();
            }
        });
        const int beeps = platform::System::BeepCount();
        // Toolbar items 0 to 2 are the three new-entry commands; item 3 is delete.
        QTest::mouseClick(w->ToolbarItem1[static_cast<std::size_t>(command)], Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(platform::System::BeepCount(), beeps + 1);
        EXPECT_EQ(w->ListBox1->ListCount(), 400);
        EXPECT_FALSE(dialogOpened);
        EXPECT_EQ(WindowZahnarzttermin::existing(), nullptr);
    }

    // With one row deleted there is room again for exactly one.
    ListBoxExt* list = w->ListBox1;
    // Row 0 holds "Name 0", the first entry line of the file.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->listModel()->index(0, 3)).center());
    ASSERT_EQ(list->SelCount(), 1);
    QTest::mouseClick(w->ToolbarItem1[3], Qt::LeftButton);
    ASSERT_EQ(list->ListCount(), 399);
    const int beeps = platform::System::BeepCount();
    QTest::mouseClick(w->ToolbarItem1[0], Qt::LeftButton);
    EXPECT_EQ(platform::System::BeepCount(), beeps);
    ASSERT_EQ(list->ListCount(), 400);
    // The new row becomes current and carries the '*' marker.
    EXPECT_EQ(list->Cell(list->ListIndex(), 4), "*");
    list->SetCell(list->ListIndex(), 3, QStringLiteral("Neu"));

    // Quitting writes the data file, which is then read back for the checks below.
    harness.quit();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(entryLines(written), 400);
    EXPECT_TRUE(written.contains("\tNeu\t*"));
    EXPECT_FALSE(written.contains("\tName 0\t*"));
    EXPECT_TRUE(written.contains("\tName 399\t*"));
}

// A file of 450 birthdays: the window shows the first 400. Deleting two of them through the window
// takes them out of the file, and every line beyond the 400th stays there, byte for byte, after them.
TEST(EntriesWindowLimit, DeletingEntriesKeepsTheLinesBeyondTheLimit) {
    const QByteArray data = dataFileWithEntries(450);
    testsupport::AppHarness harness({.mainWindow = false});
    const QString path = startOnFile(harness, data);
    App& a = harness.app();
    // Only the first 400 of the 450 entry lines are loaded.
    ASSERT_EQ(a.gNumberOfEntries, 400);
    WindowGeburtstage* w = openEntries(a);
    ASSERT_NE(w, nullptr);
    ListBoxExt* list = w->ListBox1;
    ASSERT_EQ(list->ListCount(), 400);
    for (const int row : {0, 4}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->listModel()->index(row, 3)).center());
        ASSERT_EQ(list->SelCount(), 1);
        QTest::mouseClick(w->ToolbarItem1[3], Qt::LeftButton);
    }
    ASSERT_EQ(list->ListCount(), 398);
    closeWindow(w);
    EXPECT_EQ(a.gNumberOfEntries, 398);
    harness.quit();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Row 4 was "Name 5" once "Name 0" had gone.
    QByteArray expected = data;
    // Whole lines are replaced, from newline to newline. Days 1 and 6 are i % 28 + 1 for i = 0 and
    // i = 5.
    expected.replace("\n1\t3\t1990\tName 0\t*\n", "\n");
    expected.replace("\n6\t3\t1990\tName 5\t*\n", "\n");
    // Both removed lines have the same length, so the file must shrink by exactly two line
    // lengths, which shows that each replace matched once.
    ASSERT_EQ(expected.size(), data.size() - 2 * qsizetype(sizeof "1\t3\t1990\tName 0\t*\n" - 1));
    EXPECT_TRUE(file.readAll() == expected);
}

namespace {

// How much ink a region holds: the sum of each pixel's darkening against the background, in units of
// full black pixels. The background is the region's most common colour.
double inkOf(const QImage& image, const QRect& region) {
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    // The most frequent colour is taken as the background. On a tie, the colour met first in the
    // hash's order wins.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const int backgroundGray = qGray(background);
    double ink = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            // Only pixels darker than the background add ink; lighter ones add nothing.
            ink += std::max(0, backgroundGray - qGray(image.pixel(x, y)));
        }
    }
    // Dividing by the background's grey gives units of black pixels: one black pixel on white adds
    // 255 / 255 = 1. A black background has no room for ink and yields 0.
    return backgroundGray > 0 ? ink / backgroundGray : 0;
}

// The ink of a text drawn black on white with nothing to clip it.
double unclippedInkOf(const QString& text, const QFont& font) {
    // A white 80 by 80 image with the text drawn at (20, 50) leaves space around a single
    // character, so nothing of it is cut off.
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(20, 50), text);
    }
    return inkOf(image, image.rect());
}

} // namespace

// The ink of each marker in its 10-pixel cell must be within 5% of the same character drawn with
// nothing to clip it, so no marker loses part of its shape.
TEST_F(EntriesWindow, TheMarkerColumnShowsEachMarkerWhole) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'}, {5, 3, 2008, "Zahn", 'z'}, {1, 1, 2000, "Arzt", 'm'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    ASSERT_EQ(list->ColumnWidthActual(4), 10);
    ASSERT_EQ(list->SelCount(), 0);
    const QImage shot = list->viewport()->grab().toImage();
    // A device pixel ratio of 1 keeps the grabbed pixels and the visualRect coordinates in the
    // same units.
    ASSERT_EQ(shot.devicePixelRatio(), 1.0);
    const char* markers[] = {"*", "z", "m"};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(markers[r]);
        const QRect cell = list->visualRect(list->listModel()->index(r, 4));
        ASSERT_EQ(cell.width(), 10);
        const double expected = unclippedInkOf(QString::fromLatin1(markers[r]), list->font());
        // The reference must hold more than one black pixel of ink, or a 5% tolerance would prove
        // nothing.
        ASSERT_GT(expected, 1.0);
        EXPECT_NEAR(inkOf(shot, cell), expected, expected * 0.05);
    }
}

TEST_F(EntriesWindow, TheMarkerHeadingShowsItsLettersNotAnEllipsis) {
    setEntries(a, {{3, 12, 1970, "Oma", '*'}});
    WindowGeburtstage* w = openEntries(a);
    QHeaderView* header = w->ListBox1->header();
    ASSERT_EQ(w->ListBox1->Heading(4), "ID");
    const QImage shot = header->grab().toImage();
    const QRect section(header->sectionViewportPosition(4), 0, header->sectionSize(4), header->height());
    ASSERT_EQ(section.width(), 10);
    // The top row of the capitals: the stem of "I" and then the top bar of "D", which neither an ellipsis
    // nor a lone stem has.
    const QFontMetrics metrics(header->font());
    // The text is centred vertically in the header, so the top of the box plus the ascent, minus
    // the cap height, gives the y of the capitals' top row.
    const int capTop = (header->height() - metrics.height()) / 2 + metrics.ascent() - metrics.capHeight();
    // The background is sampled at pixel row 1 in the middle of the section.
    const QRgb background = shot.pixel(section.left() + section.width() / 2, 1);
    // A pixel counts as ink when it is more than 96 grey levels darker than that background.
    const auto inkAt = [&](int x, int y) { return qGray(background) - qGray(shot.pixel(x, y)) > 96; };
    int widest = 0;
    // Three rows around capTop allow for one pixel of rounding either way.
    for (int y = capTop - 1; y <= capTop + 1; ++y) {
        int x = section.left();
        while (x <= section.right() && !inkAt(x, y)) {
            ++x; // left of "I"
        }
        while (x <= section.right() && inkAt(x, y)) {
            ++x; // the stem of "I"
        }
        // After skipping the blank space and the first ink run, the longest run of ink to its
        // right is measured. A run of 3 or more pixels counts as a horizontal bar.
        int run = 0;
        for (; x <= section.right(); ++x) {
            run = inkAt(x, y) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    EXPECT_GE(widest, 3) << "no top bar of \"D\" in the marker heading";
}
