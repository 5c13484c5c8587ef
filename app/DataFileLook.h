#pragma once

#include "app/DataFileImprint.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <initializer_list>

class QFile;

// What lies at the data path, examined before anything is opened (a FIFO or a device is never opened),
// links followed.
struct DataFileFound {
    enum class Kind {
        Missing,      // "no such file"
        File,         // a regular file
        NotAFile,     // a folder, a FIFO, a socket, a device
        Unexaminable, // the path cannot be looked at: a loop of links, a folder that cannot be searched,
                      // a file that cannot be opened or read; `error` says why
    };
    // What a regular file holds, the tail after the head: the head asked about, one of the known ones,
    // or something else.
    enum class Holds { These, Known, Other };
    // What the look saw of the file itself: any write to it, a rename over it or a new file in its place
    // changes one of these.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modified[2] = {0, 0};
        qint64 changed[2] = {0, 0};
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    Kind kind = Kind::Missing;
    int error = 0;
    Holds holds = Holds::Other;
    Identity identity;
    // The permission bits of a regular file, which a file put in its place takes over.
    unsigned permissions = 0;
};

// A look at the data path that opens nothing: a descriptor that only names what lies there, links
// followed, and what that is. A FIFO named so is not opened (no writer waiting on it is released) and a
// device sees no open; a regular file is then opened through that same descriptor, so that whatever is
// put at the path in between is never what gets opened.
class DataPathLook {
public:
    explicit DataPathLook(const QString& path);
    ~DataPathLook();
    DataPathLook(const DataPathLook&) = delete;
    DataPathLook& operator=(const DataPathLook&) = delete;

    // Missing, NotAFile, Unexaminable, or File with its identity.
    const DataFileFound& Found() const { return found_; }
    // For Kind::File: opens the very file the look found for reading (`mode` added). Returns the look's
    // findings, or Unexaminable with the system's reason where it cannot be opened.
    DataFileFound Open(QFile& file, QIODevice::OpenMode mode);

private:
    QByteArray native_;
    int fd_ = -1;
    DataFileFound found_;
};

// Looks at the path and opens it for reading (`mode` added) only where a regular file lies there: a
// FIFO, a socket or a device is never opened (a FIFO waits for a writer, and opening some devices has
// effects), not even one put there during the look. `file` is open only for Kind::File, whose identity is
// then filled in.
DataFileFound OpenDataFile(const QString& path, QFile& file, QIODevice::OpenMode mode);

// Looks at the path and, for a regular file, whether it holds `head` or one of `known`, either followed
// by `tail`. Only a file of a size that one of them gives is read, once; its bytes are digested only
// where they differ from `head`.
DataFileFound ExamineDataFile(const QString& path, QByteArrayView head, QByteArrayView tail,
                              std::initializer_list<DataFileImprint> known);

// The same for a file opened already, of `size` bytes, as read from `file`: what it holds, or
// Unexaminable with the system's reason when a read fails.
DataFileFound CompareDataFile(QIODevice& file, qint64 size, QByteArrayView head, QByteArrayView tail,
                              std::initializer_list<DataFileImprint> known);

// Whether the path still shows what `found` saw: no file where there was none, the same regular file
// unchanged where there was one. One look, without reading: it is the last one before the file is
// replaced.
bool DataFileUnchangedSince(const QString& path, const DataFileFound& found);

// Whether the name (not followed, if a link) is the regular file `found` saw, its contents unchanged:
// what a file that was just moved looks like, since a rename changes the file's ctime but nothing else.
bool DataFileMovedUnchanged(const QByteArray& nativeName, const DataFileFound& found);
