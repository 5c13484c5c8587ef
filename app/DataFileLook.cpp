#include "app/DataFileLook.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to `size` bytes; a failed read leaves the system's reason in `error`.
qint64 readSome(QIODevice& file, char* buffer, qint64 size, int& error) {
    errno = 0;
    const qint64 got = file.read(buffer, size);
    if (got < 0) {
        error = errno != 0 ? errno : EIO;
    }
    return got;
}

// What the file, from where it is read now, holds: `head` or a head of `headSize` bytes whose imprint
// goes to `imprint` (when `digest`), then exactly `tail`, and nothing more. These where the head is
// `head`, Known where it may be one of the known ones (the caller compares the imprint), else Other.
// A read that fails sets `error`: what the file holds is then unknown.
DataFileFound::Holds readHeadAndTail(QIODevice& file, qint64 headSize, QByteArrayView head, bool digest,
                                     QByteArrayView tail, DataFileImprint& imprint, int& error) {
    using Holds = DataFileFound::Holds;
    char buffer[64 * 1024];
    bool same = head.size() == headSize;
    DataFileImprint::Builder digested;
    for (qint64 at = 0; at < headSize;) {
        const qint64 got = readSome(file, buffer, std::min<qint64>(headSize - at, sizeof buffer), error);
        if (got <= 0) {
            return Holds::Other; // shorter than when it was looked at
        }
        const QByteArrayView piece(buffer, got);
        if (same && piece != head.sliced(at, got)) {
            same = false;
            digested.Add(head.first(at)); // what was the same so far
        }
        if (!same) {
            if (!digest) {
                return Holds::Other;
            }
            digested.Add(piece);
        }
        at += got;
    }
    for (qsizetype at = 0; at < tail.size();) {
        const qint64 got = readSome(file, buffer, std::min<qint64>(tail.size() - at, sizeof buffer), error);
        if (got <= 0 || QByteArrayView(buffer, got) != tail.sliced(at, got)) {
            return Holds::Other;
        }
        at += got;
    }
    if (readSome(file, buffer, 1, error) != 0) {
        return Holds::Other; // it grew meanwhile
    }
    if (same) {
        return Holds::These;
    }
    imprint = digested.Done();
    return Holds::Known;
}

DataFileFound::Identity identityOf(const struct stat& info) {
    DataFileFound::Identity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified[0] = info.st_mtim.tv_sec;
    identity.modified[1] = info.st_mtim.tv_nsec;
    identity.changed[0] = info.st_ctim.tv_sec;
    identity.changed[1] = info.st_ctim.tv_nsec;
    return identity;
}

// What a look that could not be made, or found no regular file, says.
DataFileFound notRead(int error, bool regular) {
    DataFileFound found;
    found.error = error;
    found.kind = error == ENOENT ? DataFileFound::Kind::Missing
                 : error != 0    ? DataFileFound::Kind::Unexaminable
                 : regular       ? DataFileFound::Kind::File
                                 : DataFileFound::Kind::NotAFile;
    return found;
}

} // namespace

DataPathLook::DataPathLook(const QString& path) : native_(QFile::encodeName(path)) {
    // O_PATH opens nothing: a FIFO is not waited on nor a device opened, and what lies there is examined
    // through the descriptor before anything reads it.
    fd_ = ::open(native_.constData(), O_PATH | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        found_ = notRead(errno, false);
        return;
    }
    found_ = notRead(0, S_ISREG(info.st_mode));
    if (S_ISREG(info.st_mode)) {
        found_.identity = identityOf(info);
        found_.permissions = info.st_mode & 0777;
    }
}

DataPathLook::~DataPathLook() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

namespace {

// Opens for reading the file that `pathFd` names, not whatever lies at its path by now.
int reopen(int pathFd, const QByteArray& native, const DataFileFound::Identity& seen) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(pathFd);
    const int fd = ::open(self.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) {
        return fd;
    }
    // Without /proc the path is opened again: without blocking, since a FIFO may lie there by now,
    // and only the file the look saw is taken.
    const int again = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (again >= 0 && (::fstat(again, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != seen.device ||
                       info.st_ino != seen.inode || ::fcntl(again, F_SETFL, 0) != 0)) {
        ::close(again);
        errno = EAGAIN;
        return -1;
    }
    return again;
}

} // namespace

DataFileFound DataPathLook::Open(QFile& file, QIODevice::OpenMode mode) {
    if (found_.kind != DataFileFound::Kind::File) {
        return found_;
    }
    const int fd = reopen(fd_, native_, found_.identity);
    if (fd < 0) {
        return notRead(errno == ENOENT ? EIO : errno, false); // never "no such file": a file is there
    }
    // Qt's file owns the descriptor from here on.
    if (!file.open(fd, QIODevice::ReadOnly | mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notRead(EIO, false);
    }
    return found_;
}

DataFileFound OpenDataFile(const QString& path, QFile& file, QIODevice::OpenMode mode) {
    DataPathLook look(path);
    return look.Open(file, mode);
}

DataFileFound ExamineDataFile(const QString& path, QByteArrayView head, QByteArrayView tail,
                              std::initializer_list<DataFileImprint> known) {
    QFile file;
    const DataFileFound opened = OpenDataFile(path, file, QIODevice::OpenMode(QIODevice::Unbuffered));
    if (opened.kind != DataFileFound::Kind::File) {
        return opened;
    }
    DataFileFound found = CompareDataFile(file, opened.identity.size, head, tail, known);
    if (found.kind == DataFileFound::Kind::File) {
        found.identity = opened.identity;
        found.permissions = opened.permissions;
    }
    return found;
}

DataFileFound CompareDataFile(QIODevice& file, qint64 size, QByteArrayView head, QByteArrayView tail,
                              std::initializer_list<DataFileImprint> known) {
    DataFileFound found = notRead(0, true);
    // A file of another size holds none of them, however large it is.
    const qint64 headSize = size - tail.size();
    const bool digest = std::any_of(known.begin(), known.end(), [headSize](const DataFileImprint& imprint) {
        return imprint.IsSet() && imprint.HeadSize() == headSize;
    });
    if (!digest && head.size() != headSize) {
        return found;
    }
    DataFileImprint imprint;
    int error = 0;
    found.holds = readHeadAndTail(file, headSize, head, digest, tail, imprint, error);
    if (error != 0) {
        return notRead(error, false);
    }
    if (found.holds == DataFileFound::Holds::Known &&
        std::find(known.begin(), known.end(), imprint) == known.end()) {
        found.holds = DataFileFound::Holds::Other;
    }
    return found;
}

bool DataFileMovedUnchanged(const QByteArray& nativeName, const DataFileFound& found) {
    struct stat info {};
    if (found.kind != DataFileFound::Kind::File || ::lstat(nativeName.constData(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    DataFileFound::Identity now = identityOf(info);
    std::copy(std::begin(found.identity.changed), std::end(found.identity.changed), std::begin(now.changed));
    return now == found.identity;
}

bool DataFileUnchangedSince(const QString& path, const DataFileFound& found) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT && found.kind == DataFileFound::Kind::Missing;
    }
    return found.kind == DataFileFound::Kind::File && S_ISREG(info.st_mode) &&
           identityOf(info) == found.identity;
}
