#include "entries/WindowGeburtstage.h"

#include "app/MenuBar1.h"

platform::WindowLayout WindowGeburtstage::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 500;
    layout.Height = 300;
    layout.Visible = false;
    layout.Resizeable = true;
    layout.Title = QString::fromUtf8("Geburtstage");
    return layout;
}

void WindowGeburtstage::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowGeburtstage::Event_Open() {
    SetMenuBar(MenuBar1::instance());
}

bool WindowGeburtstage::FileClose_Action() {
    Close();
    return false;
}

void WindowGeburtstage::SetupMenuToLanguage() {}
