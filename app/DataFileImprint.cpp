#include "app/DataFileImprint.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The digest is for telling a file again, not for secrecy: a change that keeps the size and the time (an
// edit within the second, a file system that keeps times to two seconds) must show, and two heads share
// a digest by chance once in 2^128. Qt's hash of bytes takes about 0.03 s a gigabyte where the
// cryptographic digests take 1.5 to 3 s, and a start reads the whole head, however large.
constexpr qsizetype kBlock = 64 * 1024;

// What the file, from where it is read now, holds: `head` or a head of `headSize` bytes whose imprint
// goes to `imprint` (when `digest`), then exactly `tail`, and nothing more. These where the head is
// `head`, Known where it may be one of the known ones (the caller compares the imprint), else Other.
DataFileFound::Holds readHeadAndTail(QFile& file, qint64 headSize, QByteArrayView head, bool digest,
                                     QByteArrayView tail, DataFileImprint& imprint) {
    using Holds = DataFileFound::Holds;
    char buffer[64 * 1024];
    bool same = head.size() == headSize;
    DataFileImprint::Builder digested;
    for (qint64 at = 0; at < headSize;) {
        const qint64 got = file.read(buffer, std::min<qint64>(headSize - at, sizeof buffer));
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
        const qint64 got = file.read(buffer, std::min<qint64>(tail.size() - at, sizeof buffer));
        if (got <= 0 || QByteArrayView(buffer, got) != tail.sliced(at, got)) {
            return Holds::Other;
        }
        at += got;
    }
    if (file.read(buffer, 1) != 0) {
        return Holds::Other; // it grew meanwhile
    }
    if (same) {
        return Holds::These;
    }
    imprint = digested.Done();
    return Holds::Known;
}

} // namespace

void DataFileImprint::Builder::mix(QByteArrayView block) {
    for (std::size_t& lane : lanes_) {
        lane = qHashBits(block.data(), static_cast<std::size_t>(block.size()), lane);
    }
}

void DataFileImprint::Builder::Add(QByteArrayView bytes) {
    size_ += bytes.size();
    if (!pending_.isEmpty()) {
        const qsizetype take = std::min(kBlock - pending_.size(), bytes.size());
        pending_.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (pending_.size() < kBlock) {
            return;
        }
        mix(pending_);
        pending_.clear();
    }
    for (; bytes.size() >= kBlock; bytes = bytes.sliced(kBlock)) {
        mix(bytes.first(kBlock));
    }
    pending_.append(bytes);
}

DataFileImprint DataFileImprint::Builder::Done() {
    mix(pending_);
    pending_.clear();
    DataFileImprint imprint;
    imprint.size_ = size_;
    imprint.digest_ = lanes_;
    return imprint;
}

DataFileImprint DataFileImprint::Of(QByteArrayView head) {
    Builder builder;
    builder.Add(head);
    return builder.Done();
}

DataFileFound ExamineDataFile(const QString& path, QByteArrayView head, QByteArrayView tail,
                              std::initializer_list<DataFileImprint> known) {
    DataFileFound found;
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come. Only a regular file
    // is read, through Qt's file, which owns the descriptor from then on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        found.error = errno;
        found.kind = found.error == ENOENT ? DataFileFound::Kind::Missing : DataFileFound::Kind::Unexaminable;
        return found;
    }
    struct stat info {};
    const int examined = ::fstat(fd, &info) == 0 ? 0 : errno;
    QFile file;
    if (examined != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        found.kind = examined == 0 && !S_ISREG(info.st_mode) ? DataFileFound::Kind::NotAFile
                                                             : DataFileFound::Kind::Unexaminable;
        found.error = found.kind == DataFileFound::Kind::NotAFile ? 0 : examined != 0 ? examined : EIO;
        ::close(fd);
        return found;
    }
    found.kind = DataFileFound::Kind::File;
    // A file of another size holds none of them, however large it is.
    const qint64 headSize = static_cast<qint64>(info.st_size) - tail.size();
    const bool digest = std::any_of(known.begin(), known.end(), [headSize](const DataFileImprint& imprint) {
        return imprint.IsSet() && imprint.HeadSize() == headSize;
    });
    if (!digest && head.size() != headSize) {
        return found;
    }
    DataFileImprint imprint;
    found.holds = readHeadAndTail(file, headSize, head, digest, tail, imprint);
    if (found.holds == DataFileFound::Holds::Known &&
        std::find(known.begin(), known.end(), imprint) == known.end()) {
        found.holds = DataFileFound::Holds::Other;
    }
    return found;
}
