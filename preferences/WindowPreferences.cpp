/*
 * Builds the preferences window's controls in code and ties each one to a setting held in App.
 * CreateControls places every control with a stored German caption and registers its Open, Action
 * or Change handler. The window raises the Open handlers only after all controls exist; they load
 * the current values from App, and the holiday boxes also load their names in the current
 * language. Change and Action handlers write straight back into App, and a new language or font
 * size also refreshes the other windows. SetMenusToLanguage relabels this window's own captions
 * from gLanguage; it runs on Event_Open and on each language change.
 */
#include "preferences/WindowPreferences.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"
#include "entries/WindowGeburtstage.h"
#include "platform/PopupMenu.h"
#include "platform/StaticText.h"
#include "reminders/WindowMain.h"

#include <array>

using namespace Sonderzeichen;

namespace {

// The holiday checkboxes are numbered 0 to 34 and are looked up by that number in
// checkBoxFeiertage_. Numbers 0 to 17 form the left column and 18 to 34 the right.
constexpr int kHolidayCount = 35;
constexpr int kLeftColumnCount = 18;
// The preview and look-back popups each list 0 to this many days, 201 rows in all, so a row's
// index is also its day count and is stored as it stands.
constexpr int kMaxDays = 200;
// The font size popup lists sizes 8 to 24, 17 rows, so row = size - 8 and size = row + 8; for
// example, row 4 is size 12.
constexpr int kSmallestFontSize = 8;
constexpr int kLargestFontSize = 24;

// The captions the holiday checkboxes are made with, in holiday-number order; their Open handlers
// replace them with the names in the current language.
const std::array<const char16_t*, kHolidayCount> kStoredHolidayCaptions = {
    u"Neujahr",
    u"Hl. Drei Könige",
    u"Rosenmontag",
    u"Fastnacht",
    u"Aschermittwoch",
    u"Valentinstag",
    u"Gründonnerstag",
    u"Karfreitag",
    u"Ostersonntag",
    u"Ostermontag",
    u"1. Mai",
    u"Muttertag",
    u"Christi Himmelfahrt",
    u"Pfingstsonntag",
    u"Pfingstmontag",
    u"Fronleichnam",
    u"Nationalfeiertag Luxemburg",
    u"Nationalfeiertag USA",
    u"Nationalfeiertag Frankreich",
    u"Bundesfeier Schweiz",
    u"Friedensfest (Augsburg)",
    u"Mariä Himmelfahrt",
    u"Erntedanktag",
    u"Tag der Deutschen Einheit",
    u"Nationalfeiertag Österreich",
    u"Reformationstag",
    u"Allerheiligen",
    u"Buß- und Bettag",
    u"St. Nikolaus",
    u"Advent",
    u"Mariä Empfängnis",
    u"Heiligabend",
    u"1. Weihnachtstag",
    u"2. Weihnachtstag",
    u"Sylvester",
};

// Every control of the window is in the system font at 12 pixels.
template <class C> void storedFont(C* control) {
    control->SetTextFont(QStringLiteral("System"));
    control->SetTextSize(12);
}

// Creates a static text in the content area at the given rectangle. The align and multiline values
// are passed to the control unchanged, and the text is not bold unless asked.
platform::StaticText* makeLabel(platform::Window& window, const QString& name, QRect place,
                                const QString& text, int align, bool multiline, bool bold = false) {
    auto* label = window.AddControl<platform::StaticText>();
    label->Name = name;
    label->SetBounds(place.x(), place.y(), place.width(), place.height());
    storedFont(label);
    label->SetBold(bold);
    label->SetTextAlign(align);
    label->SetMultiline(multiline);
    label->SetText(text);
    return label;
}

// Creates a popup menu without rows. Its rows and its selection come from the caller or from its
// Open handler.
platform::PopupMenu* makePopup(platform::Window& window, const QString& name, QRect place) {
    auto* popup = window.AddControl<platform::PopupMenu>();
    popup->Name = name;
    popup->SetBounds(place.x(), place.y(), place.width(), place.height());
    storedFont(popup);
    return popup;
}

// The main window when it exists, without making one; never while the program quits.
WindowMain* existingMainWindow() {
    platform::Application* application = platform::Application::current();
    // This check is made here because WindowMain::existing on its own still hands out an open main
    // window while the program quits.
    if (application != nullptr && application->IsQuitting()) {
        return nullptr;
    }
    return WindowMain::existing();
}

} // namespace

// The window has a fixed 470 by 493 size and cannot be resized. It is created hidden, so it
// appears only when something shows it. The title here is only the stored one, and
// SetMenusToLanguage replaces it at Open.
platform::WindowLayout WindowPreferences::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 470;
    layout.Height = 493;
    layout.MinWidth = 64;
    layout.MinHeight = 64;
    layout.MaxWidth = 32000;
    layout.MaxHeight = 32000;
    layout.Resizeable = false;
    layout.Title = QStringLiteral("Voreinstellungen");
    layout.Visible = false;
    layout.Placement = 0;
    layout.Frame = 0;
    layout.MenuBarVisible = true;
    layout.CloseButton = true;
    layout.MinimizeButton = true;
    layout.MaximizeButton = true;
    return layout;
}

// Positions follow from the index. Index 20 is in the right column (20 >= 18), row 2, so it sits
// at x 242, y 122 + 40 = 162. Index 5 is in the left column at x 15, y 222. Each handler captures
// the index and finds its box again through checkBoxFeiertage_.
void WindowPreferences::addHolidayCheckBox(std::int32_t index) {
    auto* box = AddControl<CheckBoxFeiertage>(index);
    box->Name = QStringLiteral("CheckBoxFeiertage");
    checkBoxFeiertage_.Add(box);
    const bool left = index < kLeftColumnCount;
    const int row = left ? index : index - kLeftColumnCount;
    box->SetBounds(left ? 15 : 242, 122 + 20 * row, 215, 20);
    storedFont(box);
    // Every box starts checked with the stored caption. CheckBoxFeiertage_Open replaces both
    // whenever App has a holiday for this index.
    box->SetValue(true);
    box->SetCaption(QString::fromUtf16(kStoredHolidayCaptions[index]));
    box->Action = [this, index] { CheckBoxFeiertage_Action(index); };
    box->Open = [this, index] { CheckBoxFeiertage_Open(index); };
}

// The creation order is also the tab order.
void WindowPreferences::CreateControls() {
    // Holiday 0 is created before its heading label and before the other 34 boxes, which fixes its
    // place in the tab order.
    addHolidayCheckBox(0);
    // The heading is bold, and its German text lasts only until SetMenusToLanguage runs at
    // Event_Open.
    StaticText4 = makeLabel(
        *this, QStringLiteral("StaticText4"), {15, 102, 250, 20},
        QStringLiteral("Ber") + QChar(0xFC) + QStringLiteral("cksichtige diese Feiertage:"), 0, false, true);
    for (std::int32_t i = 1; i < kHolidayCount; ++i) {
        addHolidayCheckBox(i);
    }

    // The language rows are added only by PopupMenu1_Open, which also picks the selected row from
    // gLanguage.
    PopupMenu1 = makePopup(*this, QStringLiteral("PopupMenu1"), {100, 14, 115, 20});
    PopupMenu1->SetListIndex(0);
    PopupMenu1->Open = [this] { PopupMenu1_Open(); };
    PopupMenu1->Change = [this] { PopupMenu1_Change(); };

    StaticText1 = makeLabel(*this, QStringLiteral("StaticText1"), {15, 14, 79, 20},
                            QStringLiteral("Sprache:"), 2, false);
    StaticText2 = makeLabel(*this, QStringLiteral("StaticText2"), {225, 47, 160, 40},
                            QStringLiteral("Vorwarnzeit (Tage):"), 2, true);

    // PopupMenu2 (preview days) and PopupMenu3 (look-back days) get their 201 rows in their Open
    // handlers.
    PopupMenu2 = makePopup(*this, QStringLiteral("PopupMenu2"), {391, 46, 60, 20});
    PopupMenu2->SetListIndex(0);
    PopupMenu2->Change = [this] { PopupMenu2_Change(); };
    PopupMenu2->Open = [this] { PopupMenu2_Open(); };

    StaticText3 = makeLabel(*this, QStringLiteral("StaticText3"), {225, 73, 160, 40},
                            QStringLiteral("Nachlaufzeit (Tage):"), 2, true);

    PopupMenu3 = makePopup(*this, QStringLiteral("PopupMenu3"), {391, 72, 60, 20});
    PopupMenu3->SetListIndex(0);
    PopupMenu3->Change = [this] { PopupMenu3_Change(); };
    PopupMenu3->Open = [this] { PopupMenu3_Open(); };

    // The autostart checkbox starts unchecked; CheckBox1_Open loads the stored value.
    CheckBox1 = AddControl<platform::CheckBox>();
    CheckBox1->Name = QStringLiteral("CheckBox1");
    CheckBox1->SetBounds(15, 50, 220, 40);
    storedFont(CheckBox1);
    CheckBox1->SetCaption(QStringLiteral("Kalender Autostart"));
    CheckBox1->SetValue(false);
    CheckBox1->Open = [this] { CheckBox1_Open(); };
    CheckBox1->Action = [this] { CheckBox1_Action(); };

    StaticTextFontSize = makeLabel(*this, QStringLiteral("StaticTextFontSize"), {225, 15, 160, 40},
                                   QStringLiteral("Fontsize:"), 2, true);

    PopupMenuFontSize = makePopup(*this, QStringLiteral("PopupMenuFontSize"), {391, 14, 60, 20});
    QString sizes;
    // Builds the rows 8 to 24 as one string, with a carriage return before every size except the
    // first, giving "8\r9\r...\r24".
    for (int size = kSmallestFontSize; size <= kLargestFontSize; ++size) {
        sizes += (size > kSmallestFontSize ? QStringLiteral("\r") : QString()) + QString::number(size);
    }
    PopupMenuFontSize->SetInitialValue(sizes);
    // No row is selected until PopupMenuFontSize_Open finds a stored size in range. A size outside
    // 8 to 24 leaves the popup unselected.
    PopupMenuFontSize->SetListIndex(-1);
    PopupMenuFontSize->Open = [this] { PopupMenuFontSize_Open(); };
    PopupMenuFontSize->Change = [this] { PopupMenuFontSize_Change(); };

    // Each label is tied to the popup that its text names.
    StaticText1->LabelFor(*PopupMenu1);
    StaticText2->LabelFor(*PopupMenu2);
    StaticText3->LabelFor(*PopupMenu3);
    StaticTextFontSize->LabelFor(*PopupMenuFontSize);
}

void WindowPreferences::AddMenuHandlers() {
    // The FileClose menu item is bound to this window's FileClose_Action, which closes the window.
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

// Writes the box's state into the holiday's Enabled flag. The call does nothing when there is no
// App, the index has no box, the index is outside App's holiday slots, or the slot has no holiday
// object.
void WindowPreferences::CheckBoxFeiertage_Action(std::int32_t index) {
    App* a = app();
    CheckBoxFeiertage* box = checkBoxFeiertage_(index);
    if (a == nullptr || box == nullptr || index < 0 || index >= App::kHolidaySlots || !a->gFeiertag[index]) {
        return;
    }
    a->gFeiertag[index]->Enabled = box->Value();
}

// Loads the holiday's Enabled flag and its name in the current language, replacing the stored
// German caption. Under the same guard as CheckBoxFeiertage_Action, a box without a holiday keeps
// its defaults.
void WindowPreferences::CheckBoxFeiertage_Open(std::int32_t index) {
    App* a = app();
    CheckBoxFeiertage* box = checkBoxFeiertage_(index);
    if (a == nullptr || box == nullptr || index < 0 || index >= App::kHolidaySlots || !a->gFeiertag[index]) {
        return;
    }
    box->SetValue(a->gFeiertag[index]->Enabled);
    box->SetCaption(a->gFeiertag[index]->Name);
}

void WindowPreferences::PopupMenu1_Open() {
    // Rows 0 to 3 stand for languages 0, 1, 2 and 6, the same codes SetMenusToLanguage tells
    // apart.
    PopupMenu1->AddRow(QStringLiteral("English"));
    PopupMenu1->AddRow(QStringLiteral("Fran") + ckccedille + QStringLiteral("aise"));
    PopupMenu1->AddRow(QStringLiteral("Deutsch"));
    PopupMenu1->AddRow(QStringLiteral("Espa") + cknt + QStringLiteral("ol"));
    // Languages 0 to 2 select the row with the same number, and language 6 selects row 3. Any
    // other value leaves nothing selected. Without App, language 2 is assumed.
    const std::int32_t language = app() != nullptr ? app()->gLanguage : 2;
    if (language >= 0 && language <= 2) {
        PopupMenu1->SetListIndex(language);
    } else if (language == 6) {
        PopupMenu1->SetListIndex(3);
    } else {
        PopupMenu1->SetListIndex(-1);
    }
}

// Row 3 is stored as language 6, and rows 0 to 2 as their own numbers. The order matters: this
// window's captions change first. Then App rebuilds its holiday names for the new language before
// the checkboxes copy them. Then the menu bar and the remaining texts change, and last the other
// windows refresh.
void WindowPreferences::PopupMenu1_Change() {
    App* a = app();
    const int row = PopupMenu1->ListIndex();
    // A row below 0 means nothing is selected, and the setting is left as it is.
    if (a == nullptr || row < 0) {
        return;
    }
    a->gLanguage = row == 3 ? 6 : row;
    SetMenusToLanguage();
    a->InitFeiertageSprachbezogen();
    // Only the first gNumberOfFeiertage boxes are relabelled, and only where the index is inside
    // App's slots and a holiday exists there.
    for (std::int32_t i = 0; i <= a->gNumberOfFeiertage - 1; ++i) {
        CheckBoxFeiertage* box = checkBoxFeiertage_(i);
        if (box != nullptr && i < App::kHolidaySlots && a->gFeiertag[i]) {
            box->SetCaption(a->gFeiertag[i]->Name);
        }
    }
    a->InitMenubarSprachbezogen();
    a->InitQtTextsSprachbezogen();
    // The entries window's menus are relabelled only while it exists and is visible.
    if (WindowGeburtstage* entries = WindowGeburtstage::existing();
        entries != nullptr && entries->Visible()) {
        entries->SetupMenuToLanguage();
    }
    // Using existingMainWindow means no main window is created here, and nothing happens while
    // quitting.
    if (WindowMain* main = existingMainWindow(); main != nullptr && main->Visible()) {
        main->UpdateWindowContents();
    }
}

void WindowPreferences::PopupMenu2_Change() {
    // The row index equals the day count, so it is stored directly. A row below 0 (nothing
    // selected) changes nothing.
    if (App* a = app(); a != nullptr && PopupMenu2->ListIndex() >= 0) {
        a->gVorwarnzeit = PopupMenu2->ListIndex();
    }
}

void WindowPreferences::PopupMenu2_Open() {
    // The rows are cleared first, so the list always holds exactly the 201 rows from 0 to 200.
    PopupMenu2->DeleteAllRows();
    for (int days = 0; days <= kMaxDays; ++days) {
        PopupMenu2->AddRow(QString::number(days));
    }
    if (App* a = app()) {
        // Selects the row whose number is the stored preview in days.
        PopupMenu2->SetListIndex(a->gVorwarnzeit);
    }
}

void WindowPreferences::PopupMenu3_Change() {
    if (App* a = app(); a != nullptr && PopupMenu3->ListIndex() >= 0) {
        a->gNachwarnzeit = PopupMenu3->ListIndex();
    }
}

void WindowPreferences::PopupMenu3_Open() {
    // The same 201 rows as PopupMenu2, here for the look-back days.
    PopupMenu3->DeleteAllRows();
    for (int days = 0; days <= kMaxDays; ++days) {
        PopupMenu3->AddRow(QString::number(days));
    }
    if (App* a = app()) {
        PopupMenu3->SetListIndex(a->gNachwarnzeit);
    }
}

void WindowPreferences::CheckBox1_Open() {
    // Loads the stored autostart flag into the box; the box stays unchecked without App.
    if (App* a = app()) {
        CheckBox1->SetValue(a->gCalAutostart);
    }
}

void WindowPreferences::CheckBox1_Action() {
    // Each click stores the new state at once.
    if (App* a = app()) {
        a->gCalAutostart = CheckBox1->Value();
    }
}

// A stored size of 12 selects row 4 (12 - 8). A stored size outside 8 to 24 selects nothing.
void WindowPreferences::PopupMenuFontSize_Open() {
    App* a = app();
    if (a != nullptr && a->gMainWindowFontSize >= kSmallestFontSize &&
        a->gMainWindowFontSize <= kLargestFontSize) {
        PopupMenuFontSize->SetListIndex(a->gMainWindowFontSize - kSmallestFontSize);
    }
}

// Row 4 stores size 12. Only an existing main window is rebuilt with the new size; none is
// created, and none is rebuilt while quitting.
void WindowPreferences::PopupMenuFontSize_Change() {
    App* a = app();
    const int row = PopupMenuFontSize->ListIndex();
    if (a == nullptr || row < 0) {
        return;
    }
    a->gMainWindowFontSize = row + kSmallestFontSize;
    if (WindowMain* main = existingMainWindow()) {
        main->UpdateWindowContents();
    }
}

// The shared menu bar is attached at Open, after the controls exist. Then every caption moves from
// the stored German text to the current language.
void WindowPreferences::Event_Open() {
    SetMenuBar(MenuBar1::instance());
    SetMenusToLanguage();
}

// Closing always rebuilds the main list, bringing back a main window the user had closed. Not while
// the program quits: then no window is made and nothing is rebuilt.
void WindowPreferences::Event_Close() {
    platform::Application* application = platform::Application::current();
    if (application != nullptr && application->IsQuitting()) {
        return;
    }
    // Unlike existingMainWindow, WindowMain::instance creates the main window when there is none.
    if (WindowMain* main = WindowMain::instance()) {
        main->UpdateWindowContents();
    }
}

bool WindowPreferences::FileClose_Action() {
    Close();
    return false;
}

// Languages 1, 2 and 6 have their own texts, and any other value, 0 included, gets the English
// ones. Without App, language 2 is assumed, as in PopupMenu1_Open. Only this window's title and
// captions change; the holiday box names are set by CheckBoxFeiertage_Open and PopupMenu1_Change.
void WindowPreferences::SetMenusToLanguage() {
    const std::int32_t language = app() != nullptr ? app()->gLanguage : 2;
    QString title, heading, lang, preview, lookBack, fontSize, autostart;
    if (language == 1) {
        title = QStringLiteral("Pr") + ckea + QStringLiteral("ferences");
        heading = QStringLiteral("Choisir les jours ici:");
        lang = QStringLiteral("Langue:");
        preview = QStringLiteral("Pr") + ckea + QStringLiteral("diction (jours):");
        lookBack = QStringLiteral("Ressouvenir (jours):");
        fontSize = QStringLiteral("Dimension du font:");
        autostart = QStringLiteral("Autostart avec calendre");
    } else if (language == 2) {
        title = QStringLiteral("Voreinstellungen");
        heading = QStringLiteral("Ber") + ckue + QStringLiteral("cksichtige diese Feiertage:");
        lang = QStringLiteral("Sprache:");
        preview = QStringLiteral("Vorwarnzeit (Tage):");
        lookBack = QStringLiteral("Nachlaufzeit (Tage):");
        fontSize = QStringLiteral("Zeichensatzgr") + ckoe + csz + QStringLiteral("e:");
        autostart = QStringLiteral("Kalender Autostart");
    } else if (language == 6) {
        title = QStringLiteral("Preferencias");
        heading =
            QStringLiteral("Usar s") + ckoa + QStringLiteral("lo estos d") + ckia + QStringLiteral("as:");
        lang = QStringLiteral("Lengua:");
        preview = QStringLiteral("Orientati") + ckoa + QStringLiteral("n sobre los d") + ckia +
                  QStringLiteral("as:");
        lookBack = QStringLiteral("Retrospecci") + ckoa + QStringLiteral("n sobre los d") + ckia +
                   QStringLiteral("as:");
        fontSize = QStringLiteral("Grandeza del font:");
        autostart = QStringLiteral("Comienzo automatico del calendario");
    } else {
        title = QStringLiteral("Preferences");
        heading = QStringLiteral("Use these days only:");
        lang = QStringLiteral("Language:");
        preview = QStringLiteral("Preview (days):");
        lookBack = QStringLiteral("Look back (days):");
        fontSize = QStringLiteral("Fontsize:");
        autostart = QStringLiteral("startup with calendar");
    }
    // Every control set below must already exist. The first call comes from Event_Open, after
    // CreateControls.
    SetTitle(title);
    StaticText4->SetText(heading);
    StaticText1->SetText(lang);
    StaticText2->SetText(preview);
    StaticText3->SetText(lookBack);
    StaticTextFontSize->SetText(fontSize);
    CheckBox1->SetCaption(autostart);
}
