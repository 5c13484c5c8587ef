#include "app/WindowAbout.h"

#include "app/MenuBar1.h"

platform::WindowLayout WindowAbout::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 275;
    layout.Height = 172;
    layout.Visible = false;
    layout.Resizeable = false;
    layout.Title = QString::fromUtf8("About Datrovix");
    return layout;
}

void WindowAbout::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowAbout::Event_Open() { SetMenuBar(MenuBar1::instance()); }

bool WindowAbout::FileClose_Action() {
    Close();
    return false;
}
