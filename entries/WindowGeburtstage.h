#pragma once

#include "platform/Window.h"

class WindowGeburtstage : public platform::Window {
    Q_OBJECT
public:
    static WindowGeburtstage* instance() { return platform::SingleWindow<WindowGeburtstage>::instance(); }
    static WindowGeburtstage* existing() { return platform::SingleWindow<WindowGeburtstage>::existing(); }

    bool FileClose_Action();
    void SetupMenuToLanguage();

protected:
    platform::WindowLayout StoredLayout() const override;
    void AddMenuHandlers() override;
    void Event_Open() override;
};
