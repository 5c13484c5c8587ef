#pragma once

#include "platform/MessageDialog.h"

#include <QString>
#include <cstdint>

// The message windows about the data file, in the interface language: a save that failed at the quit,
// a file that could not be read at start, and a file with more entries than the program holds. Paths,
// reasons and counts go in as they are.
namespace DataFileMessages {

// Try Again (the action), Quit Without Saving (the alternate action), Cancel.
platform::MessageDialog SaveFailed(std::int32_t language, const QString& path, const QString& why);
platform::MessageDialog Unreadable(std::int32_t language, const QString& path, const QString& why);
platform::MessageDialog TooManyEntries(std::int32_t language, const QString& path, qint64 entries, int shown);

} // namespace DataFileMessages
