#pragma once

#include <QString>

namespace platform {

// The user's preferences folder, by the XDG base-directory rules: XDG_CONFIG_HOME when it holds an
// absolute path (a relative one is ignored), else ".config" in the home folder. The home folder is
// HOME when that is an absolute path, else the one the password database gives the user. Empty when
// there is none.
QString PreferencesFolder();

// Where a chain of symbolic links that starts at `path` ends (the path itself when it is no link), as
// the system follows it: the folders on the way are resolved first, and a link's target is taken from
// the folder the link really lies in, so that ".." in it climbs out of that folder, not out of the
// path as written. What the chain ends at need not exist, and is no link, so that an open or a rename
// there reaches what the system reaches at `path`. Where a folder on the way cannot be resolved, the
// path the system would try next comes back; after more than 40 links, `path` itself: the look at
// either meets the obstacle the system meets.
QString LinkEnd(const QString& path);

// The name on the way to `path` that stops the system with `error`: for ENOTDIR the first name that is
// there but is no folder, for EACCES the first folder that may not be searched. Empty for other errors,
// or when the walk finds none (the way changed meanwhile).
QString FolderInTheWay(const QString& path, int error);

// Why a folder could not be made: the folder on the way that stopped it, and the system's error number,
// or 0 where that name is there but is no folder (a file, a FIFO).
struct FolderFailure {
    QString folder;
    int error = 0;
};

// Creates the folder and any missing folder above it, each readable by the user alone (0700) whatever
// the umask; folders that exist are left as they are. False, with what stopped it in `failure`, when one
// cannot be made.
bool MakePrivateFolder(const QString& path, FolderFailure* failure = nullptr);

} // namespace platform
