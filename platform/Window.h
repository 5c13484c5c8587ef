#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/Application.h"

class QEventLoop;
class QToolBar;

namespace platform {

class MenuBar;

// A window's stored layout, applied when the window is created.
struct WindowLayout {
    int Width = 300;
    int Height = 300;
    int MinWidth = 64;
    int MinHeight = 64;
    int MaxWidth = 32000;
    int MaxHeight = 32000;
    int Frame = 0; // 0 document, 1 movable modal, ...
    QString Title;
    bool Visible = true;
    bool MenuBarVisible = true;
    bool CloseButton = true;
    bool Resizeable = true;
    bool MaximizeButton = true;
    bool MinimizeButton = true;
    int Placement = 0; // 0 default, 1 parent window, 2 main screen, 3 parent window screen
};

// A top-level window. Left, Top, Width and Height are the content area (below the menu bar and any
// toolbar), read and written in the same coordinates, so values written read back unchanged.
//
// Windows are made through their accessor, SingleWindow<W>::instance(): stored layout, all controls,
// menu bindings, the controls' Open events, then Event_Open. Close raises Event_Close once and
// destroys the window.
class Window : public QMainWindow {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // Framework members. Show brings the window forward: shown, de-minimised (a maximised window stays
    // maximised), raised and activated.
    void Show();
    // Shows the window as a dialog of the front window (transient for it, centred over it) and
    // returns when it closes.
    void ShowModal();
    void Close();
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible);
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetMinimumContentSize(int width, int height);
    // Moves the window into the available area of its screen, title bar reachable; a window that may
    // change its size shrinks where it cannot fit. Run wherever a stored place or size is applied, and
    // when the window is shown.
    void KeepOnScreen();
    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }

    // The window's menu bar shows the shared model.
    void SetMenuBar(MenuBar* bar);
    MenuBar* GetMenuBar() const { return menuModel_; }

    void AddMenuHandler(const QString& name, MenuHandler handler);
    bool HasMenuHandler(const QString& name) const;
    bool CallMenuHandler(const QString& name);

    // True from the moment Close begins; a closed window is never handed out again.
    bool IsClosed() const { return closed_; }
    bool IsOpened() const { return opened_; }
    bool IsModal() const { return modalLoop_ != nullptr; }
    // Ends ShowModal as if the user cancelled it (used when the program quits).
    virtual void CancelModal() { Close(); }

    // Order in which the quit routine closes windows: lower first.
    virtual int QuitOrder() const { return 0; }

    // The content area, where controls are placed with Left/Top coordinates.
    QWidget* Content() const { return content_; }

    // Appends a widget to the window's toolbar (made at the first call). The toolbar lies outside the
    // content area: the content keeps its size.
    void AddToolbarWidget(QWidget* widget);
    QToolBar* Toolbar() const { return toolbar_; }

    // Controls register their Open handlers here; they run after all controls exist.
    void AddControlOpen(std::function<void()> open);

    // Creates a control in the content area (constructor: (QWidget* parent, args...)) whose Open event
    // the window raises after all controls exist.
    template <class C, class... Args> C* AddControl(Args&&... args) {
        C* control = new C(Content(), std::forward<Args>(args)...);
        control->widget()->show();
        AddControlOpen([control] {
            if (control->Open) {
                control->Open();
            }
        });
        return control;
    }

    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_Moved() {}
    virtual void Event_Resized() {}
    virtual void Event_EnableMenuItems() {}

    // Hands what the window holds back to the program's data as its Close would, without touching the
    // display: used when the process ends without the quit routine (the display went away).
    virtual void HandBackData() {}

    // Event_Shown is raised when the window is shown, Event_Placed when it first shows on the screen after
    // that, or closes before it did. In between it takes the place the screen, the scale and the window
    // manager give it (a window manager answers the mapping before the window is exposed); no input can
    // have moved it.
    virtual void Event_Shown() {}
    virtual void Event_Placed() {}

    // Runs the held-back part of construction (controls' and window's Open). Called by Application.
    void runOpen();

protected:
    virtual WindowLayout StoredLayout() const { return {}; }
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}

    void ApplyLayout(const WindowLayout& layout);
    // Whether KeepOnScreen may make the window smaller. A window whose size its contents decide says no.
    virtual bool ShrinksToFitScreen() const { return true; }
    // Height of menu bar and toolbars above the content area.
    int chromeTop() const;
    // Gives the window the outer height that keeps its content area this high.
    void keepContentHeight(int contentHeight);

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class> friend class SingleWindow;
    void construct();
    void runClose();
    void keepContentHeight(int contentHeight, int topBefore);
    // The frame's margins, known once the window manager has framed the window, estimated before.
    QMargins frameMarginsOrEstimate() const;
    void becomeDialogOf(Window* opener);
    // Raises Event_Placed for this showing.
    void placed();
    // Raises one of the window's events from Qt's event loop, which no exception may cross: one that
    // escapes the handler is reported on stderr, and the program carries on.
    void raiseGuarded(void (Window::*event)(), const char* name);

    QWidget* content_ = nullptr;
    MenuBar* menuModel_ = nullptr;
    QHash<QString, MenuHandler> menuHandlers_;
    std::vector<std::function<void()>> controlOpens_;
    QEventLoop* modalLoop_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    bool layoutVisible_ = true;
    bool opened_ = false;
    bool closed_ = false;
    bool constructing_ = false;
    // Shown, and not yet exposed on the screen: Event_Placed is still to come.
    bool awaitingPlace_ = false;
    int minWidth_ = 0;
    int minHeight_ = 0;
};

// The one instance of a window class: instance() creates it when there is none (also after the user
// closed it); existing() only looks. While the program quits, instance() creates nothing and returns
// the existing window or nullptr.
template <class W> class SingleWindow {
public:
    static W* instance() {
        if (W* w = existing()) {
            return w;
        }
        Application* app = Application::current();
        if (app != nullptr && app->IsQuitting()) {
            return nullptr;
        }
        W* w = new W();
        slot() = w;
        w->construct();
        return existing();
    }
    static W* existing() {
        W* w = slot().data();
        return (w != nullptr && !w->IsClosed()) ? w : nullptr;
    }

private:
    static QPointer<W>& slot() {
        static QPointer<W> pointer;
        return pointer;
    }
};

} // namespace platform
