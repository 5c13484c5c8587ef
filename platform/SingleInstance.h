#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "platform/LockFile.h"

#include <memory>

class QDeadlineTimer;
class QSocketNotifier;

namespace platform {

// One running program per user and data file. The program that runs holds a lock beside the data file
// and listens on a local (Unix-domain) socket in a folder only the user can reach; a later start asks
// it to come forward (Application::ComeForward) and ends without touching the data file.
//
// The socket is served from the event loop through socket notifiers rather than Qt Network's local
// server: that library and the nine it pulls in would be loaded and relocated at every start for a few
// bytes on a socket. What is spoken is one line each way, so a QLocalSocket could talk to it as well.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Holder,      // this program holds the lock and answers later starts: it runs
        Unlocked,    // no lock can be made beside the data file: it runs without one (said on stderr)
        CameForward, // the running program came forward: this one ends with 0
        Unreachable, // a live holder did not answer, or cannot be reached at all (said on stderr): this one
                     // ends with an error
    };

    explicit SingleInstance(const QString& dataFilePath);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Creates the data file's folder when missing (0700), then takes the lock, or asks its holder to
    // come forward; waits while the holder is still starting, and for the lock while it quits.
    Outcome Start();

    // The socket's path for a data file: short, from the user and the file's absolute path, in the
    // user's runtime folder; empty when there is no private runtime folder.
    static QString ServerName(const QString& dataFilePath);

signals:
    // A later start was answered (brought forward, or told that this program quits).
    void Answered();

private:
    enum class Answer { None, CameForward, Quitting };
    class Client;
    // Why a later start cannot reach the holder's socket at all; empty when it can try.
    QString unreachable() const;
    // Asks the holder once; gives up when the start's deadline for reaching it passes.
    Answer ask(const QDeadlineTimer& reach) const;
    void listen();
    // Takes the connections that wait, a bounded number of them a wake-up.
    void acceptSome();
    // Stops watching the listener for a moment: a connection that cannot be taken for want of
    // descriptors would otherwise wake the loop again at once.
    void pauseListening();
    void resumeListening();
    void peerGone(Client* client);
    void dropPeers();
    // What a request gets: brought forward, or told that this program quits; nothing for a line that
    // is no request.
    QByteArray answer(const QByteArray& request);
    void close();

    QString dataFilePath_;
    QString serverName_;
    LockFile lock_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    QList<Client*> peers_; // connected, waiting longest first
};

} // namespace platform
