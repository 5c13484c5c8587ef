#include "app/App.h"

// The preferences data file.
void App::ReadPreferencesFile() {}
void App::WritePreferencesFile() {}
QString App::DataWort(const QString&, std::int32_t, const QString&) const { return QString(); }
QString App::BoolToStr(bool value) const { return value ? QStringLiteral("1") : QStringLiteral("0"); }
QString App::gmGetPreferencesFolder() const { return QString(); }
