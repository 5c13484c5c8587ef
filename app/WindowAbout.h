#pragma once

#include "platform/Window.h"

class WindowAbout : public platform::Window {
    Q_OBJECT
public:
    static WindowAbout* instance() { return platform::SingleWindow<WindowAbout>::instance(); }
    static WindowAbout* existing() { return platform::SingleWindow<WindowAbout>::existing(); }

    bool FileClose_Action();

protected:
    platform::WindowLayout StoredLayout() const override;
    void AddMenuHandlers() override;
    void Event_Open() override;
};
