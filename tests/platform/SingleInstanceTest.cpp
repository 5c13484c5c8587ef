#include "platform/SingleInstance.h"
#include "platform/Application.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class ForwardCountingApp : public platform::Application {
public:
    int comeForwards = 0;

protected:
    void Event_ComeForward() override { ++comeForwards; }
};

using Outcome = platform::SingleInstance::Outcome;

// A later start runs in a thread of its own: it waits for answers while this thread's loop answers.
class LaterStart {
public:
    explicit LaterStart(const QString& path)
        : thread_(QThread::create([this, path] { outcome_ = platform::SingleInstance(path).Start(); })) {
        thread_->start();
    }
    ~LaterStart() { thread_->wait(); }
    bool Running() const { return !thread_->isFinished(); }
    Outcome Result() {
        thread_->wait();
        return outcome_;
    }

private:
    Outcome outcome_ = Outcome::Unreachable;
    std::unique_ptr<QThread> thread_;
};

// A raw connection to the holder's socket, as any local process of the user could make.
class Peer {
public:
    explicit Peer(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { ::close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const QByteArray& bytes) const {
        ASSERT_EQ(::send(fd_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL),
                  bytes.size());
    }
    // Whether the holder closed the connection, while the holder's loop runs for up to the time given.
    bool ClosedByHolder(int ms) const {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            char byte;
            const ssize_t got = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
            if (got == 0) {
                return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

private:
    int fd_;
    bool connected_ = false;
};

} // namespace

TEST(SingleInstance, LaterStartBringsTheHolderForwardAndEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/data"));
    ForwardCountingApp app;
    app.Open();
    platform::SingleInstance holder(path);
    ASSERT_EQ(holder.Start(), Outcome::Holder);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("sub"))).isDir()) << "the missing folder is made";
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("sub"))) & 0x0077, 0) << "for the user only";

    QSignalSpy answered(&holder, &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(later.Result(), Outcome::CameForward);
    EXPECT_EQ(app.comeForwards, 1);
    EXPECT_FALSE(QFile::exists(path)) << "no data file is made";
}

TEST(SingleInstance, StartDuringAQuitWaitsForTheLockAndRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    ForwardCountingApp app;
    app.Open();
    auto holder = std::make_unique<platform::SingleInstance>(path);
    ASSERT_EQ(holder->Start(), Outcome::Holder);
    app.Quit();

    QSignalSpy answered(holder.get(), &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_TRUE(later.Running()) << "told that the holder quits, the later start waits for its lock";
    holder.reset(); // the quit ends: the lock is released
    EXPECT_EQ(later.Result(), Outcome::Holder);
    EXPECT_EQ(app.comeForwards, 0);
}

// Whoever else connects to the socket cannot keep later starts out: a peer that sends nothing stays
// without harm, one that sends a long line without its end is dropped, an unknown request gets no
// answer and nothing comes forward. The socket is for the user alone and goes with the holder.
TEST(SingleInstance, StrayPeersDoNotKeepLaterStartsOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    ForwardCountingApp app;
    app.Open();
    auto holder = std::make_unique<platform::SingleInstance>(path);
    ASSERT_EQ(holder->Start(), Outcome::Holder);
    const QString socketPath = platform::SingleInstance::ServerName(path);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "for the user only";

    Peer silent(socketPath);
    Peer chatty(socketPath);
    Peer stranger(socketPath);
    ASSERT_TRUE(silent.Connected() && chatty.Connected() && stranger.Connected());
    chatty.Send(QByteArray(200, 'x'));
    stranger.Send("hello\n");
    EXPECT_TRUE(chatty.ClosedByHolder(10000)) << "a line longer than any request is dropped";
    EXPECT_TRUE(stranger.ClosedByHolder(10000)) << "an unknown request ends the connection";
    EXPECT_EQ(app.comeForwards, 0);

    QSignalSpy answered(holder.get(), &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(later.Result(), Outcome::CameForward);
    EXPECT_EQ(app.comeForwards, 1);
    EXPECT_FALSE(silent.ClosedByHolder(50)) << "the silent peer is still waited for";

    holder.reset();
    EXPECT_FALSE(QFile::exists(socketPath)) << "the socket goes with the holder";
    EXPECT_TRUE(silent.ClosedByHolder(1000));
}
