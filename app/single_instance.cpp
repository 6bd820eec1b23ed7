#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

constexpr char kWakeMessage[] = "wake\n";

// A folder that only this user can enter: it exists, is a folder (not a link), belongs to the
// user and grants nothing to group or others.
bool PrivateFolder(const QByteArray &path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString SingleInstance::RuntimeFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && PrivateFolder(runtime))
        return QFile::decodeName(runtime);
    // No runtime folder: a private folder in the user's own cache folder.
    QByteArray base = qgetenv("XDG_CACHE_HOME");
    if (base.isEmpty() || base.at(0) != '/') {
        const QByteArray home = qgetenv("HOME");
        if (home.isEmpty())
            return {};
        base = home + "/.cache";
    }
    const QByteArray folder = base + "/vexilo-run";
    mkdir(base.constData(), 0700);
    mkdir(folder.constData(), 0700);
    return PrivateFolder(folder) ? QFile::decodeName(folder) : QString();
}

SingleInstance::SingleInstance(const QString &key) {
    const QString folder = RuntimeFolder();
    if (folder.isEmpty())
        return;
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString stem = folder + "/vexilo-" + QString::fromLatin1(digest);
    lockPath_ = stem + ".lock";
    socketPath_ = stem + ".sock";
}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
    if (lockFd_ >= 0)
        close(lockFd_); // lets the lock go; the file stays for the next start
}

bool SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left here belongs to a run that ended.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    if (peer->readLine(64) == kWakeMessage && onWake) {
                        auto handler = onWake;
                        handler();
                    }
                }
                // A start sends one short line; anything longer is not ours to keep.
                if (peer->bytesAvailable() > 64)
                    peer->abort();
            });
        }
    });
    return true;
}

bool SingleInstance::SendWake(int timeoutMilliseconds) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(kWakeMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMilliseconds);
    socket.disconnectFromServer();
    return sent;
}

SingleInstance::Outcome SingleInstance::Claim(int waitMilliseconds) {
    if (lockPath_.isEmpty())
        return Outcome::Unavailable;
    // The lock is the file's lock, not the file: the system lets it go when the process that
    // holds it ends, however it ends, so a file left by a run that crashed holds nothing.
    const QByteArray path = QFile::encodeName(lockPath_);
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Outcome::Unavailable;
    QDeadlineTimer deadline(waitMilliseconds);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            return Listen() ? Outcome::First : Outcome::Unavailable;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            close(fd);
            return Outcome::Unavailable;
        }
        // Held by a live process: it listens, or is about to (it takes the lock first).
        if (SendWake(200)) {
            close(fd);
            return Outcome::Signalled;
        }
        if (deadline.hasExpired()) {
            close(fd);
            return Outcome::NoAnswer;
        }
        QThread::msleep(20);
    }
}

} // namespace app
