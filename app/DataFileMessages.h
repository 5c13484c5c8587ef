#pragma once

#include "platform/MessageDialog.h"

#include <QString>
#include <cstdint>

// The message windows about the data file, in the interface language: a save that failed at the quit,
// a file that could not be read at start, and a file with more entries than the program holds. Paths,
// reasons and counts go in as they are.
namespace DataFileMessages {

// What stays at the path after a save that failed: nothing to speak of (a folder, say, or nothing at
// all), the file the program read or wrote, a file another program put there, or the run's new file,
// its folder not flushed (New) or refused a flush by the disk (NewUnconfirmed).
enum class Kept { Nothing, Previous, ThereNow, New, NewUnconfirmed };

// Try Again (the action), Quit Without Saving (the alternate action), Cancel. `folder`: the folder the
// reason names, if any; `aside`: where another program's file that the save moved lies now, if not at
// the path. Like the path, both are shortened where the box would not fit the screen.
platform::MessageDialog SaveFailed(std::int32_t language, const QString& path, const QString& why, Kept kept,
                                   const QString& folder = {}, const QString& aside = {});
// The reasons of our own, in the same language: the path holds no regular file; a data file is there at
// the quit where there was none at the start; another program changed the file since the start; a
// folder on the way is no folder; the folder that takes the new file refuses it (with the system's
// reason); the file could not be read at the start, so whatever is there now is not the program's to
// replace; a folder on the way may not be searched (with the system's reason).
QString NotAFile(std::int32_t language);
QString Appeared(std::int32_t language);
QString Changed(std::int32_t language);
QString NotAFolder(std::int32_t language, const QString& folder);
QString FolderNotWritable(std::int32_t language, const QString& folder, const QString& why);
QString UnreadableAtStart(std::int32_t language);
QString FolderNotSearchable(std::int32_t language, const QString& folder, const QString& why);
// The system's reason for an error number (errno), in the language: the reasons a read or a save of the
// data file can meet are worded here, whatever the locale; any other comes as the system words it, in
// English as the C locale does.
QString Reason(std::int32_t language, int error);

platform::MessageDialog Unreadable(std::int32_t language, const QString& path, const QString& why);
platform::MessageDialog TooManyEntries(std::int32_t language, const QString& path, qint64 entries, int shown);

} // namespace DataFileMessages
