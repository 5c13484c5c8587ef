#pragma once

#include <QApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class DockTile;
class MenuBar;
class MenuItem;
class Window;

using MenuHandler = std::function<bool()>;

// The QApplication of the program: no exception ever crosses Qt's event loop.
class GuiApplication : public QApplication {
    Q_OBJECT
public:
    GuiApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Reports an exception that reached the event loop on stderr; the program carries on.
void ReportUnhandledException(const char* where) noexcept;

// The application object. The program derives its App from it. It raises Open, Close and
// EnableMenuItems, dispatches menu commands and owns the one quit routine.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    static Application* current();

    // Raises Open, then the Open events of windows created before it, then runs the event loop.
    int Run();
    // Raises Open and the held-back window Opens without running the loop (tests).
    void Open();
    bool HasOpened() const { return opened_; }
    // True while Event_Open runs: a window it makes opens at once, like any window made later.
    bool IsOpening() const { return opening_; }

    // Who is there when the program ends: the user who asked for the quit, or no one (a signal, the
    // session's end), who cannot be asked anything.
    enum class QuitKind { Unattended, Interactive };

    // Where the program is in its life. Asking: a quit the user asked for tries its save and, when the
    // save fails, asks what to do; the question may be up for as long as the user takes to answer, and
    // the program runs on meanwhile (a second start or a tray click brings the question forward).
    // Closing: the windows close and Close is raised. Done: Close has been raised.
    enum class QuitState { Running, Asking, Closing, Done };

    // The one quit routine, whatever triggers it. An interactive quit first raises CancelClose, with
    // every window as it is, an open modal dialog included; true from it keeps the program running. The
    // quit then ends an open modal dialog as cancelled, closes every window (in QuitOrder), raises Close
    // and leaves the event loop, once. An unattended quit that comes while the program asks ends the
    // question (NoOneToAsk) and the program.
    void Quit(QuitKind kind);
    QuitState State() const { return state_; }
    // Closing or done: no window is made, nothing is rebuilt, and a later start waits for the end.
    bool IsQuitting() const { return state_ == QuitState::Closing || state_ == QuitState::Done; }
    bool HasQuit() const { return state_ == QuitState::Done; }
    // True once an ending with no one to ask has come: nothing may wait for an answer any more.
    bool IsUnattended() const { return state_ != QuitState::Running && quitKind_ == QuitKind::Unattended; }

    // The program's exit code: 0 unless something that had to be done at the quit failed.
    void SetExitCode(int code) { exitCode_ = code; }
    int ExitCode() const { return exitCode_; }

    // Every open window hands its data to the application as its Close would, and stays open.
    void HandBackWindowData();

    // Brings the program forward (started again, its tray icon clicked): raises ComeForward, which
    // shows the main window, made anew when the user had closed it. While a modal window is up (a
    // dialog, the question of the quit), that window comes forward instead. Nothing while quitting.
    void ComeForward();

    // From the first turn of the event loop on, a process that ends without the quit routine (the
    // display connection went away and Qt's X11 platform calls exit()) still hands the windows' data
    // back and raises Close, without touching the display. Only the program's start-up arms this.
    void SaveAtExit();

    // Menus.
    void SetMenuBar(MenuBar* bar);
    MenuBar* GetMenuBar() const { return menuBar_; }
    void AddMenuHandler(const QString& name, MenuHandler handler);
    bool HasMenuHandler(const QString& name) const { return menuHandlers_.contains(name); }
    // Routes a chosen item: the front window's binding first, then the application's, then the
    // built-in commands (Quit; Cut, Copy, Paste on the focused text editor).
    bool HandleMenuCommand(const QString& name);
    // AutoEnable, then the front window's EnableMenuItems, then the application's.
    void EnableMenuItems();

    // The window the user works in: the modal dialog, else the active window, else the last shown.
    Window* FrontWindow() const;
    QList<Window*> Windows() const;

    QString ShortVersion() const;

    // The application's tile (the window and tray icon), made at first use.
    DockTile& DockItem();

    // Windows register themselves; used for quitting and the front window.
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void bringToFront(Window* window);
    void holdOpen(Window* window);
    void windowClosedByUser();

    // SIGTERM, SIGINT and SIGHUP go through the quit routine (installs the process's handlers when
    // not yet done).
    void InstallSignalHandlers();
    // A write past a file-size limit fails (EFBIG) instead of ending the process; the first thing the
    // program does, so that no write of the start-up can end it either.
    static void IgnoreFileSizeLimit();

signals:
    // Raised just before Close, by either quit routine, and before CancelClose: whatever holds
    // descriptors on others' behalf lets them go, so that the save that follows finds them.
    void Closing();
    // An ending with no one to ask came while the program asks something: the question ends unanswered.
    void NoOneToAsk();

protected:
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_EnableMenuItems() {}
    virtual void Event_ComeForward() {}
    // Raised by a quit the user asked for, before any window closes; true keeps the program running.
    virtual bool Event_CancelClose() { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishQuit();
    // Raises CancelClose; true when the program stays.
    bool cancelClose();
    // The modal window, de-minimised with the windows it stands over, raised and activated; false when
    // there is none.
    static bool bringModalForward();
    bool hasVisibleWindow() const;
    void raiseClose();
    static void saveAtProcessExit();
    // For the whole process: the handlers of SIGTERM, SIGINT and SIGHUP, which only wake the event loop
    // (a signal that comes before an application listens is handled once it does), and SIGXFSZ ignored.
    static void InstallProcessSignalHandlers();
    void autoEnable();
    bool runEditorCommand(const QString& name);

    MenuBar* menuBar_ = nullptr;
    QHash<QString, MenuHandler> menuHandlers_;
    QList<QPointer<Window>> windows_; // front first
    QList<QPointer<Window>> heldOpens_;
    bool opened_ = false;
    bool opening_ = false;
    QuitState state_ = QuitState::Running;
    // The kind of the quit under way; an unattended quit overrides an interactive one.
    QuitKind quitKind_ = QuitKind::Interactive;
    int exitCode_ = 0;
    bool loopRunning_ = false;
    QSocketNotifier* signalNotifier_ = nullptr;
    std::unique_ptr<DockTile> dockTile_;
};

} // namespace platform
