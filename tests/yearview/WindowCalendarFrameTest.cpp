/*
 * Tests the calendar window's size, layout and place. It checks its first opening, the small and
 * big presets, the disclosure triangle that shows or hides the side panel, and the place stored
 * when it closes. Each preset is compared against one of four Expected tables. expectLayout checks
 * the month grid and side-panel positions. The two wrappers add the place check: the stored place
 * 100, 120 for a preset or opening, and an unchanged place for a triangle click.
 */
#include "CalendarTestSupport.h"

#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/Date.h"
#include "platform/Separator.h"

#include <QScreen>
#include <array>

using yearviewtest::CalendarTest;

// Adds nothing to CalendarTest and only gives these tests their own suite name.
class CalendarFrame : public CalendarTest {};

namespace {

struct Expected {
    const char* what;
    int width, height;
    std::array<int, 4> monthLefts;
    std::array<int, 3> monthTops;
    int canvasWidth, separatorHeight;
    // Compared whole against panelLefts(), which reads the controls in this order.
    std::array<int, 8> panelLefts; // triangle, separator, canvas, prompt, field, arrows, shrink, grow
};

// The order must match Expected::panelLefts, because the two arrays are compared element by
// element.
std::array<int, 8> panelLefts(const WindowCalendar* w) {
    return {w->DisclosureTriangle1->Left(), w->Separator1->Left(),     w->Canvas1->Left(),
            w->StaticText1->Left(),         w->EditField1->Left(),     w->LittleArrows1->Left(),
            w->BevelButtonShrink->Left(),   w->BevelButtonGrow->Left()};
}

// A stored place is applied on the screen: the window is shown there when it fits there, else moved
// left, never further than the screen's left edge, until it fits.
void expectPlacedOnScreen(const WindowCalendar* w, int left, int top) {
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    // The frame is moved by the gap between the current and the stored place to ask whether it
    // would fit at the stored place.
    if (area.contains(frame.translated(left - w->Left(), top - w->Top()))) {
        EXPECT_EQ(w->Left(), left);
        EXPECT_EQ(w->Top(), top);
        return;
    }
    EXPECT_LT(w->Left(), left);
    EXPECT_EQ(w->Top(), top);
    EXPECT_GE(frame.left(), area.left());
    // A frame wider than the screen cannot fit on the right, so in that case only the left edge is
    // checked.
    if (frame.width() <= area.width()) {
        EXPECT_LE(frame.right(), area.right());
    }
}

void expectLayout(const WindowCalendar* w, const Expected& e) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(w->Width(), e.width);
    EXPECT_EQ(w->Height(), e.height);
    EXPECT_EQ(w->Content()->width(), e.width);
    for (int i = 0; i < 12; ++i) {
        // Month i sits in column i % 4 and row i / 4. For example, month 5 (June) is column 1, row
        // 1, which puts it at 178, 134 in the small layout.
        EXPECT_EQ(w->CalDay(i)->Left(), e.monthLefts[static_cast<std::size_t>(i % 4)]) << "month " << i;
        EXPECT_EQ(w->CalDay(i)->Top(), e.monthTops[static_cast<std::size_t>(i / 4)]) << "month " << i;
    }
    EXPECT_EQ(w->Canvas1->Width(), e.canvasWidth);
    EXPECT_EQ(w->Canvas1->Height(), 379);
    EXPECT_EQ(w->Separator1->Height(), e.separatorHeight);
    EXPECT_EQ(panelLefts(w), e.panelLefts);
}

// The layout a preset or the opening gives, at the stored place 100, 120.
void expectAppliedLayout(const WindowCalendar* w, const Expected& e) {
    expectLayout(w, e);
    expectPlacedOnScreen(w, 100, 120);
}

// The layout after a click on the triangle, which widens or narrows the window where it is.
void expectLayoutInPlace(const WindowCalendar* w, const Expected& e, QPoint place) {
    expectLayout(w, e);
    EXPECT_EQ(QPoint(w->Left(), w->Top()), place);
}

// Showing the panel adds 208 to the small width (578 to 786) and 260 to the big one (720 to 980).
// The panel's controls keep their lefts, so they sit past the right edge of a hidden window.
const Expected kSmallHidden{"small, panel hidden", 578, 416, {36, 178, 320, 462},
                            {2, 134, 266},         180, 384, {565, 582, 592, 600, 606, 659, 684, 705}};
const Expected kSmallShown{"small, panel shown", 786, 416, {36, 178, 320, 462},
                           {2, 134, 266},        180, 384, {565, 582, 592, 600, 606, 659, 684, 705}};
const Expected kBigHidden{"big, panel hidden", 720, 520, {50, 230, 410, 590},
                          {2, 172, 342},       232, 488, {707, 724, 734, 742, 748, 801, 826, 847}};
const Expected kBigShown{"big, panel shown", 980, 520, {50, 230, 410, 590},
                         {2, 172, 342},      232, 488, {707, 724, 734, 742, 748, 801, 826, 847}};

} // namespace

TEST_F(CalendarFrame, FirstOpening) {
    WindowCalendar* w = openCalendar();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Title(), platform::Date(15, 3, 2024).ShortDate());
    EXPECT_EQ(w->EditField1->Text(), QStringLiteral("2024"));
    EXPECT_TRUE(w->DisclosureTriangle1->Value());
    // kSmallHidden has the canvas at 592, beyond the window's 578.
    EXPECT_GE(w->Canvas1->Left(), w->Width()) << "the side panel starts outside the window";
    EXPECT_TRUE(w->BevelButtonShrink->HasIcon());
    EXPECT_TRUE(w->BevelButtonGrow->HasIcon());
    expectAppliedLayout(w, kSmallHidden);

    // The menu command shows the same window again and lays nothing out anew.
    clickUp(w);
    // clickUp moved the year to 2025 and the triangle widened the window. The menu command keeps
    // both, as the checks after it show.
    clickTriangle(w);
    app().HandleMenuCommand(QStringLiteral("FileCalendar"));
    EXPECT_EQ(WindowCalendar::existing(), w);
    EXPECT_EQ(w->ActualJahr, 2025);
    EXPECT_EQ(w->Width(), 786);
}

TEST_F(CalendarFrame, PresetsWithAndWithoutThePanel) {
    WindowCalendar* w = openCalendar();
    const auto place = [w] { return QPoint(w->Left(), w->Top()); };
    expectAppliedLayout(w, kSmallHidden);
    QPoint before = place();
    clickTriangle(w);
    expectLayoutInPlace(w, kSmallShown, before);
    QTest::mouseClick(w->BevelButtonGrow, Qt::LeftButton);
    expectAppliedLayout(w, kBigShown);
    EXPECT_EQ(app().gCalDayWidth, 20);
    EXPECT_EQ(app().gCalXspaceBetween, 40);
    // In the big preset, label 12 takes the stored day width of 20 as a 20 by 20 cell.
    EXPECT_EQ(w->CalDay(12)->geometry(), QRect(20, 20, 20, 20));
    EXPECT_EQ(w->CalDay(12)->TextSize(), 13);
    before = place();
    clickTriangle(w);
    expectLayoutInPlace(w, kBigHidden, before);
    QTest::mouseClick(w->BevelButtonShrink, Qt::LeftButton);
    expectAppliedLayout(w, kSmallHidden);
    QTest::mouseClick(w->BevelButtonGrow, Qt::LeftButton);
    expectAppliedLayout(w, kBigHidden);
    clickTriangle(w);
    QTest::mouseClick(w->BevelButtonShrink, Qt::LeftButton);
    expectAppliedLayout(w, kSmallShown);
    EXPECT_EQ(w->Title(), platform::Date(15, 3, 2024).ShortDate()) << "a preset keeps the title";
}

TEST_F(CalendarFrame, TriangleWorksFromTheWidthTheUserLeft) {
    WindowCalendar* w = openCalendar();
    clickTriangle(w);
    ASSERT_EQ(w->Width(), 786);
    w->SetWidth(500); // as the user drags it
    clickTriangle(w);
    // Hiding subtracts the panel's 208 from the width the user left, giving 292, rather than going
    // back to a preset width.
    EXPECT_EQ(w->Width(), 500 - 208);
    clickTriangle(w);
    EXPECT_EQ(w->Width(), 500);

    // Hiding the panel of a window made narrower than the panel stops at the window's minimum.
    w->SetWidth(100);
    clickTriangle(w);
    // A 100-wide window minus 208 would be negative, so the width stops at 64. Showing the panel
    // again adds 208, giving 272.
    EXPECT_EQ(w->Width(), 64);
    clickTriangle(w);
    EXPECT_EQ(w->Width(), 64 + 208);

    // A preset restores the computed size.
    QTest::mouseClick(w->BevelButtonShrink, Qt::LeftButton);
    // Shrink with the panel shown gives kSmallShown's width of 786.
    EXPECT_EQ(w->Width(), 786);
}

TEST_F(CalendarFrame, PlaceIsStoredAtCloseAndPresetKeptForTheRun) {
    WindowCalendar* w = openCalendar();
    w->SetLeft(300);
    w->SetTop(200);
    QTest::mouseClick(w->BevelButtonGrow, Qt::LeftButton);
    {
        SCOPED_TRACE("a preset goes back to the place the window opened at");
        // The window was moved to 300, 200, yet the preset puts it back at the opening place 100,
        // 120.
        expectPlacedOnScreen(w, 100, 120);
    }
    w->SetLeft(310);
    w->SetTop(210);
    clickTriangle(w);
    clickUp(w);
    // The place stored at close is the one after the last move (310, 210), not the preset's place.
    app().HandleMenuCommand(QStringLiteral("FileClose"));
    testsupport::AppHarness::flushDeletes();
    EXPECT_EQ(WindowCalendar::existing(), nullptr);
    EXPECT_EQ(app().gCalWindowX, 310);
    EXPECT_EQ(app().gCalWindowY, 210);

    w = openCalendar();
    ASSERT_NE(w, nullptr);
    expectPlacedOnScreen(w, 310, 210);
    EXPECT_EQ(w->Width(), 720) << "the big preset stays, the panel is hidden again";
    EXPECT_EQ(w->Height(), 520);
    EXPECT_TRUE(w->DisclosureTriangle1->Value());
    EXPECT_EQ(w->ActualJahr, 2024);
    // 2024 has 366 days, and the first day sits at label 96, so there are 96 + 366 labels.
    EXPECT_EQ(w->CalDayCount(), 96 + 366);
}

TEST_F(CalendarFrame, MonthNamesAndPromptPerLanguage) {
    struct Case {
        int language;
        const char* january;
        const char* february;
        const char* march;
        const char* august;
        const char* october;
        const char* december;
        const char* prompt;
    };
    const Case cases[] = {
        {1, "Janvier", "Février", "Mars", "Août", "Octobre", "Décembre", "sélection de l'an:"},
        {2, "Januar", "Februar", "März", "August", "Oktober", "Dezember", "Jahreszahl eingeben:"},
        {6, "Enero", "Febrero", "Marzo", "Agosto", "Octobre", "Diciembre", "seleccionar el año:"},
        {0, "January", "February", "March", "August", "October", "December", "Select year:"},
        {3, "January", "February", "March", "August", "October", "December", "Select year:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app().gLanguage = c.language;
        WindowCalendar* w = openCalendar();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->CalDay(0)->Text(), QString::fromUtf8(c.january));
        EXPECT_EQ(w->CalDay(1)->Text(), QString::fromUtf8(c.february));
        EXPECT_EQ(w->CalDay(2)->Text(), QString::fromUtf8(c.march));
        EXPECT_EQ(w->CalDay(7)->Text(), QString::fromUtf8(c.august));
        EXPECT_EQ(w->CalDay(9)->Text(), QString::fromUtf8(c.october));
        EXPECT_EQ(w->CalDay(11)->Text(), QString::fromUtf8(c.december));
        EXPECT_EQ(w->StaticText1->Text(), QString::fromUtf8(c.prompt));
        EXPECT_EQ(w->CalDay(0)->TextAlign(), 1) << "month names are centred";

        // A language chosen while the window is open reaches the month names only at the next opening.
        app().gLanguage = c.language == 2 ? 0 : 2;
        // Going to the next year rebuilds the days but leaves the month names as they were at
        // opening.
        clickUp(w);
        EXPECT_EQ(w->CalDay(0)->Text(), QString::fromUtf8(c.january));
        w->Close();
        // Flushing deletes the closed window, so the next case's openCalendar builds a new window
        // in the new language.
        testsupport::AppHarness::flushDeletes();
    }
}
