#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

// Replaces a file as a whole: the bytes go to a temporary file in the same folder, which is renamed
// over the old file only when every byte was written. Until then, and after any failure, the old
// file stays as it was. The path is where the file really lies: a link there would be replaced by the
// file, not written through.
class DataFileWriter {
public:
    explicit DataFileWriter(const QString& path);
    virtual ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // `replacing`: a regular file is at the path, and the new one takes its permissions; a new file is
    // for the user alone. The caller has looked at what lies there.
    bool Open(bool replacing);
    // False from the first failed write on; later writes do nothing.
    bool Write(const QByteArray& bytes);
    // Renames the temporary file over the old one; false (and the old file untouched) after any failure.
    // `stillOurs`, when given, takes a last look at the path once the bytes are on the disk, right before
    // the rename: when it says no, nothing is replaced, and Overtaken() tells so.
    bool Commit(const std::function<bool()>& stillOurs = {});
    bool Overtaken() const { return overtaken_; }
    QString ErrorString() const;
    // The system's error number (errno) of the failure, for its reason in the user's language; 0 where the
    // system gave none, and ErrorString() says why.
    int ErrorNumber() const { return errorNumber_; }
    // After a failed Open: the folder the new file was to be made in, when that folder cannot be written,
    // and the system's error number; empty and 0 otherwise. The file's own reason is the system's too.
    QString UnwritableFolder() const { return unwritableFolder_; }
    int FolderError() const { return folderError_; }

    using Factory = std::function<std::unique_ptr<DataFileWriter>(const QString& path)>;
    // The writer the data file uses; tests put in one that fails part way. An empty factory restores
    // the plain writer.
    static void SetFactory(Factory factory);
    static std::unique_ptr<DataFileWriter> Make(const QString& path);

protected:
    // Writes to the temporary file; returns the number of bytes written or -1. After a short write it
    // is called again with the rest, a view into the same bytes.
    virtual qint64 WriteBytes(QSaveFile& file, QByteArrayView bytes);

private:
    bool flushAll();
    void noteUnwritableFolder();

    QSaveFile file_;
    bool failed_ = false;
    bool overtaken_ = false;
    QString error_;
    int errorNumber_ = 0;
    QString unwritableFolder_;
    int folderError_ = 0;
};
