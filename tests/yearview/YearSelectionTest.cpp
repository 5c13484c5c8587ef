/*
 * Tests the year input: typing in the field, Return, the up and down arrows, the beeps at the
 * limits, and how the title, the field and the grid follow. The first test runs one table of steps
 * in order, each starting from the state the previous step left behind. The year, the title, the
 * field text and the beep count are checked after every step. The second test jumps next to
 * kLastYear to check the upper limit and an oversized field text.
 */
#include "CalendarTestSupport.h"

#include "platform/Date.h"

using yearviewtest::CalendarTest;

class YearSelection : public CalendarTest {};

TEST_F(YearSelection, YearFieldAndArrows) {
    WindowCalendar* w = openCalendar();
    // The title keeps the opening date's short text until the first accepted year change, which
    // replaces it with the bare year number.
    const QString openingTitle = platform::Date(15, 3, 2024).ShortDate();

    enum class Act { Type, Append, TypeReturn, Up, Down };
    struct Step {
        const char* what;
        Act act;
        const char* typed;
        bool beeps;
        int year;
        const char* title; // nullptr: the opening date's short text
        const char* field;
    };
    // The expected field text "20307" shows the x is not taken into the field. Escape is not
    // Return, so the year stays put.
    const Step steps[] = {
        {"typing alone changes nothing", Act::Type, "2030", false, 2024, nullptr, "2030"},
        {"other keys are only typed", Act::Append, "x7", false, 2024, nullptr, "20307"},
        {"empty field", Act::TypeReturn, "", true, 1582, "1582", "1582"},
        {"before the reform", Act::TypeReturn, "1581", true, 1582, "1582", "1582"},
        {"the reform year", Act::TypeReturn, "1582", false, 1582, "1582", "1582"},
        {"leading zero", Act::TypeReturn, "02024", false, 2024, "2024", "2024"},
        {"five digits at most", Act::TypeReturn, "9999912", false, 99999, "99999", "99999"},
        {"up past five digits", Act::Up, "", false, 100000, "100000", "100000"},
        {"back down", Act::Down, "", false, 99999, "99999", "99999"},
        {"to 1583", Act::TypeReturn, "1583", false, 1583, "1583", "1583"},
        {"down to 1582", Act::Down, "", false, 1582, "1582", "1582"},
        {"down at 1582", Act::Down, "", true, 1582, "1582", "1582"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int beepsBefore = platform::System::BeepCount();
        switch (s.act) {
        case Act::Type:
            typeYear(w, QString::fromLatin1(s.typed));
            break;
        case Act::Append:
            QTest::keyClicks(w->EditField1, QString::fromLatin1(s.typed));
            QTest::keyClick(w->EditField1, Qt::Key_Escape);
            break;
        case Act::TypeReturn:
            typeYear(w, QString::fromLatin1(s.typed));
            pressReturn(w);
            break;
        case Act::Up:
            clickUp(w);
            break;
        case Act::Down:
            clickDown(w);
            break;
        }
        // Each step must beep exactly once or not at all.
        EXPECT_EQ(platform::System::BeepCount() - beepsBefore, s.beeps ? 1 : 0);
        EXPECT_EQ(w->ActualJahr, s.year);
        EXPECT_EQ(w->Title(), s.title != nullptr ? QString::fromLatin1(s.title) : openingTitle);
        EXPECT_EQ(w->EditField1->Text(), QString::fromLatin1(s.field));
    }
    // The grid follows: 1582 has 355 days, so its last cell is the 31st at index 450.
    EXPECT_EQ(w->CalDay(450)->Text(), QStringLiteral("31"));
    EXPECT_TRUE(w->CalDay(450)->Visible());
    EXPECT_FALSE(w->CalDay(451)->Visible());
}

TEST_F(YearSelection, UpperLimitBeepsInsteadOfOverflowing) {
    WindowCalendar* w = openCalendar();
    // Set directly, so the test needs no ten million arrow clicks to reach the limit.
    w->ActualJahr = WindowCalendar::kLastYear - 1;
    clickUp(w);
    EXPECT_EQ(w->ActualJahr, WindowCalendar::kLastYear);
    // The title shows kLastYear as a bare number.
    EXPECT_EQ(w->Title(), QStringLiteral("9999999"));
    const int beepsBefore = platform::System::BeepCount();
    clickUp(w);
    EXPECT_EQ(platform::System::BeepCount() - beepsBefore, 1);
    EXPECT_EQ(w->ActualJahr, WindowCalendar::kLastYear);
    EXPECT_EQ(w->EditField1->Text(), QStringLiteral("9999999"));
    // kLastYear is a common year, so its last day label is index 460.
    EXPECT_EQ(w->CalDay(460)->Text(), QStringLiteral("31"));
    EXPECT_TRUE(w->CalDay(460)->Visible());

    // A field text far beyond anything the user can type still gives a sane year.
    w->EditField1->SetText(QStringLiteral("99999999999999"));
    pressReturn(w);
    EXPECT_EQ(w->ActualJahr, WindowCalendar::kLastYear);
}
