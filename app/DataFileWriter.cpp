#include "app/DataFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DataFileWriter::Factory& factory() {
    static DataFileWriter::Factory make;
    return make;
}

// The temporary file's name beside the file: the file's own name, cut where it would make a name too
// long, and six characters the system picks.
QByteArray temporaryTemplate(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = native.first(slash + 1);
    QByteArray name = native.sliced(slash + 1);
    const QByteArray suffix = ".XXXXXX";
    name.truncate(NAME_MAX - suffix.size());
    return folder + name + suffix;
}

// Where a file system lacks a step (some network and FUSE file systems, an older kernel), it says so
// with one of these.
bool notOffered(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool linkNotOffered(int error) {
    // A file system without hard links refuses with EPERM.
    return notOffered(error) || error == EPERM || error == EMLINK;
}

} // namespace

DataFileWriter::DataFileWriter(const QString& path) : path_(path) {}

DataFileWriter::~DataFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    removeTemporary();
}

bool DataFileWriter::Open(const DataFileFound& found) {
    found_ = found;
    const bool replacing = found.kind == DataFileFound::Kind::File;
    // A file the user may not write is not replaced: the system says why, and the message names the
    // file already.
    if (replacing && ::access(QFile::encodeName(path_).constData(), W_OK) != 0) {
        const int error = errno;
        noteUnwritableFolder();
        return fail(error);
    }
    QByteArray name = temporaryTemplate(path_);
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        noteUnwritableFolder();
        return fail(error);
    }
    temporary_ = name;
    // The permissions are set before any byte goes in, whatever the umask took from mkostemp's.
    if (::fchmod(fd_, replacing ? found.permissions : 0600) != 0) {
        return fail(errno);
    }
    return true;
}

bool DataFileWriter::Write(const QByteArray& bytes) {
    if (failed_) {
        return false;
    }
    // A short write is no failure by itself; the write of the rest says why the file takes no more (no
    // space left, a file-size limit). The rest goes from where the last write stopped, not as a copy:
    // the lines beyond the entries may be most of the memory the program holds.
    const QByteArrayView all(bytes);
    for (qsizetype done = 0; done < all.size();) {
        errno = 0;
        const qint64 more = WriteBytes(fd_, all.sliced(done));
        if (more < 0 && errno == EINTR) {
            continue;
        }
        if (more <= 0) {
            return more == 0 || errno == 0 ? fail(0) : fail(errno);
        }
        done += more;
    }
    return true;
}

bool DataFileWriter::Commit(const std::function<bool(const QString& name)>& holdsWhatWasSeen) {
    if (failed_) {
        return false;
    }
    // The disk's refusal shows only here: a full quota on a network file system, a failing disk. Linux
    // reports such an error once, to the first sync or close that asks.
    if (Sync(fd_) != 0) {
        return fail(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (Close(fd) != 0) {
        return fail(errno);
    }
    return putInPlace(holdsWhatWasSeen);
}

bool DataFileWriter::putInPlace(const std::function<bool(const QString& name)>& holdsWhatWasSeen) {
    const QByteArray target = QFile::encodeName(path_);
    if (found_.kind != DataFileFound::Kind::File) {
        // Nothing was there: the new file goes in only while that is still so.
        if (Rename(temporary_, target, RENAME_NOREPLACE) == 0) {
            temporary_.clear();
            return true;
        }
        if (errno == EEXIST) {
            return overtaken();
        }
        if (!notOffered(errno)) {
            return fail(errno);
        }
        // A second name for the new file is refused where a file is already there.
        if (Link(temporary_, target) == 0) {
            removeTemporary();
            return true;
        }
        if (errno == EEXIST) {
            return overtaken();
        }
        return linkNotOffered(errno) ? putInPlaceAfterALastLook() : fail(errno);
    }
    // A change seen before anything moved costs nothing to undo.
    if (!DataFileUnchangedSince(path_, found_)) {
        return overtaken();
    }
    if (Rename(temporary_, target, RENAME_EXCHANGE) != 0) {
        return notOffered(errno) ? putInPlaceAfterALastLook() : fail(errno);
    }
    // The file that came out now has the temporary name: it must be the one the look saw.
    bool asSeen = false;
    try {
        asSeen = DataFileMovedUnchanged(temporary_, found_) &&
                 (!holdsWhatWasSeen || holdsWhatWasSeen(QFile::decodeName(temporary_)));
    } catch (...) {
        putBack(); // not known to be the file the look saw: it goes back before the failure goes on
        throw;
    }
    if (asSeen) {
        removeTemporary();
        return true;
    }
    return putBack() ? overtaken() : false;
}

// Another program's file came out of the exchange: it goes back, and the new one with it out of the way.
bool DataFileWriter::putBack() {
    if (Rename(temporary_, QFile::encodeName(path_), RENAME_EXCHANGE) == 0) {
        return true;
    }
    const int error = errno;
    // The other program's file stays under the temporary name rather than be lost.
    std::fprintf(stderr, "datrovix: the file another program put at %s is kept as %s\n",
                 QFile::encodeName(path_).constData(), temporary_.constData());
    temporary_.clear();
    return fail(error);
}

// Where the file system offers no step that checks and acts at once, the window between the last look
// and the rename is the rename itself.
bool DataFileWriter::putInPlaceAfterALastLook() {
    if (!DataFileUnchangedSince(path_, found_)) {
        return overtaken();
    }
    if (Rename(temporary_, QFile::encodeName(path_), 0) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    return true;
}

bool DataFileWriter::fail(int error) {
    failed_ = true;
    errorNumber_ = error;
    error_ = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("short write");
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    removeTemporary();
    return false;
}

bool DataFileWriter::overtaken() {
    overtaken_ = true;
    fail(0);
    error_.clear();
    return false;
}

void DataFileWriter::removeTemporary() {
    if (temporary_.isEmpty()) {
        return;
    }
    if (::unlink(temporary_.constData()) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "datrovix: cannot remove %s (%s)\n", temporary_.constData(),
                     std::strerror(errno));
    }
    temporary_.clear();
}

// The file's reason alone does not say why a new file cannot be made: where the folder that takes it
// refuses (a read-only file system, no write permission), that folder and the system's reason say what
// happened.
void DataFileWriter::noteUnwritableFolder() {
    const QString folder = QFileInfo(path_).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        folderError_ = errno;
        unwritableFolder_ = folder;
    }
}

QString DataFileWriter::ErrorString() const {
    return error_;
}

qint64 DataFileWriter::WriteBytes(int fd, QByteArrayView bytes) {
    return ::write(fd, bytes.data(), static_cast<std::size_t>(bytes.size()));
}

int DataFileWriter::Sync(int fd) {
    return ::fsync(fd);
}

int DataFileWriter::Close(int fd) {
    return ::close(fd);
}

int DataFileWriter::Rename(const QByteArray& from, const QByteArray& to, unsigned flags) {
    return flags == 0 ? ::rename(from.constData(), to.constData())
                      : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags);
}

int DataFileWriter::Link(const QByteArray& from, const QByteArray& to) {
    return ::link(from.constData(), to.constData());
}

void DataFileWriter::SetFactory(Factory make) {
    factory() = std::move(make);
}

std::unique_ptr<DataFileWriter> DataFileWriter::Make(const QString& path) {
    if (factory()) {
        return factory()(path);
    }
    return std::make_unique<DataFileWriter>(path);
}
