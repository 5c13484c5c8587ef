/*
 * Checks that choosing Spanish in the preferences relabels the entries window from the File menu
 * only while that window is visible; a hidden one keeps its German title. Each pass starts a fresh
 * program.
 */
#include "PrefsFixture.h"

#include "entries/WindowGeburtstage.h"

using prefstest::PrefsTest;

TEST_F(PrefsTest, ALanguageChangeRelabelsAVisibleEntriesWindowOnly) {
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        start();
        App& a = open();
        a.HandleMenuCommand(QStringLiteral("AblageDatenbank"));
        WindowGeburtstage* entries = WindowGeburtstage::existing();
        ASSERT_NE(entries, nullptr);
        const QString germanTitle = entries->Title();
        entries->SetVisible(visible);
        WindowPreferences* w = openPreferences();
        ASSERT_NE(w, nullptr);
        pick(w->PopupMenu1, 3);
        EXPECT_EQ(entries->Title(), visible ? QString::fromUtf8("Cumpleaños / Términos") : germanTitle);
    }
}
