#pragma once

#include <QString>

namespace platform {

// The user's preferences folder, by the XDG base-directory rules: XDG_CONFIG_HOME when it holds an
// absolute path (a relative one is ignored), else ".config" in the home folder. The home folder is
// HOME when that is an absolute path, else the one the password database gives the user. Empty when
// there is none.
QString PreferencesFolder();

// Where a chain of symbolic links that starts at `path` ends (the path itself when it is no link), as
// the system follows it, to at most 40 links; what it ends at need not exist.
QString LinkEnd(const QString& path);

// Why a folder could not be made: the folder on the way that stopped it, and the system's error number,
// or 0 where that name is there but is no folder (a file, a FIFO).
struct FolderFailure {
    QString folder;
    int error = 0;
};

// Creates the folder and any missing folder above it, each readable by the user alone (0700); folders
// that exist are left as they are. False, with what stopped it in `failure`, when one cannot be made.
bool MakePrivateFolder(const QString& path, FolderFailure* failure = nullptr);

} // namespace platform
