/*
 * Checks the preferences window's controls against the App's stored settings. Opening shows each
 * stored value in its popup or checkbox and writes nothing back. Each control writes only its own
 * setting. Choosing a language relabels the window, the holiday captions and the menus together.
 * Snapshots from settingsOf, taken before and after, compare every value the window can touch.
 * Each test starts a fresh harness, opens the program and asks for the window through the same
 * menu command the user sends.
 */
#include "PrefsFixture.h"

#include "app/MenuBar1.h"
#include "entries/WindowGeburtstage.h"
#include "platform/StaticText.h"
#include "reminders/WindowMain.h"

using prefstest::PrefsTest;

namespace {

// Turns UTF-8 literals into QString, so expected texts with umlauts and accents compare directly
// with the window's texts.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One snapshot of everything the preferences window can write; the defaulted == lets two whole
// snapshots be compared in one EXPECT_EQ, vectors element by element.
struct Settings {
    std::int32_t language, preview, lookBack, fontSize;
    bool autostart;
    std::vector<bool> enabled;
    std::vector<QString> names;
    bool operator==(const Settings&) const = default;
};

// Reads the five single settings, then each of the 35 holidays' enabled flag and name in index
// order, so two snapshots match only if no holiday changed either.
Settings settingsOf(const App& a) {
    Settings s{a.gLanguage, a.gVorwarnzeit, a.gNachwarnzeit, a.gMainWindowFontSize, a.gCalAutostart, {}, {}};
    for (int i = 0; i < 35; ++i) {
        s.enabled.push_back(a.gFeiertag[i]->Enabled);
        s.names.push_back(a.gFeiertag[i]->Name);
    }
    return s;
}

} // namespace

TEST_F(PrefsTest, OpeningWithTheDefaultsShowsThemAndChangesNothing) {
    start();
    App& a = open();
    const Settings before = settingsOf(a);
    // Menus still in English while the language is German: a relabel on opening would show.
    a.gLanguage = 0;
    a.InitMenubarSprachbezogen();
    a.gLanguage = 2;
    // Kept so the last check can show that opening did not relabel the menus, although the stored
    // language (2) differs from the English labels.
    const QString fileMenuText = MenuItems::FileClose()->Text();
    ASSERT_EQ(fileMenuText, u("Close"));
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    // Four languages are offered; the stored code 2 selects the third row, German.
    EXPECT_EQ(w->PopupMenu1->ListCount(), 4);
    EXPECT_EQ(w->PopupMenu1->ListIndex(), 2);
    EXPECT_EQ(w->PopupMenu1->Text(), u("Deutsch"));
    // The day popups hold rows 0 to 200, so a row index equals its number of days: the default 20
    // days selects row 20.
    EXPECT_EQ(w->PopupMenu2->ListCount(), 201);
    EXPECT_EQ(w->PopupMenu2->List(200), u("200"));
    EXPECT_EQ(w->PopupMenu2->ListIndex(), 20);
    EXPECT_EQ(w->PopupMenu3->ListCount(), 201);
    EXPECT_EQ(w->PopupMenu3->ListIndex(), 20);
    // Font sizes start at 8 in steps of one, so the default 12 sits in row 4.
    EXPECT_EQ(w->PopupMenuFontSize->ListIndex(), 4);
    EXPECT_EQ(w->PopupMenuFontSize->Text(), u("12"));
    EXPECT_FALSE(w->CheckBox1->Value());
    EXPECT_EQ(w->Title(), u("Voreinstellungen"));
    EXPECT_EQ(w->StaticTextFontSize->Text(), u("Zeichensatzgröße:"));
    EXPECT_EQ(w->CheckBoxFeiertageMember(1)->Caption(), a.gFeiertag[1]->Name);
    EXPECT_EQ(settingsOf(a), before);
    EXPECT_EQ(MenuItems::FileClose()->Text(), fileMenuText);
}

TEST_F(PrefsTest, StoredValuesSelectTheirRowOrNone) {
    // Each case gives stored values and the row they should select, where -1 means no row. Code 6
    // maps to row 3. Codes 3 and 99, font sizes outside 8 to 24 and day counts outside 0 to 200
    // select nothing.
    const struct {
        std::int32_t language;
        int languageRow;
        std::int32_t fontSize;
        int fontRow;
        std::int32_t days;
        int dayRow;
    } cases[] = {
        {0, 0, 8, 0, 0, 0},    {1, 1, 12, 4, 20, 20},    {2, 2, 24, 16, 200, 200},
        {6, 3, 7, -1, -3, -1}, {3, -1, 25, -1, 500, -1}, {99, -1, 48, -1, 201, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        start();
        App& a = open();
        a.gLanguage = c.language;
        // Called before the snapshot, so it holds the names for the language just set; opening
        // must then leave them unchanged.
        a.InitFeiertageSprachbezogen();
        a.gMainWindowFontSize = c.fontSize;
        a.gVorwarnzeit = c.days;
        a.gNachwarnzeit = c.days;
        const Settings before = settingsOf(a);
        WindowPreferences* w = openPreferences();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->PopupMenu1->ListIndex(), c.languageRow);
        EXPECT_EQ(w->PopupMenuFontSize->ListIndex(), c.fontRow);
        EXPECT_EQ(w->PopupMenu2->ListIndex(), c.dayRow);
        EXPECT_EQ(w->PopupMenu3->ListIndex(), c.dayRow);
        EXPECT_EQ(w->PopupMenu2->ListCount(), 201);
        EXPECT_EQ(settingsOf(a), before);
        // Closing and flushing the deferred deletions lets the close handlers run; these must not
        // store the unselected popups' values either.
        w->Close();
        harness().flushDeletes();
        EXPECT_EQ(settingsOf(a), before) << "closing stores nothing either";
    }
}

TEST_F(PrefsTest, ItalianCodeShowsEnglishTextsAndItalianHolidayNames) {
    start();
    App& a = open();
    a.gLanguage = 3;
    a.InitFeiertageSprachbezogen();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Title(), u("Preferences"));
    // Code 3 has no row in the language popup, so nothing is selected, yet the stored code stays
    // 3, as the last check confirms.
    EXPECT_EQ(w->PopupMenu1->ListIndex(), -1);
    for (int i = 0; i < 35; ++i) {
        // Captions come from the App's holiday names, which InitFeiertageSprachbezogen filled in
        // Italian, while the window's own texts are English.
        EXPECT_EQ(w->CheckBoxFeiertageMember(i)->Caption(), a.gFeiertag[i]->Name) << i;
    }
    EXPECT_EQ(w->CheckBoxFeiertageMember(0)->Caption(), u("Capo d'Anno"));
    EXPECT_EQ(a.gLanguage, 3);
}

TEST_F(PrefsTest, ChoosingALanguageRelabelsEverythingAtOnce) {
    // Each pick changes the language from the one before. The Spanish case carries no holiday or
    // menu text, so for it only the title, the code and the caption-to-name match are checked.
    const struct {
        int row;
        std::int32_t code;
        const char *title, *newYear, *close;
    } cases[] = {
        {1, 1, "Préferences", "Jour de l'An", "Fermer"},
        {3, 6, "Preferencias", nullptr, nullptr},
        {0, 0, "Preferences", "New year", "Close"},
        {2, 2, "Voreinstellungen", "Neujahr", "Schließen"},
    };
    start();
    App& a = open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    // Clearing holiday 5 first shows that relabelling keeps each box's state: after every language
    // change only box 5 stays unchecked.
    click(w->CheckBoxFeiertageMember(5));
    ASSERT_FALSE(a.gFeiertag[5]->Enabled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        pick(w->PopupMenu1, c.row);
        EXPECT_EQ(a.gLanguage, c.code);
        EXPECT_EQ(w->Title(), u(c.title));
        if (c.newYear != nullptr) {
            EXPECT_EQ(w->CheckBoxFeiertageMember(0)->Caption(), u(c.newYear));
            EXPECT_EQ(MenuItems::FileClose()->Text(), u(c.close));
        }
        for (int i = 0; i < 35; ++i) {
            EXPECT_EQ(w->CheckBoxFeiertageMember(i)->Caption(), a.gFeiertag[i]->Name) << i;
            EXPECT_EQ(w->CheckBoxFeiertageMember(i)->Value(), i != 5) << i;
        }
        EXPECT_EQ(a.gFeiertag[5]->Enabled, false);
    }
    EXPECT_EQ(WindowGeburtstage::existing(), nullptr) << "a language change opens no entries window";
}

TEST_F(PrefsTest, EachControlWritesItsSetting) {
    start();
    App& a = open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);

    // Rows map straight to days, so row 0 stores 0 and row 200 stores 200.
    pick(w->PopupMenu2, 0);
    EXPECT_EQ(a.gVorwarnzeit, 0);
    pick(w->PopupMenu3, 200);
    EXPECT_EQ(a.gNachwarnzeit, 200);
    // Font rows start at size 8: row 2 stores 10, and the last row, 16, stores 24.
    pick(w->PopupMenuFontSize, 2);
    EXPECT_EQ(a.gMainWindowFontSize, 10);
    pick(w->PopupMenuFontSize, 16);
    EXPECT_EQ(a.gMainWindowFontSize, 24);

    click(w->CheckBox1);
    EXPECT_TRUE(a.gCalAutostart);
    click(w->CheckBox1);
    EXPECT_FALSE(a.gCalAutostart);

    // Boxes 0, 17, 18 and 34 are the first and last of each column, as LayoutTest places them.
    for (int i : {0, 17, 18, 34}) {
        SCOPED_TRACE(i);
        click(w->CheckBoxFeiertageMember(i));
        EXPECT_FALSE(a.gFeiertag[i]->Enabled);
    }
    // Clicking box 0 again re-enables only that holiday; 34 stays off and the untouched 1 stays
    // on, so each box writes just its own entry.
    click(w->CheckBoxFeiertageMember(0));
    EXPECT_TRUE(a.gFeiertag[0]->Enabled);
    EXPECT_FALSE(a.gFeiertag[34]->Enabled);
    EXPECT_TRUE(a.gFeiertag[1]->Enabled);
}

TEST_F(PrefsTest, ThePreferencesItemAgainRefillsNothing) {
    start();
    App& a = open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    pick(w->PopupMenu2, 7);
    a.gVorwarnzeit = 30; // only the popup writes this; the window must not read it again
    // Asking again returns the same window unrefilled: the popup still shows row 7 though 30 is
    // stored, and the language list has not grown past 4.
    EXPECT_EQ(openPreferences(), w);
    EXPECT_EQ(w->PopupMenu2->ListIndex(), 7);
    EXPECT_EQ(w->PopupMenu1->ListCount(), 4);
    w->Close();
    harness().flushDeletes();
    // Only a newly made window reads the stored value, so its popup selects row 30.
    WindowPreferences* again = openPreferences();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->PopupMenu2->ListIndex(), 30);
}
