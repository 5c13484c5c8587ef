#include "platform/Application.h"

#include "platform/DockTile.h"
#include "platform/Headless.h"
#include "platform/Menu.h"
#include "platform/Window.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

Application* gCurrent = nullptr;
// The application whose data is saved if the process ends without the quit routine.
Application* gSavedAtExit = nullptr;
// The signal socket pair lives as long as the process, and so do the handlers that write into it: a
// descriptor closed under a handler could be reused by a file it would then write into.
int gSignalFds[2] = {-1, -1};

void onSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop. The write end never blocks: a full pipe
    // already holds a wake-up, and one is all the quit routine needs.
    [[maybe_unused]] const ssize_t written = ::write(gSignalFds[0], &byte, 1);
    errno = savedErrno;
}

QList<QPointer<Window>> inQuitOrder(QList<QPointer<Window>> windows) {
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QPointer<Window>& a, const QPointer<Window>& b) {
                         return (a ? a->QuitOrder() : 0) < (b ? b->QuitOrder() : 0);
                     });
    return windows;
}

void drainSignalBytes() {
    char bytes[256];
    while (::read(gSignalFds[1], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

void ReportUnhandledException(const char* where) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datrovix: unhandled exception in %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "datrovix: unhandled exception in %s\n", where);
    }
}

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuiApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledException("event handler");
        return false;
    }
}

Application::Application() {
    gCurrent = this;
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            gui->setQuitOnLastWindowClosed(false);
            // The desktop session ending saves like any other quit.
            connect(gui, &QGuiApplication::commitDataRequest, this,
                    [this](QSessionManager&) { Quit(QuitKind::Unattended); });
        }
        // Qt's own quit: no one is asked any more.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { Quit(QuitKind::Unattended); });
    }
}

Application::~Application() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // The handlers stay: a signal from here to the end of the process changes nothing.
    delete signalNotifier_;
    if (gSavedAtExit == this) {
        gSavedAtExit = nullptr;
    }
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Application* Application::current() {
    return gCurrent;
}

void Application::Open() {
    if (opened_) {
        return;
    }
    opening_ = true;
    try {
        Event_Open();
    } catch (...) {
        ReportUnhandledException("App.Open");
    }
    opening_ = false;
    opened_ = true;
    // Windows made before the application finished opening get their Open events now.
    const QList<QPointer<Window>> held = heldOpens_;
    heldOpens_.clear();
    for (const QPointer<Window>& window : held) {
        if (window && !window->IsClosed()) {
            try {
                window->runOpen();
            } catch (...) {
                ReportUnhandledException("Window.Open");
            }
        }
    }
}

int Application::Run() {
    Open();
    if (HasQuit()) {
        return exitCode_;
    }
    loopRunning_ = true;
    const int code = QCoreApplication::exec();
    loopRunning_ = false;
    if (!HasQuit()) {
        Quit(QuitKind::Unattended);
    }
    return exitCode_ != 0 ? exitCode_ : code;
}

void Application::Quit(QuitKind kind) {
    switch (state_) {
    case QuitState::Running:
        break;
    case QuitState::Asking:
        // No one is there to answer any more: the question ends, and the quit goes on once it unwinds.
        if (kind == QuitKind::Unattended && quitKind_ != QuitKind::Unattended) {
            quitKind_ = QuitKind::Unattended;
            emit NoOneToAsk();
        }
        return;
    case QuitState::Closing:
    case QuitState::Done:
        if (kind == QuitKind::Unattended) {
            quitKind_ = QuitKind::Unattended;
        }
        return;
    }
    quitKind_ = kind;
    // Asked with every window as it is, an open dialog and what was typed in it included: Cancel must
    // find them so.
    if (kind == QuitKind::Interactive && cancelClose()) {
        return;
    }
    state_ = QuitState::Closing;
    // A modal dialog's caller must unwind before the windows close: cancel it, and finish the quit from
    // the outer loop.
    for (const QPointer<Window>& window : windows_) {
        if (window && window->IsModal()) {
            window->CancelModal();
            QTimer::singleShot(0, this, [this] { finishQuit(); });
            return;
        }
    }
    finishQuit();
}

void Application::finishQuit() {
    if (state_ == QuitState::Done) {
        return;
    }
    for (const QPointer<Window>& window : inQuitOrder(windows_)) {
        if (window && !window->IsClosed()) {
            try {
                window->Close();
            } catch (...) {
                ReportUnhandledException("Window.Close");
            }
        }
    }
    raiseClose();
    // Only a running loop is told to end: a request made without one would stay pending and end the
    // next loop at once.
    if (loopRunning_) {
        QCoreApplication::exit(exitCode_);
    }
}

namespace {

// Where the user typed when the quit began to ask. The question takes the activation from that window,
// and a list's cell editor closes when its window loses the activation (Qt's item delegates close it):
// Cancel gives both back, so that the user types on where they were.
class KeyboardPlace {
public:
    KeyboardPlace() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
        for (QWidget* w = focus_; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            auto* list = qobject_cast<QAbstractItemView*>(w);
            if (list == nullptr) {
                continue;
            }
            list_ = list;
            const QWidget* editor = list->indexWidget(list->currentIndex());
            if (editor != nullptr && (editor == focus_ || editor->isAncestorOf(focus_))) {
                cell_ = list->currentIndex();
            }
            break;
        }
        if (const auto* line = qobject_cast<QLineEdit*>(focus_.data())) {
            cursor_ = line->cursorPosition();
            selectionStart_ = line->selectionStart();
            selectionLength_ = line->selectionLength();
        }
    }

    void restore() const {
        if (window_ == nullptr || !window_->isVisible()) {
            return;
        }
        window_->activateWindow();
        if (focus_ != nullptr && focus_->isVisible()) {
            focus_->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (list_ == nullptr || !list_->isVisible()) {
            return;
        }
        list_->setFocus(Qt::OtherFocusReason);
        if (!cell_.isValid() || list_->indexWidget(cell_) != nullptr) {
            return;
        }
        // The editor opens again on its cell, which holds what was typed, with the cursor where it was.
        list_->edit(cell_);
        if (auto* line = qobject_cast<QLineEdit*>(list_->indexWidget(cell_));
            line != nullptr && cursor_ >= 0) {
            if (selectionLength_ <= 0) {
                line->setCursorPosition(cursor_);
            } else if (cursor_ == selectionStart_) {
                line->setSelection(selectionStart_ + selectionLength_, -selectionLength_);
            } else {
                line->setSelection(selectionStart_, selectionLength_);
            }
        }
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
    // A list the focus was in, and the cell whose editor had it.
    QPointer<QAbstractItemView> list_;
    QPersistentModelIndex cell_;
    // Where the cursor and the selection stood in a line editor.
    int cursor_ = -1;
    int selectionStart_ = -1;
    int selectionLength_ = 0;
};

} // namespace

bool Application::cancelClose() {
    state_ = QuitState::Asking;
    const KeyboardPlace place;
    // The save that CancelClose tries first needs descriptors as much as the last one.
    emit Closing();
    bool cancel = false;
    try {
        cancel = Event_CancelClose();
    } catch (...) {
        ReportUnhandledException("App.CancelClose");
    }
    // An ending with no one to ask that came meanwhile goes on whatever the answer was.
    if (!cancel || quitKind_ == QuitKind::Unattended) {
        return false;
    }
    state_ = QuitState::Running;
    // The user stays in the program: with no window left on the screen, the main one comes back.
    if (!hasVisibleWindow()) {
        ComeForward();
    } else {
        place.restore();
    }
    return true;
}

bool Application::hasVisibleWindow() const {
    for (const QPointer<Window>& window : windows_) {
        if (window && !window->IsClosed() && window->isVisible()) {
            return true;
        }
    }
    return false;
}

void Application::HandBackWindowData() {
    for (const QPointer<Window>& window : inQuitOrder(windows_)) {
        if (window && !window->IsClosed()) {
            try {
                window->HandBackData();
            } catch (...) {
                ReportUnhandledException("Window.HandBackData");
            }
        }
    }
}

void Application::raiseClose() {
    if (state_ == QuitState::Done) {
        return;
    }
    state_ = QuitState::Done;
    emit Closing();
    try {
        Event_Close();
    } catch (...) {
        // Whatever Close had to do (the save) is not done: the ending must not pass as a good one.
        ReportUnhandledException("App.Close");
        exitCode_ = 1;
    }
}

void Application::ComeForward() {
    try {
        if (IsQuitting()) {
            return;
        }
        // A modal window blocks every other one, the main window's menus included: it is what the user
        // must get back to, whether the program asks at the quit or a dialog is up.
        if (bringModalForward()) {
            return;
        }
        // While the quit's save runs there is no question yet, and nothing to bring forward.
        if (state_ == QuitState::Running) {
            Event_ComeForward();
        }
    } catch (...) {
        ReportUnhandledException("coming forward");
    }
}

namespace {

// The window a dialog stands over: its parent's, or the one it is transient for.
QWidget* standsOver(const QWidget* window) {
    if (window->parentWidget() != nullptr) {
        return window->parentWidget()->window();
    }
    const QWindow* handle = window->windowHandle();
    const QWindow* over = handle != nullptr ? handle->transientParent() : nullptr;
    if (over == nullptr) {
        return nullptr;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto it = std::find_if(windows.begin(), windows.end(),
                                 [over](const QWidget* w) { return w->windowHandle() == over; });
    return it != windows.end() ? *it : nullptr;
}

} // namespace

bool Application::bringModalForward() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return false;
    }
    // A dialog goes down with the window it belongs to: each window it stands over comes back first.
    QWidgetList comeBack;
    for (QWidget* window = modal; window != nullptr && !comeBack.contains(window);
         window = standsOver(window)) {
        comeBack.append(window);
        if (window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
        window->show();
    }
    if (!HeadlessPlatform()) {
        modal->raise();
    }
    modal->activateWindow();
    return true;
}

void Application::SaveAtExit() {
    // Registered from the loop's first turn: the statics Qt makes during the start-up and the first
    // showing are made before the handler is registered, so they are destroyed after it runs.
    QTimer::singleShot(0, this, [this] {
        static const bool registered = std::atexit(&Application::saveAtProcessExit) == 0;
        if (registered) {
            gSavedAtExit = this;
        }
    });
}

void Application::saveAtProcessExit() {
    Application* app = gSavedAtExit;
    gSavedAtExit = nullptr;
    if (app == nullptr || !app->opened_ || app->state_ == QuitState::Done) {
        return;
    }
    // The quit routine without the display: no window is made, closed or drawn; each open window hands
    // its data back as its Close would, then the application raises Close.
    app->state_ = QuitState::Closing;
    app->quitKind_ = QuitKind::Unattended;
    app->HandBackWindowData();
    app->raiseClose();
}

void Application::SetMenuBar(MenuBar* bar) {
    if (menuBar_ == bar) {
        return;
    }
    if (menuBar_ != nullptr) {
        disconnect(menuBar_, nullptr, this, nullptr);
    }
    menuBar_ = bar;
    if (menuBar_ != nullptr) {
        connect(menuBar_, &MenuBar::chosen, this, [this](const QString& name) { HandleMenuCommand(name); });
        for (MenuItem* item : menuBar_->leafItems()) {
            if (item->action() != nullptr) {
                item->action()->installEventFilter(this);
            }
        }
    }
}

void Application::AddMenuHandler(const QString& name, MenuHandler handler) {
    menuHandlers_.insert(name, std::move(handler));
}

namespace {

// The focused text editor, as the edit commands see it: each of Qt's editors offers the readOnly
// property, the selection through the input method query, and the cut, copy and paste slots.
struct TextEditor {
    QWidget* widget = nullptr;
    bool readOnly = true;
    bool hasSelection = false;
};

TextEditor focusedEditor() {
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) == nullptr && qobject_cast<QTextEdit*>(focus) == nullptr &&
        qobject_cast<QPlainTextEdit*>(focus) == nullptr) {
        return {};
    }
    return {focus, focus->property("readOnly").toBool(),
            !focus->inputMethodQuery(Qt::ImCurrentSelection).toString().isEmpty()};
}

} // namespace

bool Application::runEditorCommand(const QString& name) {
    QWidget* editor = focusedEditor().widget;
    if (editor == nullptr) {
        return false;
    }
    const char* slot = name == QLatin1String("EditCut")     ? "cut"
                       : name == QLatin1String("EditCopy")  ? "copy"
                       : name == QLatin1String("EditPaste") ? "paste"
                                                            : nullptr;
    if (slot == nullptr) {
        return false;
    }
    return QMetaObject::invokeMethod(editor, slot);
}

bool Application::HandleMenuCommand(const QString& name) {
    try {
        Window* front = FrontWindow();
        if (front != nullptr && front->HasMenuHandler(name)) {
            return front->CallMenuHandler(name);
        }
        if (auto it = menuHandlers_.find(name); it != menuHandlers_.end()) {
            MenuHandler handler = it.value(); // the handler may rebind names
            return handler();
        }
        MenuItem* item = menuBar_ != nullptr ? menuBar_->FindItem(name) : nullptr;
        if (item != nullptr && item->kind() == MenuItem::Kind::Quit) {
            Quit(QuitKind::Interactive);
            return true;
        }
        return runEditorCommand(name);
    } catch (...) {
        ReportUnhandledException("menu command");
        return false;
    }
}

void Application::autoEnable() {
    if (menuBar_ == nullptr) {
        return;
    }
    Window* front = FrontWindow();
    const TextEditor editor = focusedEditor();
    for (MenuItem* item : menuBar_->leafItems()) {
        if (!item->AutoEnable) {
            continue;
        }
        const QString& name = item->Name;
        bool enabled = false;
        if (item->kind() == MenuItem::Kind::Quit) {
            enabled = true;
        } else if ((front != nullptr && front->HasMenuHandler(name)) || menuHandlers_.contains(name)) {
            enabled = true;
        } else if (name == QLatin1String("EditCopy")) {
            enabled = editor.hasSelection;
        } else if (name == QLatin1String("EditCut")) {
            enabled = editor.hasSelection && !editor.readOnly;
        } else if (name == QLatin1String("EditPaste")) {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            enabled = !editor.readOnly && clipboard != nullptr && !clipboard->text().isEmpty();
        }
        item->SetEnabled(enabled);
    }
}

void Application::EnableMenuItems() {
    try {
        autoEnable();
        if (Window* front = FrontWindow()) {
            front->Event_EnableMenuItems();
        }
        Event_EnableMenuItems();
    } catch (...) {
        ReportUnhandledException("EnableMenuItems");
    }
}

Window* Application::FrontWindow() const {
    if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget())) {
        if (!modal->IsClosed()) {
            return modal;
        }
    }
    for (const QPointer<Window>& window : windows_) {
        if (window && window->IsModal() && !window->IsClosed()) {
            return window;
        }
    }
    if (auto* active = qobject_cast<Window*>(QApplication::activeWindow())) {
        if (!active->IsClosed()) {
            return active;
        }
    }
    for (const QPointer<Window>& window : windows_) {
        if (window && window->isVisible() && !window->IsClosed()) {
            return window;
        }
    }
    return nullptr;
}

QList<Window*> Application::Windows() const {
    QList<Window*> list;
    for (const QPointer<Window>& window : windows_) {
        if (window && !window->IsClosed()) {
            list.append(window);
        }
    }
    return list;
}

QString Application::ShortVersion() const {
    return QCoreApplication::applicationVersion();
}

DockTile& Application::DockItem() {
    if (dockTile_ == nullptr) {
        dockTile_ = std::make_unique<DockTile>();
    }
    return *dockTile_;
}

void Application::registerWindow(Window* window) {
    windows_.prepend(window);
}

void Application::unregisterWindow(Window* window) {
    windows_.removeIf([window](const QPointer<Window>& w) { return w.isNull() || w.data() == window; });
    heldOpens_.removeIf([window](const QPointer<Window>& w) { return w.isNull() || w.data() == window; });
}

void Application::bringToFront(Window* window) {
    windows_.removeIf([window](const QPointer<Window>& w) { return w.isNull() || w.data() == window; });
    windows_.prepend(window);
}

void Application::holdOpen(Window* window) {
    heldOpens_.append(window);
}

void Application::windowClosedByUser() {
    // Decide after the Close handlers ran: one of them may have opened another window.
    QTimer::singleShot(0, this, [this] {
        if (state_ != QuitState::Running || !opened_ || hasVisibleWindow()) {
            return;
        }
        Quit(QuitKind::Interactive);
    });
}

void Application::IgnoreFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void Application::InstallProcessSignalHandlers() {
    if (gSignalFds[0] >= 0) {
        return;
    }
    IgnoreFileSizeLimit();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gSignalFds) != 0) {
        std::perror("datrovix: socketpair");
        gSignalFds[0] = gSignalFds[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

void Application::InstallSignalHandlers() {
    if (signalNotifier_ != nullptr) {
        return;
    }
    InstallProcessSignalHandlers();
    if (gSignalFds[1] < 0) {
        return;
    }
    signalNotifier_ = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
        drainSignalBytes();
        Quit(QuitKind::Unattended);
    });
}

namespace {

// A key that can complete a menu shortcut: Ctrl (or Meta) held with a key that is no modifier itself;
// pressing Ctrl alone comes with the Ctrl modifier too.
bool isShortcutKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_unknown:
        return false;
    default:
        return (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    }
}

// The last object a shortcut override reaches: a window, or a focus object outside any widget.
bool isShortcutStop(const QObject* receiver) {
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget == nullptr || widget->isWindow();
}

} // namespace

bool Application::eventFilter(QObject* watched, QEvent* event) {
    // Menu states are brought up to date before a keyboard shortcut is matched against them, and a
    // shortcut of a disabled item does nothing. The override event climbs from the focus widget to its
    // window, and this filter sees every step: only the window's step counts, which the event reaches
    // just when no widget took the key for itself, so a shortcut is about to be matched. Once per
    // shortcut: the Ctrl key's own press counts for nothing.
    if (event->type() == QEvent::ShortcutOverride) {
        if (isShortcutKey(static_cast<QKeyEvent*>(event)) && isShortcutStop(watched)) {
            EnableMenuItems();
        }
    } else if (event->type() == QEvent::Shortcut) {
        if (auto* action = qobject_cast<QAction*>(watched); action != nullptr && !action->isEnabled()) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
