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

// The first `room` bytes of a file name, cut where a character begins: a name cut inside a UTF-8
// character is no longer text, and shows as such in every list of the folder.
QByteArray cutName(QByteArray name, qsizetype room) {
    if (name.size() <= room) {
        return name;
    }
    qsizetype at = room;
    while (at > 0 && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) {
        --at; // a continuation byte: the character began before
    }
    name.truncate(at);
    return name;
}

// A name beside the file's: the folder, the file's own name cut where the whole would be too long for
// the system, and `suffix`.
QByteArray besideTheFile(const QByteArray& target, const QByteArray& suffix) {
    const qsizetype slash = target.lastIndexOf('/');
    return target.first(slash + 1) + cutName(target.sliced(slash + 1), NAME_MAX - suffix.size()) + suffix;
}

QByteArray folderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.first(slash);
}

// Where a file system lacks a step (some network and FUSE file systems, an older kernel), it says so
// with one of these; a sandbox whose filter does not know renameat2 refuses it with EPERM, where a plain
// rename would work.
bool notOffered(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

bool linkNotOffered(int error) {
    // A file system without hard links refuses with EPERM.
    return notOffered(error) || error == EMLINK;
}

// A file system that cannot flush a folder says EINVAL; a folder that may be written but not read cannot
// be opened to be flushed. Neither stops the save: the file itself is on the disk.
bool folderCannotBeFlushed(int error) {
    return error == EINVAL || error == EACCES;
}

QString reasonText(int error) {
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("short write");
}

} // namespace

DataFileWriter::DataFileWriter(const QString& path) : path_(path), target_(QFile::encodeName(path)) {}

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
    if (replacing && ::access(target_.constData(), W_OK) != 0) {
        const int error = errno;
        noteUnwritableFolder();
        return fail(error);
    }
    QByteArray name = besideTheFile(target_, ".XXXXXX"); // six characters the system picks
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        noteUnwritableFolder();
        return fail(error);
    }
    temporary_ = name;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temporary_.constData()); // just made, and nothing yet tells it from another
        temporary_.clear();
        return fail(error);
    }
    made_ = {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
    temporaryHolds_ = made_;
    // The permissions are set before any byte goes in, whatever the umask took from mkostemp's.
    if (::fchmod(fd_, replacing ? found.permissions : 0600) != 0) {
        return fail(errno);
    }
    return true;
}

bool DataFileWriter::Write(const QByteArray& bytes) {
    if (outcome_ != Outcome::Writing) {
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
    if (outcome_ != Outcome::Writing) {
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
    return putInPlace(holdsWhatWasSeen) && inPlace();
}

bool DataFileWriter::putInPlace(const std::function<bool(const QString& name)>& holdsWhatWasSeen) {
    if (found_.kind != DataFileFound::Kind::File) {
        return putWhereNothingWas();
    }
    // A change seen before anything moved costs nothing to undo.
    if (!DataFileUnchangedSince(path_, found_)) {
        return goneFromThePath() ? putWhereNothingWas() : overtaken();
    }
    return exchangeChecked(holdsWhatWasSeen);
}

// The file the look saw was deleted by another program: the new file goes where nothing is now, as where
// nothing was at the start.
bool DataFileWriter::goneFromThePath() {
    struct stat info {};
    if (::lstat(target_.constData(), &info) == 0 || errno != ENOENT) {
        return false;
    }
    found_ = DataFileFound();
    return true;
}

// Nothing was there: the new file goes in only while that is still so.
bool DataFileWriter::putWhereNothingWas() {
    if (Rename(temporary_, target_, RENAME_NOREPLACE) == 0) {
        temporary_.clear();
        return true;
    }
    if (errno == EEXIST) {
        return overtaken();
    }
    if (!notOffered(errno)) {
        return fail(errno);
    }
    // A second name for the new file is refused where a file is already there; the temporary name goes
    // once the file is in place.
    if (Link(temporary_, target_) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return overtaken();
    }
    return linkNotOffered(errno) ? putInPlaceAfterALastLook() : fail(errno);
}

// A file was there: it comes out of an atomic exchange and must be the one the look saw.
bool DataFileWriter::exchangeChecked(const std::function<bool(const QString& name)>& holdsWhatWasSeen) {
    if (Rename(temporary_, target_, RENAME_EXCHANGE) != 0) {
        const int error = errno;
        if (error == ENOENT && goneFromThePath()) {
            return putWhereNothingWas(); // deleted while the exchange was on its way
        }
        return notOffered(error) ? putInPlaceAfterALastLook() : fail(error);
    }
    // What came out now has the temporary name, and is not known to be anything of ours until checked.
    temporaryHolds_.reset();
    bool asSeen = false;
    try {
        asSeen = DataFileMovedUnchanged(temporary_, found_) &&
                 (!holdsWhatWasSeen || holdsWhatWasSeen(QFile::decodeName(temporary_)));
    } catch (...) {
        // Not known to be the file the look saw: it goes back before the failure goes on.
        if (putBack()) {
            outcome_ = Outcome::Failed;
            removeTemporary();
        }
        throw;
    }
    if (!asSeen) {
        return putBack() && overtaken();
    }
    temporaryHolds_ = FileId{found_.identity.device, found_.identity.inode};
    return true;
}

// Another program's file came out of the exchange: it goes back, and the new one with it out of the way.
bool DataFileWriter::putBack() {
    if (Rename(temporary_, target_, RENAME_EXCHANGE) == 0) {
        movedBack_ = true;
        temporaryHolds_ = made_;
        return true;
    }
    // The new file stays at the path, and the other program's file under the temporary name, which is
    // not the writer's to remove.
    const int error = errno;
    outcome_ = Outcome::NotPutBack;
    errorNumber_ = error;
    error_ = reasonText(error);
    setAside();
    return false;
}

// Where the file system offers no step that checks and acts at once, the window between the last look
// and the rename is the rename itself.
bool DataFileWriter::putInPlaceAfterALastLook() {
    if (!DataFileUnchangedSince(path_, found_)) {
        return overtaken();
    }
    if (Rename(temporary_, target_, 0) != 0) {
        return fail(errno);
    }
    temporary_.clear();
    return true;
}

// The new file is at the path: what is left of the work goes, and the folder is flushed, so that the new
// name, not only the file's bytes, survives a power loss.
bool DataFileWriter::inPlace() {
    removeTemporary();
    return FlushFolder();
}

bool DataFileWriter::FlushFolder() {
    if (SyncFolder(folderOf(target_)) != 0 && !folderCannotBeFlushed(errno)) {
        outcome_ = Outcome::InPlaceUnconfirmed;
        errorNumber_ = errno;
        error_ = reasonText(errorNumber_);
        return false;
    }
    outcome_ = Outcome::Saved;
    return true;
}

bool DataFileWriter::fail(int error) {
    outcome_ = Outcome::Failed;
    errorNumber_ = error;
    error_ = reasonText(error);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    removeTemporary();
    return false;
}

bool DataFileWriter::overtaken() {
    outcome_ = Outcome::Overtaken;
    removeTemporary();
    return false;
}

// Only the file the temporary name is known to hold is removed: by then it may hold another program's
// file (one that came out of the exchange, or one a program put there since), which is set aside.
void DataFileWriter::removeTemporary() {
    if (temporary_.isEmpty()) {
        return;
    }
    struct stat info {};
    if (::lstat(temporary_.constData(), &info) != 0) {
        temporary_.clear(); // gone already
        return;
    }
    const FileId there{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
    if (!S_ISREG(info.st_mode) || !temporaryHolds_ || there != *temporaryHolds_) {
        setAside();
        return;
    }
    if (::unlink(temporary_.constData()) != 0 && errno != ENOENT) {
        std::fprintf(stderr, "datrovix: cannot remove %s (%s)\n", temporary_.constData(),
                     std::strerror(errno));
    }
    temporary_.clear();
}

// Another program's file under the temporary name is not the writer's: it goes to a name that says whose
// it is, never over another file, or stays where it is where that cannot be done. Aside() names it.
void DataFileWriter::setAside() {
    QByteArray lies = temporary_;
    for (int n = 1; n <= 9; ++n) {
        const QByteArray name = besideTheFile(
            target_, n == 1 ? QByteArray(".saved-by-another-program")
                            : ".saved-by-another-program-" + QByteArray::number(n));
        if (Rename(temporary_, name, RENAME_NOREPLACE) == 0) {
            lies = name;
            break;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    aside_ = QFile::decodeName(lies);
    temporary_.clear();
}

DataFileWriter::AtPath DataFileWriter::WhatIsAtThePath() const {
    struct stat info {};
    if (::stat(target_.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return AtPath::Nothing;
    }
    if (FileId{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)} == made_) {
        return AtPath::New;
    }
    // The file the look saw, unchanged: out and back in, a file's ctime is all that changes.
    const bool same = outcome_ != Outcome::Overtaken && (movedBack_ ? DataFileMovedUnchanged(target_, found_)
                                                                    : DataFileUnchangedSince(path_, found_));
    return same ? AtPath::Previous : AtPath::Other;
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

int DataFileWriter::SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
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
