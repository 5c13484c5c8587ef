/*
 * Builds the program's one menu bar, a File menu and an Edit menu of named items, and finds those
 * items again by name. The bar is made at the first instance() call and kept in one static pointer
 * until Release() deletes it. The MenuItems accessors do not use that pointer: they search
 * whatever bar the running App returns, by the names the builders give, so a renamed item must
 * change in both places.
 */
#include "app/MenuBar1.h"

#include "app/App.h"

using platform::MenuItem;

namespace {

// One static pointer behind a function, shared by instance() and Release(); returning a reference
// lets both read and reset it.
MenuBar1*& sharedInstance() {
    static MenuBar1* bar = nullptr;
    return bar;
}

// Every item is auto-enabled and named, so the MenuItems accessors can find it. A null shortcut
// skips SetKeyboardShortcut altogether, as the separators do; the builders pass an empty QString
// for items without a key, and that one is still set.
MenuItem* makeItem(MenuItem::Kind kind, const QString& name, const QString& text, const QString* shortcut) {
    auto* item = new MenuItem(kind);
    item->Name = name;
    item->AutoEnable = true;
    item->SetText(text);
    if (shortcut != nullptr) {
        item->SetKeyboardShortcut(*shortcut);
    }
    return item;
}

// The menu is found among the bar's children by name; where no child has that name, the item is
// not appended.
void appendTo(platform::MenuBar* bar, const QString& menuName, MenuItem* item) {
    if (MenuItem* menu = bar->Child(menuName)) {
        menu->Append(item);
    }
}

} // namespace

// File comes before Edit: the bar's menus are appended in this order.
MenuBar1::MenuBar1() {
    Untitled1();
    Untitled2();
}

MenuBar1* MenuBar1::instance() {
    if (sharedInstance() == nullptr) {
        sharedInstance() = new MenuBar1();
    }
    return sharedInstance();
}

// Clearing the pointer after the delete lets a later instance() build a fresh bar instead of
// returning the deleted one.
void MenuBar1::Release() {
    delete sharedInstance();
    sharedInstance() = nullptr;
}

void MenuBar1::Untitled1() {
    const QString none;
    // The menu must be on the bar before any appendTo call below, since appendTo looks it up by
    // the name given here.
    Append(makeItem(MenuItem::Kind::Menu, QStringLiteral("FileMenu"), QStringLiteral("&File"), &none));
    const QString file = QStringLiteral("FileMenu");
    const QString cmdT = QStringLiteral("Cmd+T");
    const QString cmdN = QStringLiteral("Cmd+N");
    const QString cmdK = QStringLiteral("Cmd+K");
    const QString cmdW = QStringLiteral("Cmd+W");
    const QString cmdQ = QStringLiteral("Cmd+Q");
    appendTo(this, file,
             makeItem(MenuItem::Kind::Item, QStringLiteral("FileDatrova"), QStringLiteral("Datrova"), &cmdT));
    appendTo(this, file,
             makeItem(MenuItem::Kind::Item, QStringLiteral("AblageDatenbank"),
                      QString::fromUtf8("Geburtstage einfügen..."), &cmdN));
    appendTo(
        this, file,
        makeItem(MenuItem::Kind::Item, QStringLiteral("FileCalendar"), QStringLiteral("Calendar..."), &cmdK));
    appendTo(this, file,
             makeItem(MenuItem::Kind::Item, QStringLiteral("FileClose"), QStringLiteral("Close"), &cmdW));
    appendTo(this, file,
             makeItem(MenuItem::Kind::Preferences, QStringLiteral("AblagePrefs"),
                      QStringLiteral("Preferences..."), &none));
    appendTo(this, file,
             makeItem(MenuItem::Kind::Separator, QStringLiteral("AblageSeparator1"), QStringLiteral("-"),
                      nullptr));
    appendTo(this, file,
             makeItem(MenuItem::Kind::Quit, QStringLiteral("FileQuit"), QStringLiteral("Quit"), &cmdQ));
}

// Built the same way as the File menu; the About item goes last, in this Edit menu.
void MenuBar1::Untitled2() {
    const QString none;
    Append(makeItem(MenuItem::Kind::Menu, QStringLiteral("EditMenu"), QStringLiteral("&Edit"), &none));
    const QString edit = QStringLiteral("EditMenu");
    const QString cmdZ = QStringLiteral("Cmd+Z");
    const QString cmdX = QStringLiteral("Cmd+X");
    const QString cmdC = QStringLiteral("Cmd+C");
    const QString cmdV = QStringLiteral("Cmd+V");
    appendTo(this, edit,
             makeItem(MenuItem::Kind::Item, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), &cmdZ));
    appendTo(
        this, edit,
        makeItem(MenuItem::Kind::Separator, QStringLiteral("UntitledMenu0"), QStringLiteral("-"), nullptr));
    appendTo(this, edit,
             makeItem(MenuItem::Kind::Item, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), &cmdX));
    appendTo(this, edit,
             makeItem(MenuItem::Kind::Item, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), &cmdC));
    appendTo(this, edit,
             makeItem(MenuItem::Kind::Item, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), &cmdV));
    appendTo(this, edit,
             makeItem(MenuItem::Kind::Item, QStringLiteral("EditClear"), QStringLiteral("Clear"), &none));
    appendTo(this, edit,
             makeItem(MenuItem::Kind::About, QStringLiteral("AboutAbout"),
                      QStringLiteral("About Datrovix..."), &none));
}

namespace MenuItems {

namespace {
// Null when app() gives no App or that App has no menu bar; otherwise what FindItem gives for the
// name, which only finds an item if the builders above gave it that name.
MenuItem* find(const char* name) {
    App* application = app();
    if (application == nullptr || application->GetMenuBar() == nullptr) {
        return nullptr;
    }
    return application->GetMenuBar()->FindItem(QLatin1String(name));
}
} // namespace

MenuItem* FileMenu() {
    return find("FileMenu");
}
MenuItem* FileDatrova() {
    return find("FileDatrova");
}
MenuItem* AblageDatenbank() {
    return find("AblageDatenbank");
}
MenuItem* FileCalendar() {
    return find("FileCalendar");
}
MenuItem* FileClose() {
    return find("FileClose");
}
MenuItem* FileQuit() {
    return find("FileQuit");
}
MenuItem* EditMenu() {
    return find("EditMenu");
}
MenuItem* AboutAbout() {
    return find("AboutAbout");
}
MenuItem* EditUndo() {
    return find("EditUndo");
}
MenuItem* EditClear() {
    return find("EditClear");
}

} // namespace MenuItems
