#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A lock file beside the file it guards, held with flock(2). The kernel lets go of the lock when its
// holder ends, however it ends, so a killed holder leaves a file behind but no lock: nothing has to
// guess whether a lock is stale. Taking it is an open, a flock and a short write; nothing is synced,
// since a lock only matters to processes that see the same file system while the holder runs. The
// file says who holds it (process id, program, host), in the lines Qt's lock files use. Only a regular
// file is a lock file: whatever else lies on the path (a folder, a link, a FIFO) is no lock, and
// neither taking the lock nor reading who holds it ever waits on it.
class LockFile {
public:
    enum class Result {
        Locked, // this object holds the lock
        Held,   // another open file holds it: a live process
        Failed, // no lock can be taken here (ErrorString says why)
    };

    explicit LockFile(QString path);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    Result TryLock();
    // Removes the file, then lets go of the lock; nothing when the lock is not held.
    void Unlock();
    bool IsLocked() const { return fd_ >= 0; }

    QString FileName() const { return path_; }
    QString ErrorString() const { return error_; }
    // The holder's process id from the file, 0 when it names none.
    qint64 HolderPid() const;

private:
    QString path_;
    QByteArray encoded_;
    QString error_;
    int fd_ = -1;
};

} // namespace platform
