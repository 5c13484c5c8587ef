#pragma once

#include "app/Pictures.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The generated resources of this build.
inline QString BuiltResources() {
    return QStringLiteral(DATROVIX_BINARY_DIR "/Resources");
}

// An empty resources folder for the accessors, filled file by file; restores the defaults when done.
class ScratchResources {
public:
    ScratchResources() {
        PictureStore::Release();
        PictureStore::SetResourcesFolder(dir_.path());
    }
    ~ScratchResources() {
        PictureStore::Release();
        PictureStore::SetResourcesFolder({});
    }
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

    bool copyIn(const QString& fileName) const {
        return QFile::copy(QDir(BuiltResources()).filePath(fileName), path(fileName));
    }
    bool write(const QString& fileName, const QByteArray& content) const {
        QFile file(path(fileName));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }
    QString path(const QString& fileName) const { return QDir(dir_.path()).filePath(fileName); }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
