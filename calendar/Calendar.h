#pragma once

namespace calendar {
} // namespace calendar
