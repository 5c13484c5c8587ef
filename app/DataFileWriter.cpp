#include "app/DataFileWriter.h"

#include <QFileInfo>

namespace {

DataFileWriter::Factory& factory() {
    static DataFileWriter::Factory make;
    return make;
}

} // namespace

DataFileWriter::DataFileWriter(const QString& path) : file_(path) {}

// An uncommitted QSaveFile removes its temporary file when it goes.
DataFileWriter::~DataFileWriter() = default;

bool DataFileWriter::Open() {
    // The file that is replaced lends its permissions to the new one; a new file holds names and
    // birthdays, and is for the user alone. This is set before any byte goes in.
    const bool replacing = QFileInfo::exists(file_.fileName());
    if (!file_.open(QIODevice::WriteOnly)) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    if (!replacing && !file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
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
    if (WriteBytes(file_, bytes) != bytes.size()) {
        failed_ = true;
        error_ = file_.errorString();
        if (error_.isEmpty() || file_.error() == QFileDevice::NoError) {
            error_ = QStringLiteral("short write");
        }
        file_.cancelWriting();
        return false;
    }
    return true;
}

bool DataFileWriter::Commit() {
    if (failed_) {
        return false; // the temporary file goes with file_
    }
    // The writes above may only have filled a buffer; a full disk shows when it goes out. The commit
    // does not look at that error and would put the cut-short file in place of the old one.
    if (!file_.flush()) {
        failed_ = true;
        error_ = file_.errorString();
        file_.cancelWriting();
        return false;
    }
    if (!file_.commit()) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    return true;
}

QString DataFileWriter::ErrorString() const {
    return error_;
}

qint64 DataFileWriter::WriteBytes(QSaveFile& file, const QByteArray& bytes) {
    return file.write(bytes);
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
