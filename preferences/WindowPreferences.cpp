#include "preferences/WindowPreferences.h"

#include "app/MenuBar1.h"

platform::WindowLayout WindowPreferences::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 470;
    layout.Height = 493;
    layout.Visible = false;
    layout.Resizeable = false;
    layout.Title = QString::fromUtf8("Einstellungen");
    return layout;
}

void WindowPreferences::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowPreferences::Event_Open() { SetMenuBar(MenuBar1::instance()); }

bool WindowPreferences::FileClose_Action() {
    Close();
    return false;
}
