/*
 * Exercises the application's one shared menu bar through AppHarness: which items are built, their
 * texts in each language, which window or application handler runs each command, when items are
 * enabled, and how shortcuts and clipboard commands reach the focused editor. Each test builds its
 * own harness, usually opens the app, and then drives commands by HandleMenuCommand, by triggering
 * an item's QAction or by key clicks. It then checks the single-instance windows through their
 * existing() accessors and the item state through MenuItems or item(). EditorWindow and UndoWindow
 * are test windows that count Event_EnableMenuItems calls, so tests can see when and how often the
 * menus are brought up to date.
 */
#include "app/MenuBar1.h"
#include "app/WindowAbout.h"
#include "entries/WindowGeburtstage.h"
#include "preferences/WindowPreferences.h"
#include "reminders/WindowMain.h"
#include "support/AppHarness.h"
#include "yearview/WindowCalendar.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::MenuItem;
using testsupport::AppHarness;

// Finds the item by name anywhere in the application's menu bar. Most callers dereference the
// result at once, so they depend on the name being one that is built.
MenuItem* item(const App& a, const char* name) {
    return a.GetMenuBar()->FindItem(QLatin1String(name));
}

// The menus of one window's own menu bar, in order.
QList<QMenu*> windowMenus(platform::Window* window) {
    QList<QMenu*> menus;
    // Only bar actions that carry a submenu count, so the list holds the top-level menus in bar
    // order and leaves out anything else on the bar.
    for (QAction* action : window->menuBar()->actions()) {
        if (action->menu() != nullptr) {
            menus.append(action->menu());
        }
    }
    return menus;
}

// A window with a text editor, which counts the EnableMenuItems events it receives.
class EditorWindow : public platform::Window {
public:
    // Created in CreateControls, so this stays null until the window's controls have been built.
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    // Tests set this to zero just before the step they measure, so stray updates from opening or
    // activation are not counted.
    int enableCalls = 0;
    // Runs inside the enable event, which lets a test record state at the moment the menus are
    // brought up to date, before any command is dispatched.
    std::function<void()> onEnable;

    void Event_EnableMenuItems() override {
        ++enableCalls;
        if (onEnable) {
            onEnable();
        }
    }

protected:
    // Returns a fixed 300 by 100 layout titled Editor instead of anything stored, so the test
    // window always opens at the same size.
    platform::WindowLayout StoredLayout() const override {
        platform::WindowLayout layout;
        layout.Width = 300;
        layout.Height = 100;
        layout.Title = QStringLiteral("Editor");
        return layout;
    }
    // The line edit is placed above the button, and both are parented to Content(). Tests move
    // focus between the two to switch between an editor and a non-editor focus.
    void CreateControls() override {
        edit = new QLineEdit(Content());
        edit->setGeometry(10, 10, 200, 22);
        button = new QPushButton(QStringLiteral("OK"), Content());
        button->setGeometry(10, 40, 80, 22);
    }
    // The application has no FileClose handler (BuiltAsTheMenuBarDefinesThem checks this), so
    // Close reaches a window only because the window binds it here.
    void AddMenuHandlers() override {
        AddMenuHandler(QStringLiteral("FileClose"), [this] {
            Close();
            return false;
        });
    }
    // Installs the shared bar on open; windowMenus then finds the two menus in this window's own
    // menu bar.
    void Event_Open() override { SetMenuBar(MenuBar1::instance()); }
};

EditorWindow* openEditor() {
    // SingleWindow gives one instance per type. Show followed by processEvents lets activation
    // finish, so callers can assert that this window is the front window.
    auto* window = platform::SingleWindow<EditorWindow>::instance();
    window->Show();
    QCoreApplication::processEvents();
    return window;
}

} // namespace

TEST(Menus, BuiltAsTheMenuBarDefinesThem) {
    AppHarness harness;
    App& a = harness.app(); // not opened yet: the texts are the built ones
    // Rows in menu order. The text includes the & mnemonic marker, and an empty keys string
    // becomes an empty QKeySequence, meaning the item has no shortcut.
    const struct {
        const char* name;
        MenuItem::Kind kind;
        const char* text;
        const char* keys;
    } file[] =
        {
            {"FileDatrova", MenuItem::Kind::Item, "Datrova", "Ctrl+T"},
            {"AblageDatenbank", MenuItem::Kind::Item, "Geburtstage einfügen...", "Ctrl+N"},
            {"FileCalendar", MenuItem::Kind::Item, "Calendar...", "Ctrl+K"},
            {"FileClose", MenuItem::Kind::Item, "Close", "Ctrl+W"},
            {"AblagePrefs", MenuItem::Kind::Preferences, "Preferences...", ""},
            {"AblageSeparator1", MenuItem::Kind::Separator, "-", ""},
            {"FileQuit", MenuItem::Kind::Quit, "Quit", "Ctrl+Q"},
        },
      edit[] = {
          {"EditUndo", MenuItem::Kind::Item, "&Undo", "Ctrl+Z"},
          {"UntitledMenu0", MenuItem::Kind::Separator, "-", ""},
          {"EditCut", MenuItem::Kind::Item, "Cu&t", "Ctrl+X"},
          {"EditCopy", MenuItem::Kind::Item, "&Copy", "Ctrl+C"},
          {"EditPaste", MenuItem::Kind::Item, "&Paste", "Ctrl+V"},
          {"EditClear", MenuItem::Kind::Item, "Clear", ""},
          {"AboutAbout", MenuItem::Kind::About, "About Datrovix...", ""},
      };
    const auto& menus = a.GetMenuBar()->menus();
    // ASSERT rather than EXPECT, because the indexing below needs both menus to be present.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0]->Name, QStringLiteral("FileMenu"));
    EXPECT_EQ(menus[0]->Text(), QStringLiteral("&File"));
    EXPECT_EQ(menus[1]->Name, QStringLiteral("EditMenu"));
    EXPECT_EQ(menus[1]->Text(), QStringLiteral("&Edit"));
    // Generic over both tables. An ASSERT inside a lambda returns only from the lambda, so a size
    // mismatch skips the rest of that one menu's checks but still lets the other menu be checked.
    const auto check = [](const MenuItem* menu, const auto& expected) {
        ASSERT_EQ(menu->children().size(), std::size(expected));
        EXPECT_TRUE(menu->AutoEnable);
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(expected[i].name);
            const MenuItem* it = menu->children()[i];
            EXPECT_EQ(it->Name, QLatin1String(expected[i].name));
            EXPECT_EQ(it->kind(), expected[i].kind);
            EXPECT_EQ(it->Text(), QString::fromUtf8(expected[i].text));
            EXPECT_TRUE(it->AutoEnable);
            ASSERT_NE(it->action(), nullptr);
            // Separator rows must be backed by a real separator action, and no other row may be.
            EXPECT_EQ(it->action()->isSeparator(), expected[i].kind == MenuItem::Kind::Separator);
            EXPECT_EQ(it->action()->shortcut(), QKeySequence(QString::fromLatin1(expected[i].keys)));
        }
    };
    check(menus[0], file);
    check(menus[1], edit);

    // Five names go to the application; Close only ever to a window.
    for (const char* name : {"AblageDatenbank", "AboutAbout", "AblagePrefs", "FileCalendar", "FileDatrova"}) {
        EXPECT_TRUE(a.HasMenuHandler(QLatin1String(name))) << name;
    }
    EXPECT_FALSE(a.HasMenuHandler(QStringLiteral("FileClose")));
}

TEST(Menus, EveryWindowShowsTheOneModel) {
    AppHarness harness;
    App& a = harness.open();
    a.HandleMenuCommand(QStringLiteral("AblagePrefs"));
    // The casts give both elements one type, so the braced list can form an initializer_list of
    // base pointers.
    for (platform::Window* window : {static_cast<platform::Window*>(WindowMain::existing()),
                                     static_cast<platform::Window*>(WindowPreferences::existing())}) {
        ASSERT_NE(window, nullptr);
        const QList<QMenu*> menus = windowMenus(window);
        ASSERT_EQ(menus.size(), 2);
        // The accessors give the very items the window shows.
        const QList<QAction*> file = menus[0]->actions();
        ASSERT_EQ(file.size(), 7);
        // These are pointer comparisons. Both windows must show the very same QAction objects held
        // by the items, and a per-window copy would fail. Indexes follow the built order: 1 is
        // AblageDatenbank, 3 is Close, 5 is the separator, 6 is Quit.
        EXPECT_EQ(file[1], MenuItems::AblageDatenbank()->action());
        EXPECT_EQ(file[3], MenuItems::FileClose()->action());
        EXPECT_TRUE(file[5]->isSeparator());
        EXPECT_EQ(file[6], MenuItems::FileQuit()->action());
        const QList<QAction*> edit = menus[1]->actions();
        ASSERT_EQ(edit.size(), 7);
        EXPECT_EQ(edit[0], MenuItems::EditUndo()->action());
        EXPECT_TRUE(edit[1]->isSeparator());
        EXPECT_EQ(edit[5], MenuItems::EditClear()->action());
        EXPECT_EQ(edit[6], MenuItems::AboutAbout()->action());
    }
}

TEST(Menus, TextsForEachLanguage) {
    // Each array lists its texts in the order of items[] below: About, File menu, Datrova,
    // Datenbank, Quit, Calendar, Close, Edit menu.
    const QString en[] = {"About Datrovix...", "File",  "Dates", "Enter new birthdays / dates...", "Quit",
                          "Calendar...",       "Close", "Edit"};
    const QString fr[] = {"De Datrovix...", "Ficher",      "Dates",  "Nouveau anniversaire / date...",
                          "Terminer",       "Calendre...", "Fermer", "Edit"};
    const QString de[] = {QString::fromUtf8("Über Datrovix..."),
                          "Ablage",
                          "Datrova",
                          QString::fromUtf8("Geburtstage / Datrova einfügen..."),
                          "Beenden",
                          "Kalender...",
                          QString::fromUtf8("Schließen"),
                          "Edit"};
    const QString es[] = {"Acerca de Datrovix...",
                          "Archivo",
                          QString::fromUtf8("Términos"),
                          QString::fromUtf8("Pegar cumpleaños / término nuevo/s..."),
                          "Salir de Datrovix",
                          "Calendre...",
                          "Cerrar",
                          QString::fromUtf8("Edición")};
    const struct {
        std::int32_t language;
        const QString* texts;
    } cases[] = {{0, en}, {1, fr}, {2, de}, {3, en}, {6, es}, {99, en}, {-1, en}, {1, fr}, {0, en}};

    AppHarness harness;
    App& a = harness.open();
    // Opens a calendar window so that a second window, besides the main one, must follow the
    // change.
    a.HandleMenuCommand(QStringLiteral("FileCalendar"));
    platform::Window* windows[] = {WindowMain::existing(), WindowCalendar::existing()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        a.gLanguage = c.language;
        // Setting gLanguage alone is not enough; the texts change only when this runs again.
        a.InitMenubarSprachbezogen();
        MenuItem* items[] = {MenuItems::AboutAbout(),      MenuItems::FileMenu(), MenuItems::FileDatrova(),
                             MenuItems::AblageDatenbank(), MenuItems::FileQuit(), MenuItems::FileCalendar(),
                             MenuItems::FileClose(),       MenuItems::EditMenu()};
        for (int i = 0; i < 8; ++i) {
            ASSERT_NE(items[i], nullptr) << i;
            EXPECT_EQ(items[i]->Text(), c.texts[i]) << i;
        }
        // The items without a language text keep their built text.
        EXPECT_EQ(item(a, "AblagePrefs")->Text(), QStringLiteral("Preferences..."));
        EXPECT_EQ(item(a, "EditUndo")->Text(), QStringLiteral("&Undo"));
        EXPECT_EQ(item(a, "EditCut")->Text(), QStringLiteral("Cu&t"));
        EXPECT_EQ(item(a, "EditCopy")->Text(), QStringLiteral("&Copy"));
        EXPECT_EQ(item(a, "EditPaste")->Text(), QStringLiteral("&Paste"));
        EXPECT_EQ(item(a, "EditClear")->Text(), QStringLiteral("Clear"));
        // What each window shows.
        for (platform::Window* window : windows) {
            ASSERT_NE(window, nullptr);
            const QList<QMenu*> menus = windowMenus(window);
            ASSERT_EQ(menus.size(), 2);
            // Menu titles follow the menu items' texts: texts[1] is the File menu, texts[7] the
            // Edit menu, and texts[2] is the first File action, FileDatrova.
            EXPECT_EQ(menus[0]->title(), c.texts[1]);
            EXPECT_EQ(menus[1]->title(), c.texts[7]);
            EXPECT_EQ(menus[0]->actions()[0]->text(), c.texts[2]);
        }
    }
}

TEST(Menus, CommandOpensItsWindowOnceAndAnewAfterClosing) {
    // Closing the preferences window rebuilds the main list through the main window's accessor, which
    // brings up a main window.
    const struct {
        const char* item;
        std::function<platform::Window*()> existing;
        // Only the preferences row sets this to true; the comment above explains why a second
        // window appears.
        bool closeBringsMainWindow = false;
    } cases[] = {
        {"AblageDatenbank", [] { return WindowGeburtstage::existing(); }},
        {"AboutAbout", [] { return WindowAbout::existing(); }},
        {"AblagePrefs", [] { return WindowPreferences::existing(); }, true},
        {"FileCalendar", [] { return WindowCalendar::existing(); }},
        {"FileDatrova", [] { return WindowMain::existing(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        AppHarness::Options options;
        // With no main window at start, existing() must be null before the first trigger, so the
        // trigger is shown to create the window.
        options.mainWindow = false;
        AppHarness harness(options);
        App& a = harness.open();
        MenuItem* menuItem = item(a, c.item);
        ASSERT_NE(menuItem, nullptr);
        ASSERT_EQ(c.existing(), nullptr);

        menuItem->action()->trigger();
        // QPointer turns null when the window is deleted, so the later isNull check works without
        // reading a dangling pointer.
        QPointer<platform::Window> first = c.existing();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(first->IsOpened());
        EXPECT_EQ(windowMenus(first).size(), 2); // its Open put up the menu bar

        // A second trigger while the window is open must reuse it, so the identity check and the
        // window count of one both hold.
        menuItem->action()->trigger();
        EXPECT_EQ(c.existing(), first.data());
        EXPECT_EQ(a.Windows().size(), 1);

        first->Close();
        // The test expects the closed window to be gone only after deferred deletions are flushed.
        AppHarness::flushDeletes();
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(c.existing(), nullptr);

        menuItem->action()->trigger();
        platform::Window* second = c.existing();
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->isVisible());
        EXPECT_TRUE(second->IsOpened());
        EXPECT_EQ(windowMenus(second).size(), 2);
        // Preferences counts two here, because its close brought up a main window next to the
        // reopened one.
        EXPECT_EQ(a.Windows().size(), c.closeBringsMainWindow ? 2 : 1);
    }
}

TEST(Menus, CloseGoesToTheFrontWindow) {
    AppHarness harness;
    App& a = harness.open();
    a.HandleMenuCommand(QStringLiteral("AboutAbout"));
    // About opens first and Preferences last, so Preferences is in front and About lies behind it.
    a.HandleMenuCommand(QStringLiteral("AblagePrefs"));
    QCoreApplication::processEvents();
    ASSERT_EQ(a.FrontWindow(), WindowPreferences::existing());

    // Only the front window (Preferences) closes; About and the main window remain.
    MenuItems::FileClose()->action()->trigger();
    AppHarness::flushDeletes();
    EXPECT_EQ(WindowPreferences::existing(), nullptr);
    ASSERT_NE(WindowAbout::existing(), nullptr);
    EXPECT_NE(WindowMain::existing(), nullptr);

    // By its shortcut, on the window the user works in.
    WindowAbout::existing()->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(a.FrontWindow(), WindowAbout::existing());
    // Ctrl+W is FileClose's shortcut, sent to the About window once it has been brought to the
    // front.
    QTest::keyClick(WindowAbout::existing(), Qt::Key_W, Qt::ControlModifier);
    AppHarness::flushDeletes();
    EXPECT_EQ(WindowAbout::existing(), nullptr);
    EXPECT_NE(WindowMain::existing(), nullptr);
    QCoreApplication::processEvents();
    // The main window is still open, so closing the other windows must not quit the program.
    EXPECT_FALSE(a.HasQuit());
}

TEST(Menus, CloseOnTheLastWindowEndsTheProgram) {
    AppHarness harness;
    App& a = harness.open();
    // A marker value; the check below finds it as the first line of the preferences file written
    // on quitting.
    a.gVorwarnzeit = 17;
    MenuItems::FileClose()->action()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(a.HasQuit());
    // The path comes from the harness's config location, so every harness writes its own file.
    QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("17\n"));
}

TEST(Menus, InstallingTheMenuBarAgainLeavesOneSetOfMenus) {
    AppHarness harness;
    harness.open();
    EditorWindow* window = openEditor();
    // Installs the bar twice more on a window whose Open has already installed it. It must still
    // hold exactly two direct QMenu children.
    window->SetMenuBar(MenuBar1::instance());
    window->SetMenuBar(MenuBar1::instance());
    EXPECT_EQ(window->menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 2);
    window->enableCalls = 0;
    QMenu* file = windowMenus(window).value(0);
    ASSERT_NE(file, nullptr);
    // Popping the menu up counts as opening it, so one enable event is expected for it.
    file->popup(QPoint(0, 0));
    EXPECT_EQ(window->enableCalls, 1);
    file->hide();
}

TEST(Menus, QuitRunsTheQuitRoutine) {
    // Runs once through the menu action and once through Ctrl+Q, each time with a fresh harness,
    // so the two paths cannot affect each other.
    for (const bool byShortcut : {false, true}) {
        SCOPED_TRACE(byShortcut ? "Ctrl+Q" : "menu item");
        AppHarness harness;
        App& a = harness.open();
        a.HandleMenuCommand(QStringLiteral("AblageDatenbank"));
        QCoreApplication::processEvents();
        // A different marker from the Close test, found as the first line of the preferences file
        // after quitting.
        a.gVorwarnzeit = 42;
        if (byShortcut) {
            QTest::keyClick(WindowGeburtstage::existing(), Qt::Key_Q, Qt::ControlModifier);
        } else {
            MenuItems::FileQuit()->action()->trigger();
        }
        AppHarness::flushDeletes();
        EXPECT_TRUE(a.HasQuit());
        EXPECT_EQ(WindowGeburtstage::existing(), nullptr);
        // Quitting closes both the entries window and the main window.
        EXPECT_EQ(WindowMain::existing(), nullptr);
        QFile file(harness.config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith("42\n"));
    }
}

TEST(Menus, AutoEnableFollowsWhatCanBeDone) {
    AppHarness harness;
    App& a = harness.open();
    QCoreApplication::processEvents();
    // The main window has no text editor in focus here, so the five Edit items have nothing to act
    // on.
    ASSERT_EQ(a.FrontWindow(), WindowMain::existing());
    a.EnableMenuItems();
    const struct {
        const char* name;
        bool enabled;
    } cases[] = {
        {"FileDatrova", true}, {"AblageDatenbank", true}, {"FileCalendar", true}, {"FileClose", true},
        {"AblagePrefs", true}, {"FileQuit", true},        {"EditUndo", false},    {"EditCut", false},
        {"EditCopy", false},   {"EditPaste", false},      {"EditClear", false},   {"AboutAbout", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item(a, c.name)->Enabled(), c.enabled);
        // An item's Enabled flag and its QAction's state must agree, or the shown menu would
        // differ from the model.
        EXPECT_EQ(item(a, c.name)->action()->isEnabled(), c.enabled);
    }
}

TEST(Menus, CutCopyPasteActOnTheFocusedEditor) {
    AppHarness harness;
    App& a = harness.open();
    EditorWindow* window = openEditor();
    window->edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->edit);
    // An empty clipboard is what keeps Paste disabled in the first checks.
    QGuiApplication::clipboard()->clear();
    window->edit->setText(QStringLiteral("hello"));
    window->edit->deselect();

    // Runs EnableMenuItems before each read, so every check sees state worked out from the current
    // focus, selection and clipboard.
    const auto enabled = [&](const char* name) {
        a.EnableMenuItems();
        return item(a, name)->Enabled();
    };
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditPaste"));

    window->edit->selectAll();
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditCut"));
    item(a, "EditCopy")->action()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    EXPECT_EQ(window->edit->text(), QStringLiteral("hello"));

    item(a, "EditCut")->action()->trigger();
    EXPECT_TRUE(window->edit->text().isEmpty());
    // The cut put "hello" on the clipboard. Pasting twice into the now empty editor gives
    // "hellohello".
    EXPECT_TRUE(enabled("EditPaste"));
    item(a, "EditPaste")->action()->trigger();
    item(a, "EditPaste")->action()->trigger();
    EXPECT_EQ(window->edit->text(), QStringLiteral("hellohello"));

    // A read-only editor can only copy.
    window->edit->setReadOnly(true);
    window->edit->selectAll();
    EXPECT_TRUE(enabled("EditCopy"));
    // Cut and Paste would change the text, so in a read-only editor only Copy stays enabled.
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditPaste"));

    // Without a focused editor the three have nothing to act on.
    window->button->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditPaste"));
}

TEST(Menus, EnableMenuItemsRunsBeforeAMenuOpens) {
    AppHarness harness;
    harness.open();
    EditorWindow* window = openEditor();
    MenuItem* close = MenuItems::FileClose();
    // A stale disabled state, which opening the menu must correct.
    close->SetEnabled(false); // stale state from before
    window->enableCalls = 0;
    QMenu* file = windowMenus(window).value(0);
    ASSERT_NE(file, nullptr);
    // A click on the menu's title in the window's menu bar, as the user opens it.
    QMenuBar* bar = window->menuBar();
    // Clicks the centre of the File title in the bar, the same way a user opens the menu.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(file->isVisible());
    EXPECT_EQ(window->enableCalls, 1);
    EXPECT_TRUE(close->Enabled());
    file->hide();
}

TEST(Menus, EnableMenuItemsRunsOnActivation) {
    AppHarness harness;
    App& a = harness.open();
    EditorWindow* window = openEditor();
    // The main window is brought to the front first, so that showing the editor afterwards is a
    // real switch of the front window.
    WindowMain::existing()->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(a.FrontWindow(), WindowMain::existing());
    MenuItems::FileClose()->SetEnabled(false);
    window->enableCalls = 0;
    // Activation alone must run one enable event and clear the stale disabled state of Close.
    window->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(a.FrontWindow(), window);
    EXPECT_EQ(window->enableCalls, 1);
    EXPECT_TRUE(MenuItems::FileClose()->Enabled());
}

TEST(Menus, EnableMenuItemsRunsBeforeAShortcutIsDispatched) {
    AppHarness harness;
    App& a = harness.open();
    EditorWindow* window = openEditor();
    ASSERT_EQ(a.FrontWindow(), window);
    // Stale: the item looks disabled until the menus are brought up to date.
    item(a, "FileCalendar")->SetEnabled(false);
    bool calendarOpenWhenEnabling = true;
    window->onEnable = [&] { calendarOpenWhenEnabling = WindowCalendar::existing() != nullptr; };
    window->enableCalls = 0;
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(window->enableCalls, 1);
    // False shows that the enable event ran before the calendar opened, meaning it ran before the
    // shortcut was dispatched.
    EXPECT_FALSE(calendarOpenWhenEnabling);
    EXPECT_NE(WindowCalendar::existing(), nullptr);
}

namespace {

// Binds Undo and decides itself whether it is available, as the entries window does.
class UndoWindow : public EditorWindow {
public:
    // Whether Undo is offered is decided by this flag, not by the focus or an editor.
    bool undoAvailable = false;
    int undoCalls = 0;

    // Calls the base first, so the counter and hook still run, then sets Undo after the automatic
    // enabling. The window's decision must come last to win, as WindowDecidesAfterAutoEnable
    // checks.
    void Event_EnableMenuItems() override {
        EditorWindow::Event_EnableMenuItems();
        if (MenuItem* undo = MenuItems::EditUndo()) {
            undo->SetEnabled(undoAvailable);
        }
    }

protected:
    // Keeps the base's FileClose binding and adds Undo, counting its calls.
    void AddMenuHandlers() override {
        EditorWindow::AddMenuHandlers();
        AddMenuHandler(QStringLiteral("EditUndo"), [this] {
            ++undoCalls;
            return false;
        });
    }
};

} // namespace

TEST(Menus, WindowDecidesAfterAutoEnable) {
    AppHarness harness;
    App& a = harness.open();
    auto* window = platform::SingleWindow<UndoWindow>::instance();
    window->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(a.FrontWindow(), window);
    window->button->setFocus(); // no text editor: the shortcut goes to the menu

    a.EnableMenuItems();
    // The window says no, so the shortcut below must not reach the handler.
    EXPECT_FALSE(MenuItems::EditUndo()->Enabled()); // bound, but the window says no
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->undoCalls, 0);

    window->undoAvailable = true;
    // The shortcut refreshes the menus first, so Undo is enabled and the handler runs once.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->undoCalls, 1);
    EXPECT_TRUE(MenuItems::EditUndo()->Enabled());
}

// The override event of one key press passes every widget from the focused one up to the window; the
// menus are brought up to date once for it, wherever the focus sits.
TEST(Menus, OneShortcutBringsTheMenusUpToDateOnce) {
    AppHarness harness;
    App& a = harness.open();
    auto* window = platform::SingleWindow<UndoWindow>::instance();
    window->undoAvailable = true;
    // Focus deep inside the window, as in a list's viewport.
    auto* frame = new QWidget(window->Content());
    frame->setGeometry(100, 40, 150, 50);
    auto* inner = new QWidget(frame);
    inner->setGeometry(0, 0, 150, 50);
    auto* deep = new QPushButton(QStringLiteral("deep"), inner);
    deep->setGeometry(5, 5, 80, 22);
    window->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(a.FrontWindow(), window);
    const struct {
        const char* name;
        QWidget* focus;
    } cases[] = {{"button", window->button}, {"nested button", deep}, {"no focus widget", window}};
    int undos = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.focus->setFocus();
        QCoreApplication::processEvents();
        window->enableCalls = 0;
        // Each case must trigger exactly one enable event however deep the focus sits. The undo
        // counter keeps rising across cases, so each click must also run the handler.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->enableCalls, 1);
        EXPECT_EQ(window->undoCalls, ++undos);
    }
}
