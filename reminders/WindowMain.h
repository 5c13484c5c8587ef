#pragma once

#include "platform/Listbox.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>

// A member of the main window's list array: holidays (index 0) or birthdays and appointments (index 1).
class WindowMainListBox1 : public platform::Listbox {
    Q_OBJECT
public:
    WindowMainListBox1(QWidget* parent, int index);
};

// The reminder window the user sees first: holidays, and birthdays and appointments, around today.
class WindowMain : public platform::Window {
    Q_OBJECT
public:
    WindowMain();

    static WindowMain* instance() { return platform::SingleWindow<WindowMain>::instance(); }
    static WindowMain* existing() { return platform::SingleWindow<WindowMain>::existing(); }

    // Closed last when the program quits.
    int QuitOrder() const override { return 1; }

    WindowMainListBox1* ListBox1(int index) const;

    bool ListBox1_CellClick(platform::Listbox* list, int row, int column, int x, int y);
    bool FileClose_Action();
    void ReportNewWindowSizeToGlobal();
    void UpdateWindowContents();
    void AddBirthdayStamps(std::int32_t age, bool isToday);
    void AddToothStamp(bool isToday);
    void AddGeneralStamp(bool isToday);

protected:
    platform::WindowLayout StoredLayout() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void Event_Open() override;
    void Event_Close() override {}
    void Event_Moved() override;
    void Event_Resized() override;
    void Event_Shown() override;
    void Event_Placed() override;

private:
    void CreateControls0();
    void LayOutLists();
    void ApplyStoredGeometry();

    std::array<WindowMainListBox1*, 2> listBox1_{};
    // While the rebuild applies the stored geometry, the window's own moves and resizes must not
    // write half-applied values back.
    bool applyingGeometry_ = false;
};
