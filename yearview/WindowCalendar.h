#pragma once

#include "platform/Window.h"

class WindowCalendar : public platform::Window {
    Q_OBJECT
public:
    static WindowCalendar* instance() { return platform::SingleWindow<WindowCalendar>::instance(); }
    static WindowCalendar* existing() { return platform::SingleWindow<WindowCalendar>::existing(); }

    bool FileClose_Action();

protected:
    platform::WindowLayout StoredLayout() const override;
    void AddMenuHandlers() override;
    void Event_Open() override;
};
