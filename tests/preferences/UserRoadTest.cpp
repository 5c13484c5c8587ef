#include "PrefsFixture.h"

#include "platform/UpDownArrows.h"
#include "reminders/WindowMain.h"
#include "yearview/WindowCalendar.h"

#include <QFile>
#include <QToolButton>

using prefstest::PrefsTest;

namespace {

constexpr int kKarfreitag = 7;

bool calendarLists(const QString& name) {
    WindowCalendar* calendar = WindowCalendar::existing();
    for (int i = 0; calendar != nullptr && i < calendar->ActualFeiertageCount; ++i) {
        if (calendar->ActualFeiertage[i].contains(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The user unticks a holiday with the year calendar open, switches to Spanish and quits: the calendar
// drops the holiday at its next build, and the data file keeps both choices.
TEST_F(PrefsTest, ChoicesReachTheCalendarAtItsNextBuildAndTheDataFileAtQuit) {
    start();
    App& a = open();
    a.HandleMenuCommand(QStringLiteral("FileCalendar"));
    ASSERT_NE(WindowCalendar::existing(), nullptr);
    const QString goodFriday = a.gFeiertag[kKarfreitag]->Name;
    ASSERT_TRUE(calendarLists(goodFriday));

    WindowPreferences* w = openPreferences();
    ASSERT_NE(w, nullptr);
    click(w->CheckBoxFeiertageMember(kKarfreitag));
    pick(w->PopupMenu1, 3);
    EXPECT_TRUE(calendarLists(goodFriday)) << "not before its next build";
    WindowCalendar* calendar = WindowCalendar::existing();
    // A year up and back again builds the calendar anew.
    QTest::mouseClick(calendar->LittleArrows1->upButton(), Qt::LeftButton);
    QTest::mouseClick(calendar->LittleArrows1->downButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->ActualJahr, 2024);
    EXPECT_FALSE(calendarLists(a.gFeiertag[kKarfreitag]->Name));
    EXPECT_TRUE(calendarLists(a.gFeiertag[kKarfreitag + 1]->Name));

    harness().quit();
    QFile file(harness().config().filePath(QStringLiteral("DatrovaPrefsDataFile")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 7 + 35);
    EXPECT_TRUE(lines[6].startsWith("6\t")) << lines[6].toStdString();
    EXPECT_TRUE(lines[7 + kKarfreitag].startsWith("0\t")) << lines[7 + kKarfreitag].toStdString();
    EXPECT_TRUE(lines[7 + kKarfreitag + 1].startsWith("1\t"));
}
