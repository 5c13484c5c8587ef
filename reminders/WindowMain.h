#pragma once

#include "platform/Window.h"

// The reminder window the user sees first: holidays, and birthdays and appointments, around today.
class WindowMain : public platform::Window {
    Q_OBJECT
public:
    static WindowMain* instance() { return platform::SingleWindow<WindowMain>::instance(); }
    static WindowMain* existing() { return platform::SingleWindow<WindowMain>::existing(); }

    // Closed last when the program quits.
    int QuitOrder() const override { return 1; }

    bool FileClose_Action();
    void UpdateWindowContents();

protected:
    platform::WindowLayout StoredLayout() const override;
    void AddMenuHandlers() override;
    void Event_Open() override;
};
