#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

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
    // The lock file goes with lock_ (only when this process holds it).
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
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // Only a lock whose process has ended counts as stale, however old it is.
    lock_->setStaleLockTime(0);
    QDeadlineTimer deadline(waitMilliseconds);
    for (;;) {
        if (lock_->tryLock(0))
            return Listen() ? Outcome::First : Outcome::Unavailable;
        if (lock_->error() != QLockFile::LockFailedError) {
            lock_.reset();
            return Outcome::Unavailable;
        }
        // Held by a live process: it listens, or is about to (it takes the lock first).
        if (SendWake(200)) {
            lock_.reset();
            return Outcome::Signalled;
        }
        if (deadline.hasExpired()) {
            lock_.reset();
            return Outcome::NoAnswer;
        }
        QThread::msleep(20);
    }
}

} // namespace app
