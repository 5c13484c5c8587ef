#pragma once

// Date arithmetic, Easter, holiday rules and names, short date texts: standard library only.
#include "calendar/DateArithmetic.h"
#include "calendar/HolidayNames.h"
#include "calendar/HolidayRules.h"
#include "calendar/ShortDate.h"
