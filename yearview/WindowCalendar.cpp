#include "yearview/WindowCalendar.h"

#include "app/MenuBar1.h"

platform::WindowLayout WindowCalendar::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 775;
    layout.Height = 466;
    layout.Visible = false;
    layout.Resizeable = true;
    layout.Title = QString::fromUtf8("Kalender");
    return layout;
}

void WindowCalendar::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowCalendar::Event_Open() { SetMenuBar(MenuBar1::instance()); }

bool WindowCalendar::FileClose_Action() {
    Close();
    return false;
}
