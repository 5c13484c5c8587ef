#include "app/DataFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

DataFileWriter::Factory& factory() {
    static DataFileWriter::Factory make;
    return make;
}

} // namespace

DataFileWriter::DataFileWriter(const QString& path) : file_(path) {}

// An uncommitted QSaveFile removes its temporary file when it goes.
DataFileWriter::~DataFileWriter() = default;

bool DataFileWriter::Open(bool replacing) {
    // The permissions are set before any byte goes in. Qt leaves errno as the failing call set it; it is
    // read before anything else can change it.
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly)) {
        errorNumber_ = errno;
        failed_ = true;
        error_ = file_.errorString();
        noteUnwritableFolder();
        // A file that may not be written is not replaced: the system says why, and the message names
        // the file already.
        if (unwritableFolder_.isEmpty() && replacing &&
            ::access(QFile::encodeName(file_.fileName()).constData(), W_OK) != 0) {
            errorNumber_ = errno;
            error_ = QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }
    if (!replacing && !file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        errorNumber_ = errno;
        failed_ = true;
        error_ = file_.errorString();
        file_.cancelWriting();
        return false;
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
    errno = 0;
    qint64 done = WriteBytes(file_, all);
    while (done > 0 && done < all.size()) {
        const qint64 more = WriteBytes(file_, all.sliced(done));
        done = more > 0 ? done + more : more;
    }
    if (done != bytes.size()) {
        errorNumber_ = errno;
        failed_ = true;
        error_ = file_.errorString();
        if (error_.isEmpty() || file_.error() == QFileDevice::NoError) {
            errorNumber_ = 0;
            error_ = QStringLiteral("short write");
        }
        file_.cancelWriting();
        return false;
    }
    return true;
}

bool DataFileWriter::Commit(const std::function<bool()>& stillOurs) {
    if (failed_) {
        return false; // the temporary file goes with file_
    }
    // The writes above may only have filled a buffer; a full disk shows when it goes out. The commit
    // does not look at that error and would put the cut-short file in place of the old one.
    errno = 0;
    if (!flushAll()) {
        errorNumber_ = errno;
        failed_ = true;
        error_ = file_.errorString();
        file_.cancelWriting();
        return false;
    }
    if (stillOurs) {
        // On the disk first (the commit's own sync then has nothing left to do), so that the last look
        // is followed by the rename alone, however large the file.
        ::fsync(file_.handle());
        if (!stillOurs()) {
            failed_ = true;
            overtaken_ = true;
            file_.cancelWriting();
            return false;
        }
    }
    errno = 0;
    if (!file_.commit()) {
        errorNumber_ = errno;
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool DataFileWriter::flushAll() {
    // As for writes: after a short write the next one gives the reason.
    for (;;) {
        const qint64 pending = file_.bytesToWrite();
        if (file_.flush()) {
            return true;
        }
        const qint64 left = file_.bytesToWrite();
        if (left == 0 || left >= pending) {
            return false;
        }
    }
}

// QSaveFile's text names the file, not the cause: where the folder that takes the new file refuses it
// (a read-only file system, no write permission), that folder and the system's reason say what happened.
void DataFileWriter::noteUnwritableFolder() {
    // The folder QSaveFile writes into: the path is where the file really lies.
    const QString folder = QFileInfo(file_.fileName()).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        folderError_ = errno;
        unwritableFolder_ = folder;
    }
}

QString DataFileWriter::ErrorString() const {
    return error_;
}

qint64 DataFileWriter::WriteBytes(QSaveFile& file, QByteArrayView bytes) {
    return file.write(bytes.data(), bytes.size());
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
