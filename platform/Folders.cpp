#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

QString absoluteFromEnvironment(const char* name) {
    const QString value = QFile::decodeName(qgetenv(name));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString homeFolder() {
    const QString home = absoluteFromEnvironment("HOME");
    if (!home.isEmpty()) {
        return home;
    }
    // getpwuid_r with a buffer the system suggests, grown while it is too small.
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr) {
        return QString();
    }
    const QString dir = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(dir) ? QDir::cleanPath(dir) : QString();
}

} // namespace

QString PreferencesFolder() {
    const QString config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config.isEmpty()) {
        return config;
    }
    const QString home = homeFolder();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

QString LinkEnd(const QString& path) {
    QByteArray at = QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::current().filePath(path));
    // The system follows at most 40 links on a way; a longer chain is left to the look, which says so.
    for (int links = 0; links <= 40; ++links) {
        const qsizetype slash = at.lastIndexOf('/');
        const QByteArray name = at.mid(slash + 1);
        std::unique_ptr<char, decltype(&std::free)> folder(
            ::realpath(slash == 0 ? "/" : at.left(slash).constData(), nullptr), &std::free);
        if (folder == nullptr) {
            // Where the folder cannot be reached, the rest is what the system would try; the target of a
            // link already stands on a folder that is resolved.
            return QFile::decodeName(at);
        }
        if (name.isEmpty() || name == "." || name == "..") {
            // A folder, not a file: what the system makes of it is all there is to say.
            std::unique_ptr<char, decltype(&std::free)> whole(::realpath(at.constData(), nullptr),
                                                              &std::free);
            return whole != nullptr ? QFile::decodeName(whole.get()) : path;
        }
        QByteArray resolved(folder.get());
        if (!resolved.endsWith('/')) {
            resolved += '/';
        }
        resolved += name;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(resolved.constData(), target.data(), target.size());
        if (length < 0 || length >= target.size()) {
            return QFile::decodeName(resolved); // no link, nothing there, or a way the look will find blocked
        }
        target.truncate(length);
        at = target.startsWith('/') ? target : resolved.left(resolved.lastIndexOf('/') + 1) + target;
    }
    return path;
}

QString FolderInTheWay(const QString& path, int error) {
    if (error != ENOTDIR && error != EACCES) {
        return QString();
    }
    // Name by name as the system walks it, links and ".." as they stand.
    const QByteArray native = QFile::encodeName(path);
    for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1)) {
        const QByteArray on = native.left(slash);
        struct stat info {};
        if (::stat(on.constData(), &info) != 0) {
            return QString();
        }
        const bool blocks = error == ENOTDIR ? !S_ISDIR(info.st_mode)
                                             : S_ISDIR(info.st_mode) && ::access(on.constData(), X_OK) != 0;
        if (blocks) {
            return QFile::decodeName(on);
        }
    }
    return QString();
}

bool MakePrivateFolder(const QString& path, FolderFailure* failure) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Mostly the folder is there already: one look answers.
    struct stat existing {};
    if (::stat(QFile::encodeName(clean).constData(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return true;
    }
    const auto fail = [failure](const QString& folder, int error) {
        if (failure != nullptr) {
            *failure = FolderFailure{folder, error};
        }
        return false;
    };
    // The folders from the top down; the first one missing and all below it are made.
    QStringList chain;
    for (QString folder = clean; !folder.isEmpty();
         folder = QDir::cleanPath(folder + QStringLiteral("/.."))) {
        chain.prepend(folder);
        if (folder == QStringLiteral("/")) {
            break;
        }
    }
    QString above;
    for (const QString& folder : chain) {
        const QByteArray native = QFile::encodeName(folder);
        const int made = ::mkdir(native.constData(), 0700) == 0 ? 0 : errno;
        if (made == 0) {
            // The umask may have taken the user's own rights (0277 leaves 0500), and then neither the
            // next folder nor the data file could go in: a folder we made is 0700 whatever the mask.
            if (::chmod(native.constData(), 0700) != 0) {
                return fail(folder, errno);
            }
            above = folder;
            continue;
        }
        // Something is there, or the folder above would not take a new one: which, the look tells. A
        // folder that is there, only not ours to create (EACCES on a folder above), will do.
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) {
            // A link that leads nowhere or in a loop is there, and is named; otherwise the folder above
            // refused the new one.
            return made == EEXIST ? fail(folder, errno) : fail(above.isEmpty() ? folder : above, made);
        }
        if (!S_ISDIR(info.st_mode)) {
            return fail(folder, 0);
        }
        above = folder;
    }
    return true;
}

} // namespace platform
