#pragma once

#include "platform/StaticText.h"
#include "platform/Window.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace platform {
class BevelButton;
class Canvas;
class DisclosureTriangle;
class EditField;
class Graphics;
class Separator;
class UpDownArrows;
} // namespace platform

struct CalendarGeometry;

// One whole year as twelve month blocks, with the year's holidays listed in a side panel that the
// disclosure triangle shows and hides, and two size presets.
class WindowCalendar : public platform::Window {
    Q_OBJECT
public:
    // Years before the calendar reform are not shown; the upper end keeps the arithmetic well inside
    // int32.
    static constexpr std::int32_t kFirstYear = 1582;
    static constexpr std::int32_t kLastYear = 9'999'999;
    static constexpr int kHolidayLines = 101;

    // A label of the "CalDay" array: month names 0 to 11, weekday headers 12 to 95, day cells from 96.
    class CalDayLabel : public platform::StaticText {
    public:
        CalDayLabel(QWidget* parent, WindowCalendar* owner, int index);

    protected:
        void mousePressEvent(QMouseEvent* event) override;
        void leaveEvent(QEvent* event) override;

    private:
        WindowCalendar* owner_;
    };

    static WindowCalendar* instance() { return platform::SingleWindow<WindowCalendar>::instance(); }
    static WindowCalendar* existing() { return platform::SingleWindow<WindowCalendar>::existing(); }

    std::int32_t ActualJahr = 0;
    std::array<QString, kHolidayLines> ActualFeiertage;
    std::int32_t ActualFeiertageCount = 0;

    // Member i of the label array, or nullptr while it does not exist.
    CalDayLabel* CalDay(int index) const;
    int CalDayCount() const { return static_cast<int>(calDay_.size()); }

    platform::DisclosureTriangle* DisclosureTriangle1 = nullptr;
    platform::Separator* Separator1 = nullptr;
    platform::EditField* EditField1 = nullptr;
    platform::StaticText* StaticText1 = nullptr;
    platform::UpDownArrows* LittleArrows1 = nullptr;
    platform::Canvas* Canvas1 = nullptr;
    platform::Canvas* CanvasToday = nullptr;
    platform::BevelButton* BevelButtonShrink = nullptr;
    platform::BevelButton* BevelButtonGrow = nullptr;

    void CalDay_MouseExit(int index);
    bool CalDay_MouseDown(int index, int x, int y);
    void DisclosureTriangle1_Action();
    bool EditField1_KeyDown(const QString& key);
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    void Canvas1_Paint(platform::Graphics& g);
    void CanvasToday_Paint(platform::Graphics& g);
    void BevelButtonShrink_Action();
    void BevelButtonGrow_Action();
    bool FileClose_Action();

    void SetupCalender(std::int32_t year);
    void SetupMonthHeadlines();
    void InitMonthNames();

protected:
    platform::WindowLayout StoredLayout() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void Event_Open() override;
    void Event_Close() override;
    void HandBackData() override;
    void Event_Shown() override;
    void Event_Placed() override;
    // The grid and its panel decide the size; a smaller window would cut months off.
    bool ShrinksToFitScreen() const override { return false; }

private:
    CalDayLabel* takeCalDay(int index);
    void showYear(std::int32_t year);
    void applyPreset(const CalendarGeometry& preset);

    std::vector<CalDayLabel*> calDay_;
};
