#include "app/App.h"

// Number recognition for the entries list.
bool App::gmIsHexCoded(const QString&) const { return false; }
bool App::gmIsHexNumerical(const QString&) const { return false; }
bool App::gmIsNumerical(const QString&) const { return false; }
std::int32_t App::HexToInt(const QString&) const { return 0; }
