/*
 * Opens the program's windows from menu commands, and sets the menu texts and Qt's own texts for
 * the interface language in gLanguage. Each command gets its window through that class's static
 * instance() and calls both Show and SetVisible on it, in one of two orders. A call is skipped
 * whenever instance() gives null. Both text setters read gLanguage as it is at the moment of the
 * call, so the texts change only when they are called.
 */
#include "app/App.h"

#include "app/InterfaceLanguage.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"
#include "app/WindowAbout.h"
#include "entries/WindowGeburtstage.h"
#include "platform/QtTexts.h"
#include "preferences/WindowPreferences.h"
#include "reminders/WindowMain.h"
#include "yearview/WindowCalendar.h"

using namespace Sonderzeichen;

namespace {

// Each command fetches its window anew for the second call: the first may have been the one that made it.
template <class W> void showThenVisible() {
    if (W* window = W::instance()) {
        window->Show();
    }
    if (W* window = W::instance()) {
        window->SetVisible(true);
    }
}

// The preferences and calendar windows use the opposite order: they are made visible first, then
// shown.
template <class W> void visibleThenShow() {
    if (W* window = W::instance()) {
        window->SetVisible(true);
    }
    if (W* window = W::instance()) {
        window->Show();
    }
}

// A menu item that is not there is skipped, so the other items still get their texts.
void setText(platform::MenuItem* item, const QString& text) {
    if (item != nullptr) {
        item->SetText(text);
    }
}

} // namespace

bool App::AblageDatenbank_Action() {
    showThenVisible<WindowGeburtstage>();
    return false;
}

bool App::AboutAbout_Action() {
    showThenVisible<WindowAbout>();
    return false;
}

bool App::AblagePrefs_Action() {
    visibleThenShow<WindowPreferences>();
    return false;
}

bool App::FileCalendar_Action() {
    visibleThenShow<WindowCalendar>();
    return false;
}

bool App::FileDatrova_Action() {
    showThenVisible<WindowMain>();
    return false;
}

// Coming to the front takes the same path as the menu command for the main window.
void App::Event_ComeForward() {
    FileDatrova_Action();
}

void App::InitMenubarSprachbezogen() {
    struct Texts {
        QString about, file, datrova, datenbank, quit, calendar, close, edit;
    };
    Texts t;
    // Value 1 picks the French texts, 2 the German and 6 the Spanish; any other value, an unknown
    // one among them, gives the English set.
    if (gLanguage == 1) {
        t = {QStringLiteral("De Datrovix..."), QStringLiteral("Ficher"),
             QStringLiteral("Dates"),          QStringLiteral("Nouveau anniversaire / date..."),
             QStringLiteral("Terminer"),       QStringLiteral("Calendre..."),
             QStringLiteral("Fermer"),         QStringLiteral("Edit")};
    } else if (gLanguage == 2) {
        // Letters outside ASCII come from the Sonderzeichen constants, joined between literal
        // pieces.
        t = {cGUe + QStringLiteral("ber Datrovix..."),
             QStringLiteral("Ablage"),
             QStringLiteral("Datrova"),
             QStringLiteral("Geburtstage / Datrova einf") + ckue + QStringLiteral("gen..."),
             QStringLiteral("Beenden"),
             QStringLiteral("Kalender..."),
             QStringLiteral("Schlie") + csz + QStringLiteral("en"),
             QStringLiteral("Edit")};
    } else if (gLanguage == 6) {
        t = {QStringLiteral("Acerca de Datrovix..."),
             QStringLiteral("Archivo"),
             QStringLiteral("T") + ckea + QStringLiteral("rminos"),
             QStringLiteral("Pegar cumplea") + cknt + QStringLiteral("os / t") + ckea +
                 QStringLiteral("rmino nuevo/s..."),
             QStringLiteral("Salir de Datrovix"),
             QStringLiteral("Calendre..."),
             QStringLiteral("Cerrar"),
             QStringLiteral("Edici") + ckoa + QStringLiteral("n")};
    } else {
        t = {QStringLiteral("About Datrovix..."),
             QStringLiteral("File"),
             QStringLiteral("Dates"),
             QStringLiteral("Enter new birthdays / dates..."),
             QStringLiteral("Quit"),
             QStringLiteral("Calendar..."),
             QStringLiteral("Close"),
             QStringLiteral("Edit")};
    }
    // Each language branch fills all eight fields, so every item present gets a text on each call.
    setText(MenuItems::AboutAbout(), t.about);
    setText(MenuItems::FileMenu(), t.file);
    setText(MenuItems::FileDatrova(), t.datrova);
    setText(MenuItems::AblageDatenbank(), t.datenbank);
    setText(MenuItems::FileQuit(), t.quit);
    setText(MenuItems::FileCalendar(), t.calendar);
    setText(MenuItems::FileClose(), t.close);
    setText(MenuItems::EditMenu(), t.edit);
}

void App::InitQtTextsSprachbezogen() {
    // InterfaceLanguageIndex turns gLanguage into a row of kInterfaceLanguages; that row's code,
    // read as Latin-1, names the Qt texts to use.
    platform::UseQtTexts(QString::fromLatin1(kInterfaceLanguages[InterfaceLanguageIndex(gLanguage)].code));
}
