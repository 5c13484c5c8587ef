#pragma once

#include "app/DataFileLook.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Replaces a file as a whole: the bytes go to a temporary file in the same folder, which is put in place
// only when every byte was written and the disk has them; the folder is flushed after, so that the new
// name is on the disk too. Until the file is in place, and after any failure that comes before, the old
// file stays as it was and the temporary file is removed. The path is where the file really lies: a link
// there would be replaced by the file, not written through.
//
// The file is put in place in the same step that checks what it replaces: where nothing was at the path,
// a file that came meanwhile is never replaced; where a file was, it comes out of an atomic exchange and
// goes back in unless it is the very file the look saw, unchanged. A file system that offers neither
// step gets a last look right before the rename.
//
// The writer removes only what it made: a name of its own that holds another program's file by then is
// left, the file moved to a name that says whose it is where it can be, and Aside() names where it lies.
class DataFileWriter {
public:
    // How the work ended. Until Commit, Writing; a failed Open or Write is Failed.
    enum class Outcome {
        Writing,
        Saved,        // in place, and the folder flushed (or the file system cannot flush one)
        Failed,       // the system refused a step: ErrorNumber() and ErrorString() say why
        Overtaken,    // another file than the one the look saw is at the path, and is left alone
        NotPutBack,   // another program's file came out of the exchange and could not go back: the new
                      // file is at the path, the other one where Aside() says; ErrorNumber() says why
        InPlaceUnconfirmed, // the new file is at the path, but the disk refused to flush its folder
    };
    // What lies at the path after the work, by a look at it: nothing (or no regular file), the file the
    // look saw, unchanged, the file this writer made, or another.
    enum class AtPath { Nothing, Previous, New, Other };

    explicit DataFileWriter(const QString& path);
    virtual ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // `found`: what the caller's look saw at the path, the only thing the new file may replace. A
    // replaced file's permissions go to the new one; a new file is for the user alone.
    bool Open(const DataFileFound& found);
    // False from the first failed write on; later writes do nothing.
    bool Write(const QByteArray& bytes);
    // Puts the new file in place and flushes its folder; true only when both are done. After a failure
    // Result() tells what happened. `holdsWhatWasSeen`, where given, reads the file that came out of the
    // exchange (by the name given) and says whether it holds what the look saw: the file's identity
    // cannot tell an edit in place that kept its size and put its time back.
    bool Commit(const std::function<bool(const QString& name)>& holdsWhatWasSeen = {});
    // Flushes the folder that holds the path: for a file this writer's kind put there before, whose
    // folder's flush had failed. False, with the reason, where the disk refuses.
    bool FlushFolder();

    Outcome Result() const { return outcome_; }
    bool Overtaken() const { return outcome_ == Outcome::Overtaken; }
    AtPath WhatIsAtThePath() const;
    // Where another program's file that the work moved lies now, where it could not stay or go back to
    // the path; empty if none.
    QString Aside() const { return aside_; }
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
    // Opens the folder and flushes it to the disk.
    virtual int SyncFolder(const QByteArray& folder);

private:
    // A file by its device and inode: what a name holds, whatever was written to it.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        friend bool operator==(const FileId&, const FileId&) = default;
    };

    bool fail(int error);
    bool overtaken();
    bool putInPlace(const std::function<bool(const QString& name)>& holdsWhatWasSeen);
    bool goneFromThePath();
    bool putWhereNothingWas();
    bool exchangeChecked(const std::function<bool(const QString& name)>& holdsWhatWasSeen);
    bool putInPlaceAfterALastLook();
    bool putBack();
    bool inPlace();
    void removeTemporary();
    void setAside();
    void noteUnwritableFolder();

    QString path_;
    QByteArray target_;
    DataFileFound found_;
    QByteArray temporary_; // the temporary name while the writer has a file under it
    // The file the temporary name is to hold: the new file, the old one once the exchange showed it
    // unchanged, none while what it holds is not known. Nothing else is removed.
    std::optional<FileId> temporaryHolds_;
    FileId made_;         // the new file
    bool movedBack_ = false; // the old file went out and back, which changes nothing but its ctime
    int fd_ = -1;
    Outcome outcome_ = Outcome::Writing;
    QString error_;
    int errorNumber_ = 0;
    QString aside_;
    QString unwritableFolder_;
    int folderError_ = 0;
};
