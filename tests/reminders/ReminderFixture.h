/*
 * Sets up an application on a chosen day with its main window open, for the reminder tests. A test
 * can also write birthday and appointment entries straight into the application's data. For the
 * fixture's lifetime, sound output is off, plays are still counted, and the short-date pattern is
 * fixed. StampName turns a row's picture back into a readable name for comparisons.
 */
#pragma once

#include "app/App.h"
#include "app/Pictures.h"
#include "platform/Date.h"
#include "platform/Sound.h"
#include "reminders/WindowMain.h"
#include "support/AppHarness.h"

#include <QByteArray>
#include <QDate>
#include <memory>
#include <vector>

namespace reminderstest {

// One entry as setEntries writes it; values go in as given, without checks, so tests can pass
// extreme numbers.
struct Entry {
    int day;
    int month;
    int year;
    QByteArray name;
    char kind; // '*' birthday, 'z' dentist, 'm' other appointment, ' ' none
};

// An application on a set day with its main window open; sounds are counted, not played.
class ReminderFixture {
public:
    explicit ReminderFixture(QDate today) {
        // A fixed pattern makes titles and date cells compare as dd.MM.yyyy text.
        platform::Date::SetShortDatePattern(QStringLiteral("dd.MM.yyyy"));
        platform::Sound::SetOutputEnabled(false);
        platform::Sound::ResetPlayCount();
        testsupport::AppHarness::Options options;
        options.today = today;
        // The harness is created and opened last, after the date and sound settings it should see.
        harness_ = std::make_unique<testsupport::AppHarness>(options);
        harness_->open();
    }
    ~ReminderFixture() {
        // The harness goes first, while sound output is still off, and then the global settings
        // are restored.
        harness_.reset();
        platform::Date::SetShortDatePattern(QString());
        platform::Sound::SetOutputEnabled(true);
    }

    App& app() { return harness_->app(); }
    testsupport::AppHarness& harness() { return *harness_; }
    WindowMain* window() { return WindowMain::existing(); }

    void setEntries(const std::vector<Entry>& entries) {
        App& a = app();
        // Precondition: gDaten has at least as many slots as there are entries. Slots from 0 are
        // overwritten, and older slots past the new count keep their data but lie outside
        // gNumberOfEntries.
        a.gNumberOfEntries = static_cast<int>(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            DatasetGeburtstag& d = *a.gDaten[i];
            // Resets the slot to defaults so that fields not set here carry nothing over from an
            // earlier entry.
            d = DatasetGeburtstag{};
            d.Tag = entries[i].day;
            d.Monat = entries[i].month;
            d.Jahr = entries[i].year;
            d.Name = entries[i].name;
            // At most one flag is set for each kind; ' ' or any other character leaves all three
            // false.
            d.JaehrlichWiederkehrend = entries[i].kind == '*';
            d.ZahnarztTermin = entries[i].kind == 'z';
            d.ArztTermin = entries[i].kind == 'm';
        }
    }

private:
    std::unique_ptr<testsupport::AppHarness> harness_;
};

// The stamp a row carries, by the picture's name.
inline QString StampName(const platform::PicturePtr& picture) {
    // A row without a picture gets an empty name, which EntryRows shows as [].
    if (picture == nullptr) {
        return QString();
    }
    const std::pair<platform::PicturePtr, const char*> named[] = {
        {icon18RoterZahn(), "red tooth"}, {icon18BlauerZahn(), "blue tooth"}, {icon18RoterPfeil(), "arrow"},
        {icon18RoterStern(), "star"},     {Kleeblatt1(), "clover1"},          {Kleeblatt6(), "clover6"},
        {Kleeblatt10(), "clover10"},      {Kleeblatt16(), "clover16"},        {Kleeblatt18(), "clover18"},
        {Kleeblatt20(), "clover20"},      {Kleeblatt25(), "clover25"},        {Kleeblatt30(), "clover30"},
        {Kleeblatt40(), "clover40"},      {Kleeblatt50(), "clover50"},        {Kleeblatt60(), "clover60"},
        {Kleeblatt65(), "clover65"},      {Kleeblatt70(), "clover70"},        {Kleeblatt75(), "clover75"},
        {Kleeblatt80(), "clover80"},      {Kleeblatt85(), "clover85"},        {Kleeblatt90(), "clover90"},
        {Kleeblatt95(), "clover95"},      {Kleeblatt100(), "clover100"},
    };
    for (const auto& [p, name] : named) {
        // Compares PicturePtr values against the pictures these functions return. Any other
        // non-null picture, such as the one on Anna's row, is reported as "composite".
        if (p == picture) {
            return QString::fromLatin1(name);
        }
    }
    return QStringLiteral("composite");
}

} // namespace reminderstest
