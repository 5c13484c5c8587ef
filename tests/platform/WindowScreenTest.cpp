/*
 * A gtest case opens the application, feeds a window a stored layout through an overridden
 * StoredLayout, optionally sets a stored position, shows the window and checks where its frame
 * lands within the primary screen's available area. Each case resets the shared static layout
 * before asking SingleWindow for the window, and closes it afterwards.
 */
#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class PlacedWindow : public platform::Window {
public:
    // Shared by every PlacedWindow; each case overwrites it before asking for the window.
    static inline platform::WindowLayout layout;

protected:
    platform::WindowLayout StoredLayout() const override { return layout; }
};

// Formats a rectangle as "x,y wxh" for the scoped trace, so a failure shows where the frame
// landed.
QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// A stored place or size that lies off the screen: the window is shown in the available area, title bar
// first; a window that may change its size is made smaller where it cannot fit, a fixed one only moved.
TEST(Window, ShownWithAStoredPlaceOffTheScreenItComesOntoIt) {
    platform::Application app;
    app.Open();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        bool resizeable;
        bool placed;
        QRect stored; // content area
    };
    const Case cases[] = {
        {"right of the screen", true, true, {area.right() + 400, 100, 300, 200}},
        {"above and left", true, true, {-2000, -900, 300, 200}},
        {"below, fixed", false, true, {50, area.bottom() + 50, 300, 200}},
        {"too large", true, true, {area.right() - 10, 30, area.width() + 500, area.height() + 400}},
        {"too large, fixed", false, true, {-600, area.bottom(), area.width() + 500, area.height() + 400}},
        {"too large, never placed", true, false, {0, 0, area.width() + 500, area.height() + 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacedWindow::layout = {};
        PlacedWindow::layout.Width = c.stored.width();
        PlacedWindow::layout.Height = c.stored.height();
        PlacedWindow::layout.Resizeable = c.resizeable;
        PlacedWindow::layout.Visible = false;
        auto* w = platform::SingleWindow<PlacedWindow>::instance();
        if (c.placed) {
            w->SetLeft(c.stored.left());
            w->SetTop(c.stored.top());
        }
        w->Show();
        QApplication::processEvents();
        const QRect frame = w->frameGeometry();
        SCOPED_TRACE(("frame " + describe(frame) + " in " + describe(area)).toStdString());
        EXPECT_TRUE(area.contains(frame.topLeft()));
        // Right and bottom edges are checked only where the frame can fit, since a fixed window
        // larger than the area is moved, not shrunk.
        if (c.resizeable || frame.width() <= area.width()) {
            EXPECT_LE(frame.right(), area.right());
        }
        if (c.resizeable || frame.height() <= area.height()) {
            EXPECT_LE(frame.bottom(), area.bottom());
        }
        // The comparison is strict: a stored size equal to the area's counts as not fitting, so a
        // resizeable window then may shrink.
        const bool fits = c.stored.width() < area.width() && c.stored.height() < area.height();
        if (fits || !c.resizeable) {
            EXPECT_EQ(w->Width(), c.stored.width()) << "only moved";
            EXPECT_EQ(w->Height(), c.stored.height());
        }
        w->Close();
        // Delivers the deferred deletions posted while closing, so they complete before the next
        // case asks for a window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
