/*
 * Opens the entries window under four language settings and checks that its toolbar shows every
 * command in full at the stored width of 500. The toolbar's overflow button stays hidden, and each
 * item is visible and inside the bar. Each item is at least as wide as its size hint, and no two
 * neighbouring items overlap.
 */
#include "EntriesSupport.h"

#include "platform/ToolbarItem.h"

#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace entriestest;

namespace {

// The toolbar's own overflow button, shown when items do not fit.
const QToolButton* overflowButton(const QToolBar* bar) {
    // Searches only direct children, by the object name Qt gives its toolbar extension button. A
    // null result means the bar never made one.
    return bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(EntriesToolbar, EveryCommandFitsAtTheStoredWidthInEachLanguage) {
    testsupport::AppHarness harness{{.mainWindow = false}};
    App& a = harness.open();
    for (const std::int32_t language : {0, 1, 2, 6}) {
        SCOPED_TRACE(language);
        a.gLanguage = language;
        WindowGeburtstage* w = openEntries(a);
        ASSERT_NE(w, nullptr);
        w->Show();
        // Lets the queued show and layout events run so that the bar and its items have their
        // final geometry before it is read.
        QApplication::processEvents();
        ASSERT_EQ(w->Width(), 500);
        const QToolBar* bar = w->Toolbar();
        ASSERT_NE(bar, nullptr);
        const QToolButton* overflow = overflowButton(bar);
        EXPECT_TRUE(overflow == nullptr || !overflow->isVisible()) << "items went behind the overflow button";
        for (const platform::ToolbarItem* item : w->ToolbarItem1) {
            SCOPED_TRACE(item->Caption().toStdString());
            EXPECT_TRUE(item->isVisible());
            EXPECT_TRUE(bar->rect().contains(item->geometry())) << "item lies outside the toolbar";
            // Shown whole: neither squeezed below what it asks for nor cut off by its neighbour.
            EXPECT_GE(item->width(), item->sizeHint().width());
        }
        for (std::size_t i = 1; i < w->ToolbarItem1.size(); ++i) {
            EXPECT_FALSE(w->ToolbarItem1[i - 1]->geometry().intersects(w->ToolbarItem1[i]->geometry()));
        }
        closeWindow(w);
    }
}
