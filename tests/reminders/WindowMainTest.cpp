/*
 * Drives the reminder main window through the fixture and checks that its geometry, the app's four
 * stored gMainWindow values and the two list boxes stay in step. Geometry bundles the four values
 * so that Stored, read from App, and Shown, read from the window, compare in one EXPECT_EQ. Most
 * tests set values and call UpdateWindowContents, or move and resize the window, then call
 * processEvents before reading both sides back. ClickRow reaches the tooltip code through a real
 * mouse click. The RowStamps tests call the stamp methods directly on one fresh row and read the
 * picture, offset, row height and age cell they leave.
 */
#include "ReminderFixture.h"

#include "app/Pictures.h"
#include "platform/DockTile.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using reminderstest::ReminderFixture;

namespace {

struct Geometry {
    int left, top, width, height;
    friend bool operator==(const Geometry&, const Geometry&) = default;
    // gtest calls PrintTo to show a failed comparison, so {110, 220, 640, 300} prints as 110,220
    // 640x300.
    friend void PrintTo(const Geometry& g, std::ostream* os) {
        *os << g.left << "," << g.top << " " << g.width << "x" << g.height;
    }
};

// The app's copy of the window geometry, which the tests below show is written on every move and
// resize and applied on each UpdateWindowContents.
Geometry Stored(const App& a) {
    return {a.gMainWindowX, a.gMainWindowY, a.gMainWindowWidth, a.gMainWindowHeight};
}
Geometry Shown(const WindowMain* w) {
    return {w->Left(), w->Top(), w->Width(), w->Height()};
}

// Clicks two pixels inside the cell's top-left corner, in viewport coordinates, so that the press
// lands inside the cell rather than on its edge.
void ClickRow(platform::Listbox* list, int row, int column) {
    const QRect cell = list->visualRect(list->listModel()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(2, 2));
}

} // namespace

TEST(WindowMain, RebuildAppliesAllFourStoredValuesAndKeepsThem) {
    ReminderFixture f(QDate(2026, 3, 15));
    App& a = f.app();
    WindowMain* w = f.window();
    // Lets the window show and settle before its visibility and geometry are compared with the
    // stored values.
    QApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(Shown(w), Stored(a));

    // Applying the left edge raises Moved at once; it must not overwrite the size still to come.
    a.gMainWindowX = 110; // a place on the screen, where it stays
    a.gMainWindowY = 220;
    a.gMainWindowWidth = 640;
    a.gMainWindowHeight = 300;
    w->UpdateWindowContents();
    QApplication::processEvents();
    EXPECT_EQ(Shown(w), (Geometry{110, 220, 640, 300}));
    EXPECT_EQ(Stored(a), (Geometry{110, 220, 640, 300}));
    // The second list starts at half the window width, 640 / 2 = 320, and its column widths follow
    // that same half, hence "320,50".
    EXPECT_EQ(w->ListBox1(1)->Left(), 320);
    EXPECT_EQ(w->ListBox1(1)->ColumnWidths(), QStringLiteral("320,50"));

    // Two more rebuilds with nothing changed must leave both the window and the stored values
    // exactly as they are, so applying the values never drifts.
    for (int i = 0; i < 2; ++i) {
        w->UpdateWindowContents();
        QApplication::processEvents();
        EXPECT_EQ(Shown(w), (Geometry{110, 220, 640, 300}));
        EXPECT_EQ(Stored(a), (Geometry{110, 220, 640, 300}));
    }
}

TEST(WindowMain, HugeStoredGeometryFromTheDataFileStaysAWindow) {
    ReminderFixture f(QDate(2026, 3, 15));
    App& a = f.app();
    WindowMain* w = f.window();
    // Both int extremes stand for unchecked values from the data file. The window must still end
    // with its position within ±32000, its size between its minimum and 32000, and the second list
    // at half its width.
    for (const int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(v);
        a.gMainWindowX = v;
        a.gMainWindowY = v;
        a.gMainWindowWidth = v;
        a.gMainWindowHeight = v;
        w->UpdateWindowContents();
        QApplication::processEvents();
        EXPECT_LE(std::abs(w->Left()), 32000);
        EXPECT_LE(std::abs(w->Top()), 32000);
        EXPECT_GE(w->Width(), w->MinWidth());
        EXPECT_LE(w->Width(), 32000);
        EXPECT_GE(w->Height(), w->MinHeight());
        EXPECT_LE(w->Height(), 32000);
        // Integer halving, so an odd width such as 451 puts the second list at 225.
        EXPECT_EQ(w->ListBox1(1)->Left(), w->Width() / 2);
    }
}

TEST(WindowMain, UserResizeLaysOutTheListsAndMoveWritesAllFour) {
    ReminderFixture f(QDate(2026, 3, 15));
    App& a = f.app();
    WindowMain* w = f.window();
    struct Case {
        int width, height, listWidth;
    };
    // The list width is half the window width, rounded down: 451 / 2 = 225, 250 / 2 = 125 and 500
    // / 2 = 250. Both lists take the full window height and sit at top 0.
    for (const Case& c : {Case{451, 190, 225}, Case{250, 64, 125}, Case{500, 190, 250}}) {
        SCOPED_TRACE(c.width);
        w->SetWidth(c.width);
        w->SetHeight(c.height);
        QApplication::processEvents();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(w->ListBox1(i)->Width(), c.listWidth);
            EXPECT_EQ(w->ListBox1(i)->Height(), c.height);
            EXPECT_EQ(w->ListBox1(i)->Top(), 0);
        }
        EXPECT_EQ(w->ListBox1(0)->Left(), 0);
        EXPECT_EQ(w->ListBox1(1)->Left(), c.listWidth);
        EXPECT_EQ(w->ListBox1(1)->ColumnWidths(), QString::number(c.listWidth) + QStringLiteral(",50"));
        // A user resize writes the new geometry back into the app's stored values.
        EXPECT_EQ(Stored(a), Shown(w));
    }
    // The stored width is spoiled first, so that equality after the move proves the move handler
    // rewrote the size as well as the position.
    a.gMainWindowWidth = 1;
    w->SetLeft(w->Left() + 7);
    QApplication::processEvents();
    EXPECT_EQ(Stored(a), Shown(w)) << "a move writes the size too";
}

TEST(WindowMain, ClickOnAnEntryShowsTheAgeAsTooltip) {
    ReminderFixture f(QDate(2026, 3, 15));
    App& a = f.app();
    // With the fixture date of 15 March 2026, the birthday on 16 March 2001 gives age 2026 − 2001
    // = 25 in the tooltips below, and the rebuild must list both entries.
    a.gVorwarnzeit = 5;
    f.setEntries({{16, 3, 2001, "Anna", '*'}, {17, 3, 2026, "Zahnarzt", 'z'}});
    WindowMain* w = f.window();
    w->UpdateWindowContents();
    QApplication::processEvents();
    platform::Listbox* entries = w->ListBox1(1);
    ASSERT_EQ(entries->ListCount(), 2);

    struct Case {
        int language;
        int row;
        const char* tooltip;
    };
    // Each case sets gLanguage and then clicks, so the tooltip follows the language at click time.
    // Languages 0 and 3 give the same text. Row 1, the 'z' entry, gets only the bare prefix, with
    // no age, in language 6.
    for (const Case& c : {Case{2, 0, "wird 25"}, Case{0, 0, "becomes 25"}, Case{3, 0, "becomes 25"},
                          Case{1, 0, "vieillie 25"}, Case{6, 1, "Edad: "}}) {
        SCOPED_TRACE(c.tooltip);
        a.gLanguage = c.language;
        ClickRow(entries, c.row, 0);
        EXPECT_EQ(entries->HelpTag(), QString::fromUtf8(c.tooltip));
    }
    // The holiday list changes no tooltip; a rebuild keeps the last one.
    w->ListBox1(0)->AddRow(QStringLiteral("x"));
    // A click in the holiday list must leave the entries list's tooltip from the last case
    // untouched and give the holiday list no tooltip of its own.
    ClickRow(w->ListBox1(0), 0, 0);
    EXPECT_EQ(entries->HelpTag(), QStringLiteral("Edad: "));
    EXPECT_EQ(w->ListBox1(0)->HelpTag(), QString());
    w->UpdateWindowContents();
    EXPECT_EQ(entries->HelpTag(), QStringLiteral("Edad: "));
}

// A row text a little too wide for its column is cut with an ellipsis; it is never moved over the
// row's picture, whatever the window's width.
TEST(WindowMain, RowTextNeverCoversItsPicture) {
    ReminderFixture f(QDate(2026, 12, 14));
    f.setEntries({{22, 12, 2026, "10:30 Uhr Zahnarzttermin (00815)-2", 'z'}});
    WindowMain* w = f.window();
    w->UpdateWindowContents();
    platform::Listbox* entries = w->ListBox1(1);
    ASSERT_EQ(entries->ListCount(), 1);
    ASSERT_NE(entries->RowPicture(0), nullptr);
    // The text starts at the column's alignment offset plus the row's cell offset; this start must
    // lie at or right of the picture's width.
    const int textLeft = entries->ColumnAlignmentOffset(0) + entries->CellAlignmentOffset(0, 0);
    ASSERT_GE(textLeft, entries->RowPicture(0)->Width());
    // The full text width in the list's font, used to choose window widths around the point where
    // the text just fits.
    const int advance = QFontMetrics(entries->font()).horizontalAdvance(entries->Cell(0, 0));

    // The row's picture area, left of where its text starts, at a window width.
    const auto pictureArea = [&](int width) {
        w->SetWidth(width);
        QApplication::processEvents();
        const QRect cell = entries->visualRect(entries->listModel()->index(0, 0));
        const QImage shot = entries->viewport()->grab().toImage();
        // Returns the column width and a grab of the band from the cell's left edge to textLeft,
        // the area where the picture is drawn.
        return std::make_pair(cell.width(), shot.copy(cell.left(), cell.top(), textLeft, cell.height()));
    };
    // From a column narrower than the text to one where it fits with room to spare: the band in
    // between is where the text is a little too wide for its place.
    const int narrowest = 2 * (textLeft + advance) - 120;
    const int widest = 2 * (textLeft + advance) + 60;
    // At the widest window the text fits, so its band shows the picture alone and serves as the
    // reference.
    const auto [wideColumn, reference] = pictureArea(widest);
    ASSERT_GT(wideColumn, textLeft + advance + 10) << "the text fits at the widest window";
    for (int width = narrowest; width <= widest; ++width) {
        SCOPED_TRACE(width);
        const auto [column, area] = pictureArea(width);
        if (width == narrowest) {
            ASSERT_LT(column, textLeft + advance) << "the text is cut at the narrowest window";
        }
        // Every width in the band must give exactly the reference pixels, so any text pixel drawn
        // into the picture area fails the test.
        EXPECT_TRUE(area == reference) << "the text reaches into the picture's area";
    }
}

TEST(WindowMain, ReopenedAfterCloseAppearsAtTheStoredGeometry) {
    ReminderFixture f(QDate(2026, 3, 15));
    App& a = f.app();
    f.setEntries({{15, 3, 2000, "Heute", '*'}});
    WindowMain* w = f.window();
    w->SetLeft(260);
    QApplication::processEvents();
    const Geometry stored = Stored(a);
    EXPECT_EQ(stored.left, 260);

    // FileClose returns false here. flushDeletes then runs the deferred deletion, so existing()
    // reports no window.
    EXPECT_FALSE(a.HandleMenuCommand(QStringLiteral("FileClose")));
    testsupport::AppHarness::flushDeletes();
    EXPECT_EQ(WindowMain::existing(), nullptr);
    EXPECT_EQ(Stored(a), stored) << "closing stores nothing";

    // The reopened window is a new object that must take the geometry stored before the close,
    // left 260 included, and refill its list.
    a.FileDatrova_Action();
    WindowMain* again = WindowMain::existing();
    ASSERT_NE(again, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(Shown(again), stored);
    EXPECT_EQ(again->ListBox1(1)->ListCount(), 1);
    // A birthday row's stamp leaves the row height at its default of -1, as the '*' cases in
    // RowStamps also show.
    EXPECT_EQ(again->ListBox1(1)->DefaultRowHeight(), -1);
}

// A click on the tray icon brings the main window forward as File > Datrova does. No input reaches a
// tray icon in a test (there is no tray), so the click comes in where the icon's activation lands.
TEST(WindowMain, TrayClickBringsTheMainWindowForward) {
    ReminderFixture f(QDate(2026, 3, 15));
    App& a = f.app();
    // Each case either closes or minimises the window, then feeds one activation reason. Trigger
    // and DoubleClick must give a visible, unminimised window; Context must leave a closed window
    // closed.
    const struct {
        const char* name;
        bool closed;
        QSystemTrayIcon::ActivationReason reason;
        bool comesForward;
    } cases[] = {
        {"closed, click", true, QSystemTrayIcon::Trigger, true},
        {"minimised, double click", false, QSystemTrayIcon::DoubleClick, true},
        {"closed, context menu", true, QSystemTrayIcon::Context, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with the File > Datrova action, so that a main window exists before it
        // is closed or minimised.
        a.FileDatrova_Action();
        WindowMain* before = WindowMain::existing();
        ASSERT_NE(before, nullptr);
        if (c.closed) {
            EXPECT_FALSE(a.HandleMenuCommand(QStringLiteral("FileClose")));
            testsupport::AppHarness::flushDeletes();
            ASSERT_EQ(WindowMain::existing(), nullptr);
        } else {
            before->showMinimized();
            ASSERT_TRUE(before->isMinimized());
        }
        platform::DockTile::TrayActivated(c.reason);
        QApplication::processEvents();
        WindowMain* after = WindowMain::existing();
        if (!c.comesForward) {
            EXPECT_EQ(after, nullptr);
            continue;
        }
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(after->isVisible());
        EXPECT_FALSE(after->isMinimized());
    }
}

TEST(RowStamps, EachCallLeavesItsStampOffsetRowHeightAndAge) {
    ReminderFixture f(QDate(2026, 3, 15));
    struct Case {
        const char* what;
        char kind; // 'z' tooth, 'm' general, '*' birthday
        int age;
        bool today;
        QString stamp;
        int offset;
        int rowHeight;
        QString ageCell;
    };
    // Tooth stamps and today's general stamp set row height 18, while birthday stamps keep -1 and
    // always fill the age cell. A clover comes for ages 1, 25 and 100 but not for 2, 99 or 101. A
    // today milestone gets the composite, and a today age without a clover gets the star. The
    // offset is 1 exactly when a stamp is set.
    const Case cases[] = {
        {"dentist today", 'z', 0, true, "red tooth", 1, 18, ""},
        {"dentist not today", 'z', 0, false, "blue tooth", 1, 18, ""},
        {"general today", 'm', 0, true, "arrow", 1, 18, ""},
        {"general not today", 'm', 0, false, "", 0, -1, ""},
        {"milestone not today", '*', 25, false, "clover25", 1, -1, "25"},
        {"milestone today", '*', 25, true, "composite", 1, -1, "25"},
        {"other age today", '*', 2, true, "star", 1, -1, "2"},
        {"other age not today", '*', 2, false, "", 0, -1, "2"},
        {"birth year today", '*', 0, true, "star", 1, -1, "0"},
        {"99", '*', 99, false, "", 0, -1, "99"},
        {"100", '*', 100, false, "clover100", 1, -1, "100"},
        {"101", '*', 101, false, "", 0, -1, "101"},
        {"1", '*', 1, false, "clover1", 1, -1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.app().FileDatrova_Action();
        WindowMain* w = f.window();
        ASSERT_NE(w, nullptr);
        platform::Listbox* list = w->ListBox1(1);
        // One fresh row, so the stamp lands on row 0; the composite test below shows that the
        // stamp acts on the row just added.
        list->DeleteAllRows();
        list->AddRow(QStringLiteral("row"));
        if (c.kind == 'z') {
            w->AddToothStamp(c.today);
        } else if (c.kind == 'm') {
            w->AddGeneralStamp(c.today);
        } else {
            w->AddBirthdayStamps(c.age, c.today);
        }
        EXPECT_EQ(reminderstest::StampName(list->RowPicture(0)), c.stamp);
        EXPECT_EQ(list->CellAlignmentOffset(0, 0), c.offset);
        EXPECT_EQ(list->DefaultRowHeight(), c.rowHeight);
        EXPECT_EQ(list->Cell(0, 1), c.ageCell);
        // A fresh window for the next case: the row height outlives rebuilds, not the window.
        w->Close();
        testsupport::AppHarness::flushDeletes();
    }
}

TEST(RowStamps, TodaysMilestoneIsTheCloverOverTheRedLeaf) {
    ReminderFixture f(QDate(2026, 3, 15));
    WindowMain* w = f.window();
    platform::Listbox* list = w->ListBox1(1);
    list->AddRow(QStringLiteral("row"));
    w->AddBirthdayStamps(50, true);
    const platform::PicturePtr composite = list->RowPicture(0);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->Width(), 18);
    EXPECT_EQ(composite->Height(), 18);
    // The composite is marked transparent, and the stamp also marks the shared Kleeblatt50
    // picture, so later callers see it transparent.
    EXPECT_EQ(composite->Transparent(), 1);
    EXPECT_EQ(Kleeblatt50()->Transparent(), 1) << "the kept clover is made transparent";

    // The expected composite is an 18×18 white image with the red leaf drawn first and the clover
    // on top, both from their rendered images.
    QImage expected(18, 18, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter p(&expected);
    p.drawImage(0, 0, icon18RotesBlatt()->Rendered());
    p.drawImage(0, 0, Kleeblatt50()->Rendered());
    p.end();
    EXPECT_EQ(composite->Image(), expected);
    EXPECT_NE(composite->Image(), Kleeblatt50()->Image()) << "the leaf shows beneath";

    // Stamping a second row must build another picture, not reuse the first row's composite.
    list->AddRow(QStringLiteral("again"));
    w->AddBirthdayStamps(50, true);
    EXPECT_NE(list->RowPicture(1), composite) << "a new composite for each row";
}
