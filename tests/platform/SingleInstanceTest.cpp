#include "platform/SingleInstance.h"
#include "platform/Application.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class ForwardCountingApp : public platform::Application {
public:
    int comeForwards = 0;
    std::function<void()> onClose;

protected:
    void Event_ComeForward() override { ++comeForwards; }
    void Event_Close() override {
        if (onClose) {
            onClose();
        }
    }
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

sockaddr_un socketAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return address;
}

// A raw connection to the holder's socket, as any local process of the user could make. Made
// unconnected, its socket is there before a test takes the descriptors away.
class Peer {
public:
    explicit Peer(const QString& path, bool connectNow = true)
        : path_(path), fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (connectNow) {
            Connect();
        }
    }
    ~Peer() { ::close(fd_); }
    void Connect() {
        const sockaddr_un address = socketAddress(path_);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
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
    QString path_;
    int fd_;
    bool connected_ = false;
};

// Runs the holder's loop for a while; returns the CPU time this thread used meanwhile.
std::chrono::nanoseconds cpuWhileLooping(int ms) {
    const auto cpu = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto before = cpu();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return cpu() - before;
}

// The lowest descriptor number that is free: every one below it is taken.
int lowestFreeDescriptor() {
    const int fd = ::dup(0);
    ::close(fd);
    return fd;
}

// The process's soft limit of descriptors for a scope.
class DescriptorLimit {
public:
    DescriptorLimit() { ::getrlimit(RLIMIT_NOFILE, &saved_); }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    void Set(int soft) const {
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(soft);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }

private:
    rlimit saved_{};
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
    app.Quit(platform::Application::QuitKind::Unattended);

    QSignalSpy answered(holder.get(), &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_TRUE(later.Running()) << "told that the holder quits, the later start waits for its lock";
    holder.reset(); // the quit ends: the lock is released
    EXPECT_EQ(later.Result(), Outcome::Holder);
    EXPECT_EQ(app.comeForwards, 0);
}

// Whoever else connects to the socket cannot keep later starts out: a peer that sends nothing does no
// harm while it waits, one that sends a long line without its end is dropped, an unknown request gets
// no answer and nothing comes forward. The socket is for the user alone and goes with the holder.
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

    holder.reset();
    EXPECT_FALSE(QFile::exists(socketPath)) << "the socket goes with the holder";
    EXPECT_TRUE(silent.ClosedByHolder(1000));
}

// The running program's side: an application and the holder of a data file in a fresh folder, with a
// socket that anyone of the user's can connect to.
class SingleInstanceHolder : public testing::Test {
protected:
    void SetUp() override {
        app.Open();
        ASSERT_EQ(holder.Start(), Outcome::Holder);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    const QString socketPath = platform::SingleInstance::ServerName(path);
    ForwardCountingApp app;
    platform::SingleInstance holder{path};
};

// A peer that connects and sends nothing (a later start that crashed or was stopped, or anyone else)
// is given a few seconds for its line, then let go.
TEST_F(SingleInstanceHolder, LetsASilentPeerGoAfterAFewSeconds) {

    QElapsedTimer since;
    since.start();
    Peer silent(socketPath);
    ASSERT_TRUE(silent.Connected());
    EXPECT_FALSE(silent.ClosedByHolder(500)) << "not at once";
    EXPECT_TRUE(silent.ClosedByHolder(15000));
    EXPECT_GE(since.elapsed(), 2000);
}

// More silent peers than the holder keeps: each newcomer beyond them takes the place of the one that
// has waited longest, and a later start among them still comes forward.
TEST_F(SingleInstanceHolder, MakesRoomAmongManySilentPeersForNewcomers) {

    constexpr int kept = 16;
    constexpr int extra = 4;
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < kept + extra; ++i) {
        peers.push_back(std::make_unique<Peer>(socketPath));
        ASSERT_TRUE(peers.back()->Connected());
        QCoreApplication::processEvents(); // the holder takes it before the next one comes
    }
    for (int i = 0; i < kept + extra; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(peers[i]->ClosedByHolder(i < extra ? 1000 : 20), i < extra);
    }

    QSignalSpy answered(&holder, &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(later.Result(), Outcome::CameForward);
    EXPECT_TRUE(peers[extra]->ClosedByHolder(1000)) << "the later start took the place of the oldest";
}

// A storm of peers that connect and leave, some before the holder takes them and some after: nothing of
// them is left once the loop has turned, no peer object and no timer of theirs. A timer left in the loop
// until it fires would pile up by the thousand under a storm, costing memory and slowing every turn.
TEST_F(SingleInstanceHolder, KeepsNothingOfPeersThatLeft) {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    ASSERT_NE(loop, nullptr);
    const auto held = [&] { return holder.findChildren<QObject*>().size(); };
    const qsizetype heldBefore = held();
    const qsizetype loopBefore = loop->children().size(); // single-shot timers belong to the loop
    constexpr int kBurst = 500;
    constexpr int kAtOnce = 8; // fewer than the listen queue holds: no connect waits for this thread's loop
    for (int connected = 0; connected < kBurst; connected += kAtOnce) {
        std::vector<std::unique_ptr<Peer>> peers;
        for (int i = 0; i < kAtOnce; ++i) {
            peers.push_back(std::make_unique<Peer>(socketPath));
            ASSERT_TRUE(peers.back()->Connected());
        }
        peers.resize(kAtOnce / 2); // half of them leave before the holder looks
        QCoreApplication::processEvents();
        peers.clear(); // the others after it took them
        QCoreApplication::processEvents();
    }
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(held(), heldBefore) << "objects of peers that left are kept";
    EXPECT_LE(loop->children().size(), loopBefore) << "timers of peers that left are kept";

    QSignalSpy answered(&holder, &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(later.Result(), Outcome::CameForward);
}

// Under a storm of connections the listen queue is never empty. One wake-up of the listener takes no
// more of them than the holder keeps peers, and the loop turns before the rest are taken: a listener that
// took connections for as long as any wait would keep the loop, a signal and the quit waiting for as long
// as the storm lasts. The queue is filled beyond that number before the loop turns, each connection
// with a line that has the holder let it go as soon as it takes it.
TEST_F(SingleInstanceHolder, TakesABoundedNumberOfConnectionsAWakeUp) {
    constexpr std::size_t kKept = 16;
    struct Waiting {
        int fd;
        explicit Waiting(int fd) : fd(fd) {}
        ~Waiting() { ::close(fd); }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
        // Whether the holder took the connection and let it go.
        bool Taken() const {
            char byte;
            return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        }
    };
    std::vector<std::unique_ptr<Waiting>> queue;
    const sockaddr_un address = socketAddress(socketPath);
    for (;;) {
        auto peer =
            std::make_unique<Waiting>(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        ASSERT_GE(peer->fd, 0);
        if (::connect(peer->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN) << "the queue is full";
            break;
        }
        ASSERT_EQ(::send(peer->fd, "hello\n", 6, MSG_NOSIGNAL), 6);
        queue.push_back(std::move(peer));
        ASSERT_LT(queue.size(), 10000u) << "the listen queue has no end";
    }
    ASSERT_GT(queue.size(), kKept) << "the queue holds no more than one wake-up may take";
    const auto taken = [&] {
        return std::count_if(queue.begin(), queue.end(), [](const auto& peer) { return peer->Taken(); });
    };

    QCoreApplication::processEvents(); // one turn of the loop
    const auto first = static_cast<std::size_t>(taken());
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, kKept) << "one wake-up took all " << queue.size() << " connections that waited";

    QDeadlineTimer deadline(10000);
    while (static_cast<std::size_t>(taken()) < queue.size() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(static_cast<std::size_t>(taken()), queue.size()) << "the rest are taken in later turns";
    EXPECT_EQ(app.comeForwards, 0);
}

// With no descriptor left for a waiting connection, the holder neither spins nor stops answering for
// good; and whatever its peers hold, the quit's save finds descriptors to write with.
TEST_F(SingleInstanceHolder, RestsOutOfDescriptorsAndItsQuitStillSaves) {
#if defined(DATROVIX_UNDEFINED_SANITIZER)
    // The undefined-behaviour checker looks at an object's type through a pipe the first time it meets
    // it: in a process without a free descriptor it reports an invalid vptr. The holder starved of
    // descriptors is tested end to end in this build (the program in a process of its own).
    GTEST_SKIP() << "the undefined-behaviour checker needs descriptors of its own";
#endif
    // The sockets are made first: they count against the same limit.
    Peer asking(socketPath, false);
    std::vector<std::unique_ptr<Peer>> silent;
    for (int i = 0; i < 5; ++i) {
        silent.push_back(std::make_unique<Peer>(socketPath, false));
    }
    QFile saved(dir.filePath(QStringLiteral("saved")));
    bool savedAtQuit = false;
    app.onClose = [&] {
        savedAtQuit = saved.open(QIODevice::WriteOnly) && saved.write("entries\n") == 8;
        saved.close();
    };

    DescriptorLimit limit;
    const int free = lowestFreeDescriptor();
    limit.Set(free);
    asking.Connect();
    ASSERT_TRUE(asking.Connected()) << "a connection waits in the listen queue";
    asking.Send("forward\n");
    EXPECT_LT(cpuWhileLooping(1000), std::chrono::milliseconds(300)) << "the holder spins";
    EXPECT_EQ(app.comeForwards, 0);

    limit.Set(free + 2);
    EXPECT_TRUE(asking.ClosedByHolder(5000)) << "answered once a descriptor is free again";
    EXPECT_EQ(app.comeForwards, 1);

    for (auto& peer : silent) {
        peer->Connect();
        ASSERT_TRUE(peer->Connected());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(silent[0]->ClosedByHolder(1000)) << "a newcomer takes the oldest peer's descriptor";
    EXPECT_FALSE(silent[4]->ClosedByHolder(20));
    ASSERT_EQ(lowestFreeDescriptor(), -1) << "the peers hold every descriptor left";
    app.Quit(platform::Application::QuitKind::Unattended);
    EXPECT_TRUE(savedAtQuit) << saved.errorString().toStdString();
}

namespace {

// A running program as the later start meets it, played by the test: the data file's lock held with
// flock, the socket served by a thread of the test's own.
enum class Serves {
    TwoPieces,           // the answer's line in two pieces, half a second apart
    NoAnswer,            // a listener that takes connections and never answers
    NoAnswerFromNineSec, // no socket at first; 9 s in, a listener that never answers
};

struct WaitCase {
    const char* name;
    Serves serves;
    bool
        underSignals; // a signal every few milliseconds at the waiting thread, its handler without SA_RESTART
    Outcome want;
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class FakeHolder {
public:
    FakeHolder(const QString& dataPath, Serves serves)
        : socketPath_(QFile::encodeName(platform::SingleInstance::ServerName(dataPath))),
          lockFd_(::open(QFile::encodeName(dataPath + QStringLiteral(".lock")).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC, 0600)),
          locked_(lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0),
          thread_([this, serves] { serve(serves); }) {}
    ~FakeHolder() {
        stop_ = true;
        thread_.join();
        ::unlink(socketPath_.constData());
        ::close(lockFd_);
    }
    FakeHolder(const FakeHolder&) = delete;
    FakeHolder& operator=(const FakeHolder&) = delete;
    bool Locked() const { return locked_; }

private:
    // Sleeps for the time given unless the test ends first; false when it did.
    bool pause(int ms) const {
        QDeadlineTimer deadline(ms);
        while (!stop_ && !deadline.hasExpired()) {
            QThread::msleep(10);
        }
        return !stop_;
    }

    void serve(Serves serves) {
        if (serves == Serves::NoAnswerFromNineSec && !pause(9000)) {
            return;
        }
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const sockaddr_un address = socketAddress(QFile::decodeName(socketPath_));
        ::unlink(socketPath_.constData());
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0) {
            ::close(listener);
            return;
        }
        std::vector<int> held;
        while (pause(5)) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            if (serves != Serves::TwoPieces) {
                held.push_back(fd); // taken, never answered
                continue;
            }
            ::send(fd, "came ", 5, MSG_NOSIGNAL);
            pause(500);
            ::send(fd, "forward\n", 8, MSG_NOSIGNAL);
            ::close(fd);
        }
        for (const int fd : held) {
            ::close(fd);
        }
        ::close(listener);
    }

    QByteArray socketPath_;
    int lockFd_;
    bool locked_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void ignoreSignal(int) {}

// Signals at one thread, every 2 ms, while it lives; the handler is installed without SA_RESTART, so
// a wait of that thread in the kernel ends early with EINTR.
class SignalRain {
public:
    explicit SignalRain(pthread_t target) : target_(target) {
        struct sigaction action {};
        action.sa_handler = ignoreSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(SIGUSR1, &action, &saved_);
        thread_ = std::thread([this] {
            while (!stop_) {
                ::pthread_kill(target_, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~SignalRain() {
        stop_ = true;
        thread_.join();
        ::sigaction(SIGUSR1, &saved_, nullptr);
    }
    SignalRain(const SignalRain&) = delete;
    SignalRain& operator=(const SignalRain&) = delete;

private:
    pthread_t target_;
    struct sigaction saved_ {};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LaterStartWaits : public testing::TestWithParam<WaitCase> {};

} // namespace

// A later start's wait for a running program: an answer that comes in pieces, or while signals cut the
// wait short, still brings the program forward; a holder that never answers, even one that starts to
// listen just before the deadline, is given up on within the one deadline of the whole wait (10 s).
TEST_P(LaterStartWaits, ForTheAnswerWithinOneDeadline) {
    const WaitCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    FakeHolder holder(path, c.serves);
    ASSERT_TRUE(holder.Locked());

    QElapsedTimer took;
    took.start();
    Outcome outcome = Outcome::Holder;
    {
        std::unique_ptr<SignalRain> rain;
        if (c.underSignals) {
            rain = std::make_unique<SignalRain>(::pthread_self());
        }
        outcome = platform::SingleInstance(path).Start();
    }
    EXPECT_EQ(outcome, c.want);
    if (c.want == Outcome::CameForward) {
        EXPECT_GE(took.elapsed(), 450) << "the answer's second piece was waited for";
    } else {
        EXPECT_GE(took.elapsed(), 9900);
        EXPECT_LE(took.elapsed(), 12500) << "the deadline is for the whole wait";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, LaterStartWaits,
    testing::Values(WaitCase{"AnswerInTwoPieces", Serves::TwoPieces, false, Outcome::CameForward},
                    WaitCase{"AnswerInTwoPiecesUnderSignals", Serves::TwoPieces, true, Outcome::CameForward},
                    WaitCase{"ListenerNeverAnswers", Serves::NoAnswer, false, Outcome::Unreachable},
                    WaitCase{"ListenerFromNineSecondsNeverAnswers", Serves::NoAnswerFromNineSec, false,
                             Outcome::Unreachable}),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });
