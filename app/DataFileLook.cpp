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

DataFileFound OpenDataFile(const QString& path, QFile& file, QIODevice::OpenMode mode) {
    // Examined first: opening a device can have effects, and a socket cannot be opened at all.
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        return notRead(errno, false);
    }
    if (!S_ISREG(info.st_mode)) {
        return notRead(0, false);
    }
    // Without O_NONBLOCK the open of a FIFO put there meanwhile would wait for a writer that may never
    // come; what was opened is examined again.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return notRead(errno, false);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags == -1 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const DataFileFound found = notRead(S_ISREG(info.st_mode) ? errno : 0, false);
        ::close(fd);
        return found;
    }
    // Qt's file owns the descriptor from here on.
    if (!file.open(fd, QIODevice::ReadOnly | mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notRead(EIO, false);
    }
    DataFileFound found = notRead(0, true);
    found.identity = identityOf(info);
    return found;
}

DataFileFound ExamineDataFile(const QString& path, QByteArrayView head, QByteArrayView tail,
                              std::initializer_list<DataFileImprint> known) {
    QFile file;
    const DataFileFound opened = OpenDataFile(path, file, QIODevice::OpenMode(QIODevice::Unbuffered));
    if (opened.kind != DataFileFound::Kind::File) {
        return opened;
    }
    DataFileFound found = CompareDataFile(file, opened.identity.size, head, tail, known);
    found.identity = opened.identity;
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

bool DataFileUnchangedSince(const QString& path, const DataFileFound& found) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT && found.kind == DataFileFound::Kind::Missing;
    }
    return found.kind == DataFileFound::Kind::File && S_ISREG(info.st_mode) &&
           identityOf(info) == found.identity;
}
