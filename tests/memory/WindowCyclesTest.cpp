#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/WindowAbout.h"
#include "entries/WindowGeburtstage.h"
#include "entries/WindowZahnarzttermin.h"
#include "platform/Menu.h"
#include "platform/PushButton.h"
#include "platform/ToolbarItem.h"
#include "preferences/WindowPreferences.h"
#include "reminders/WindowMain.h"
#include "support/AppHarness.h"
#include "yearview/WindowCalendar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <ostream>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// What the user's session leaves behind once the event loop has run: queued calls and deferred deletes.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Bytes of heap in use, free memory handed back first so that only live blocks count.
std::size_t heapInUse() {
    settle();
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The user picks a menu item: its shared action fires, as a click in any window's menu bar does.
void choose(const char* name) {
    platform::MenuItem* item = MenuBar1::instance()->FindItem(QLatin1String(name));
    ASSERT_NE(item, nullptr) << name;
    ASSERT_NE(item->action(), nullptr) << name;
    item->action()->trigger();
}

// The user clicks the menu's title in the window's menu bar, then the item in the menu that drops down.
void chooseInMenuBar(QMainWindow* window, const char* name) {
    platform::MenuItem* item = MenuBar1::instance()->FindItem(QLatin1String(name));
    ASSERT_NE(item, nullptr) << name;
    QMenuBar* bar = window->menuBar();
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (menu == nullptr || !menu->actions().contains(item->action())) {
            continue;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        ASSERT_TRUE(menu->isVisible()) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->action()).center());
        return;
    }
    FAIL() << name << " is in no menu of the window's menu bar";
}

void entriesThroughMenuBar() {
    WindowMain* main = WindowMain::existing();
    ASSERT_NE(main, nullptr);
    chooseInMenuBar(main, "AblageDatenbank");
    settle();
    WindowGeburtstage* entries = WindowGeburtstage::existing();
    ASSERT_NE(entries, nullptr);
    chooseInMenuBar(entries, "FileClose");
    ASSERT_EQ(WindowGeburtstage::existing(), nullptr);
}

enum class Closing { FileClose, CloseBox };

// One cycle of a window: opened by its menu command, closed by File > Close or by its close box.
template <class W> void openAndClose(const char* command, Closing closing) {
    choose(command);
    settle(); // shown, activated and painted before the user reaches for File > Close
    W* window = W::existing();
    ASSERT_NE(window, nullptr) << command;
    ASSERT_TRUE(window->isVisible()) << command;
    if (closing == Closing::FileClose) {
        choose("FileClose");
    } else {
        window->close();
    }
    ASSERT_EQ(W::existing(), nullptr) << command;
}

// The dentist dialog comes from the entries window's toolbar and is modal: it is cancelled from inside its
// own event loop.
void dentistDialogCycle() {
    WindowGeburtstage* entries = WindowGeburtstage::existing();
    ASSERT_NE(entries, nullptr);
    // Shared with the queued call, which may outlive this cycle when the dialog does not come up.
    auto shown = std::make_shared<bool>(false);
    QTimer::singleShot(0, [shown] {
        WindowZahnarzttermin* dialog = WindowZahnarzttermin::existing();
        if (dialog != nullptr) {
            *shown = true;
            QCoreApplication::processEvents(); // laid out and painted before the user cancels
            QTest::mouseClick(dialog->PushButtonCancel, Qt::LeftButton);
        }
    });
    QTest::mouseClick(entries->ToolbarItem1[1], Qt::LeftButton);
    ASSERT_TRUE(*shown);
    ASSERT_EQ(WindowZahnarzttermin::existing(), nullptr);
}

struct WindowCase {
    const char* window;
    std::function<void()> prepare; // a window that keeps the program running while the one tested closes
    std::function<void()> cycle;   // opens the window and closes it, as the user does
    int cycles = 1000;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.window;
}

// The offscreen platform says at every Show that it cannot raise a window; a thousand cycles of that
// would bury the figures.
QtMessageHandler gPreviousHandler = nullptr;

void dropRaiseNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support raise()"))) {
        return;
    }
    if (gPreviousHandler != nullptr) {
        gPreviousHandler(type, context, message);
    }
}

class WindowCycles : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override { gPreviousHandler = qInstallMessageHandler(dropRaiseNotice); }
    void TearDown() override { qInstallMessageHandler(gPreviousHandler); }
};

constexpr int kSettledCycles = 200;
// What a window may keep per open and close: nothing, give or take the allocator's rounding.
constexpr double kAllowedBytesPerCycle = 100;

TEST_P(WindowCycles, HeapDoesNotGrowWithOpenAndClose) {
    if (kSanitized) {
        GTEST_SKIP()
            << "the sanitizer's allocator keeps freed blocks in quarantine; mallinfo says nothing here";
    }
    const WindowCase& c = GetParam();
    testsupport::AppHarness harness; // the main window open, as after a start
    harness.open();
    settle();
    if (c.prepare) {
        c.prepare();
    }
    QElapsedTimer clock;
    clock.start();
    std::size_t settled = 0;
    for (int cycle = 1; cycle <= c.cycles; ++cycle) {
        c.cycle();
        settle();
        if (HasFatalFailure()) {
            return;
        }
        if (cycle == kSettledCycles) {
            settled = heapInUse();
        }
    }
    const std::size_t after = heapInUse();
    const double perCycle =
        (static_cast<double>(after) - static_cast<double>(settled)) / (c.cycles - kSettledCycles);
    std::printf("%s: %.1f bytes a cycle over cycles %d to %d (%lld ms)\n", c.window, perCycle, kSettledCycles,
                c.cycles, static_cast<long long>(clock.elapsed()));
    EXPECT_LT(perCycle, kAllowedBytesPerCycle) << c.window;
}

const WindowCase kCases[] = {
    {"EntriesByCloseBox", nullptr,
     [] { openAndClose<WindowGeburtstage>("AblageDatenbank", Closing::CloseBox); }},
    {"EntriesThroughMenuBar", nullptr, entriesThroughMenuBar},
    {"Main", [] { choose("FileCalendar"); },
     [] { openAndClose<WindowMain>("FileDatrova", Closing::FileClose); }},
    // Some 16 ms of CPU a cycle (hundreds of day labels): 300 cycles after the warm-up keep it to seconds and
    // still show a growth of 100 bytes a cycle many times over.
    {"Calendar", nullptr, [] { openAndClose<WindowCalendar>("FileCalendar", Closing::FileClose); }, 500},
    {"Preferences", nullptr, [] { openAndClose<WindowPreferences>("AblagePrefs", Closing::CloseBox); }},
    {"About", nullptr, [] { openAndClose<WindowAbout>("AboutAbout", Closing::FileClose); }},
    {"DentistDialog", [] { choose("AblageDatenbank"); }, dentistDialogCycle},
};

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowCycles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.window);
                         });

} // namespace
