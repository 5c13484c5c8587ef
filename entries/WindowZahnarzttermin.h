#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace platform {
class Canvas;
class EditField;
class PushButton;
class RadioButton;
class StaticText;
} // namespace platform

// The small modal dialog for one dentist appointment. Its only output is the hand-over text in
// App::gTerminWindowTransferText, written by "Eintragen"; every other way out leaves it alone.
class WindowZahnarzttermin : public platform::Window {
    Q_OBJECT
public:
    static WindowZahnarzttermin* instance() {
        return platform::SingleWindow<WindowZahnarzttermin>::instance();
    }
    static WindowZahnarzttermin* existing() {
        return platform::SingleWindow<WindowZahnarzttermin>::existing();
    }

    // The fixed number suffix every appointment text ends with: " (00815)-2".
    static constexpr std::int64_t kSuffixNumber = 815;
    static constexpr std::int64_t kSuffixRevision = 2;
    static QString NumberSuffix();
    // The minute as the appointment text shows it: the number the text reads as, its fraction dropped,
    // with at least two digits ("5" 05, "" 00, "7.6" 07, "-3" -03, "123" 123).
    static QString MinuteText(const QString& minute);

    void EditFieldTag_Open();
    void EditFieldMonat_Open();
    void EditFieldJahr_Open();
    void PushButtonNextJahr_Open();
    void PushButtonNextJahr_Action();
    void EditFieldStunde_Open();
    void EditFieldMinute_Open();
    void PushButtonEintragen_Action();
    void PushButtonCancel_Action();
    void Event_Open() override;
    bool FileClose_Action();
    void SetupMenuToLanguage();

    platform::Canvas* CanvasLogo = nullptr;
    platform::StaticText* StaticTextTag = nullptr;
    platform::StaticText* StaticTextMonat = nullptr;
    platform::StaticText* StaticTextJahr = nullptr;
    platform::EditField* EditFieldTag = nullptr;
    platform::EditField* EditFieldMonat = nullptr;
    platform::EditField* EditFieldJahr = nullptr;
    platform::PushButton* PushButtonNextJahr = nullptr;
    platform::StaticText* StaticTextUhrzeit = nullptr;
    platform::EditField* EditFieldStunde = nullptr;
    platform::StaticText* StaticTextColon = nullptr;
    platform::EditField* EditFieldMinute = nullptr;
    platform::PushButton* PushButtonEintragen = nullptr;
    platform::PushButton* PushButtonCancel = nullptr;
    platform::RadioButton* RadioButtonAM = nullptr;
    platform::RadioButton* RadioButtonPM = nullptr;
    platform::RadioButton* RadioButton24 = nullptr;

protected:
    platform::WindowLayout StoredLayout() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;
};
