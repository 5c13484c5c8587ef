#pragma once

#include "platform/Window.h"

class WindowPreferences : public platform::Window {
    Q_OBJECT
public:
    static WindowPreferences* instance() { return platform::SingleWindow<WindowPreferences>::instance(); }
    static WindowPreferences* existing() { return platform::SingleWindow<WindowPreferences>::existing(); }

    int QuitOrder() const override { return -1; }

    bool FileClose_Action();

protected:
    platform::WindowLayout StoredLayout() const override;
    void AddMenuHandlers() override;
    void Event_Open() override;
};
