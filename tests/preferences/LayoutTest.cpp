/*
 * Checks the preferences window's fixed layout and texts: the window size, each control's place,
 * the 35 holiday boxes in two columns, and the tab order. It also checks the texts stored before
 * the Open handlers run, the texts for each language code, and that each label's text sits on the
 * same line as its popup's text. Places are read both through the platform controls' Left, Top,
 * Width and Height and through Qt's geometry. The line check measures drawn pixels through the
 * support helpers.
 */
#include "PrefsFixture.h"

#include "platform/StaticText.h"
#include "support/TextInk.h"

#include <QApplication>

using prefstest::PrefsTest;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Walks Qt's focus chain from the first holiday box and keeps only widgets that are visible in the
// window, take focus by Tab and lie inside its content, giving the order Tab visits.
std::vector<QWidget*> tabChain(WindowPreferences* w) {
    std::vector<QWidget*> chain;
    QWidget* first = w->CheckBoxFeiertageMember(0);
    QWidget* next = first;
    do {
        if (next->isVisibleTo(w) && (next->focusPolicy() & Qt::TabFocus) &&
            w->Content()->isAncestorOf(next)) {
            chain.push_back(next);
        }
        next = next->nextInFocusChain();
    } while (next != first && chain.size() < 100);
    return chain;
}

} // namespace

TEST_F(PrefsTest, ControlsStandWhereTheLayoutPutsThem) {
    start();
    open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Width(), 470);
    EXPECT_EQ(w->Height(), 493);
    // The content widget has exactly the window's size.
    EXPECT_EQ(w->Content()->size(), QSize(470, 493));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user cannot resize it";

    // Expected rectangles as left, top, width and height.
    const struct {
        platform::Control* control;
        QRect place;
    } singles[] = {
        {w->StaticText4, {15, 102, 250, 20}},        {w->PopupMenu1, {100, 14, 115, 20}},
        {w->StaticText1, {15, 14, 79, 20}},          {w->StaticText2, {225, 47, 160, 40}},
        {w->PopupMenu2, {391, 46, 60, 20}},          {w->StaticText3, {225, 73, 160, 40}},
        {w->PopupMenu3, {391, 72, 60, 20}},          {w->CheckBox1, {15, 50, 220, 40}},
        {w->StaticTextFontSize, {225, 15, 160, 40}}, {w->PopupMenuFontSize, {391, 14, 60, 20}},
    };
    for (const auto& c : singles) {
        SCOPED_TRACE(c.control->Name.toStdString());
        EXPECT_EQ(QRect(c.control->Left(), c.control->Top(), c.control->Width(), c.control->Height()),
                  c.place);
    }
    const struct {
        int index, left, top;
    } boxes[] = {{0, 15, 122}, {17, 15, 462}, {18, 242, 122}, {34, 242, 442}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.index);
        auto* box = w->CheckBoxFeiertageMember(b.index);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), QRect(b.left, b.top, 215, 20));
        EXPECT_EQ(box->Index, b.index);
    }
    // There is no 36th box, and the right column's last slot at 242, 462 stays empty; childAt
    // probes 10 pixels inside it.
    EXPECT_EQ(w->CheckBoxFeiertageMember(35), nullptr);
    EXPECT_EQ(w->Content()->childAt(242 + 10, 462 + 10), nullptr) << "nothing stands at 242, 462";

    // 45 controls: the 35 holiday boxes plus the ten single controls listed above.
    int controls = 0;
    for (QObject* child : w->Content()->children()) {
        controls += dynamic_cast<platform::Control*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(controls, 45);
    EXPECT_TRUE(w->StaticText4->font().bold());
    EXPECT_EQ(w->StaticText2->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(w->StaticText2->wordWrap());
    EXPECT_EQ(w->PopupMenu1->font().pixelSize(), 12);
}

TEST_F(PrefsTest, TabOrderRunsThroughTheHolidaysThenThePopupsAndAutostart) {
    start();
    open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    std::vector<QWidget*> expected;
    for (int i = 0; i < 35; ++i) {
        expected.push_back(w->CheckBoxFeiertageMember(i));
    }
    // After the 35 boxes, Tab goes through the language popup, both day popups, autostart and last
    // the font size popup.
    for (QWidget* c : std::initializer_list<QWidget*>{w->PopupMenu1, w->PopupMenu2, w->PopupMenu3,
                                                      w->CheckBox1, w->PopupMenuFontSize}) {
        expected.push_back(c);
    }
    EXPECT_EQ(tabChain(w), expected);
}

// Made before the application has opened, the window holds its Open events back: what it shows then
// is the stored layout.
TEST_F(PrefsTest, StoredStateBeforeTheOpenHandlersRun) {
    start();
    WindowPreferences* w = WindowPreferences::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Title(), u("Voreinstellungen"));
    EXPECT_EQ(w->StaticText4->Text(), u("Berücksichtige diese Feiertage:"));
    // Only this label is still English here while the other texts are German; after opening it
    // reads German, as ControlsTest shows.
    EXPECT_EQ(w->StaticTextFontSize->Text(), u("Fontsize:"));
    EXPECT_EQ(w->CheckBox1->Caption(), u("Kalender Autostart"));
    EXPECT_FALSE(w->CheckBox1->Value());
    const struct {
        int index;
        const char* caption;
    } captions[] = {{0, "Neujahr"},
                    {1, "Hl. Drei Könige"},
                    {24, "Nationalfeiertag Österreich"},
                    {27, "Buß- und Bettag"},
                    {34, "Sylvester"}};
    for (const auto& c : captions) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(w->CheckBoxFeiertageMember(c.index)->Caption(), u(c.caption));
    }
    // Every holiday box starts checked.
    for (int i = 0; i < 35; ++i) {
        EXPECT_TRUE(w->CheckBoxFeiertageMember(i)->Value()) << i;
    }
    // The font popup already holds its 17 sizes, 8 to 24, with none selected, while the other
    // three popups are still empty.
    EXPECT_EQ(w->PopupMenuFontSize->ListCount(), 17);
    EXPECT_EQ(w->PopupMenuFontSize->List(0), u("8"));
    EXPECT_EQ(w->PopupMenuFontSize->List(16), u("24"));
    EXPECT_EQ(w->PopupMenuFontSize->ListIndex(), -1);
    for (platform::PopupMenu* p : {w->PopupMenu1, w->PopupMenu2, w->PopupMenu3}) {
        EXPECT_EQ(p->ListCount(), 0);
        EXPECT_EQ(p->ListIndex(), -1);
    }
}

TEST_F(PrefsTest, TextsFollowTheLanguage) {
    struct Texts {
        std::int32_t language;
        const char *title, *heading, *lang, *preview, *lookBack, *fontSize, *autostart;
    };
    const Texts english = {0,           "Preferences",          "Use these days only:",
                           "Language:", "Preview (days):",      "Look back (days):",
                           "Fontsize:", "startup with calendar"};
    // Codes 3 and 5 have no texts of their own and show the English set.
    const Texts cases[] = {
        english,
        {1, "Préferences", "Choisir les jours ici:", "Langue:", "Prédiction (jours):", "Ressouvenir (jours):",
         "Dimension du font:", "Autostart avec calendre"},
        {2, "Voreinstellungen", "Berücksichtige diese Feiertage:", "Sprache:", "Vorwarnzeit (Tage):",
         "Nachlaufzeit (Tage):", "Zeichensatzgröße:", "Kalender Autostart"},
        {6, "Preferencias", "Usar sólo estos días:", "Lengua:", "Orientatión sobre los días:",
         "Retrospección sobre los días:", "Grandeza del font:", "Comienzo automatico del calendario"},
        {3, english.title, english.heading, english.lang, english.preview, english.lookBack, english.fontSize,
         english.autostart},
        {5, english.title, english.heading, english.lang, english.preview, english.lookBack, english.fontSize,
         english.autostart},
    };
    start();
    App& a = open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    QStringList captionsBefore;
    for (int i = 0; i < 35; ++i) {
        captionsBefore << w->CheckBoxFeiertageMember(i)->Caption();
    }
    for (const Texts& t : cases) {
        SCOPED_TRACE(t.language);
        // Setting the code directly and calling SetMenusToLanguage relabels only the window's own
        // texts: holiday captions stay as first shown and the language popup keeps its four rows.
        a.gLanguage = t.language;
        w->SetMenusToLanguage();
        EXPECT_EQ(w->Title(), u(t.title));
        EXPECT_EQ(w->StaticText4->Text(), u(t.heading));
        EXPECT_EQ(w->StaticText1->Text(), u(t.lang));
        EXPECT_EQ(w->StaticText2->Text(), u(t.preview));
        EXPECT_EQ(w->StaticText3->Text(), u(t.lookBack));
        EXPECT_EQ(w->StaticTextFontSize->Text(), u(t.fontSize));
        EXPECT_EQ(w->CheckBox1->Caption(), u(t.autostart));
        for (int i = 0; i < 35; ++i) {
            EXPECT_EQ(w->CheckBoxFeiertageMember(i)->Caption(), captionsBefore[i]);
        }
        EXPECT_EQ(w->PopupMenu1->ListCount(), 4);
        EXPECT_EQ(w->PopupMenu1->List(1), u("Française"));
        EXPECT_EQ(w->PopupMenu1->List(3), u("Español"));
    }
}

// Each label's text stands on the same line as the text of the popup it names.
TEST_F(PrefsTest, LabelsLineUpWithTheirPopups) {
    start();
    open();
    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    // Shown and laid out, so the drawn text can be measured.
    w->Show();
    QApplication::processEvents();
    const std::pair<platform::StaticText*, platform::PopupMenu*> pairs[] = {
        {w->StaticText1, w->PopupMenu1},
        {w->StaticText2, w->PopupMenu2},
        {w->StaticText3, w->PopupMenu3},
        {w->StaticTextFontSize, w->PopupMenuFontSize}};
    for (const auto& [label, popup] : pairs) {
        SCOPED_TRACE(label->Name.toStdString());
        // The current row is remembered and restored afterwards, so the probe leaves the popup as
        // it was.
        const int row = popup->ListIndex();
        const int labelLine = testsupport::LabelInkBottom(w->Content(), label);
        // A temporary row with the letter H gives the popup a known text to measure against the
        // label's.
        popup->AddRow(QStringLiteral("H"));
        const int probe = popup->ListCount() - 1;
        const int popupLine =
            testsupport::InkBottom(w->Content(), popup->geometry(),
                                   [popup, probe](bool shown) { popup->SetListIndex(shown ? probe : -1); });
        popup->removeItem(probe);
        popup->SetListIndex(row);
        ASSERT_GE(labelLine, 0);
        ASSERT_GE(popupLine, 0);
        // A difference of one pixel is accepted; a negative result from either helper has already
        // failed above.
        EXPECT_LE(std::abs(labelLine - popupLine), 1) << "label " << labelLine << ", popup " << popupLine;
    }
}
