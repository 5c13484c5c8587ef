#include "platform/SingleInstance.h"

#include "platform/Application.h"
#include "platform/Folders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace platform {

namespace {

// A holder that is still starting answers once its event loop runs; a quitting one ends after writing
// the data file. Both are generous for a loaded machine.
constexpr int kReachMs = 10000;
constexpr int kQuitMs = 60000;
constexpr int kRetryMs = 50;
constexpr int kStepMs = 1000;

const QByteArray kRequest = "forward\n";
const QByteArray kCameForward = "came forward\n";
const QByteArray kQuitting = "quitting\n";

void report(const QString& message) {
    std::fprintf(stderr, "datrovix: %s\n", message.toLocal8Bit().constData());
}

// The absolute path, with the folder's links resolved, so two spellings of one file share a lock.
QString absoluteDataPath(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + u'/' + info.fileName();
}

QString holderText(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString appName;
    return lock.getLockInfo(&pid, &host, &appName) ? QStringLiteral("process %1").arg(pid)
                                                   : QStringLiteral("another process");
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFilePath)
    : dataFilePath_(dataFilePath), lock_(dataFilePath + QStringLiteral(".lock")) {
    // A live holder's lock is never stale by age; a killed holder's is recognised by its dead process.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            answer(socket);
        }
    });
}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: a start from now on takes the lock and runs.
    server_.close();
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
        if (lock_.tryLock(0)) {
            listen();
            return Outcome::Holder;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            report(QStringLiteral("cannot make the lock file %1 (%2); running without the guard against a "
                                  "second start")
                       .arg(lock_.fileName(), lock_.error() == QLockFile::PermissionError
                                                  ? QStringLiteral("no permission")
                                                  : QStringLiteral("unknown error")));
            return Outcome::Unlocked;
        }
        if (!quitting) {
            switch (ask()) {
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

SingleInstance::Answer SingleInstance::ask() const {
    if (serverName_.isEmpty()) {
        return Answer::None;
    }
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kStepMs)) {
        return Answer::None;
    }
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(kStepMs)) {
        return Answer::None;
    }
    // A holder that is still starting answers once its loop runs; one that has ended closes the socket.
    const QDeadlineTimer answered(kReachMs);
    while (!socket.canReadLine()) {
        if (answered.hasExpired() || !socket.waitForReadyRead(kStepMs)) {
            if (answered.hasExpired() || socket.state() != QLocalSocket::ConnectedState) {
                return Answer::None;
            }
        }
    }
    const QByteArray reply = socket.readLine();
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
    // A killed holder leaves its socket file behind.
    QLocalServer::removeServer(serverName_);
    if (!server_.listen(serverName_)) {
        report(QStringLiteral("cannot listen on %1 (%2); a second start cannot reach this one")
                   .arg(serverName_, server_.errorString()));
    }
}

void SingleInstance::answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        return;
    }
    const QByteArray request = socket->readLine();
    if (request == kRequest) {
        Application* app = Application::current();
        if (app == nullptr || app->IsQuitting()) {
            socket->write(kQuitting);
        } else {
            app->ComeForward();
            socket->write(kCameForward);
        }
    }
    socket->flush();
    socket->disconnectFromServer();
    if (request == kRequest) {
        emit Answered();
    }
}

} // namespace platform
