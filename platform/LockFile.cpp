#include "platform/LockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// How often a lock is tried again when the file on the path changed while it was taken: a holder that
// ended in between removed it, and the next start made a new one.
constexpr int kAttempts = 100;

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// What lies at a path in place of a regular file, for a message.
QString kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return QStringLiteral("a folder");
    case S_IFLNK:
        return QStringLiteral("a symbolic link");
    case S_IFIFO:
        return QStringLiteral("a FIFO");
    case S_IFSOCK:
        return QStringLiteral("a socket");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("a device");
    default:
        return QStringLiteral("something else");
    }
}

QString notARegularFile(mode_t mode) {
    return QStringLiteral("%1 lies there, not a regular file").arg(kindOf(mode));
}

// Why what a descriptor opened cannot be a lock file, empty when it can: only a regular file can say who
// holds it. Anything else on the path (a FIFO, a device) is not ours to write into, and was made by
// someone else or by accident.
QString notALockFile(int fd) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return systemError(errno);
    }
    return S_ISREG(opened.st_mode) ? QString() : notARegularFile(opened.st_mode);
}

bool sameFile(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

LockFile::LockFile(QString path) : path_(std::move(path)), encoded_(QFile::encodeName(path_)) {}

LockFile::~LockFile() {
    Unlock();
}

LockFile::Result LockFile::TryLock() {
    if (fd_ >= 0) {
        return Result::Locked;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Whatever lies on the path, the open does not wait for it (a FIFO, a device) and does not follow
        // it (a link); what it opened is looked at on the descriptor, which nothing can swap.
        const int fd =
            ::open(encoded_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            const int failure = errno;
            if (failure == EINTR) {
                continue;
            }
            struct stat there {};
            error_ = ::lstat(encoded_.constData(), &there) == 0 && !S_ISREG(there.st_mode)
                         ? notARegularFile(there.st_mode)
                         : systemError(failure);
            return Result::Failed;
        }
        if (const QString why = notALockFile(fd); !why.isEmpty()) {
            ::close(fd);
            error_ = why;
            return Result::Failed;
        }
        int locked = 0;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int failure = errno;
            ::close(fd);
            if (failure == EWOULDBLOCK) {
                return Result::Held;
            }
            error_ = systemError(failure); // a file system without locks
            return Result::Failed;
        }
        // A holder removes its file before it lets go of the lock: a file locked after that is no
        // longer the one on the path, and the lock is taken again on the file that is.
        if (!sameFile(fd, encoded_)) {
            ::close(fd);
            continue;
        }
        const QByteArray holder = QByteArray::number(::getpid()) + '\n' +
                                  QCoreApplication::applicationName().toUtf8() + '\n' +
                                  QSysInfo::machineHostName().toUtf8() + '\n';
        // What the file says is for messages only: a failed write leaves the lock held.
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written =
                ::pwrite(fd, holder.constData(), static_cast<std::size_t>(holder.size()), 0);
        }
        fd_ = fd;
        error_.clear();
        return Result::Locked;
    }
    error_ = QStringLiteral("the lock file keeps being replaced");
    return Result::Failed;
}

void LockFile::Unlock() {
    if (fd_ < 0) {
        return;
    }
    ::unlink(encoded_.constData());
    ::close(fd_);
    fd_ = -1;
}

qint64 LockFile::HolderPid() const {
    // Only a regular file is read, and only its first bytes: whatever else lies on the path, the reading
    // does not wait for it.
    const int fd = ::open(encoded_.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    char text[32];
    ssize_t got = 0;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        do {
            got = ::pread(fd, text, sizeof text, 0);
        } while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    const QByteArrayView read(text, std::max<ssize_t>(got, 0));
    // The first line, which may end with the file (a pid file written by hand or by another program has
    // no line end). A line that goes on beyond what was read names no process we could tell.
    const qsizetype end = read.indexOf('\n');
    if (end < 0 && got == static_cast<ssize_t>(sizeof text)) {
        return 0;
    }
    bool ok = false;
    const qint64 pid = read.first(end < 0 ? read.size() : end).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace platform
