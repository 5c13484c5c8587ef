#pragma once

#include "platform/CheckBox.h"
#include "platform/ControlArray.h"
#include "platform/Window.h"

#include <cstdint>

namespace platform {
class PopupMenu;
class StaticText;
} // namespace platform

// The preferences window: language, the holidays to consider, preview and look-back days, the main
// list's font size and calendar autostart. Every change is written into App at once; there is no OK
// or Cancel.
class WindowPreferences : public platform::Window {
    Q_OBJECT
public:
    // A holiday checkbox; its Index is the holiday number.
    class CheckBoxFeiertage : public platform::CheckBox {
    public:
        CheckBoxFeiertage(QWidget* parent, std::int32_t index) : platform::CheckBox(parent) { Index = index; }
    };

    static WindowPreferences* instance() { return platform::SingleWindow<WindowPreferences>::instance(); }
    static WindowPreferences* existing() { return platform::SingleWindow<WindowPreferences>::existing(); }

    // Closed first when the program quits.
    int QuitOrder() const override { return -1; }

    void SetMenusToLanguage();
    bool FileClose_Action();

    // The controls, by name (the holiday checkboxes by name and index).
    CheckBoxFeiertage* CheckBoxFeiertageMember(int index) const { return checkBoxFeiertage_(index); }
    platform::StaticText* StaticText1 = nullptr;
    platform::StaticText* StaticText2 = nullptr;
    platform::StaticText* StaticText3 = nullptr;
    platform::StaticText* StaticText4 = nullptr;
    platform::StaticText* StaticTextFontSize = nullptr;
    platform::PopupMenu* PopupMenu1 = nullptr;
    platform::PopupMenu* PopupMenu2 = nullptr;
    platform::PopupMenu* PopupMenu3 = nullptr;
    platform::PopupMenu* PopupMenuFontSize = nullptr;
    platform::CheckBox* CheckBox1 = nullptr;

protected:
    platform::WindowLayout StoredLayout() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void Event_Open() override;
    void Event_Close() override;

private:
    void CheckBoxFeiertage_Action(std::int32_t index);
    void CheckBoxFeiertage_Open(std::int32_t index);
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void PopupMenu2_Open();
    void PopupMenu3_Change();
    void PopupMenu3_Open();
    void CheckBox1_Open();
    void CheckBox1_Action();
    void PopupMenuFontSize_Open();
    void PopupMenuFontSize_Change();

    void addHolidayCheckBox(std::int32_t index);

    platform::ControlArray<CheckBoxFeiertage> checkBoxFeiertage_;
};
