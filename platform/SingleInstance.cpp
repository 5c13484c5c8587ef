#include "platform/SingleInstance.h"

#include "platform/Application.h"
#include "platform/Folders.h"

#include <QBasicTimer>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// A holder that is still starting answers once its event loop runs; a quitting one ends after writing
// the data file. Both are generous for a loaded machine. The reach is one deadline for the whole wait
// of a later start: connecting, sending and reading the answer, however often it tries.
constexpr int kReachMs = 10000;
constexpr int kQuitMs = 60000;
constexpr int kRetryMs = 50;
constexpr int kStepMs = 1000;

// The holder's side. Any local process of the user can connect, and a later start that crashed or was
// stopped leaves a connection that never speaks; none of them may cost the holder its descriptors, its
// memory or its sleep, nor keep its loop from a signal, a timer or the quit:
// - a later start sends its line as soon as it is connected, so a peer that has sent none within a
//   few seconds is let go; its timer is its own and goes with it;
// - no more peers are kept than the listen queue holds; a newcomer beyond that, or one that finds no
//   descriptor left, takes the place of the peer that has waited longest;
// - one wake-up of the listener takes no more connections than that either: under a storm of them the
//   queue is never empty, and the loop must get its turn between them;
// - when no descriptor is left and there is no peer to let go, the listener is not watched for a
//   moment, since the waiting connection would otherwise wake the loop again at once.
// The save at the quit needs descriptors of its own. Peers hold kMostPeers of them, one more for the
// moment between taking a newcomer and letting the oldest go, and all of them are let go when the quit
// raises Close (Application::Closing), before the data file is written: whatever the peers did, the
// save finds every descriptor the program had without them.
constexpr int kMostPeers = 16;
constexpr int kPeerMs = 3000;
constexpr int kPauseMs = 250;

const QByteArray kRequest = "forward\n";
const QByteArray kCameForward = "came forward\n";
const QByteArray kQuitting = "quitting\n";
// A peer that sends more than this without ending its line is not a later start.
constexpr qsizetype kLongestLine = 64;

void report(const QString& message) {
    std::fprintf(stderr, "datrovix: %s\n", message.toLocal8Bit().constData());
}

// The absolute path, with the folder's links resolved, so two spellings of one file share a lock.
QString absoluteDataPath(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

QString holderText(const LockFile& lock) {
    const qint64 pid = lock.HolderPid();
    return pid > 0 ? QStringLiteral("process %1").arg(pid) : QStringLiteral("another process");
}

// The socket address of a path; false when the path does not fit into one.
bool socketAddress(const QByteArray& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Closes a descriptor when there is one. Never retried after EINTR: Linux has released the descriptor
// by then, and a second close could hit one opened meanwhile.
void closeDescriptor(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// Sets a socket's send or receive timeout (SO_SNDTIMEO, SO_RCVTIMEO); at least a millisecond, since
// none would mean waiting for ever.
bool setTimeout(int fd, int option, qint64 ms) {
    ms = std::max<qint64>(ms, 1);
    const timeval limit{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
    return ::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

// Whether a connection waits in a listener's queue.
bool connectionWaits(int listener) {
    pollfd watched{listener, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & POLLIN) != 0;
}

} // namespace

// One connection to the holder's socket. It collects the peer's line, has the holder answer it, and
// goes; a peer that sends too much without ending its line, sends nothing in time, or leaves, goes as
// well.
class SingleInstance::Client : public QObject {
public:
    Client(int fd, SingleInstance& holder)
        : QObject(&holder), holder_(holder), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { read(); });
    }
    ~Client() override {
        // Every client is dropped before it is deleted, which closes its descriptor; should one not be,
        // it is not watched once closed, since the number may be someone else's by then.
        notifier_.setEnabled(false);
        closeDescriptor(fd_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Reads what the peer sent already; a peer that is still there gets a few seconds for its line.
    void begin();
    void read();
    // Closes the connection at once, so the peer sees its end, and leaves the holder's peers. The
    // object, whose notifier may be the one whose signal runs now, is deleted by the event loop.
    void drop();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    SingleInstance& holder_;
    int fd_;
    QByteArray received_;
    QSocketNotifier notifier_;
    // The peer's time for its line: stopped when the peer goes, not left in the loop until it fires.
    QBasicTimer idle_;
};

SingleInstance::SingleInstance(const QString& dataFilePath)
    : dataFilePath_(dataFilePath), lock_(dataFilePath + QStringLiteral(".lock")) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a start from now on takes the lock and runs.
    close();
}

QString SingleInstance::ServerName(const QString& dataFilePath) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return QString();
    }
    const QByteArray key = QByteArray::number(::getuid()) + '\0' + absoluteDataPath(dataFilePath).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/datrovix-") + QString::fromLatin1(hash);
}

SingleInstance::Outcome SingleInstance::Start() {
    if (dataFilePath_.isEmpty()) {
        return Outcome::Unlocked; // no data file, nothing to guard
    }
    const QString folder = QFileInfo(dataFilePath_).absolutePath();
    MakePrivateFolder(folder); // a failure shows as the lock's
    serverName_ = ServerName(dataFilePath_);
    const QDeadlineTimer reach(kReachMs);
    QDeadlineTimer quitEnds(QDeadlineTimer::Forever);
    bool quitting = false;
    for (;;) {
        const LockFile::Result locked = lock_.TryLock();
        if (locked == LockFile::Result::Locked) {
            listen();
            return Outcome::Holder;
        }
        if (locked == LockFile::Result::Failed) {
            report(QStringLiteral("cannot make the lock file %1 (%2); running without the guard against a "
                                  "second start")
                       .arg(lock_.FileName(), lock_.ErrorString()));
            return Outcome::Unlocked;
        }
        if (const QString why = unreachable(); !why.isEmpty()) {
            // Nothing a wait could change: the holder cannot be asked from here at all.
            report(
                QStringLiteral("the data file %1 is in use by %2, which cannot be reached: %3; not started")
                    .arg(dataFilePath_, holderText(lock_), why));
            return Outcome::Unreachable;
        }
        if (!quitting) {
            switch (ask(reach)) {
            case Answer::CameForward:
                return Outcome::CameForward;
            case Answer::Quitting:
                quitting = true;
                quitEnds.setRemainingTime(kQuitMs);
                break;
            case Answer::None:
                break;
            }
        }
        if (quitting ? quitEnds.hasExpired() : reach.hasExpired()) {
            report(QStringLiteral("Datrovix already runs on %1 (%2) but does not answer; not started")
                       .arg(dataFilePath_, holderText(lock_)));
            return Outcome::Unreachable;
        }
        QThread::msleep(kRetryMs);
    }
}

QString SingleInstance::unreachable() const {
    if (serverName_.isEmpty()) {
        return QStringLiteral("there is no private runtime folder for its socket");
    }
    const QByteArray path = QFile::encodeName(serverName_);
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        // Filled in one pass: a %1 in the path stays as it is.
        return QStringLiteral("the socket's path %1 is too long (%2 bytes, at most %3)")
            .arg(serverName_, QString::number(path.size()), QString::number(sizeof address.sun_path - 1));
    }
    return QString();
}

SingleInstance::Answer SingleInstance::ask(const QDeadlineTimer& reach) const {
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(serverName_), address)) {
        return Answer::None;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Answer::None;
    }
    struct Closer {
        int fd;
        ~Closer() { closeDescriptor(fd); }
    } closer{fd};

    // Each wait is within the start's deadline: the connection and the request for a step at most, the
    // answer for what is left. A local connect is made at once or refused, unless the holder's queue of
    // connections is full: then it waits for room, woken as soon as the holder takes one, which under a
    // storm of other connections is the only moment there is room. The caller tries again a little
    // later, until its own deadline.
    if (!setTimeout(fd, SO_SNDTIMEO, std::min<qint64>(kStepMs, reach.remainingTime())) ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Answer::None;
    }
    // One short line into an empty socket: it goes at once or not at all.
    ssize_t sent = 0;
    do {
        sent = ::send(fd, kRequest.constData(), static_cast<std::size_t>(kRequest.size()), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != kRequest.size()) {
        return Answer::None;
    }
    // A holder that has ended closes the socket. The timeout is set anew before each wait, so that a
    // signal that cuts one short does not lengthen the whole.
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (reach.hasExpired() || !setTimeout(fd, SO_RCVTIMEO, reach.remainingTime())) {
            return Answer::None;
        }
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return Answer::None; // the holder went, or did not answer in time (EAGAIN)
        }
        reply.append(buffer, got);
        if (reply.size() > kLongestLine) {
            return Answer::None;
        }
    }
    reply.truncate(reply.indexOf('\n') + 1);
    if (reply == kCameForward) {
        return Answer::CameForward;
    }
    return reply == kQuitting ? Answer::Quitting : Answer::None;
}

void SingleInstance::listen() {
    if (serverName_.isEmpty()) {
        report(QStringLiteral("no private runtime folder; a second start cannot reach this one"));
        return;
    }
    auto fail = [this](const QString& why) {
        report(QStringLiteral("cannot listen on %1 (%2); a second start cannot reach this one")
                   .arg(serverName_, why));
    };
    const QByteArray path = QFile::encodeName(serverName_);
    sockaddr_un final;
    if (!socketAddress(path, final)) {
        fail(QStringLiteral("the path is too long"));
        return;
    }
    // The socket is made in a fresh folder of its own, readable by the user alone, and only then moved
    // into place: no one else can reach it, whatever the file mode mask says.
    QByteArray folder = path.left(path.lastIndexOf('/') + 1) + ".datrovix-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QByteArray made = folder + "/s";
    sockaddr_un address;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && socketAddress(made, address) &&
              ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::chmod(made.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, kMostPeers) == 0;
    // A killed holder leaves its socket behind: the new one takes its place.
    ok = ok && ::rename(made.constData(), path.constData()) == 0;
    const int failure = errno;
    ::unlink(made.constData());
    ::rmdir(folder.constData());
    if (!ok) {
        closeDescriptor(fd);
        fail(QString::fromLocal8Bit(std::strerror(failure)));
        return;
    }
    listener_ = fd;
    listening_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, [this] { acceptSome(); });
    if (Application* app = Application::current()) {
        connect(app, &Application::Closing, this, [this] { dropPeers(); });
    }
}

void SingleInstance::acceptSome() {
    // The rest of the queue wakes the loop again, after whatever else waits for it.
    for (int tries = 0; tries < kMostPeers; ++tries) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED) {
                continue;
            }
            // The descriptor is taken before the queue is looked at: out of them, accept fails even
            // when no one waits.
            if (error == EAGAIN || error == EWOULDBLOCK || !connectionWaits(listener_)) {
                return; // nothing more waiting
            }
            if ((error == EMFILE || error == ENFILE) && !peers_.isEmpty()) {
                peers_.first()->drop(); // its descriptor for the newcomer
                continue;
            }
            pauseListening(); // no descriptor (or no memory) to take it with
            return;
        }
        if (peers_.size() >= kMostPeers) {
            peers_.first()->drop();
        }
        auto* client = new Client(fd, *this);
        peers_.append(client);
        client->begin();
    }
}

void SingleInstance::pauseListening() {
    listening_->setEnabled(false);
    QTimer::singleShot(kPauseMs, this, [this] { resumeListening(); });
}

void SingleInstance::resumeListening() {
    if (listening_) {
        listening_->setEnabled(true);
    }
}

void SingleInstance::peerGone(Client* client) {
    peers_.removeOne(client);
}

void SingleInstance::dropPeers() {
    while (!peers_.isEmpty()) {
        peers_.first()->drop();
    }
}

void SingleInstance::Client::begin() {
    read();
    if (fd_ >= 0) {
        idle_.start(kPeerMs, this);
    }
}

void SingleInstance::Client::timerEvent(QTimerEvent* event) {
    if (event->timerId() != idle_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A last look first: after a long turn of the loop the line may be there, not yet read.
    read();
    drop();
}

void SingleInstance::Client::read() {
    for (;;) {
        char buffer[64];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break; // the rest of the line comes later
        }
        if (got <= 0) {
            drop(); // the peer went, or the socket failed
            return;
        }
        received_.append(buffer, got);
        if (received_.contains('\n') || received_.size() > kLongestLine) {
            break;
        }
    }
    const qsizetype end = received_.indexOf('\n');
    if (end < 0) {
        if (received_.size() > kLongestLine) {
            drop();
        }
        return;
    }
    const QByteArray reply = holder_.answer(received_.left(end + 1));
    if (!reply.isEmpty()) {
        // The peer waits with an empty socket: the short reply goes at once.
        [[maybe_unused]] const ssize_t sent =
            ::send(fd_, reply.constData(), static_cast<std::size_t>(reply.size()), MSG_NOSIGNAL);
    }
    drop();
    if (!reply.isEmpty()) {
        emit holder_.Answered();
    }
}

void SingleInstance::Client::drop() {
    if (fd_ < 0) {
        return; // dropped already, waiting for the loop to delete it
    }
    idle_.stop();
    notifier_.setEnabled(false);
    closeDescriptor(fd_);
    fd_ = -1;
    holder_.peerGone(this);
    deleteLater();
}

QByteArray SingleInstance::answer(const QByteArray& request) {
    if (request != kRequest) {
        return QByteArray();
    }
    Application* app = Application::current();
    const bool quitting = app == nullptr || app->IsQuitting();
    if (!quitting) {
        app->ComeForward();
    }
    return quitting ? kQuitting : kCameForward;
}

void SingleInstance::close() {
    // The connections go first, at once; the objects are gone when this one is.
    dropPeers();
    if (listener_ >= 0) {
        listening_.reset();
        closeDescriptor(listener_);
        listener_ = -1;
        ::unlink(QFile::encodeName(serverName_).constData());
    }
}

} // namespace platform
