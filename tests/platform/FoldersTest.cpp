#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets (or, with no value, removes) an environment variable for the life of the object.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::optional<QByteArray>& value)
        : name_(name), hadPrevious_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (hadPrevious_) {
            qputenv(name_, previous_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool hadPrevious_;
    QByteArray previous_;
};

QString passwordHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? QDir::cleanPath(QFile::decodeName(entry->pw_dir)) : QString();
}

} // namespace

TEST(Folders, PreferencesFolderFollowsTheXdgRules) {
    const QString fromPasswd = passwordHome();
    ASSERT_FALSE(fromPasswd.isEmpty());
    const std::optional<QByteArray> unset;
    const struct {
        const char* what;
        std::optional<QByteArray> config;
        std::optional<QByteArray> home;
        QString expected;
    } cases[] = {
        {"absolute XDG_CONFIG_HOME", "/tmp/cfg", "/home/someone", "/tmp/cfg"},
        {"relative XDG_CONFIG_HOME is ignored", "rel/cfg", "/home/someone", "/home/someone/.config"},
        {"empty XDG_CONFIG_HOME", "", "/home/someone", "/home/someone/.config"},
        {"no XDG_CONFIG_HOME", unset, "/home/someone/", "/home/someone/.config"},
        {"no HOME: the password database", unset, unset, fromPasswd + "/.config"},
        {"empty HOME", unset, "", fromPasswd + "/.config"},
        {"relative HOME", "also/relative", "here", fromPasswd + "/.config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentVariable config("XDG_CONFIG_HOME", c.config);
        const EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(platform::PreferencesFolder(), c.expected);
    }
}

TEST(Folders, MadeFoldersAreForTheUserAlone) {
    const mode_t previous = ::umask(0); // nothing taken away: the mode is the program's own choice
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("existing");
    ASSERT_EQ(::mkdir(QFile::encodeName(existing).constData(), 0755), 0);
    const QString deep = existing + "/a/b";
    platform::FolderFailure failure;
    const bool made = platform::MakePrivateFolder(deep, &failure);
    ::umask(previous);
    ASSERT_TRUE(made) << failure.folder.toStdString() << " " << failure.error;
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0u;
    };
    EXPECT_EQ(mode(existing), 0755u);
    EXPECT_EQ(mode(existing + "/a"), 0700u);
    EXPECT_EQ(mode(deep), 0700u);
    EXPECT_TRUE(platform::MakePrivateFolder(deep)); // already there
}

// A folder that cannot be made names the folder on the way that stopped it, and why: a name that is
// no folder, a link that leads nowhere or in a loop.
TEST(Folders, WhatStopsAFolderIsNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("file");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString nowhere = dir.filePath("nowhere");
    ASSERT_EQ(::symlink("gone", QFile::encodeName(nowhere).constData()), 0);
    const QString loop = dir.filePath("loop");
    ASSERT_EQ(::symlink("loop", QFile::encodeName(loop).constData()), 0);
    const struct {
        const char* what;
        QString path;
        QString folder;
        int error;
    } cases[] = {
        {"a file", file, file, 0},
        {"below a file", file + "/below/deeper", file, 0},
        {"a link to a folder that went away", nowhere, nowhere, ENOENT},
        {"below such a link", nowhere + "/below", nowhere, ENOENT},
        {"a loop of links", loop + "/below", loop, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FolderFailure failure;
        EXPECT_FALSE(platform::MakePrivateFolder(c.path, &failure));
        EXPECT_EQ(failure.folder, c.folder);
        EXPECT_EQ(failure.error, c.error);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone")));
}
