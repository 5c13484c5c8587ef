#pragma once

#include "platform/Menu.h"

// The one menu bar of the program: File and Edit. The application and every window show this instance.
class MenuBar1 : public platform::MenuBar {
    Q_OBJECT
public:
    // The shared instance, built at its first request.
    static MenuBar1* instance();
    // Releases the instance at program end.
    static void Release();

    void Untitled1(); // File menu
    void Untitled2(); // Edit menu

private:
    MenuBar1();
};

// Item accessors: the item of that name in the application's menu bar, or nullptr.
namespace MenuItems {
platform::MenuItem* FileMenu();
platform::MenuItem* FileDatrova();
platform::MenuItem* AblageDatenbank();
platform::MenuItem* FileCalendar();
platform::MenuItem* FileClose();
platform::MenuItem* FileQuit();
platform::MenuItem* EditMenu();
platform::MenuItem* AboutAbout();
platform::MenuItem* EditUndo();
platform::MenuItem* EditClear();
} // namespace MenuItems
