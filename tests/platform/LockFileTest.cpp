#include "platform/LockFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// The holder's process id is the number on the file's first line, however that line ends; whatever
// else is there names no process.
TEST(LockFile, HolderPidIsTheNumberOnTheFirstLine) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray file;
        qint64 pid;
    } cases[] = {
        {"as this program writes it", "12345\ndatrovix\nhost\n", 12345},
        {"no line end", "12345", 12345},
        {"one line", "12345\n", 12345},
        {"a carriage return", "12345\r\n", 12345},
        {"blanks around it", " 42  \n", 42},
        {"the longest that fits", "9223372036854775807", 9223372036854775807},
        {"empty", "", 0},
        {"an empty first line", "\n12345\n", 0},
        {"letters", "abc\n", 0},
        {"digits then letters", "123abc", 0},
        {"negative", "-5", 0},
        {"zero", "0\n", 0},
        {"too large", "99999999999999999999", 0},
        {"a first line longer than is read", "12345" + QByteArray(40, ' ') + "6\n", 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::number(i++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.file), c.file.size());
        file.close();
        EXPECT_EQ(platform::LockFile(path).HolderPid(), c.pid);
    }
}

// Runs a call in a thread of its own; false when it has not returned within the time given. A call
// that waits for ever is let go by unblock(), so that the test can end.
bool returnsWithin(const std::function<void()>& call, int ms, const std::function<void()>& unblock) {
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread thread([&] {
        call();
        done.set_value();
    });
    const bool inTime = returned.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
    if (!inTime) {
        unblock();
    }
    thread.join();
    return inTime;
}

// Whatever lies at the lock path in place of a regular file is no lock: not taken, said what it is, and
// never waited on, not even a FIFO that another process keeps open and locked (as an earlier run that
// took it for its lock did). Reading the holder's process id from it does not wait either.
TEST(LockFile, FailsWhereNoLockCanBeMade) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString link = dir.filePath(QStringLiteral("linked.lock"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString folder = dir.filePath(QStringLiteral("folder.lock"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fifo = dir.filePath(QStringLiteral("fifo.lock"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int fifoHeld = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifoHeld, 0);
    ASSERT_EQ(::flock(fifoHeld, LOCK_EX | LOCK_NB), 0);
    const struct {
        const char* name;
        QString path;
        const char* said; // what the error says lies there; nullptr: the system's reason
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("missing/data.lock")), nullptr},
        {"a symbolic link in its place", link, "a symbolic link"},
        {"a folder in its place", folder, "a folder"},
        {"a FIFO in its place, held open and locked", fifo, "a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LockFile lock(c.path);
        Result result = Result::Locked;
        // A line into the FIFO ends a read that waits on it.
        const auto unblock = [&] { [[maybe_unused]] const ssize_t sent = ::write(fifoHeld, "\n", 1); };
        EXPECT_TRUE(returnsWithin([&] { result = lock.TryLock(); }, 5000, unblock)) << "the lock waited";
        EXPECT_EQ(result, Result::Failed);
        EXPECT_FALSE(lock.IsLocked());
        if (c.said != nullptr) {
            EXPECT_TRUE(lock.ErrorString().contains(QLatin1String(c.said)))
                << lock.ErrorString().toStdString();
        } else {
            EXPECT_FALSE(lock.ErrorString().isEmpty());
        }
        qint64 pid = -1;
        EXPECT_TRUE(returnsWithin([&] { pid = lock.HolderPid(); }, 5000, unblock)) << "the reading waited";
        EXPECT_EQ(pid, 0);
    }
    EXPECT_FALSE(QFile::exists(target)) << "the link is not followed";
    ::close(fifoHeld);
}

} // namespace
