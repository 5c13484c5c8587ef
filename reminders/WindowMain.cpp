/*
 * Shows two lists side by side: holidays on the left, and birthdays and appointments on the right.
 * They cover the days from gNachwarnzeit before today to gVorwarnzeit after it.
 * UpdateWindowContents clears both lists, fills them from App's holiday names and entry records,
 * and stamps each entry row with a picture and an age. It then reapplies the place and size stored
 * in App. Moves and resizes write the geometry back to App through ReportNewWindowSizeToGlobal,
 * except while ApplyStoredGeometry sets the flag applyingGeometry_. LayOutLists splits the content
 * width evenly between the two lists.
 */
#include "reminders/WindowMain.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "app/Sonderzeichen.h"
#include "platform/Date.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"
#include "platform/Sound.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

// Index 0 is the holiday list and index 1 the entries list; both carry the name ListBox1.
WindowMainListBox1::WindowMainListBox1(QWidget* parent, int index) : platform::Listbox(parent) {
    Index = index;
    Name = QStringLiteral("ListBox1");
}

WindowMain::WindowMain() {
    // The menu bar is in place before the stored layout, so the content size is measured below it.
    SetMenuBar(MenuBar1::instance());
}

// The default size of 450 by 145 is replaced by App's stored geometry each time the lists are
// rebuilt.
platform::WindowLayout WindowMain::StoredLayout() const {
    platform::WindowLayout layout;
    layout.Placement = 0;
    layout.Width = 450;
    layout.Height = 145;
    layout.MinWidth = 250;
    layout.MinHeight = 64;
    layout.MaxWidth = 32000;
    layout.MaxHeight = 32000;
    layout.Frame = 0;
    layout.Title = QStringLiteral("Datrova");
    layout.Visible = true;
    layout.MenuBarVisible = true;
    layout.CloseButton = true;
    layout.Resizeable = true;
    layout.MaximizeButton = true;
    layout.MinimizeButton = true;
    return layout;
}

void WindowMain::CreateControls() {
    CreateControls0();
}

void WindowMain::CreateControls0() {
    // Each list starts 225 wide and 145 high, together filling the stored 450 by 145 layout. The
    // entries list has a second column, which receives each row's age.
    for (int index = 0; index < 2; ++index) {
        WindowMainListBox1* list = AddControl<WindowMainListBox1>(index);
        listBox1_[static_cast<std::size_t>(index)] = list;
        list->SetBounds(index == 0 ? 0 : 225, 0, 225, 145);
        list->SetVisible(true);
        list->SetHelpTag(QString());
        list->SetEnabled(true);
        list->SetBorder(true);
        list->SetColumnCount(index == 0 ? 1 : 2);
        list->SetColumnWidths(QString());
        list->SetHasHeading(true);
        list->SetHeading(0, index == 0 ? QStringLiteral("Feiertage:") : QStringLiteral("Geburtstage:"));
        list->SetScrollbarHorizontal(false);
        list->SetScrollBarVertical(true);
        list->SetDefaultRowHeight(-1);
        list->SetTextFont(QStringLiteral("System"));
        list->SetTextSize(12);
        list->SetColumnsResizable(false);
        // The click handler is bound on both lists, and ListBox1_CellClick ignores the holiday
        // list.
        list->CellClick = [this, list](int row, int column, int x, int y) {
            return ListBox1_CellClick(list, row, column, x, y);
        };
    }
}

WindowMainListBox1* WindowMain::ListBox1(int index) const {
    // Any index other than 0 or 1 gives nullptr.
    return (index == 0 || index == 1) ? listBox1_[static_cast<std::size_t>(index)] : nullptr;
}

void WindowMain::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
}

void WindowMain::Event_Open() {
    // Fills the lists once all controls exist; the rebuild also applies the stored geometry.
    UpdateWindowContents();
}

void WindowMain::Event_Moved() {
    ReportNewWindowSizeToGlobal();
}

void WindowMain::Event_Resized() {
    // The lists follow the new size before the size is reported to App.
    LayOutLists();
    ReportNewWindowSizeToGlobal();
}

void WindowMain::Event_Shown() {
    if (App* application = app()) {
        application->WindowShown(App::PlacedWindow::Main);
    }
}

// Every move and resize the screen or the window manager made is reported already.
void WindowMain::Event_Placed() {
    if (App* application = app()) {
        application->WindowPlaced(App::PlacedWindow::Main);
    }
}

// Example: a content width of 451 gives each list 225, and the entries list starts at x 225,
// leaving one pixel free on the right. The entries list gets column widths of its full width and
// 50, such as "225,50".
void WindowMain::LayOutLists() {
    for (WindowMainListBox1* list : listBox1_) {
        list->SetWidth(Width() / 2);
        list->SetHeight(Height());
    }
    listBox1_[0]->SetLeft(0);
    listBox1_[1]->SetLeft(listBox1_[0]->Width());
    listBox1_[1]->SetColumnWidths(QString::number(listBox1_[1]->Width()) + QStringLiteral(",50"));
}

bool WindowMain::FileClose_Action() {
    Close();
    return false;
}

void WindowMain::ReportNewWindowSizeToGlobal() {
    App* application = app();
    // Skipped while applyingGeometry_ is set. Otherwise the moves and resizes raised by
    // ApplyStoredGeometry would copy the old geometry over stored values not yet applied.
    if (application == nullptr || applyingGeometry_) {
        return;
    }
    application->gMainWindowWidth = Width();
    application->gMainWindowHeight = Height();
    application->gMainWindowX = Left();
    application->gMainWindowY = Top();
}

// Only the entries list (Index 1) reacts. Its help tag becomes a prefix in the current language
// followed by the clicked row's second cell, the age. The result is false in every case.
bool WindowMain::ListBox1_CellClick(platform::Listbox* list, int row, int column, int x, int y) {
    (void)column;
    (void)x;
    (void)y;
    if (list == nullptr || list->Index != 1) {
        return false;
    }
    const App* application = app();
    const std::int32_t language = application != nullptr ? application->gLanguage : 0;
    QString prefix;
    if (language == 1) {
        prefix = QStringLiteral("vieillie ");
    } else if (language == 2) {
        prefix = QStringLiteral("wird ");
    } else if (language == 6) {
        prefix = QStringLiteral("Edad: ");
    } else {
        prefix = QStringLiteral("becomes ");
    }
    list->SetHelpTag(prefix + list->Cell(row, 1));
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The rebuild

namespace {

// Today's date, and whether this year has a 29 February, for IsEntryToday.
struct Today {
    std::int32_t day;
    std::int32_t month;
    std::int32_t year;
    bool leapYear;
};

// Today's entries are bold and sound. In a year without 29 February, a 29 February birthday is
// celebrated on 1 March, where the list shows it; an appointment keeps its own day and month.
bool IsEntryToday(const DatasetGeburtstag& e, const Today& today) {
    if (e.Tag == today.day && e.Monat == today.month) {
        return true;
    }
    // Example: a birthday on 29 February, in a year without that day, counts as today on 1 March.
    // An appointment (ZahnarztTermin or ArztTermin) on 29 February does not.
    const bool birthday = !e.ZahnarztTermin && !e.ArztTermin;
    return birthday && !today.leapYear && e.Tag == 29 && e.Monat == 2 && today.day == 1 && today.month == 3;
}

// The milestone clover of an age, none for other ages.
platform::PicturePtr Kleeblatt(std::int32_t age) {
    // Each of the listed ages has a clover picture of its own; any other age gives nullptr, so the
    // row gets no picture unless it is today.
    switch (age) {
    case 1:
        return Kleeblatt1();
    case 6:
        return Kleeblatt6();
    case 10:
        return Kleeblatt10();
    case 16:
        return Kleeblatt16();
    case 18:
        return Kleeblatt18();
    case 20:
        return Kleeblatt20();
    case 25:
        return Kleeblatt25();
    case 30:
        return Kleeblatt30();
    case 40:
        return Kleeblatt40();
    case 50:
        return Kleeblatt50();
    case 60:
        return Kleeblatt60();
    case 65:
        return Kleeblatt65();
    case 70:
        return Kleeblatt70();
    case 75:
        return Kleeblatt75();
    case 80:
        return Kleeblatt80();
    case 85:
        return Kleeblatt85();
    case 90:
        return Kleeblatt90();
    case 95:
        return Kleeblatt95();
    case 100:
        return Kleeblatt100();
    default:
        return nullptr;
    }
}

} // namespace

void WindowMain::UpdateWindowContents() {
    App* application = app();
    if (application == nullptr) {
        return;
    }
    App& a = *application;
    const platform::Date now;
    const QString pattern = platform::Date::ShortDatePattern();
    // The window title is today's date in short form.
    SetTitle(now.ShortDate());
    const Today today{now.Day, now.Month, now.Year, a.Schaltjahr(now.Year)};
    const std::int32_t D = now.Day;
    const std::int32_t M = now.Month;
    const std::int32_t Y = now.Year;

    WindowMainListBox1* holidays = listBox1_[0];
    WindowMainListBox1* entries = listBox1_[1];
    // Both lists hear of their new rows once, at the end.
    for (WindowMainListBox1* list : listBox1_) {
        // Each list is cleared and given the font size chosen in the preferences.
        list->BeginUpdate();
        list->DeleteAllRows();
        list->SetTextSize(a.gMainWindowFontSize);
    }
    entries->SetColumnAlignmentOffset(0, 20);

    // Day numbers in 64 bits: look-back and preview come from the data file unchecked.
    const std::int64_t T = a.DatumNummer(D, M, Y);
    // The loop bounds treat these as day numbers within the year, with 1 January as 1. Example:
    // today day 10, look-back 30 and preview 14 give S = -20 and E = 24.
    std::int64_t S = T - static_cast<std::int64_t>(a.gNachwarnzeit);
    const std::int64_t E = T + static_cast<std::int64_t>(a.gVorwarnzeit);

    // NummerDatum gives day and month packed in one double: the day is the integer part and the
    // month the first two decimals. For 24.12, day 24 and month round(2412 - 2400) = 12. Rounding
    // keeps a value like 11.999 from becoming 11.
    auto addHoliday = [&](std::int64_t n, std::int32_t year, bool canBeToday) {
        const double x = a.NummerDatum(static_cast<std::int32_t>(n), year);
        const auto day = static_cast<std::int32_t>(std::floor(x));
        const auto month = static_cast<std::int32_t>(std::round(x * 100 - std::floor(x) * 100));
        const QString text = a.FeiertagsName(a.FeiertagsNummer(day, month, year));
        // A day whose holiday name is empty adds no row.
        if (text.isEmpty()) {
            return;
        }
        holidays->AddRow(platform::FormatShortDate(day, month, year, pattern) + QStringLiteral("  ") + text);
        // Last year's part passes false, so a holiday there with today's day and month is not
        // shown in bold.
        if (canBeToday && day == D && month == M) {
            holidays->SetCellBold(holidays->ListCount() - 1, 0, true);
        }
    };

    // Entries of one part of the period [first, last] counted in year R. A birthday is numbered in R
    // itself, so it shows on its day whatever its birth year's length; an appointment only in its year.
    auto addEntries = [&](std::int64_t first, std::int64_t last, std::int32_t R) {
        // Stops at the smaller of the entry count and App's slot count; empty slots are skipped.
        for (std::int32_t k = 0; k < a.gNumberOfEntries && k < App::kEntrySlots; ++k) {
            const DatasetGeburtstag* record = a.gDaten[static_cast<std::size_t>(k)].get();
            if (record == nullptr) {
                continue;
            }
            const DatasetGeburtstag& e = *record;
            // A recurring entry shows in every year after its own; a one-off entry shows only in
            // its year. An entry dated after R never shows.
            if (!((e.Jahr < R && e.JaehrlichWiederkehrend) || e.Jahr == R)) {
                continue;
            }
            const std::int64_t n = a.DatumNummer(e.Tag, e.Monat, R);
            if (n < first || n > last) {
                continue;
            }
            // The row shows the entry's own year, such as the year of birth, not the year R.
            entries->AddRow(platform::FormatShortDate(e.Tag, e.Monat, e.Jahr, pattern) +
                            QStringLiteral("  ") + platform::DecodeName(e.Name));
            const bool isToday = IsEntryToday(e, today);
            if (isToday) {
                entries->SetCellBold(entries->ListCount() - 1, 0, true);
                // The sound plays once for each of today's entries, on every rebuild.
                if (platform::SoundPtr sound = TerminAlertSndReduziertWave()) {
                    sound->Play();
                }
            }
            if (e.ZahnarztTermin) {
                AddToothStamp(isToday);
            } else if (e.ArztTermin) {
                AddGeneralStamp(isToday);
            } else {
                // The age is R minus the entry's year, saturated to 32 bits; born 1990 and counted
                // in 2024 gives 34.
                AddBirthdayStamps(platform::SaturateInt32(static_cast<std::int64_t>(R) - e.Jahr), isToday);
            }
        }
    };

    // Example: day 10 of the year with a look-back of 30 gives S = -20. In a 365-day last year, P
    // = 345, so last year's days 345 to 365 are listed, and then this year from day 1.
    if (S < 1) {
        const std::int32_t lastYear = Y - 1;
        const std::int64_t L = a.Schaltjahr(lastYear) ? 366 : 365;
        const std::int64_t P = S + L;
        // Day numbers before 1 January name no day: the loop starts there at the earliest.
        for (std::int64_t n = std::max<std::int64_t>(P, 1); n <= L; ++n) {
            addHoliday(n, lastYear, false);
        }
        addEntries(P, L, lastYear);
        // The current year's part then starts on 1 January.
        S = 1;
    }
    // Nothing of next year: the loop ends on 31 December at the latest.
    const std::int64_t yearEnd = a.Schaltjahr(Y) ? 366 : 365;
    // Entries also get E unclipped, but they are numbered in year Y, so none past 31 December can
    // fall inside the range.
    for (std::int64_t n = S; n <= std::min(E, yearEnd); ++n) {
        addHoliday(n, Y, true);
    }
    addEntries(S, E, Y);
    for (WindowMainListBox1* list : listBox1_) {
        // Each list hears of its new rows here, once.
        list->EndUpdate();
    }

    // Every rebuild also returns the window to the place and size stored in App.
    ApplyStoredGeometry();

    const std::int32_t language = a.gLanguage;
    using namespace Sonderzeichen;
    // Languages 1, 2 and 6 get their own headings, and any other value gets English.
    if (language == 1) {
        holidays->SetHeading(0, QStringLiteral("Jours de f") + ckec + QStringLiteral("te:"));
        entries->SetHeading(0, QStringLiteral("Anniversaires / Dates:"));
    } else if (language == 2) {
        holidays->SetHeading(0, QStringLiteral("Feiertage:"));
        entries->SetHeading(0, QStringLiteral("Geburtstage / Datrova:"));
    } else if (language == 6) {
        holidays->SetHeading(0, QStringLiteral("D") + ckia + QStringLiteral("as festivos:"));
        entries->SetHeading(0, QStringLiteral("Cumplea") + cknt + QStringLiteral("os / T") + ckea +
                                   QStringLiteral("rminos"));
    } else {
        holidays->SetHeading(0, QStringLiteral("Holydays:"));
        entries->SetHeading(0, QStringLiteral("Birthdays / Dates:"));
    }
}

void WindowMain::ApplyStoredGeometry() {
    const App* application = app();
    if (application == nullptr) {
        return;
    }
    // All four values are taken before any is applied: the moves and resizes that applying them
    // raises would otherwise copy the window's old geometry over the ones still to come. They come
    // from the data file unchecked: kept within what a window can have, so the window's own
    // rectangle arithmetic cannot overflow.
    constexpr std::int32_t kLimit = 32000;
    const std::int32_t left = std::clamp(application->gMainWindowX, -kLimit, kLimit);
    const std::int32_t top = std::clamp(application->gMainWindowY, -kLimit, kLimit);
    // Width and height are kept between 0 and 32000, and left and top between -32000 and 32000.
    const std::int32_t width = std::clamp(application->gMainWindowWidth, 0, kLimit);
    const std::int32_t height = std::clamp(application->gMainWindowHeight, 0, kLimit);
    applyingGeometry_ = true;
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
    // KeepOnScreen may move or shrink the window. It runs while the flag is still set, so its
    // result reaches App only through the report below.
    KeepOnScreen();
    applyingGeometry_ = false;
    // The lists are laid out here as well, whether or not a resize event arrived while the
    // geometry was applied.
    LayOutLists();
    // What is stored is where the window is shown.
    ReportNewWindowSizeToGlobal();
}

// ---------------------------------------------------------------------------------------------------
// Row stamps

void WindowMain::AddToothStamp(bool isToday) {
    // Stamps the row just added: a red tooth today, a blue tooth otherwise. The list's default row
    // height becomes 18, the size of the picture.
    platform::Listbox* list = listBox1_[1];
    const int row = list->ListCount() - 1;
    list->SetRowPicture(row, isToday ? icon18RoterZahn() : icon18BlauerZahn());
    list->SetCellAlignmentOffset(row, 0, 1);
    list->SetDefaultRowHeight(18);
}

void WindowMain::AddGeneralStamp(bool isToday) {
    // Only today's general appointments get a picture, a red arrow; other days add nothing.
    if (!isToday) {
        return;
    }
    platform::Listbox* list = listBox1_[1];
    const int row = list->ListCount() - 1;
    list->SetRowPicture(row, icon18RoterPfeil());
    list->SetCellAlignmentOffset(row, 0, 1);
    list->SetDefaultRowHeight(18);
}

// Age 30 today draws the 30 clover over a red leaf into a new 18 by 18 picture. Age 31 today gets
// a red star. Age 30 on another day gets the plain clover, and age 31 on another day gets no
// picture. In every case the age goes into column 1.
void WindowMain::AddBirthdayStamps(std::int32_t age, bool isToday) {
    platform::Listbox* list = listBox1_[1];
    const int row = list->ListCount() - 1;
    platform::PicturePtr stamp = Kleeblatt(age);
    if (isToday) {
        if (stamp != nullptr) {
            platform::PicturePtr composite = platform::Picture::New(18, 18, 32);
            if (composite != nullptr) {
                composite->SetTransparent(1);
            }
            stamp->SetTransparent(1);
            // If no composite picture could be made, today's row keeps the plain clover.
            if (composite != nullptr) {
                platform::Graphics& g = composite->Graphics();
                g.DrawPicture(icon18RotesBlatt(), 0, 0);
                g.DrawPicture(stamp, 0, 0);
                stamp = composite;
            }
        } else {
            stamp = icon18RoterStern();
        }
    }
    if (stamp != nullptr) {
        list->SetRowPicture(row, stamp);
        list->SetCellAlignmentOffset(row, 0, 1);
    }
    list->SetCell(row, 1, QString::number(age));
}
