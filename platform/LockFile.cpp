#include "platform/LockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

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

bool sameFile(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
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
        const int fd = ::open(encoded_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = systemError(errno);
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
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    bool ok = false;
    const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace platform
