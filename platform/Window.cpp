/*
 * A top-level window whose public geometry describes the content area: Top and Height leave out
 * the menu bar and the top toolbars, which chromeTop measures. construct applies the stored layout
 * and makes the controls and menu handlers. It then runs the open sequence, or hands it to the
 * Application when the application has not opened yet. runOpen runs the queued control opens
 * before Event_Open. Close and the close box both go through runClose, which marks the window
 * closed, raises Event_Close, ends any modal loop and schedules deletion; after that Show,
 * SetVisible, ShowModal and Close do nothing.
 */
#include "platform/Window.h"

#include "platform/Headless.h"
#include "platform/Menu.h"
#include "platform/ScreenFit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <cstdint>

namespace platform {

Window::Window(QWidget* parent) : QMainWindow(parent) {
    content_ = new QWidget(this);
    setCentralWidget(content_);
    if (Application* app = Application::current()) {
        app->registerWindow(this);
    }
}

Window::~Window() {
    if (Application* app = Application::current()) {
        app->unregisterWindow(this);
    }
}

void Window::construct() {
    // While this flag is set, moveEvent and resizeEvent do not raise Moved and Resized, so
    // applying the stored layout stays silent.
    constructing_ = true;
    const WindowLayout layout = StoredLayout();
    ApplyLayout(layout);
    CreateControls();
    AddMenuHandlers();
    constructing_ = false;
    Application* app = Application::current();
    if (app != nullptr && !app->HasOpened() && !app->IsOpening()) {
        // A window made before the application's Open (the default window) relies on what that Open
        // sets up; the application hands the Open event on once it has finished.
        app->holdOpen(this);
        return;
    }
    runOpen();
}

void Window::runOpen() {
    // Runs at most once, and not at all for a window that was closed before it opened.
    if (opened_ || closed_) {
        return;
    }
    opened_ = true;
    // Moved out first, so that opens added while these run are kept for later rather than run in
    // this pass.
    const std::vector<std::function<void()>> opens = std::move(controlOpens_);
    controlOpens_.clear();
    for (const auto& open : opens) {
        open();
    }
    Event_Open();
    // Event_Open may close the window, so the window is shown only if it is still open and the
    // layout asks for it to be visible.
    if (layoutVisible_ && !closed_) {
        show();
    }
}

void Window::AddControlOpen(std::function<void()> open) {
    controlOpens_.push_back(std::move(open));
}

void Window::ApplyLayout(const WindowLayout& layout) {
    layoutVisible_ = layout.Visible;
    setWindowTitle(layout.Title);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    // Frames 1, 2 and 5 become dialogs; every other frame is an ordinary window.
    if (layout.Frame == 1 || layout.Frame == 2 || layout.Frame == 5) {
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    }
    if (layout.CloseButton) {
        flags |= Qt::WindowCloseButtonHint;
    }
    if (layout.MinimizeButton) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    // A maximize button is offered only on a resizeable window.
    if (layout.MaximizeButton && layout.Resizeable) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    menuBar()->setVisible(layout.MenuBarVisible);
    minWidth_ = layout.MinWidth;
    minHeight_ = layout.MinHeight;
    // Layout sizes describe the content, so the chrome height is added to every outer height; a
    // Height of 300 with a 25-pixel menu bar gives an outer height of 325.
    const int top = chromeTop();
    if (layout.Resizeable) {
        setMinimumSize(layout.MinWidth, layout.MinHeight + top);
        // Capped so that adding the chrome cannot push the maximum past Qt's largest widget size.
        setMaximumSize(layout.MaxWidth, std::min(layout.MaxHeight + top, QWIDGETSIZE_MAX));
    }
    resize(layout.Width, layout.Height + top);
    if (!layout.Resizeable) {
        setFixedSize(layout.Width, layout.Height + top);
    }
}

int Window::chromeTop() const {
    int top = 0;
    // Only a menu bar and top-area toolbars that are not hidden count. isHidden is used rather
    // than isVisible so that they count before the window is shown.
    if (QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget()); bar != nullptr && !bar->isHidden()) {
        top += bar->sizeHint().height();
    }
    for (QToolBar* toolbar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!toolbar->isHidden() && toolBarArea(toolbar) == Qt::TopToolBarArea) {
            top += toolbar->sizeHint().height();
        }
    }
    return top;
}

void Window::AddToolbarWidget(QWidget* widget) {
    // Measured before the toolbar exists, so the content keeps this height once the toolbar adds
    // chrome above it.
    const int contentHeight = Height();
    if (toolbar_ == nullptr) {
        toolbar_ = new QToolBar(this);
        toolbar_->setMovable(false);
        toolbar_->setFloatable(false);
        toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolbar_->setIconSize(QSize(32, 32));
        toolbar_->toggleViewAction()->setVisible(false);
        addToolBar(Qt::TopToolBarArea, toolbar_);
    }
    toolbar_->addWidget(widget);
    keepContentHeight(contentHeight);
}

void Window::SetMinimumContentSize(int width, int height) {
    minWidth_ = width;
    minHeight_ = height;
    // The content minimum is kept so that keepContentHeight can rebuild the outer minimum when the
    // chrome changes.
    setMinimumSize(width, height + chromeTop());
}

void Window::Show() {
    if (closed_) {
        return;
    }
    // A minimized window is restored before it is shown; raise is skipped on a headless platform.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    if (!HeadlessPlatform()) {
        raise();
    }
    activateWindow();
    if (Application* app = Application::current()) {
        app->bringToFront(this);
    }
}

void Window::KeepOnScreen() {
    // Works on the outer frame, which is the window plus its frame margins, estimated when the
    // system has not framed it yet.
    const QMargins margins = frameMarginsOrEstimate();
    const QRect frame = geometry().marginsAdded(margins);
    QScreen* screen = ScreenOf(frame, QGuiApplication::screens());
    if (screen == nullptr) {
        return;
    }
    Qt::Orientations shrinkable;
    // An axis is allowed to shrink only when the window's size is not fixed along it.
    if (ShrinksToFitScreen()) {
        shrinkable.setFlag(Qt::Horizontal, minimumWidth() < maximumWidth());
        shrinkable.setFlag(Qt::Vertical, minimumHeight() < maximumHeight());
    }
    // The minimum is grown by the margins so that it compares with the frame rather than with the
    // content.
    const QSize minimum = minimumSize().grownBy(margins);
    const QRect fitted = FitIntoArea(frame, screen->availableGeometry(), minimum, shrinkable);
    // A window that already fits is left untouched.
    if (fitted == frame) {
        return;
    }
    const QRect content = fitted.marginsRemoved(margins);
    // A window nobody has placed is left to the window manager, which places it on the screen.
    if (testAttribute(Qt::WA_Moved)) {
        setGeometry(content);
    } else {
        resize(content.size());
    }
}

QMargins Window::frameMarginsOrEstimate() const {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // Gap between frame and client on each side; all four are zero until the window manager has
    // framed the window.
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
    if (!known.isNull()) {
        return known;
    }
    // Not framed yet: the style's idea of a title bar and a window border.
    const int border = std::max(1, style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this));
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return {border, title, border, border};
}

void Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows are skipped, so the fitting, the wait for placement and Shown happen only
    // for shows the program itself makes.
    if (!event->spontaneous()) {
        KeepOnScreen();
        // The window exists on the display by now; its first exposure tells when it stands where it is
        // shown.
        if (QWindow* handle = windowHandle()) {
            awaitingPlace_ = true;
            handle->installEventFilter(this);
        }
        raiseGuarded(&Window::Event_Shown, "Window.Shown");
    }
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && awaitingPlace_ && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        placed();
    }
    return QMainWindow::eventFilter(watched, event);
}

void Window::placed() {
    awaitingPlace_ = false;
    raiseGuarded(&Window::Event_Placed, "Window.Placed");
}

void Window::raiseGuarded(void (Window::*event)(), const char* name) {
    // Any exception from an event handler is reported under its name, so it does not leave this Qt
    // event handler.
    try {
        (this->*event)();
    } catch (...) {
        ReportUnhandledException(name);
    }
}

void Window::SetVisible(bool visible) {
    // A closed window stays hidden.
    if (closed_) {
        return;
    }
    if (visible) {
        show();
        if (Application* app = Application::current()) {
            app->bringToFront(this);
        }
    } else {
        hide();
    }
}

void Window::SetTitle(const QString& title) {
    if (title != windowTitle()) {
        setWindowTitle(title);
    }
}

int Window::Left() const {
    return geometry().x();
}
int Window::Top() const {
    // The content's top is the geometry's top plus the chrome: y 100 with 25 pixels of chrome
    // gives 125.
    return geometry().y() + chromeTop();
}
int Window::Width() const {
    return geometry().width();
}
int Window::Height() const {
    return geometry().height() - chromeTop();
}

namespace {

// Stored places and sizes come from the data file unchecked; Qt's rectangle arithmetic overflows near the
// int range, and no screen is larger than this.
constexpr std::int64_t kGeometryLimit = 32000;

// Clamps to the range -32000 to 32000, so a stored value of 50000 places the window at 32000.
int placeWithinLimits(std::int64_t value) {
    return static_cast<int>(std::clamp(value, -kGeometryLimit, kGeometryLimit));
}

int sizeWithinLimits(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, kGeometryLimit));
}

} // namespace

void Window::SetLeft(int left) {
    QRect g = geometry();
    g.moveLeft(placeWithinLimits(left));
    setGeometry(g);
}

void Window::SetTop(int top) {
    QRect g = geometry();
    // The inverse of Top, done in 64 bits so the subtraction cannot overflow: a top of 125 with 25
    // pixels of chrome puts the geometry at 100.
    g.moveTop(placeWithinLimits(static_cast<std::int64_t>(top) - chromeTop()));
    setGeometry(g);
}

void Window::SetWidth(int width) {
    QRect g = geometry();
    g.setWidth(sizeWithinLimits(width));
    setGeometry(g);
}

void Window::SetHeight(int height) {
    QRect g = geometry();
    // Adds the chrome in 64 bits before clamping, so a height near the int limit becomes 32000
    // instead of overflowing.
    g.setHeight(sizeWithinLimits(static_cast<std::int64_t>(height) + chromeTop()));
    setGeometry(g);
}

void Window::SetMenuBar(MenuBar* bar) {
    // The menu bar lies outside the content area: the content keeps its size as the bar fills.
    const int contentHeight = Height();
    menuModel_ = bar;
    QMenuBar* qbar = menuBar();
    if (bar == nullptr) {
        // A null bar empties the Qt menu bar; the content height is then restored, since removing
        // menus can change the chrome.
        qbar->clear();
        keepContentHeight(contentHeight);
        return;
    }
    bar->populate(qbar);
    keepContentHeight(contentHeight);
    // Each menu refreshes the application's enabled items just before it opens.
    for (QMenu* menu : qbar->findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToShow, this, [] {
            if (Application* app = Application::current()) {
                app->EnableMenuItems();
            }
        });
    }
    // Shortcuts of the shared actions work in this window as well.
    for (MenuItem* item : bar->leafItems()) {
        // The contains check keeps an action from being added twice when a bar is set again.
        if (item->action() != nullptr && !actions().contains(item->action())) {
            addAction(item->action());
        }
    }
}

void Window::keepContentHeight(int contentHeight) {
    const int top = chromeTop();
    const int outer = contentHeight + top;
    // Nothing changes when the outer height already matches.
    if (height() == outer) {
        return;
    }
    // A window of fixed height takes the new outer height as its fixed height.
    if (minimumHeight() == maximumHeight()) {
        setFixedHeight(outer);
        return;
    }
    // A window with a minimum height gets it rebuilt from the stored content minimum plus the
    // current chrome.
    if (minimumHeight() > 0) {
        setMinimumHeight(minHeight_ + top);
    }
    resize(width(), outer);
}

void Window::AddMenuHandler(const QString& name, MenuHandler handler) {
    menuHandlers_.insert(name, std::move(handler));
}

bool Window::HasMenuHandler(const QString& name) const {
    return menuHandlers_.contains(name);
}

bool Window::CallMenuHandler(const QString& name) {
    auto it = menuHandlers_.find(name);
    if (it == menuHandlers_.end()) {
        return false;
    }
    MenuHandler handler = it.value(); // the handler may close and destroy this window
    return handler();
}

void Window::ShowModal() {
    if (closed_) {
        return;
    }
    // The application's front window becomes the opener only if it is another window and is
    // visible.
    Window* opener = nullptr;
    if (Application* app = Application::current()) {
        opener = app->FrontWindow();
    }
    becomeDialogOf(opener != this && opener != nullptr && opener->isVisible() ? opener : nullptr);
    setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modalLoop_ = &loop;
    // The window may be destroyed by the time exec returns, so modalLoop_ is cleared only through
    // this guard.
    QPointer<Window> self(this);
    // Blocks until runClose quits the loop.
    loop.exec(QEventLoop::DialogExec);
    if (self) {
        self->modalLoop_ = nullptr;
    }
}

void Window::becomeDialogOf(Window* opener) {
    // A dialog, not a window of its own: no taskbar entry, and the window manager keeps it over its
    // opener.
    if (windowType() != Qt::Dialog) {
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    if (opener == nullptr) {
        return;
    }
    // create() gives the window a native handle, which setTransientParent needs before the window
    // is first shown.
    create();
    windowHandle()->setTransientParent(opener->windowHandle());
    QRect content = geometry();
    // The dialog is centred over its opener.
    content.moveCenter(opener->geometry().center());
    setGeometry(content);
}

void Window::Close() {
    if (closed_) {
        return;
    }
    // runClose runs before hide, so Event_Close still sees the window as shown.
    runClose();
    hide();
    // File > Close on the last window ends the program, as the close box does.
    if (Application* app = Application::current(); app != nullptr && !app->IsQuitting()) {
        app->windowClosedByUser();
    }
}

void Window::runClose() {
    closed_ = true;
    // Closed before it ever showed on the screen (a quit right after the start), the window stands where
    // the system put it: no input has reached it.
    if (awaitingPlace_) {
        placed();
    }
    raiseGuarded(&Window::Event_Close, "Window.Close");
    if (modalLoop_ != nullptr) {
        modalLoop_->quit();
        modalLoop_ = nullptr;
    }
    // Deletion is deferred, so the window outlives the call that closed it.
    deleteLater();
}

void Window::closeEvent(QCloseEvent* event) {
    // A close event after Close, or after an earlier close event, is only accepted, so runClose
    // runs once.
    if (closed_) {
        event->accept();
        return;
    }
    runClose();
    event->accept();
    if (Application* app = Application::current()) {
        app->windowClosedByUser();
    }
}

void Window::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!constructing_ && !closed_) {
        Event_Moved();
    }
}

void Window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!constructing_ && !closed_) {
        Event_Resized();
    }
}

void Window::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A window that becomes active moves to the front of the application's order and refreshes the
    // enabled menu items.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (Application* app = Application::current()) {
            app->bringToFront(this);
            app->EnableMenuItems();
        }
    }
}

} // namespace platform
