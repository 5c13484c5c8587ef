/*
 * Checks what the preferences window does to the rest of the program. It covers when the main list
 * is rebuilt, whether a closed main window comes back, how a language change reaches menus and
 * holiday names, and that quitting rebuilds nothing. After addBirthdayToday, the sound play
 * counter stands in as a count of main-list rebuilds. Windows are closed through closeByUser, so
 * their close handlers run as they would for the user.
 */
#include "PrefsFixture.h"

#include "app/MenuBar1.h"
#include "platform/Listbox.h"
#include "platform/Sound.h"
#include "reminders/WindowMain.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <memory>

using prefstest::PrefsTest;

namespace {

// Builds expected texts from UTF-8 literals.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The harness's today is 15 March 2024: Good Friday (29 March) lies within the 20 preview days.
constexpr int kKarfreitag = 7;

// A birthday today: every rebuild of the main list plays the alert once, so plays count rebuilds.
void addBirthdayToday(App& a) {
    // Overwrites the first stored entry in place with a yearly birthday on 15 March and makes it
    // the only entry. The play count is reset last, so plays from before this call are not
    // counted.
    DatasetGeburtstag& e = *a.gDaten[0];
    e.Tag = 15;
    e.Monat = 3;
    e.Jahr = 1990;
    e.Name = "Ada";
    e.JaehrlichWiederkehrend = true;
    a.gNumberOfEntries = 1;
    platform::Sound::ResetPlayCount();
}

// Collects column 0 of every row in the main window's first list; with no main window the result
// is empty, so shows() reports false.
QStringList holidayRows() {
    QStringList rows;
    if (WindowMain* main = WindowMain::existing()) {
        for (int r = 0; r < main->ListBox1(0)->ListCount(); ++r) {
            rows << main->ListBox1(0)->Cell(r, 0);
        }
    }
    return rows;
}

bool shows(const QString& name) {
    for (const QString& row : holidayRows()) {
        // Matching the end of the row finds a name whatever text stands before it in the cell.
        if (row.endsWith(name)) {
            return true;
        }
    }
    return false;
}

// Processing events lets the close request's handlers run; flushing the deletions then removes the
// window, so existing() returns null afterwards.
void closeByUser(platform::Window* window) {
    window->close(); // the close box
    QCoreApplication::processEvents();
    testsupport::AppHarness::flushDeletes();
}

} // namespace

TEST_F(PrefsTest, OpeningRebuildsNothingAndClosingRebuildsOnce) {
    start();
    App& a = open();
    addBirthdayToday(a);
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    // Opening the window alone must not rebuild the main list.
    EXPECT_EQ(platform::Sound::PlayCount(), 0);
    a.HandleMenuCommand(QStringLiteral("FileClose")); // File > Close goes to the front window
    harness().flushDeletes();
    EXPECT_EQ(WindowPreferences::existing(), nullptr);
    EXPECT_EQ(platform::Sound::PlayCount(), 1) << "closing rebuilds the main list, changed or not";
}

TEST_F(PrefsTest, HolidayAndDaysReachTheMainListWhenTheWindowCloses) {
    start();
    App& a = open();
    addBirthdayToday(a);
    ASSERT_TRUE(shows(a.gFeiertag[kKarfreitag]->Name));
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    click(w->CheckBoxFeiertageMember(kKarfreitag));
    pick(w->PopupMenu2, 30);
    EXPECT_FALSE(a.gFeiertag[kKarfreitag]->Enabled);
    EXPECT_EQ(a.gVorwarnzeit, 30);
    EXPECT_TRUE(shows(a.gFeiertag[kKarfreitag]->Name)) << "not before the window closes";
    EXPECT_EQ(platform::Sound::PlayCount(), 0);
    // The close applies both changes in one rebuild: Good Friday (index 7) disappears, the next
    // holiday (index 8) still shows, and the alert plays once.
    closeByUser(w);
    EXPECT_FALSE(shows(a.gFeiertag[kKarfreitag]->Name));
    EXPECT_TRUE(shows(a.gFeiertag[kKarfreitag + 1]->Name));
    EXPECT_EQ(platform::Sound::PlayCount(), 1);
}

TEST_F(PrefsTest, FontSizeRebuildsAtOnceWhileAMainWindowExists) {
    start();
    App& a = open();
    addBirthdayToday(a);
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    // Unlike holiday and day changes, a font change rebuilds the main list at once: row 2 stores
    // 10, the alert plays once and the list font is 10 pixels.
    pick(w->PopupMenuFontSize, 2);
    EXPECT_EQ(a.gMainWindowFontSize, 10);
    EXPECT_EQ(platform::Sound::PlayCount(), 1);
    EXPECT_EQ(WindowMain::existing()->ListBox1(0)->font().pixelSize(), 10);

    // Closing the main window while the preferences window stays open must not quit the program.
    closeByUser(WindowMain::existing());
    EXPECT_FALSE(a.IsQuitting()) << "the preferences window is still open";
    // With no main window, neither a font change (row 6, size 14) nor a language change (row 0,
    // English) rebuilds or reopens it, so the play count stays at the earlier 1.
    pick(w->PopupMenuFontSize, 6);
    pick(w->PopupMenu1, 0);
    EXPECT_EQ(a.gMainWindowFontSize, 14);
    EXPECT_EQ(WindowMain::existing(), nullptr) << "a closed main window stays closed";
    EXPECT_EQ(platform::Sound::PlayCount(), 1);
}

TEST_F(PrefsTest, ClosingBringsBackAClosedMainWindowBuiltTwice) {
    start();
    App& a = open();
    addBirthdayToday(a);
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    closeByUser(WindowMain::existing());
    ASSERT_EQ(WindowMain::existing(), nullptr);
    // Row 3 stores Spanish, code 6, so the main window brought back should list Spanish holiday
    // names.
    pick(w->PopupMenu1, 3);
    closeByUser(w); // the preferences window was the last one
    // Runs events once more, so work queued by the close has happened before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(a.IsQuitting());
    WindowMain* main = WindowMain::existing();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(platform::Sound::PlayCount(), 2) << "its Open builds the lists, then the close rebuilds them";
    EXPECT_TRUE(shows(u("Viernes Santo")));
}

TEST_F(PrefsTest, ChoosingSpanishRelabelsMenusHolidaysAndTheMainList) {
    start();
    App& a = open();
    addBirthdayToday(a);
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    // Before the change, the list shows German names, the language the program starts in.
    ASSERT_TRUE(shows(u("Karfreitag")));
    // Row 3 stores code 6. With a visible main window the list is rebuilt right away, not on close
    // as day and holiday changes are.
    pick(w->PopupMenu1, 3);
    EXPECT_EQ(a.gLanguage, 6);
    EXPECT_EQ(platform::Sound::PlayCount(), 1) << "the visible main list is rebuilt at once";
    EXPECT_TRUE(shows(u("Viernes Santo")));
    EXPECT_FALSE(shows(u("Karfreitag")));
    EXPECT_EQ(w->CheckBoxFeiertageMember(kKarfreitag)->Caption(), u("Viernes Santo"));
    EXPECT_EQ(MenuItems::FileMenu()->Text(), u("Archivo"));
    EXPECT_EQ(w->Title(), u("Preferencias"));
}

TEST_F(PrefsTest, QuitClosesThePreferencesWindowWithoutRebuildingOrMakingAMainWindow) {
    // Runs once with the main window open and once after closing it, so quitting is checked both
    // with and without a main window that could be brought back.
    for (const bool mainOpen : {true, false}) {
        SCOPED_TRACE(mainOpen);
        start();
        App& a = open();
        addBirthdayToday(a);
        WindowPreferences* w = openPreferences();
        ASSERT_NE(w, nullptr);
        if (!mainOpen) {
            closeByUser(WindowMain::existing());
        }
        // Quitting closes the preferences window, but unlike the user's close it neither rebuilds
        // the list (no plays) nor makes a main window.
        harness().quit();
        EXPECT_TRUE(a.HasQuit());
        EXPECT_EQ(WindowPreferences::existing(), nullptr);
        EXPECT_EQ(WindowMain::existing(), nullptr);
        EXPECT_EQ(platform::Sound::PlayCount(), 0);
    }
}

namespace {

// Wheel notches over the widget's centre, sent to it as the window system's are: to the widget under
// the pointer, spontaneous.
void turnWheel(QWidget* widget, int notches) {
    // The centre in widget coordinates; the global position is mapped from the same point.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    for (int n = 0; n < std::abs(notches); ++n) {
        // One event per notch with a vertical delta of 120, one standard notch; the sign of
        // notches sets the direction.
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Widgets can treat spontaneous events apart from synthetic ones, so marking it keeps the
        // event like a real wheel turn.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::sendEvent(widget, &wheel);
    }
    QCoreApplication::processEvents();
}

// Counts the Change events a popup raises, passing each on to the window's handler.
int* countChanges(platform::PopupMenu* popup) {
    auto count = std::make_shared<int>(0);
    // The previous handler is copied and called after counting, so the window still reacts to each
    // change as before.
    std::function<void()> handler = popup->Change;
    popup->Change = [count, handler] {
        ++*count;
        if (handler) {
            handler();
        }
    };
    return count.get(); // the popup's handler keeps it alive
}

} // namespace

TEST_F(PrefsTest, AWheelOverAClosedPopupChangesNothingButTheKeyboardChooses) {
    start();
    App& a = open();
    addBirthdayToday(a);
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* name;
        platform::PopupMenu* popup;
        std::int32_t* setting;
        // One Down moves one row: font size 12 becomes 13 and days 20 become 21, while language
        // row 2 (German) becomes row 3, Spanish, code 6. Only the font and language changes
        // rebuild the main list.
        std::int32_t before, afterDown; // the stored setting, and after one Down key
        int rebuildsOnDown;
    } cases[] = {
        {"font size", w->PopupMenuFontSize, &a.gMainWindowFontSize, 12, 13, 1},
        {"preview", w->PopupMenu2, &a.gVorwarnzeit, 20, 21, 0},
        {"look back", w->PopupMenu3, &a.gNachwarnzeit, 20, 21, 0},
        {"language", w->PopupMenu1, &a.gLanguage, 2, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(*c.setting, c.before);
        const int row = c.popup->ListIndex();
        int* changes = countChanges(c.popup);
        platform::Sound::ResetPlayCount();
        // Turns the wheel both ways, by several notches and by one, and checks after each turn
        // that the row and the setting stayed put.
        for (const int notches : {3, -3, -1, 1}) {
            turnWheel(c.popup, notches);
            EXPECT_EQ(c.popup->ListIndex(), row);
            EXPECT_EQ(*c.setting, c.before);
        }
        EXPECT_EQ(*changes, 0);
        EXPECT_EQ(platform::Sound::PlayCount(), 0) << "no rebuild of the main list";
        // The File menu is still German, so no language change slipped through.
        EXPECT_EQ(MenuItems::FileMenu()->Text(), u("Ablage"));

        // The keyboard, by contrast, does choose: Down selects the next row and raises exactly one
        // Change.
        c.popup->setFocus();
        QTest::keyClick(c.popup, Qt::Key_Down);
        EXPECT_EQ(c.popup->ListIndex(), row + 1);
        EXPECT_EQ(*c.setting, c.afterDown);
        EXPECT_EQ(*changes, 1);
        EXPECT_EQ(platform::Sound::PlayCount(), c.rebuildsOnDown);
    }
}
