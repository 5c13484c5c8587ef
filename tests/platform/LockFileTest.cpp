#include "platform/LockFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = platform::LockFile::Result;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LockFile, OneHolderAtATimeAndTheFileGoesWithIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.lock"));
    platform::LockFile first(path);
    platform::LockFile second(path);
    ASSERT_EQ(first.TryLock(), Result::Locked);
    EXPECT_EQ(second.TryLock(), Result::Held) << "each open file is a holder of its own";
    EXPECT_EQ(second.HolderPid(), ::getpid());
    EXPECT_TRUE(contents(path).startsWith(QByteArray::number(::getpid()) + '\n'));

    first.Unlock();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(second.TryLock(), Result::Locked);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

// A holder killed with SIGKILL leaves its file behind with its process id in it; its lock goes with the
// process, and the next start takes it at once.
TEST(LockFile, KilledHolderLeavesNoLock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::LockFile lock(path);
        const char taken = lock.TryLock() == Result::Locked ? 'y' : 'n';
        [[maybe_unused]] const ssize_t sent = ::write(ready[1], &taken, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(taken, 'y');

    platform::LockFile later(path);
    EXPECT_EQ(later.TryLock(), Result::Held);
    EXPECT_EQ(later.HolderPid(), child);

    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(QFile::exists(path)) << "a killed holder cannot remove its file";
    EXPECT_EQ(later.TryLock(), Result::Locked);
    EXPECT_EQ(later.HolderPid(), ::getpid()) << "the file now names the new holder";
}

TEST(LockFile, FailsWhereNoLockCanBeMade) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString link = dir.filePath(QStringLiteral("linked.lock"));
    ASSERT_TRUE(QFile::link(target, link));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("missing/data.lock"))},
        {"a symbolic link in its place", link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LockFile lock(c.path);
        EXPECT_EQ(lock.TryLock(), Result::Failed);
        EXPECT_FALSE(lock.ErrorString().isEmpty());
        EXPECT_FALSE(lock.IsLocked());
    }
    EXPECT_FALSE(QFile::exists(target)) << "the link is not followed";
}

} // namespace
