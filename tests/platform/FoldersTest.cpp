#include "platform/Folders.h"
#include "support/ChildProcess.h"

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

// A folder the program makes is 0700 whatever the umask: a mask that takes the user's own rights must not
// leave a folder that the user, root aside, cannot go on into; a folder that was there keeps its mode.
TEST(Folders, MadeFoldersAreForTheUserAlone) {
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0u;
    };
    for (const mode_t mask : {00, 022, 077, 0277, 0777}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        QTemporaryDir dir; // made under the caller's mask: the test's own folder
        ASSERT_TRUE(dir.isValid());
        const QString existing = dir.filePath("existing");
        ASSERT_EQ(::mkdir(QFile::encodeName(existing).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
        const QString deep = existing + "/a/b";
        platform::FolderFailure failure;
        const mode_t previous = ::umask(mask);
        const bool made = platform::MakePrivateFolder(deep, &failure);
        const bool again = platform::MakePrivateFolder(deep); // already there
        ::umask(previous);
        ASSERT_TRUE(made) << failure.folder.toStdString() << " " << failure.error;
        EXPECT_TRUE(again);
        EXPECT_EQ(mode(existing), 0755u);
        EXPECT_EQ(mode(existing + "/a"), 0700u);
        EXPECT_EQ(mode(deep), 0700u);
    }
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

// A folder the user may not write into refuses the new one below it: that folder is named, not the one
// that was to be made. Root may write anywhere, so the test acts as another user.
TEST(Folders, FolderAboveThatRefusesIsNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testsupport::TestUser user;
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), user.uid, user.gid), 0);
    ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), user.uid, user.gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
    const QString wanted = locked + "/new/deeper";
    const int code = testsupport::runAsTestUser(user, [&] {
        platform::FolderFailure failure;
        if (platform::MakePrivateFolder(wanted, &failure)) {
            return 3;
        }
        return failure.folder != locked ? 4 : failure.error != EACCES ? 5 : 0;
    });
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    if (code == testsupport::kCannotDrop) {
        GTEST_SKIP() << "the privileges cannot be dropped to uid " << user.uid;
    }
    EXPECT_EQ(code, 0) << "3: made after all, 4: another folder named, 5: another reason";
}

namespace {

void makeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

void makeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// Where a path leads is where the system leads: a relative link is read from the folder it really lies
// in, so that ".." climbs out of that folder, as dotfile managers lay out their links; the end is never
// a link, and a chain that does not end where the system would stop (a loop) comes back as it was.
TEST(Folders, LinkEndIsWhereTheSystemLeads) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    for (const char* folder : {"dot/config", "dot/shared", "home/shared"}) {
        ASSERT_TRUE(d.mkpath(folder));
    }
    makeFile(d.filePath("dot/shared/Data"));
    makeLink("../dot/config", d.filePath("home/config"));         // the folder a link elsewhere
    makeLink("../shared/Data", d.filePath("dot/config/Data"));    // the file a link that climbs out
    makeLink("../shared/Missing", d.filePath("dot/config/Gone")); // to a file not there yet
    makeLink("Data", d.filePath("dot/config/Chain"));
    makeLink("Loop", d.filePath("dot/config/Loop"));
    makeLink("../../nowhere/Data", d.filePath("dot/config/Nowhere"));
    const QString real = QFileInfo(d.filePath("dot")).canonicalFilePath();
    const struct {
        const char* what;
        QString path;
        QString end;
    } cases[] = {
        {"a file", d.filePath("dot/shared/Data"), real + "/shared/Data"},
        {"through a linked folder and a link with \"..\"", d.filePath("home/config/Data"),
         real + "/shared/Data"},
        {"a chain of links", d.filePath("home/config/Chain"), real + "/shared/Data"},
        {"a link to a file not there yet", d.filePath("home/config/Gone"), real + "/shared/Missing"},
        {"nothing there", d.filePath("home/config/New"), real + "/config/New"},
        {"a loop of links", d.filePath("home/config/Loop"), d.filePath("home/config/Loop")},
        {"a link into a folder not there", d.filePath("home/config/Nowhere"),
         real + "/config/../../nowhere/Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::LinkEnd(c.path), c.end);
        if (QFileInfo::exists(c.path)) {
            EXPECT_EQ(platform::LinkEnd(c.path), QFileInfo(c.path).canonicalFilePath());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(d.filePath("home/shared/Data")));
}

// What stops the system on the way to a path is named: a name that is no folder, a folder that may not
// be searched; for other reasons, nothing.
TEST(Folders, FolderInTheWayIsNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath("open/closed"));
    makeFile(d.filePath("open/file"));
    makeLink("open/file", d.filePath("toFile"));
    makeLink("open/closed", d.filePath("toClosed"));
    EXPECT_EQ(platform::FolderInTheWay(d.filePath("open/file/Data"), ENOTDIR), d.filePath("open/file"));
    EXPECT_EQ(platform::FolderInTheWay(d.filePath("toFile/Data"), ENOTDIR), d.filePath("toFile"));
    EXPECT_EQ(platform::FolderInTheWay(d.filePath("open/Data"), ENOTDIR), QString());
    EXPECT_EQ(platform::FolderInTheWay(d.filePath("open/file/Data"), ELOOP), QString());

    const testsupport::TestUser user;
    for (const char* name : {"", "open", "open/closed"}) {
        ASSERT_EQ(::chown(QFile::encodeName(d.filePath(name)).constData(), user.uid, user.gid), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(d.filePath("open/closed")).constData(), 0), 0);
    const int code = testsupport::runAsTestUser(user, [&] {
        const QString named = platform::FolderInTheWay(d.filePath("toClosed/Data"), EACCES);
        return named == d.filePath("toClosed") ? 0 : named.isEmpty() ? 3 : 4;
    });
    ::chmod(QFile::encodeName(d.filePath("open/closed")).constData(), 0700);
    if (code == testsupport::kCannotDrop) {
        GTEST_SKIP() << "the privileges cannot be dropped to uid " << user.uid;
    }
    EXPECT_EQ(code, 0) << "3: nothing named, 4: another name";
}
