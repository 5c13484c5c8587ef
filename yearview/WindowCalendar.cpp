/*
 * Builds and runs the year calendar window. Twelve month labels, 84 weekday headers and one label
 * per day share one array, calDay_. It grows on demand through takeCalDay and is never shrunk, so
 * labels a year does not need are hidden. SetupMonthHeadlines sizes the window and places the side
 * panel from the geometry held in App. SetupCalender fills the headers, the day cells, the today
 * marker and the holiday list for one year. Event_Open runs both, and so do the presets. Changes
 * from the year field or the arrows go through showYear, which rebuilds only the grid.
 */
#include "yearview/WindowCalendar.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/Date.h"
#include "platform/DisclosureTriangle.h"
#include "platform/EditField.h"
#include "platform/Graphics.h"
#include "platform/Separator.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "platform/UpDownArrows.h"
#include "yearview/CalendarGeometry.h"
#include "yearview/CalendarTexts.h"

#include <QMouseEvent>
#include <algorithm>

namespace {

const QColor kRed(240, 10, 3);
const QColor kBlack(0, 0, 0);
const QColor kTodayBlue(5, 145, 250);

// calDay_ holds the twelve month labels at 0 to 11, the headers at 12 to 95 (twelve months of
// seven) and the days from 96. A leap year needs 96 + 366 = 462 labels.
constexpr int kMonthLabels = 12;
constexpr int kFirstHeader = 12;
constexpr int kFirstDay = 96;

// Column of a weekday number (0 Sunday ... 6 Saturday) in a week that begins on Monday.
constexpr std::int32_t columnOf(std::int32_t weekday) {
    // For example, Sunday 0 maps to 6 and Monday 1 to 0.
    return (weekday + 6) % 7;
}

// Turns a widget's repainting off for a rebuild; turning it on again repaints once.
class UpdatesOff {
public:
    // The previous state is saved, so if an outer rebuild has already switched updates off, the
    // destructor leaves them off.
    explicit UpdatesOff(QWidget* widget) : widget_(widget), wasOn_(widget->updatesEnabled()) {
        widget_->setUpdatesEnabled(false);
    }
    ~UpdatesOff() { widget_->setUpdatesEnabled(wasOn_); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget* widget_;
    bool wasOn_;
};

// The stored record of the month labels; labels made at run time start from it as well.
void applyCalDayRecord(platform::StaticText& label, int left, int top, const QString& text) {
    // Newly made labels start from this record too; SetupCalender then overwrites their bounds,
    // text, size, alignment and colour.
    label.SetBounds(left, top, 80, 20);
    label.SetText(text);
    label.SetTextAlign(1);
    label.SetTextColor(kBlack);
    label.SetTextFont(QStringLiteral("System"));
    label.SetTextSize(12);
}

// A picture that failed to load leaves the button without an icon; it still works.
void setIcon(platform::BevelButton& button, const platform::PicturePtr& picture) {
    if (picture != nullptr) {
        button.SetIcon(picture->Icon());
    }
}

} // namespace

// --- the label array -------------------------------------------------------------------------------

WindowCalendar::CalDayLabel::CalDayLabel(QWidget* parent, WindowCalendar* owner, int index)
    : platform::StaticText(parent), owner_(owner) {
    Name = QStringLiteral("CalDay");
    Index = index;
}

void WindowCalendar::CalDayLabel::mousePressEvent(QMouseEvent* event) {
    // CalDay_MouseDown as written returns false, so each press is ignored here and Qt passes it on
    // to the parent.
    if (!owner_->CalDay_MouseDown(Index, event->position().toPoint().x(), event->position().toPoint().y())) {
        event->ignore();
    }
}

void WindowCalendar::CalDayLabel::leaveEvent(QEvent* event) {
    owner_->CalDay_MouseExit(Index);
    // Calling the base class keeps StaticText's own leave handling after the owner has been told.
    platform::StaticText::leaveEvent(event);
}

WindowCalendar::CalDayLabel* WindowCalendar::CalDay(int index) const {
    // Out of range gives nullptr rather than failing; the tests rely on this for index 461 in a
    // window that has only built a common year.
    if (index < 0 || index >= CalDayCount()) {
        return nullptr;
    }
    return calDay_[static_cast<std::size_t>(index)];
}

WindowCalendar::CalDayLabel* WindowCalendar::takeCalDay(int index) {
    if (CalDayLabel* label = CalDay(index)) {
        return label;
    }
    // Labels are only ever added at the next free index, so the array stays contiguous.
    auto* label = new CalDayLabel(Content(), this, CalDayCount());
    applyCalDayRecord(*label, 27, 5, QStringLiteral("Januar"));
    // A child widget created after its window is visible stays hidden in Qt until show() is
    // called.
    label->show();
    calDay_.push_back(label);
    return label;
}

// --- creation --------------------------------------------------------------------------------------

platform::WindowLayout WindowCalendar::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Width = 775;
    layout.Height = 466;
    layout.MinWidth = 64;
    layout.MinHeight = 64;
    layout.MaxWidth = 32000;
    layout.MaxHeight = 32000;
    layout.Title = QStringLiteral("Untitled");
    layout.Visible = false;
    layout.Resizeable = true;
    return layout;
}

void WindowCalendar::CreateControls() {
    // These stored positions only last until SetupMonthHeadlines recomputes them from the
    // geometry.
    static const std::array<int, 4> kLefts{27, 158, 294, 435};
    static const std::array<int, 3> kTops{5, 170, 335};
    const QStringList names = CalendarTexts::MonthNames(2);
    // Reserves room for the largest year, a leap year, so growing the array does not reallocate
    // it.
    calDay_.reserve(kFirstDay + 366);
    for (int i = 0; i < kMonthLabels; ++i) {
        auto* label = AddControl<CalDayLabel>(this, i);
        applyCalDayRecord(*label, kLefts[static_cast<std::size_t>(i % 4)],
                          kTops[static_cast<std::size_t>(i / 4)], names[i]);
        calDay_.push_back(label);
    }

    DisclosureTriangle1 = AddControl<platform::DisclosureTriangle>();
    DisclosureTriangle1->Name = QStringLiteral("DisclosureTriangle1");
    DisclosureTriangle1->SetBounds(564, 5, 12, 12);
    // Starts true. Both SetupMonthHeadlines and the triangle's action add the panel width only
    // when the value is false.
    DisclosureTriangle1->SetValue(true);
    DisclosureTriangle1->Action = [this] { DisclosureTriangle1_Action(); };

    Separator1 = AddControl<platform::Separator>();
    Separator1->Name = QStringLiteral("Separator1");
    Separator1->SetBounds(578, 16, 1, 420);

    EditField1 = AddControl<platform::EditField>();
    EditField1->Name = QStringLiteral("EditField1");
    EditField1->SetBounds(602, 29, 45, 16);
    // The tests show this mask keeps typed input to five digits: "9999912" enters as 99999.
    EditField1->SetMask(QStringLiteral("99999"));
    EditField1->SetAlignment(3);
    EditField1->SetTextSize(10);
    EditField1->KeyDown = [this](const QString& key) { return EditField1_KeyDown(key); };

    StaticText1 = AddControl<platform::StaticText>();
    StaticText1->Name = QStringLiteral("StaticText1");
    StaticText1->SetBounds(596, 5, 120, 20);
    StaticText1->SetText(QStringLiteral("Select year:"));
    StaticText1->SetTextSize(10);

    LittleArrows1 = AddControl<platform::UpDownArrows>();
    LittleArrows1->Name = QStringLiteral("LittleArrows1");
    LittleArrows1->SetBounds(655, 25, 13, 23);
    LittleArrows1->Up = [this] { LittleArrows1_Up(); };
    LittleArrows1->Down = [this] { LittleArrows1_Down(); };

    Canvas1 = AddControl<platform::Canvas>();
    Canvas1->Name = QStringLiteral("Canvas1");
    Canvas1->SetBounds(588, 57, 200, 379);
    Canvas1->Paint = [this](platform::Graphics& g) { Canvas1_Paint(g); };

    CanvasToday = AddControl<platform::Canvas>();
    CanvasToday->Name = QStringLiteral("CanvasToday");
    // These bounds are placeholders; SetupCalender moves the marker onto today's cell or hides it.
    CanvasToday->SetBounds(542, 232, 16, 16);
    CanvasToday->Paint = [this](platform::Graphics& g) { CanvasToday_Paint(g); };

    BevelButtonShrink = AddControl<platform::BevelButton>();
    BevelButtonShrink->Name = QStringLiteral("BevelButtonShrink");
    setIcon(*BevelButtonShrink, ShrinkSmallIcon());
    BevelButtonShrink->SetBounds(680, 26, 20, 20);
    BevelButtonShrink->Action = [this] { BevelButtonShrink_Action(); };

    BevelButtonGrow = AddControl<platform::BevelButton>();
    BevelButtonGrow->Name = QStringLiteral("BevelButtonGrow");
    setIcon(*BevelButtonGrow, GrowBigIcon());
    BevelButtonGrow->SetBounds(701, 26, 20, 20);
    BevelButtonGrow->Action = [this] { BevelButtonGrow_Action(); };
}

void WindowCalendar::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowCalendar::Event_Open() {
    const platform::Date now;
    SetMenuBar(MenuBar1::instance());
    InitMonthNames();
    // The title is the full short date only at open; each later year change sets it to the bare
    // year.
    SetTitle(now.ShortDate());
    // ActualJahr must be set before SetupCalender, which builds the grid for the year it is given.
    ActualJahr = now.Year;
    SetupMonthHeadlines();
    SetupCalender(ActualJahr);
    EditField1->SetText(QString::number(ActualJahr));
}

void WindowCalendar::Event_Close() {
    HandBackData();
}

void WindowCalendar::HandBackData() {
    // The stored position is read back by SetupMonthHeadlines the next time the window opens.
    app()->gCalWindowX = Left();
    app()->gCalWindowY = Top();
}

void WindowCalendar::Event_Shown() {
    app()->WindowShown(App::PlacedWindow::Calendar);
}

// The screen may have moved the calendar off its stored place, the window manager may have placed it
// anew: it stores where it stands, as its Close does.
void WindowCalendar::Event_Placed() {
    HandBackData();
    app()->WindowPlaced(App::PlacedWindow::Calendar);
}

bool WindowCalendar::FileClose_Action() {
    Close();
    return false;
}

// --- frame and presets -----------------------------------------------------------------------------

void WindowCalendar::SetupMonthHeadlines() {
    // With the defaults, GridWidth is 7 × 16 × 4 + 30 × 3 + 2 × 20 = 578, and the window height is
    // 7 × 16 × 3 + 20 × 2 + 2 × 20 = 416. Month label 0, 80 pixels wide, goes to left (112 − 80) /
    // 2 + 20 = 36, top 2.
    const CalendarGeometry geo = CalendarGeometry::From(*app());
    for (int i = 0; i < kMonthLabels; ++i) {
        CalDayLabel* label = CalDay(i);
        label->SetLeft(geo.MonthLabelLeft(i, label->Width()));
        label->SetTop(geo.MonthLabelTop(i));
    }

    SetTop(app()->gCalWindowY);
    SetLeft(app()->gCalWindowX);
    SetWidth(geo.GridWidth());

    // The panel controls are placed from the grid width, before any panel width is added, so they
    // stay at fixed offsets from the grid's right edge.
    const int w = Width();
    DisclosureTriangle1->SetLeft(w + CalendarPanel::kTriangle);
    Separator1->SetLeft(w + CalendarPanel::kSeparator);
    Canvas1->SetLeft(w + CalendarPanel::kHolidayList);
    Canvas1->SetWidth(geo.HolidayListWidth());
    StaticText1->SetLeft(w + CalendarPanel::kPrompt);
    EditField1->SetLeft(w + CalendarPanel::kYearField);
    LittleArrows1->SetLeft(w + CalendarPanel::kArrows);
    BevelButtonShrink->SetLeft(w + CalendarPanel::kShrink);
    BevelButtonGrow->SetLeft(w + CalendarPanel::kGrow);

    if (!DisclosureTriangle1->Value()) {
        SetWidth(Width() + geo.PanelWidth());
    }
    SetHeight(geo.WindowHeight());
    // Leaves 32 pixels of the window's height uncovered by the separator.
    Separator1->SetHeight(Height() - 32);
    KeepOnScreen();
}

void WindowCalendar::DisclosureTriangle1_Action() {
    // The same value as CalendarGeometry::PanelWidth for the current day width: 208 small, 260
    // big.
    const int panel = 13 * app()->gCalDayWidth;
    if (!DisclosureTriangle1->Value()) {
        SetWidth(Width() + panel);
    } else {
        // The user may have made the window narrower than the panel is wide.
        SetWidth(std::max(Width() - panel, MinWidth()));
    }
}

void WindowCalendar::applyPreset(const CalendarGeometry& preset) {
    // The preset must reach App first, because both rebuilds below read their geometry back from
    // App.
    preset.WriteTo(*app());
    SetupMonthHeadlines();
    SetupCalender(ActualJahr);
}

void WindowCalendar::BevelButtonShrink_Action() {
    applyPreset(CalendarGeometry::Small());
}

void WindowCalendar::BevelButtonGrow_Action() {
    applyPreset(CalendarGeometry::Big());
}

// --- year selection and month names ----------------------------------------------------------------

void WindowCalendar::showYear(std::int32_t year) {
    ActualJahr = year;
    // The field is written last, so after a clamp it shows the year actually used.
    SetTitle(QString::number(year));
    SetupCalender(ActualJahr);
    EditField1->SetText(QString::number(year));
}

bool WindowCalendar::EditField1_KeyDown(const QString& key) {
    // Only a key starting with character 13 (Return) acts. The emptiness check guards at(0), and
    // every other key leaves the field to handle itself.
    if (key.isEmpty() || key.at(0) != QChar(13)) {
        return false;
    }
    // The tests expect an empty field to land below kFirstYear: it beeps and becomes 1582.
    std::int32_t year = platform::ToInt32(platform::Val(EditField1->Text()));
    if (year < kFirstYear) {
        platform::System::Beep();
        year = kFirstYear;
        // Here the field is reset at once. On the upper clamp, showYear writes the field instead.
        EditField1->SetText(QString::number(kFirstYear));
    } else if (year > kLastYear) {
        platform::System::Beep();
        year = kLastYear;
    }
    showYear(year);
    return false;
}

void WindowCalendar::LittleArrows1_Up() {
    // Checking before adding keeps ActualJahr + 1 from ever passing kLastYear.
    if (ActualJahr >= kLastYear) {
        platform::System::Beep();
        return;
    }
    showYear(ActualJahr + 1);
}

void WindowCalendar::LittleArrows1_Down() {
    if (ActualJahr > kFirstYear) {
        showYear(ActualJahr - 1);
    } else {
        platform::System::Beep();
    }
}

void WindowCalendar::InitMonthNames() {
    const QStringList names = CalendarTexts::MonthNames(app()->gLanguage);
    for (int i = 0; i < kMonthLabels; ++i) {
        CalDay(i)->SetText(names[i]);
    }
    StaticText1->SetText(CalendarTexts::YearPrompt(app()->gLanguage));
}

void WindowCalendar::CalDay_MouseExit(int) {}

bool WindowCalendar::CalDay_MouseDown(int, int, int) {
    return false;
}

// --- the year grid ---------------------------------------------------------------------------------

void WindowCalendar::SetupCalender(std::int32_t year) {
    // Held to the end of the function, so the hundreds of label changes are repainted once when
    // the guard is destroyed.
    UpdatesOff quiet(Content());
    const App& a = *app();
    const platform::Date now;
    const CalendarGeometry geo = CalendarGeometry::From(a);
    const QString header = CalendarTexts::WeekdayHeader(a.gLanguage);
    const int dw = geo.DayWidth;
    const int dh = geo.DayHeight;
    const int textSize = geo.TextSize();

    // The holiday list is refilled from empty on every build.
    ActualFeiertageCount = 0;
    // i walks through the array without gaps: first the 84 headers, then one label per shown day.
    // Where it stops marks the first label to hide.
    int i = kFirstHeader;

    for (std::int32_t m = 1; m <= 12; ++m) {
        for (std::int32_t c = 0; c < 7; ++c) {
            CalDayLabel* label = takeCalDay(i);
            label->SetText(CalendarTexts::WeekdayLetters(header, c));
            label->SetBounds(geo.CellLeft(m, c), geo.BlockTop(m), dw, dh);
            label->SetTextSize(textSize);
            label->SetTextAlign(2);
            label->SetTextColor(c == 6 ? kRed : kBlack);
            label->SetVisible(true);
            label->SetEnabled(true);
            // Only headers are underlined. Header and day indices never overlap, so no label ever
            // has to lose its underline.
            label->SetUnderline(true);
            ++i;
        }
    }

    if (now.Year == year) {
        const std::int32_t col = columnOf(a.Wochentag(now.Day, now.Month, now.Year));
        const std::int32_t first = columnOf(a.Wochentag(1, now.Month, now.Year));
        // For 15 March 2024, the 1st is column 4, so the line is (15 + 4 − 1) / 7 = 2. The
        // marker's left is 304 + 4 × 16 + 2 = 370.
        const std::int32_t weekLine = (now.Day + first - 1) / 7;
        CanvasToday->SetBounds(geo.CellLeft(now.Month, col) + 2, geo.DayTop(now.Month, weekLine), dw, dh);
        CanvasToday->SetVisible(true);
        CanvasToday->Refresh();
    } else {
        CanvasToday->SetVisible(false);
    }

    // wd is carried from month to month, so each month starts on the weekday after the previous
    // month's last day.
    std::int32_t wd = a.Wochentag(1, 1, year);
    for (std::int32_t m = 1; m <= 12; ++m) {
        std::int32_t weekLine = 0;
        const bool reformMonth = year == 1582 && m == 10;
        std::int32_t n = a.Monatslaenge(m, year);
        if (reformMonth) {
            // Jumping from 5 to 15 uses up ten day numbers, so n is raised by ten and the loop
            // still ends on the month's last day.
            n += 10;
        }
        for (std::int32_t d = 1; d <= n; ++d) {
            if (reformMonth && d >= 5 && d <= 14) {
                d = 15; // 5 to 14 October 1582 never happened
            }
            // A negative number means no holiday. An empty name also counts as none, as with a
            // switched-off holiday.
            const std::int32_t h = a.FeiertagsNummer(d, m, year);
            const QString name = h >= 0 ? a.FeiertagsName(h) : QString();
            // The list stops at kHolidayLines entries, but days beyond the cap are still coloured
            // and tooltipped.
            if (!name.isEmpty() && ActualFeiertageCount < kHolidayLines) {
                ActualFeiertage[static_cast<std::size_t>(ActualFeiertageCount)] =
                    a.DatumKurz(d, m, year) + QStringLiteral("  ") + name;
                ++ActualFeiertageCount;
            }
            CalDayLabel* label = takeCalDay(i);
            label->SetText(QString::number(d));
            label->SetBounds(geo.CellLeft(m, columnOf(wd)), geo.DayTop(m, weekLine), dw, dh);
            label->SetTextSize(textSize);
            label->SetTextAlign(2);
            // Red for a holiday or for a Sunday (wd 0).
            label->SetTextColor(!name.isEmpty() || wd == 0 ? kRed : kBlack);
            // Set on every build, so a day that stopped being a holiday also loses its old
            // tooltip.
            label->SetHelpTag(name);
            label->SetVisible(true);
            label->SetEnabled(true);
            ++i;
            wd = (wd + 1) % 7;
            if (wd == 1) {
                ++weekLine;
            }
        }
    }

    // Labels left from a longer year stay in the array but are hidden. Examples are index 461
    // after a leap year, or 451 onwards for 1582.
    for (; i < CalDayCount(); ++i) {
        CalDay(i)->SetVisible(false);
    }
    // The holiday list's content changed, so its canvas is repainted.
    Canvas1->Refresh();
}

void WindowCalendar::Canvas1_Paint(platform::Graphics& g) {
    g.ClearRect(0, 0, Canvas1->Width(), Canvas1->Height());
    g.SetForeColor(kBlack);
    g.SetTextFont(QStringLiteral("System"));
    // The same size as the day labels: 9 small, 13 big.
    g.SetTextSize(app()->gCalDayWidth - 7);
    const int t = g.TextSize();
    for (int k = 0; k < ActualFeiertageCount; ++k) {
        // Baselines start at 16 and step by the text size plus 5; at size 9 they are 16, 30, 44
        // and so on.
        g.DrawString(ActualFeiertage[static_cast<std::size_t>(k)], 0, k * (t + 5) + 16, 0, false);
    }
}

void WindowCalendar::CanvasToday_Paint(platform::Graphics& g) {
    g.SetForeColor(kTodayBlue);
    // The 5-pixel rounding leaves the four corner pixels outside the plate, as the marker test
    // checks at both day sizes.
    g.FillRoundRect(0, 0, CanvasToday->Width(), CanvasToday->Height(), 5, 5);
}
