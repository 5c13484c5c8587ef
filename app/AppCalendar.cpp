#include "app/App.h"

// Calendar arithmetic and holidays: filled in with the calendar library.
bool App::Schaltjahr(std::int32_t) const { return false; }
std::int32_t App::Monatslaenge(std::int32_t, std::int32_t) const { return 0; }
double App::OsternGregorianisch(std::int32_t) const { return 0.0; }
std::int32_t App::DatumNummer(std::int32_t, std::int32_t, std::int32_t) const { return 0; }
double App::NummerDatum(std::int32_t, std::int32_t) const { return 0.0; }
std::int32_t App::FeiertagsNummer(std::int32_t, std::int32_t, std::int32_t) const { return -1; }
std::int32_t App::Wochentag(std::int32_t, std::int32_t, std::int32_t) const { return 0; }
void App::InitFeiertageSprachbezogen() {}
QString App::FeiertagsName(std::int32_t) const { return QString(); }
QString App::DatumKurz(std::int32_t, std::int32_t, std::int32_t) const { return QString(); }
