#include "reminders/WindowMain.h"

#include "app/MenuBar1.h"

platform::WindowLayout WindowMain::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 450;
    layout.Height = 145;
    layout.MinWidth = 250;
    layout.MinHeight = 64;
    layout.Title = QStringLiteral("Datrova");
    layout.Visible = true;
    layout.Resizeable = true;
    return layout;
}

void WindowMain::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowMain::Event_Open() {
    SetMenuBar(MenuBar1::instance());
    UpdateWindowContents();
}

bool WindowMain::FileClose_Action() {
    Close();
    return false;
}

void WindowMain::UpdateWindowContents() {}
