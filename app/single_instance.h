// One running calculator per user and program folder. The first start holds a lock file and
// listens on a local socket, both in the user's runtime folder ($XDG_RUNTIME_DIR, or a private
// folder of the user's own when that is not set); a later start finds the lock held, connects,
// sends the wake-up and ends. The lock ends with the process that holds it, so a run that crashed
// leaves nothing in the way.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>

class QSocketNotifier;

namespace app {

class SingleInstance : public QObject {
  public:
    // key: what makes instances the same one (the program folder).
    explicit SingleInstance(const QString &key);
    ~SingleInstance() override;

    enum class Outcome {
        First,      // this process is the running instance now and listens for wake-ups
        Signalled,  // another instance runs and was sent the wake-up
        NoAnswer,   // another instance holds the lock but did not take the wake-up in time
        Unavailable // no usable runtime folder or lock: the check cannot be made
    };
    // Takes the lock or, when another process holds it, wakes that one. Race-free: of several
    // starts at once, one becomes First and the others wake it.
    Outcome Claim(int waitMilliseconds = 5000);

    // Raised in the first instance for each wake-up received.
    std::function<void()> onWake;

    // The folder that holds the lock and the socket ("" when none is usable).
    static QString RuntimeFolder();
    QString LockPath() const { return lockPath_; }
    QString SocketPath() const { return socketPath_; }

  private:
    bool Listen();
    // Takes what the peer on fd sent: each whole line "wake" raises onWake.
    void Read(int fd);
    bool SendWake(int timeoutMilliseconds);

    QString lockPath_, socketPath_;
    int lockFd_ = -1;   // the open lock file, while this process holds its lock
    int listenFd_ = -1; // the listening socket, while this process is the running instance
    QSocketNotifier *server_ = nullptr;
    // The starts connected to the socket, by their socket, with what they sent that is not a
    // whole line yet.
    struct Peer {
        QSocketNotifier *notifier;
        std::string pending;
    };
    std::map<int, Peer> peers_;
};

} // namespace app
