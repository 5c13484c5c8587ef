/*
 * Tests the platform Application and Window life cycle under Qt and GoogleTest: start-up order,
 * single-instance windows, quitting, menu command routing, geometry limits, signal handling, Edit
 * menu actions, exceptions in event handlers, and message dialogs whose parent disappears.
 * Subclasses override the event hooks and append to a shared log through note, which a LogScope
 * switches on for one test, so a test can compare the exact order of events. Windows come from
 * SingleWindow accessors that hold one instance per type, so the tests close or quit away the
 * windows they make.
 */
#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/MessageDialog.h"
#include "platform/Window.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Points at the active LogScope's vector, or is null outside one, so note does nothing in tests
// that keep no log.
std::vector<std::string>* gLog = nullptr;

void note(const std::string& what) {
    if (gLog != nullptr) {
        gLog->push_back(what);
    }
}

// Counts its own events. valueSetInOpen lets a window check, inside its own Open, that the
// application's Open has already run.
class RecordingApp : public platform::Application {
public:
    int opens = 0;
    int closes = 0;
    int enables = 0;
    int valueSetInOpen = 0;

protected:
    void Event_Open() override {
        ++opens;
        valueSetInOpen = 42;
        note("app.open");
    }
    void Event_Close() override {
        ++closes;
        note("app.close");
    }
    // Counted but not logged, so menu enabling never shows up in the expected logs, however often
    // it runs.
    void Event_EnableMenuItems() override { ++enables; }
};

// Log entries carry name, which is "w" until a test renames the window. order is returned as
// QuitOrder, which sets the order windows close in on quit: -1 closes before 1.
class NamedWindow : public platform::Window {
public:
    std::string name = "w";
    int order = 0;
    int closes = 0;
    // Stays -1 unless Open runs under a RecordingApp.
    int sawValueInOpen = -1;
    bool visibleByLayout = false;

    int QuitOrder() const override { return order; }
    void Event_Open() override {
        if (auto* app = dynamic_cast<RecordingApp*>(platform::Application::current())) {
            sawValueInOpen = app->valueSetInOpen;
        }
        note(name + ".open");
    }
    void Event_Close() override {
        ++closes;
        note(name + ".close");
    }

protected:
    // Fixed 300 by 120 layout. Its Visible flag decides whether the window shows by itself once
    // opened, and that flag is the only difference between VisibleWindow and HiddenWindow.
    platform::WindowLayout StoredLayout() const override {
        platform::WindowLayout layout;
        layout.Width = 300;
        layout.Height = 120;
        layout.Visible = visibleByLayout;
        return layout;
    }
};

class VisibleWindow : public NamedWindow {
public:
    // Set in the constructor, so the stored layout already asks for visibility when the window
    // opens.
    VisibleWindow() { visibleByLayout = true; }
    // Each subclass has its own SingleWindow instantiation and so its own instance. instance makes
    // one on demand; existing returns the current one or null.
    static VisibleWindow* instance() { return platform::SingleWindow<VisibleWindow>::instance(); }
    static VisibleWindow* existing() { return platform::SingleWindow<VisibleWindow>::existing(); }
};

class HiddenWindow : public NamedWindow {
public:
    static HiddenWindow* instance() { return platform::SingleWindow<HiddenWindow>::instance(); }
    static HiddenWindow* existing() { return platform::SingleWindow<HiddenWindow>::existing(); }
};

// Collects note entries for its lifetime. The destructor detaches the log first and then delivers
// pending deferred deletes, so windows closed in the test are destroyed and nothing they log
// reaches a vector that no longer exists.
class LogScope {
public:
    LogScope() { gLog = &log; }
    ~LogScope() {
        gLog = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<std::string> log;
};

// A menu named after its title ("File": "FileMenu") with items of those names.
void appendMenu(platform::MenuBar& bar, const char* title, std::initializer_list<const char*> items) {
    // Items get only a Name. Tests look them up later through FindItem, for example to add
    // shortcuts.
    auto* menu = new platform::MenuItem(platform::MenuItem::Kind::Menu);
    menu->Name = QLatin1String(title) + QStringLiteral("Menu");
    menu->SetText(QLatin1String(title));
    for (const char* name : items) {
        auto* item = new platform::MenuItem;
        item->Name = QLatin1String(name);
        menu->Append(item);
    }
    bar.Append(menu);
}

} // namespace

// The window is made before app.Open, so its opening is held back. It stays unopened and hidden,
// and after the application's Open it opens, sees 42 and becomes visible.
TEST(Application, WindowsMadeBeforeOpenWaitForTheApplicationsOpen) {
    LogScope scope;
    RecordingApp app;
    VisibleWindow* w = VisibleWindow::instance();
    w->name = "main";
    EXPECT_FALSE(w->IsOpened());
    EXPECT_FALSE(w->Visible());
    app.Open();
    // 42 shows that the window's Open ran after RecordingApp::Event_Open had set the value.
    EXPECT_EQ(w->sawValueInOpen, 42);
    EXPECT_TRUE(w->Visible()); // its layout makes it visible once Open has run
    EXPECT_EQ(scope.log, (std::vector<std::string>{"app.open", "main.open"}));
    w->Close();
}

namespace {

// Makes and shows a window in its own Open, as a start-up that opens a second window does.
class OpeningApp : public RecordingApp {
public:
    // Records whether HiddenWindow::instance(), called inside the application's Open, opened the
    // window at once.
    bool openedWhenMade = false;

protected:
    void Event_Open() override {
        RecordingApp::Event_Open();
        HiddenWindow* w = HiddenWindow::instance();
        openedWhenMade = w->IsOpened();
        w->SetVisible(true);
    }
};

} // namespace

// Expected order: the application opens, the window made inside its Open opens immediately as "w",
// and only then does the main window that was waiting open.
TEST(Application, WindowMadeInTheApplicationsOpenOpensAtOnce) {
    LogScope scope;
    OpeningApp app;
    VisibleWindow* main = VisibleWindow::instance();
    main->name = "main";
    app.Open();
    EXPECT_TRUE(app.openedWhenMade);
    EXPECT_EQ(scope.log, (std::vector<std::string>{"app.open", "w.open", "main.open"}));
    ASSERT_NE(HiddenWindow::existing(), nullptr);
    EXPECT_TRUE(HiddenWindow::existing()->Visible());
    HiddenWindow::existing()->Close();
    main->Close();
}

// instance returns the same window until Close. After that existing is null, and the next instance
// builds and opens a new window, so "w.open" is logged twice.
TEST(Application, AccessorMakesOneInstanceAndANewOneAfterClose) {
    LogScope scope;
    RecordingApp app;
    app.Open();
    HiddenWindow* first = HiddenWindow::instance();
    EXPECT_FALSE(first->Visible()); // created invisible until a caller shows it
    EXPECT_EQ(HiddenWindow::instance(), first);
    first->Close();
    EXPECT_EQ(HiddenWindow::existing(), nullptr);
    HiddenWindow* second = HiddenWindow::instance();
    EXPECT_TRUE(second->IsOpened());
    EXPECT_EQ(std::count(scope.log.begin(), scope.log.end(), "w.open"), 2);
    second->Close();
}

// Both windows log "w.open" because they are renamed only after being made. On quit, windows close
// in QuitOrder order (prefs -1, then main 1) rather than stacking order, and the application
// closes last.
TEST(Application, QuitClosesWindowsInOrderBeforeTheApplicationCloses) {
    LogScope scope;
    RecordingApp app;
    app.Open();
    HiddenWindow* prefs = HiddenWindow::instance();
    prefs->name = "prefs";
    prefs->order = -1;
    VisibleWindow* main = VisibleWindow::instance();
    main->name = "main";
    main->order = 1;
    main->Show(); // main is in front; the order must still put it last
    app.Quit(platform::Application::QuitKind::Unattended);
    // The second Quit must close nothing again; app.closes stays 1.
    app.Quit(platform::Application::QuitKind::Unattended); // runs once
    EXPECT_EQ(scope.log, (std::vector<std::string>{"app.open", "w.open", "w.open", "prefs.close",
                                                   "main.close", "app.close"}));
    EXPECT_EQ(app.closes, 1);
    EXPECT_TRUE(app.HasQuit());
    // While quitting nothing new is created.
    EXPECT_EQ(HiddenWindow::instance(), nullptr);
}

// The quit is posted into ShowModal's own loop. Per the checks, Quit first ends the modal dialog
// so the code after ShowModal runs, and the dialog and application close only on the next event
// processing.
TEST(Application, QuitDuringAModalDialogCancelsItFirst) {
    LogScope scope;
    RecordingApp app;
    app.Open();
    HiddenWindow* dialog = HiddenWindow::instance();
    dialog->name = "dialog";
    bool returned = false;
    // A zero singleShot fires only once an event loop runs, which here is the loop inside
    // ShowModal.
    QTimer::singleShot(0, &app, [&app] { app.Quit(platform::Application::QuitKind::Unattended); });
    dialog->ShowModal();
    returned = true;
    // The code after ShowModal ran before the windows closed and the app saved.
    EXPECT_TRUE(returned);
    EXPECT_EQ(app.closes, 0);
    // Delivers the deferred quit: the dialog closes, then the application.
    QCoreApplication::processEvents();
    EXPECT_EQ(app.closes, 1);
    EXPECT_EQ(scope.log, (std::vector<std::string>{"app.open", "w.open", "dialog.close", "app.close"}));
}

// Closing the only window through QWidget::close, as the window system's close box does, rather
// than Close must still end the application.
TEST(Application, ClosingTheLastWindowQuits) {
    LogScope scope;
    RecordingApp app;
    app.Open();
    VisibleWindow* main = VisibleWindow::instance();
    main->name = "main";
    main->close();                     // the close box
    QCoreApplication::processEvents(); // also destroys the closed window
    EXPECT_EQ(app.closes, 1);
    EXPECT_EQ(scope.log, (std::vector<std::string>{"app.open", "w.open", "main.close", "app.close"}));
}

TEST(Application, ExceptionsInHandlersDoNotEscape) {
    RecordingApp app;
    app.Open();
    // The throwing handler must be caught inside HandleMenuCommand.
    app.AddMenuHandler(QStringLiteral("Boom"), []() -> bool { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(app.HandleMenuCommand(QStringLiteral("Boom")));
}

// Handlers return whether they handled the command. With no window shown, the application's
// handler runs and its false comes back. Once a window with its own handler is in front, that
// handler answers true and the application's handler is not reached, so appCalls stays 1.
TEST(Application, MenuCommandGoesToTheFrontWindowFirst) {
    LogScope scope;
    RecordingApp app;
    app.Open();
    int appCalls = 0;
    int windowCalls = 0;
    app.AddMenuHandler(QStringLiteral("Cmd"), [&] {
        ++appCalls;
        return false;
    });
    EXPECT_FALSE(app.HandleMenuCommand(QStringLiteral("Cmd")));
    EXPECT_EQ(appCalls, 1);
    VisibleWindow* w = VisibleWindow::instance();
    w->AddMenuHandler(QStringLiteral("Cmd"), [&] {
        ++windowCalls;
        return true;
    });
    w->Show();
    EXPECT_TRUE(app.HandleMenuCommand(QStringLiteral("Cmd")));
    EXPECT_EQ(windowCalls, 1);
    EXPECT_EQ(appCalls, 1);
    w->Close();
}

// With a menu bar attached, Content()->height() must still equal the Height written, so the
// setters and getters measure the same content area.
TEST(Window, ContentGeometryReadsBackWhatWasWritten) {
    RecordingApp app;
    app.Open();
    platform::MenuBar bar;
    appendMenu(bar, "File", {});
    VisibleWindow* w = VisibleWindow::instance();
    w->SetMenuBar(&bar);
    const struct {
        int left, top, width, height;
    } cases[] = {{200, 160, 500, 190}, {0, 0, 250, 64}, {37, 411, 777, 333}};
    for (const auto& c : cases) {
        w->SetLeft(c.left);
        w->SetTop(c.top);
        w->SetWidth(c.width);
        w->SetHeight(c.height);
        EXPECT_EQ(w->Left(), c.left);
        EXPECT_EQ(w->Top(), c.top);
        EXPECT_EQ(w->Width(), c.width);
        EXPECT_EQ(w->Height(), c.height);
        EXPECT_EQ(w->Content()->height(), c.height);
    }
    // Places and sizes from a damaged data file stay within a screen's reach, with no overflow on the way.
    const int huge = std::numeric_limits<int>::max();
    const int tiny = std::numeric_limits<int>::min();
    // Left is clamped exactly to -32000 and 32000. Top is only checked within a range, allowing up
    // to 100 above 32000. Width and Height must not exceed 32000.
    w->SetLeft(tiny);
    w->SetTop(tiny);
    EXPECT_EQ(w->Left(), -32000);
    EXPECT_GE(w->Top(), -32000);
    w->SetLeft(huge);
    w->SetTop(huge);
    w->SetWidth(huge);
    w->SetHeight(huge);
    EXPECT_EQ(w->Left(), 32000);
    EXPECT_LE(w->Top(), 32000 + 100);
    EXPECT_LE(w->Width(), 32000);
    EXPECT_LE(w->Height(), 32000);
    w->Close();
}

// Show must clear the minimised state but keep maximised, including for a window that was hidden
// first. WindowActive is masked out because activation depends on window-manager focus.
TEST(Window, ShowBringsAMinimisedWindowBackAndKeepsItMaximised) {
    RecordingApp app;
    app.Open();
    const struct {
        const char* name;
        bool hidden;
        Qt::WindowStates before;
        Qt::WindowStates after;
    } cases[] = {
        {"minimised", false, Qt::WindowMinimized, Qt::WindowNoState},
        {"minimised from maximised", false, Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
        {"maximised", false, Qt::WindowMaximized, Qt::WindowMaximized},
        {"hidden and minimised", true, Qt::WindowMinimized, Qt::WindowNoState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VisibleWindow* w = VisibleWindow::instance();
        if (c.hidden) {
            w->hide();
        }
        w->setWindowState(c.before);
        w->Show();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowState() & ~Qt::WindowActive, c.after);
        w->Close();
        // Destroys the closed window before the next case starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// For each signal, raises it 2000 times from inside Run's loop. The burst must become one quit
// with one Close and exit code 0, and the handler must stay installed so a later raise does not
// end the test process.
TEST(Application, SignalsGoThroughTheQuitRoutineOnceAndStayHandled) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        LogScope scope;
        RecordingApp app;
        app.InstallSignalHandlers();
        app.Open();
        VisibleWindow::instance()->name = "main";
        // A burst while the loop runs, and more after the quit began: one quit, one Close.
        QTimer::singleShot(0, [signal] {
            for (int i = 0; i < 2000; ++i) {
                std::raise(signal);
            }
        });
        const int code = app.Run();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(app.closes, 1);
        EXPECT_EQ(scope.log, (std::vector<std::string>{"app.open", "w.open", "main.close", "app.close"}));
        // The handler is still ours after the quit: the default action would end the test program.
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        EXPECT_NE(current.sa_handler, SIG_DFL);
        // Raised after the quit has finished; with the handler still installed, this must return
        // normally.
        std::raise(signal);
    }
    // SIGXFSZ must be ignored after InstallSignalHandlers, so writing past a file-size limit fails
    // the write instead of the default action ending the process.
    struct sigaction fileSize {};
    ::sigaction(SIGXFSZ, nullptr, &fileSize);
    EXPECT_EQ(fileSize.sa_handler, SIG_IGN);
}

// Cut, Copy and Paste follow the focus widget and its selection, checked for four kinds of editor.
TEST(Application, CutCopyPasteActOnWhicheverTextEditorHasTheFocus) {
    RecordingApp app;
    app.Open();
    platform::MenuBar bar;
    appendMenu(bar, "Edit", {"EditCut", "EditCopy", "EditPaste"});
    // The keys the program's Edit menu gives them, so that a key press meets the menus as a user's does.
    bar.FindItem(QStringLiteral("EditCut"))->SetKeyboardShortcut(QStringLiteral("Ctrl+X"));
    bar.FindItem(QStringLiteral("EditCopy"))->SetKeyboardShortcut(QStringLiteral("Ctrl+C"));
    bar.FindItem(QStringLiteral("EditPaste"))->SetKeyboardShortcut(QStringLiteral("Ctrl+V"));
    app.SetMenuBar(&bar);
    // Calls EnableMenuItems before reading, so the state reflects the current focus and selection.
    const auto enabled = [&](const char* name) {
        app.EnableMenuItems();
        return bar.FindItem(QLatin1String(name))->Enabled();
    };
    // Triggers the item's QAction, as a menu click would.
    const auto choose = [&](const char* name) { bar.FindItem(QLatin1String(name))->action()->trigger(); };

    const struct {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;
        const char* textProperty;
        bool copies; // a password field keeps its text off the clipboard
    } cases[] = {
        {"line edit", [](QWidget* parent) { return new QLineEdit(parent); }, "text", true},
        {"password line edit",
         [](QWidget* parent) {
             auto* line = new QLineEdit(parent);
             line->setEchoMode(QLineEdit::Password);
             return line;
         },
         "text", false},
        {"text edit", [](QWidget* parent) { return new QTextEdit(parent); }, "plainText", true},
        {"plain text edit", [](QWidget* parent) { return new QPlainTextEdit(parent); }, "plainText", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The clipboard starts at "before" so a test can tell whether a copy or cut replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        VisibleWindow* w = VisibleWindow::instance();
        w->SetMenuBar(&bar);
        QWidget* editor = c.make(w->Content());
        editor->setGeometry(10, 10, 200, 60);
        auto* button = new QPushButton(QStringLiteral("OK"), w->Content());
        button->setGeometry(10, 80, 80, 22);
        w->Show();
        editor->show();
        button->show();
        editor->setFocus();
        QCoreApplication::processEvents();
        // Asserted, because every later check depends on the editor having the focus.
        ASSERT_EQ(QApplication::focusWidget(), editor);
        const auto text = [&] { return editor->property(c.textProperty).toString(); };

        // After typing, nothing is selected: Copy and Cut are off, and Paste is on because the
        // clipboard holds text.
        QTest::keyClicks(editor, QStringLiteral("hello"));
        EXPECT_FALSE(enabled("EditCopy"));
        EXPECT_FALSE(enabled("EditCut"));
        EXPECT_TRUE(enabled("EditPaste"));

        // Ctrl+A selects all. For the password field Copy is enabled, yet the clipboard stays
        // "before"; Cut still empties the field.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(enabled("EditCopy"));
        EXPECT_TRUE(enabled("EditCut"));
        choose("EditCopy");
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  c.copies ? QStringLiteral("hello") : QStringLiteral("before"));
        choose("EditCut");
        EXPECT_EQ(text(), QString());
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  c.copies ? QStringLiteral("hello") : QStringLiteral("before"));
        // Pastes the clipboard: "hello" for the copying editors, "before" for the password field.
        choose("EditPaste");
        EXPECT_EQ(text(), c.copies ? QStringLiteral("hello") : QStringLiteral("before"));

        // A read-only editor can only copy.
        editor->setProperty("readOnly", true);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(enabled("EditCopy"));
        EXPECT_FALSE(enabled("EditCut"));
        EXPECT_FALSE(enabled("EditPaste"));
        // Cleared so the copy shows whether text leaves the editor: copying editors put their
        // whole text there, and the password field leaves the clipboard empty.
        QGuiApplication::clipboard()->clear();
        choose("EditCopy");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copies ? text() : QString());
        // Ctrl+X and Ctrl+V as the user presses them, each on the whole text selected and with something else
        // on the clipboard: the editor leaves them to the menus, whose Cut and Paste are off, and does
        // nothing with them itself. The text stays, and nothing is cut onto the clipboard.
        const QString kept = text();
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_V}) {
            SCOPED_TRACE(key == Qt::Key_X ? "Ctrl+X" : "Ctrl+V");
            // Restores the text before each key, so each key starts from the same state.
            editor->setProperty(c.textProperty, kept);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
            QTest::keyClick(editor, key, Qt::ControlModifier);
            EXPECT_EQ(text(), kept);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("elsewhere"));
        }

        // Elsewhere the three have nothing to act on.
        button->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(enabled("EditCopy"));
        EXPECT_FALSE(enabled("EditCut"));
        EXPECT_FALSE(enabled("EditPaste"));
        w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Detaches the local bar before it goes out of scope.
    app.SetMenuBar(nullptr);
}

namespace {

// Its Close always throws, standing for a save that fails while quitting.
class CloseFailsApp : public platform::Application {
protected:
    void Event_Close() override { throw std::runtime_error("the save could not be done"); }
};

} // namespace

// Whatever Close had to do was not done: the program does not end as if all went well.
TEST(Application, ExceptionInCloseEndsWithOne) {
    // Quit must catch the exception, still report HasQuit, set exit code 1 and print the message
    // to stderr.
    CloseFailsApp app;
    app.Open();
    testing::internal::CaptureStderr();
    app.Quit(platform::Application::QuitKind::Unattended);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(app.HasQuit());
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_NE(err.find("the save could not be done"), std::string::npos) << err;
}

namespace {

// A window whose handler of one of its events, named by `failingEvent`, throws; it counts each event.
class FailingWindow : public platform::Window {
public:
    // Shared by all instances. It is set before instance() so the new window throws in that one
    // event.
    static inline std::string failingEvent;
    int shown = 0;
    int placed = 0;
    int closes = 0;

    void Event_Shown() override { raised(shown, "Shown"); }
    void Event_Placed() override { raised(placed, "Placed"); }
    void Event_Close() override { raised(closes, "Close"); }

protected:
    // A hidden layout means only Show makes the window visible, so Shown is counted exactly once.
    platform::WindowLayout StoredLayout() const override {
        platform::WindowLayout layout;
        layout.Visible = false;
        return layout;
    }

private:
    // Counts before throwing, so the counters prove a failing handler still ran.
    void raised(int& count, const std::string& event) {
        ++count;
        if (event == failingEvent) {
            throw std::runtime_error("the handler of " + event + " failed");
        }
    }
};

} // namespace

// An exception that escapes a window's handler of Shown, Placed or Close goes no further than the event:
// stderr names the event and the reason, and the window is still shown, placed and closed.
TEST(Window, ExceptionInAnEventStaysInTheEvent) {
    RecordingApp app;
    app.Open();
    // One fresh window per event. The expected stderr text has the form "Window.<event>:
    // <message>".
    for (const char* event : {"Shown", "Placed", "Close"}) {
        SCOPED_TRACE(event);
        FailingWindow::failingEvent = event;
        FailingWindow* w = platform::SingleWindow<FailingWindow>::instance();
        ASSERT_NE(w, nullptr);
        testing::internal::CaptureStderr();
        // processEvents delivers the events that follow Show before the counts are checked.
        EXPECT_NO_THROW({
            w->Show();
            QCoreApplication::processEvents();
        });
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->shown, 1);
        EXPECT_EQ(w->placed, 1);
        EXPECT_NO_THROW(w->Close());
        EXPECT_EQ(w->closes, 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string("Window.") + event + ": the handler of " + event + " failed"),
                  std::string::npos)
            << err;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window a question stands over may go while it asks; the question goes with it, once, and counts
// as closed without an answer.
TEST(MessageDialog, ParentThatGoesWhileItAsksTakesTheQuestionWithIt) {
    // A timer on the parent fires inside ShowModalWithin's loop, keeps the active QMessageBox in a
    // QPointer and deletes the parent. The answer must be Cancel when there is a cancel button and
    // Unanswered otherwise.
    RecordingApp app;
    app.Open();
    for (const bool withCancel : {true, false}) {
        SCOPED_TRACE(withCancel ? "with a cancel button" : "without one");
        auto* parent = new QWidget;
        parent->show();
        platform::MessageDialog question;
        question.Message = QStringLiteral("Ask");
        question.ActionButton = QStringLiteral("Yes");
        question.CancelButton = withCancel ? QStringLiteral("Cancel") : QString();
        QPointer<QMessageBox> asked;
        QTimer::singleShot(0, parent, [parent, &asked] {
            asked = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            delete parent;
        });
        const platform::MessageDialog::Answer answer = question.ShowModalWithin(parent);
        EXPECT_EQ(answer, withCancel ? platform::MessageDialog::Answer::Cancel
                                     : platform::MessageDialog::Answer::Unanswered);
        // The QPointer is null only if the message box was destroyed.
        EXPECT_TRUE(asked.isNull()) << "the question outlived the window it stood over";
    }
}
