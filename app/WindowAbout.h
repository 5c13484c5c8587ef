#pragma once

#include "platform/Window.h"

namespace platform {
class Canvas;
class StaticText;
} // namespace platform

// The About window: the program icon, the name with the version, a copyright line and a web address.
class WindowAbout : public platform::Window {
    Q_OBJECT
public:
    static WindowAbout* instance() { return platform::SingleWindow<WindowAbout>::instance(); }
    static WindowAbout* existing() { return platform::SingleWindow<WindowAbout>::existing(); }

    bool FileClose_Action();

    platform::Canvas* Canvas1 = nullptr;
    platform::StaticText* StaticText1 = nullptr;
    platform::StaticText* StaticText2 = nullptr;

    // The fixed texts after the copyright sign and on the address line.
    static QString CopyrightLine();
    static QString WebAddress();

protected:
    platform::WindowLayout StoredLayout() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void Event_Open() override;

private:
    void CreateControls0();
};
