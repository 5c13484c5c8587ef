#pragma once

#include <cstdint>

class App;

// Where the year calendar puts things, from the eight geometry values the application holds. Months
// run 1 to 12; columns 0 (Monday) to 6 (Sunday). The values are only ever the defaults or one of the
// two presets, so MonthsPerLine is never 0.
struct CalendarGeometry {
    std::int32_t XOffset = 20;
    std::int32_t YOffset = 20;
    std::int32_t XSpace = 30;
    std::int32_t YSpace = 20;
    std::int32_t DayWidth = 16;
    std::int32_t DayHeight = 16;
    std::int32_t MonthsPerLine = 4;
    std::int32_t WeeksPerMonth = 7;

    static CalendarGeometry From(const App& app);
    static constexpr CalendarGeometry Small() { return {20, 20, 30, 20, 16, 16, 4, 7}; }
    static constexpr CalendarGeometry Big() { return {20, 20, 40, 30, 20, 20, 4, 7}; }
    void WriteTo(App& app) const;

    constexpr std::int32_t BlockColumn(std::int32_t month) const { return (month - 1) % MonthsPerLine; }
    constexpr std::int32_t BlockRow(std::int32_t month) const { return (month - 1) / MonthsPerLine; }
    constexpr std::int32_t BlockLeft(std::int32_t month) const {
        return XOffset + (7 * DayWidth + XSpace) * BlockColumn(month);
    }
    constexpr std::int32_t BlockTop(std::int32_t month) const {
        return YOffset + (WeeksPerMonth * DayHeight + YSpace) * BlockRow(month);
    }
    constexpr std::int32_t CellLeft(std::int32_t month, std::int32_t column) const {
        return BlockLeft(month) + column * DayWidth;
    }
    // Week line 0 holds the 1st; the header row sits above it.
    constexpr std::int32_t DayTop(std::int32_t month, std::int32_t weekLine) const {
        return BlockTop(month) + DayHeight + weekLine * DayHeight;
    }
    constexpr std::int32_t TextSize() const { return DayWidth - 7; }

    // Month label i (0 January) of the given width, centred over its block; its top is 2 pixels
    // below the top of the block row (the top margin is not added).
    constexpr std::int32_t MonthLabelLeft(std::int32_t index, std::int32_t labelWidth) const {
        return (7 * DayWidth - labelWidth) / 2 + XOffset + (XSpace + 7 * DayWidth) * (index % MonthsPerLine);
    }
    constexpr std::int32_t MonthLabelTop(std::int32_t index) const {
        return (WeeksPerMonth * DayHeight + YSpace) * (index / MonthsPerLine) + 2;
    }

    constexpr std::int32_t GridWidth() const {
        return 7 * DayWidth * MonthsPerLine + XSpace * (MonthsPerLine - 1) + 2 * XOffset;
    }
    constexpr std::int32_t PanelWidth() const { return 13 * DayWidth; }
    constexpr std::int32_t WindowHeight() const {
        const std::int32_t rows = 12 / MonthsPerLine;
        return WeeksPerMonth * DayHeight * rows + YSpace * (rows - 1) + 2 * YOffset;
    }
    constexpr std::int32_t HolidayListWidth() const { return 13 * DayWidth - 28; }
};

// The side panel's controls sit at fixed distances from the window's width.
namespace CalendarPanel {
constexpr std::int32_t kTriangle = -13;
constexpr std::int32_t kSeparator = 4;
constexpr std::int32_t kHolidayList = 14;
constexpr std::int32_t kPrompt = 22;
constexpr std::int32_t kYearField = 28;
constexpr std::int32_t kArrows = 81;
constexpr std::int32_t kShrink = 106;
constexpr std::int32_t kGrow = 127;
} // namespace CalendarPanel
