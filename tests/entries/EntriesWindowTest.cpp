#include "EntriesSupport.h"

#include "app/MenuBar1.h"
#include "platform/BevelButton.h"
#include "platform/StaticText.h"
#include "platform/System.h"
#include "platform/ToolbarItem.h"
#include "support/ListRows.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace entriestest;

namespace {

class EntriesWindow : public ::testing::Test {
protected:
    testsupport::AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
};

const QByteArray kLatin1Name("M\xFCller", 6);        // not UTF-8: shown one character per byte
const QByteArray kUtf8Name("M\xC3\xBCller", 7);      // "Müller" in UTF-8
const QByteArray kOddBytes("\xE9t\xE9 \x80\xFF", 6); // bytes that are no UTF-8 at all

} // namespace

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
    EXPECT_EQ(w->ListBox1->SelCount(), 0);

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

TEST_F(EntriesWindow, EditedNamesGoBackAsUtf8AndOddMarkersAsNoFlag) {
    setEntries(a, {{2, 2, 1950, kLatin1Name, '*'}, {1, 1, 1, "x", '*'}});
    WindowGeburtstage* w = openEntries(a);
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

std::vector<QRgb> rightEdge(ListBoxExt* list, int row) {
    return testsupport::RightEdgeColours(list, row, 3);
}

} // namespace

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

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_NE(rightEdge(list, 0), rightEdge(list, 2));
}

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
            w->ListBox1->AddRow(QString::number(w->ListBox1->ListCount() + 1));
        }
        closeWindow(w);
        EXPECT_EQ(a.gNumberOfEntries, c.expectedCount);
        if (c.expectedCount == 400) {
            EXPECT_EQ(a.gDaten[399]->Tag, 400);
            w = openEntries(a);
            EXPECT_EQ(w->ListBox1->ListCount(), 400);
            closeWindow(w);
        }
        if (c.entriesAtOpen == 10) {
            EXPECT_EQ(a.gDaten[9]->Tag, 10); // beyond the count, left as it was
        }
    }
}

TEST_F(EntriesWindow, SortedAndDraggedOrderIsHandedBack) {
    if (!canDragHere()) {
        runInProcessThatCanDrag();
        return;
    }
    setEntries(a, {{10, 1, 2000, "b", '*'}, {9, 1, 2000, "c", '*'}, {0x1f, 1, 2000, "a", '*'}});
    WindowGeburtstage* w = openEntries(a);
    ListBoxExt* list = w->ListBox1;
    clickHeading(list, 0); // the day column: 9, 10, 31
    EXPECT_EQ(column(list, 3), QStringList({"c", "b", "a"}));
    clickCell(list, 2, 4);
    ASSERT_TRUE(dragWithMouse(list, cellCentre(list, 2, 4),
                              list->visualRect(list->listModel()->index(0, 4)).topLeft() + QPoint(2, 1)));
    EXPECT_EQ(column(list, 3), QStringList({"a", "c", "b"}));
    closeWindow(w);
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
    ASSERT_EQ(list->Cell(0, 3), list->Cell(1, 3));

    clickHeading(list, 0);
    clickHeading(list, 0); // descending: 3, 2, 1
    EXPECT_EQ(column(list, 0), QStringList({"3", "2", "1"}));
    clickCell(list, 2, 4); // drag the Latin-1 row to the top
    ASSERT_TRUE(dragWithMouse(list, cellCentre(list, 2, 4),
                              list->visualRect(list->listModel()->index(0, 4)).topLeft() + QPoint(2, 1)));
    EXPECT_EQ(column(list, 0), QStringList({"1", "3", "2"}));
    clickCell(list, 1, 4); // delete "Oma", then take the deletion back
    w->ToolbarItem1[3]->click();
    EXPECT_EQ(column(list, 0), QStringList({"1", "2"}));
    a.HandleMenuCommand(QStringLiteral("EditUndo"));
    EXPECT_EQ(column(list, 0), QStringList({"1", "3", "2"}));
    closeWindow(w);

    ASSERT_EQ(a.gNumberOfEntries, 3);
    EXPECT_EQ(a.gDaten[0]->Tag, 1);
    EXPECT_EQ(a.gDaten[0]->Name, kLatin1Name);
    EXPECT_EQ(a.gDaten[1]->Name, QByteArray("Oma"));
    EXPECT_EQ(a.gDaten[2]->Tag, 2);
    EXPECT_EQ(a.gDaten[2]->Name, kUtf8Name);
}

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
    a.HandleMenuCommand(QStringLiteral("FileClose"));
    testsupport::AppHarness::flushDeletes();
    EXPECT_EQ(WindowGeburtstage::existing(), nullptr);
    EXPECT_EQ(a.gDaten[0]->Name, QByteArray("Opa J\xC3\xBCrgen"));
    EXPECT_EQ(a.gDaten[0]->Tag, 7);
}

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
            EXPECT_EQ(w->ToolbarItem1[i]->Caption(), w->CaptionHeads[i]->Text());
            EXPECT_EQ(w->ListBox1->Heading(i), QString::fromUtf8(c.headings[i]));
        }
        EXPECT_EQ(w->ListBox1->Heading(4), "ID");
        EXPECT_EQ(row(w->ListBox1, 0), QStringList({"3", "12", "1970", "Oma", "*"}));
    }
}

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
        EXPECT_EQ(w->ListBox1->geometry(), c.toolbar ? QRect(10, 10, 480, 280) : QRect(10, 68, 480, 222));
        w->resize(600, w->height() + 100);
        EXPECT_EQ(w->ListBox1->geometry(), c.toolbar ? QRect(10, 10, 580, 380) : QRect(10, 68, 580, 322));
        // The name column leaves room for the marker column beside a scroll bar.
        const ListBoxExt* list = w->ListBox1;
        EXPECT_LE(list->GetWidthOfAllColumns(), list->viewport()->width() + 1);
        EXPECT_GT(list->ColumnWidthActual(3), 0);
        w->resize(100, 100 + (w->height() - w->Height()));
        EXPECT_GE(w->ListBox1->ColumnWidthActual(3), 0);
        closeWindow(w);
    }
}
