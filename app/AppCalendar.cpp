/*
 * Gives App its calendar methods by passing each call on to the calendar library.
 * Holiday-dependent calls rebuild a HolidayChoice from the App's holiday records on every call.
 * InitFeiertageSprachbezogen writes each record's Name in the current language. FeiertagsName then
 * joins the library's UTF-8 prefix to that stored Name.
 */
#include "app/App.h"

#include "calendar/Calendar.h"

#include <algorithm>

namespace {

// The holiday choice as the calendar library reads it; a record that does not exist counts as off.
calendar::HolidayChoice ChoiceOf(const App& app) {
    calendar::HolidayChoice choice;
    // Each slot of choice.enabled is read from the gFeiertag record with the same index.
    for (std::size_t i = 0; i < choice.enabled.size(); ++i) {
        const auto& record = app.gFeiertag[i];
        choice.enabled[i] = record != nullptr && record->Enabled;
    }
    // A negative count becomes 0, and a count above kHolidayCount is cut down to kHolidayCount.
    choice.count = std::clamp(app.gNumberOfFeiertage, 0, calendar::kHolidayCount);
    return choice;
}

QString FromUtf8(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool App::Schaltjahr(std::int32_t year) const {
    return calendar::Schaltjahr(year);
}

std::int32_t App::Monatslaenge(std::int32_t month, std::int32_t year) const {
    return calendar::Monatslaenge(month, year);
}

double App::OsternGregorianisch(std::int32_t year) const {
    return calendar::OsternGregorianisch(year);
}

std::int32_t App::DatumNummer(std::int32_t day, std::int32_t month, std::int32_t year) const {
    return calendar::DatumNummer(day, month, year);
}

double App::NummerDatum(std::int32_t dayNumber, std::int32_t year) const {
    return calendar::NummerDatum(dayNumber, year);
}

std::int32_t App::FeiertagsNummer(std::int32_t day, std::int32_t month, std::int32_t year) const {
    // The choice is rebuilt here, so a change to a record's Enabled flag shows on the very next
    // call.
    return calendar::FeiertagsNummer(day, month, year, ChoiceOf(*this));
}

std::int32_t App::Wochentag(std::int32_t day, std::int32_t month, std::int32_t year) const {
    return calendar::Wochentag(day, month, year);
}

void App::InitFeiertageSprachbezogen() {
    for (std::int32_t i = 0; i < calendar::kHolidayCount; ++i) {
        // Empty slots are skipped, and each name follows gLanguage as it is at the time of this
        // call.
        if (auto& record = gFeiertag[static_cast<std::size_t>(i)]) {
            record->Name = FromUtf8(calendar::HolidayName(i, gLanguage));
        }
    }
}

QString App::FeiertagsName(std::int32_t holiday) const {
    const calendar::HolidayText text = calendar::FeiertagsNameTeile(holiday, gLanguage, ChoiceOf(*this));
    // A negative record means the library found no holiday text, so an empty QString is returned.
    if (text.record < 0) {
        return QString();
    }
    // ChoiceOf counts a missing record as disabled, so the record named here exists.
    return FromUtf8(text.prefix) + gFeiertag[static_cast<std::size_t>(text.record)]->Name;
}

QString App::DatumKurz(std::int32_t day, std::int32_t month, std::int32_t year) const {
    return FromUtf8(calendar::DatumKurz(day, month, year, gLanguage));
}
