#pragma once

#include "app/DataFileLook.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

// Replaces a file as a whole: the bytes go to a temporary file in the same folder, which is put in place
// only when every byte was written and the disk has them. Until then, and after any failure, the old file
// stays as it was and the temporary file is removed. The path is where the file really lies: a link there
// would be replaced by the file, not written through.
//
// The file is put in place in the same step that checks what it replaces: where nothing was at the path,
// a file that came meanwhile is never replaced; where a file was, it comes out of an atomic exchange and
// goes back in unless it is the very file the look saw, unchanged. A file system that offers neither
// step gets a last look right before the rename.
class DataFileWriter {
public:
    explicit DataFileWriter(const QString& path);
    virtual ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // `found`: what the caller's look saw at the path, the only thing the new file may replace. A
    // replaced file's permissions go to the new one; a new file is for the user alone.
    bool Open(const DataFileFound& found);
    // False from the first failed write on; later writes do nothing.
    bool Write(const QByteArray& bytes);
    // Puts the new file in place; false (and the old file untouched) after any failure, a refused flush
    // to the disk included. Where another file than the one the look saw is at the path, nothing is
    // replaced, and Overtaken() tells so. `holdsWhatWasSeen`, where given, reads the file that came out
    // of the exchange (by the name given) and says whether it holds what the look saw: the file's
    // identity cannot tell an edit in place that kept its size and put its time back.
    bool Commit(const std::function<bool(const QString& name)>& holdsWhatWasSeen = {});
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
    // The system calls of the work, each returning as the system does (-1 with errno set on failure), so
    // that tests can make one fail or let another program act in between.
    // Writes to the temporary file; after a short write it is called again with the rest, a view into
    // the same bytes.
    virtual qint64 WriteBytes(int fd, QByteArrayView bytes);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // renameat2 with `flags`, or a plain rename where they are 0.
    virtual int Rename(const QByteArray& from, const QByteArray& to, unsigned flags);
    virtual int Link(const QByteArray& from, const QByteArray& to);

private:
    bool fail(int error);
    bool overtaken();
    bool putInPlace(const std::function<bool(const QString& name)>& holdsWhatWasSeen);
    bool putInPlaceAfterALastLook();
    bool putBack();
    void removeTemporary();
    void noteUnwritableFolder();

    QString path_;
    DataFileFound found_;
    QByteArray temporary_; // the temporary file's name while it is ours to remove
    int fd_ = -1;
    bool failed_ = false;
    bool overtaken_ = false;
    QString error_;
    int errorNumber_ = 0;
    QString unwritableFolder_;
    int folderError_ = 0;
};
