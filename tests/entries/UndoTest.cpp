/*
 * Drives the entries window's add, delete, edit and undo commands through its toolbar, ActOnButton
 * and the application's menu commands, then checks the names in column 3, the selection and
 * whether Edit > Undo is enabled. SetUp reopens the window, so each test starts from the same six
 * entries. A deletion stores the rows in the window's UndoText. The undo sequences show that only
 * the latest deletion comes back, that adding a row keeps the undo and that an edit drops it.
 */
#include "EntriesSupport.h"

#include "app/MenuBar1.h"
#include "platform/BevelButton.h"
#include "platform/Menu.h"
#include "platform/System.h"
#include "platform/ToolbarItem.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace entriestest;

namespace {

// The harness opens the application without its main window; a lives for the whole test, while w
// and list are replaced on each reopen.
class EntryCommands : public ::testing::Test {
protected:
    testsupport::AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
    WindowGeburtstage* w = nullptr;
    ListBoxExt* list = nullptr;

    void SetUp() override { reopen(); }
    // Closes any open window first, so the entries set next are the ones the new window lists; the
    // six rows carry the markers '*', 'z', 'm', none, '*' and '*'.
    void reopen() {
        if (w != nullptr) {
            closeWindow(w);
        }
        setEntries(a, {{1, 1, 2001, "a", '*'},
                       {2, 2, 2002, "b", 'z'},
                       {3, 3, 2003, "c", 'm'},
                       {4, 4, 2004, "d", 0},
                       {5, 5, 2005, "e", '*'},
                       {6, 6, 2006, "f", '*'}});
        w = openEntries(a);
        list = w->ListBox1;
    }
    // Sets the index the list reports first, then selects each given row; {} acts on the reported
    // row alone.
    void select(std::initializer_list<int> rowsToSelect, int reported) {
        list->SetListIndex(reported);
        for (int r : rowsToSelect) {
            list->SetSelected(r, true);
        }
    }
    // Menu enabled states are read only after EnableMenuItems has recomputed them.
    bool undoEnabled() {
        a.EnableMenuItems();
        return MenuItems::EditUndo()->Enabled();
    }
    bool clearEnabled() {
        a.EnableMenuItems();
        return MenuItems::EditClear()->Enabled();
    }
    // An empty name is written as "_", so "acef_" means four entries and one new blank row.
    QString names() const {
        QString n;
        for (int r = 0; r < list->ListCount(); ++r) {
            n += list->Cell(r, 3).isEmpty() ? QStringLiteral("_") : list->Cell(r, 3);
        }
        return n;
    }
};

} // namespace

TEST_F(EntryCommands, NewRowsCarryTheirMarkerAndAreSelected) {
    select({0, 3}, 0);
    // Toolbar item 0 appends a row marked '*' and leaves it as the only selected row, at index 6;
    // button 2 appends one marked 'm'.
    w->ToolbarItem1[0]->click();
    EXPECT_EQ(list->ListCount(), 7);
    EXPECT_EQ(list->ListIndex(), 6);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(row(list, 6), QStringList({"", "", "", "", "*"}));
    w->ActOnButton(2);
    EXPECT_EQ(row(list, 7), QStringList({"", "", "", "", "m"}));
    EXPECT_EQ(list->ListIndex(), 7);
    // Numbers outside the buttons do nothing: the count stays at 8.
    w->ActOnButton(4); // no such command
    w->ActOnButton(-1);
    EXPECT_EQ(list->ListCount(), 8);
}

TEST_F(EntryCommands, DeleteSelectsTheRowNowAtTheReportedPlace) {
    select({2, 4}, 2);
    // Rows 2 and 4 ("c" and "e") go; the reported index 2 now holds "d", which becomes the current
    // row.
    w->ToolbarItem1[3]->click();
    EXPECT_EQ(names(), "abdf");
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(list->Cell(2, 3), "d");
    EXPECT_TRUE(undoEnabled());

    // Row 3 is "f", the last; once it is gone no row is selected, so Edit > Clear is disabled.
    select({}, 3);
    w->ActOnButton(3); // the last row alone
    EXPECT_EQ(names(), "abd");
    EXPECT_EQ(list->SelCount(), 0);
    EXPECT_FALSE(clearEnabled());
}

TEST_F(EntryCommands, UndoSequences) {
    const QList<QStringList> original = rows(list);
    struct Step {
        const char* action; // d: delete rows 1 and 3, a: add a birthday, e: edit a cell as the user,
                            // u: undo, c: Edit > Clear on row 0
        const char* namesAfter;
        bool undoAfter;
    };
    // In "two deletions", undo restores only the rows of the latest deletion; in "n", deleting
    // with no reported row changes nothing and enables no undo.
    const struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"delete, undo, undo", {{"d", "acef", true}, {"u", "abcdef", false}, {"u", "abcdef", false}}},
        {"delete, add, undo", {{"d", "acef", true}, {"a", "acef_", true}, {"u", "abcdef", false}}},
        {"delete, edit, undo", {{"d", "acef", true}, {"e", "Xcef", false}, {"u", "Xcef", false}}},
        {"two deletions, undo", {{"d", "acef", true}, {"c", "cef", true}, {"u", "acef", false}}},
        {"nothing selected", {{"n", "abcdef", false}, {"u", "abcdef", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopen();
        EXPECT_FALSE(undoEnabled()); // every opening starts without an undo
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.action);
            switch (s.action[0]) {
            case 'd':
                select({1, 3}, 1);
                w->ActOnButton(3);
                break;
            case 'a':
                w->ActOnButton(0);
                break;
            case 'e':
                list->listModel()->setData(list->listModel()->index(0, 3), QStringLiteral("X"), Qt::EditRole);
                break;
            case 'u':
                a.HandleMenuCommand(QStringLiteral("EditUndo"));
                break;
            case 'c':
                select({}, 0);
                EXPECT_TRUE(clearEnabled());
                a.HandleMenuCommand(QStringLiteral("EditClear"));
                break;
            case 'n':
                list->SetListIndex(-1);
                w->ActOnButton(3);
                break;
            }
            EXPECT_EQ(names(), QString::fromLatin1(s.namesAfter));
            EXPECT_EQ(undoEnabled(), s.undoAfter);
        }
        // Only cases that end on all six names also compare every cell and marker with the rows
        // before, and check that nothing is left selected.
        if (QString::fromLatin1(c.steps.back().namesAfter) == "abcdef") {
            EXPECT_EQ(rows(list), original); // order, cells and markers as before
            EXPECT_EQ(list->SelCount(), 0);
        }
    }
}

TEST_F(EntryCommands, TypingIntoACellDisablesUndoAtOnce) {
    select({1, 3}, 1);
    w->ActOnButton(3);
    ASSERT_TRUE(undoEnabled());
    // The editor is still open, its text not yet in the cell, when the user goes to the Edit menu.
    list->EditCell(0, 3);
    // A single keystroke in the open editor disables undo; the undo chosen anyway restores
    // nothing, so four rows remain.
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_FALSE(undoEnabled());
    a.HandleMenuCommand(QStringLiteral("EditUndo"));
    EXPECT_EQ(list->ListCount(), 4);
}

TEST_F(EntryCommands, TheUndoSnapshotFormat) {
    select({0}, 0);
    w->ActOnButton(3);
    // The snapshot holds the rows as they were before the deletion, so it still starts with "a".
    EXPECT_TRUE(w->UndoText.startsWith(QStringLiteral("1\t1\t2001\ta\t*\r2\t2\t2002\tb\tz\r")));
    // mid(2) drops the leading tab and \r, so only the last row, "f", is matched at the end; six
    // \r mark six rows.
    EXPECT_TRUE(w->UndoText.endsWith(QStringLiteral("\t\r6\t6\t2006\tf\t*\r").mid(2)));
    EXPECT_EQ(w->UndoText.count(u'\r'), 6);
}

TEST_F(EntryCommands, ButtonsInButtonModeActToo) {
    closeWindow(w);
    // With this version answer set before opening, ButtonHeads act as the toolbar does: button 2
    // appends a row marked 'm', while toolbar item 0 is disabled.
    platform::System::SetVersionAnswer(0x1019);
    w = openEntries(a);
    list = w->ListBox1;
    w->ButtonHeads[2]->click();
    EXPECT_EQ(row(list, list->ListCount() - 1).last(), "m");
    EXPECT_FALSE(w->ToolbarItem1[0]->isEnabled());
}
