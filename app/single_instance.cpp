#include "app/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    for (auto &[fd, peer] : peers_) {
        delete peer.notifier;
        close(fd);
    }
    if (listenFd_ >= 0) {
        delete server_;
        close(listenFd_);
        unlink(QFile::encodeName(socketPath_).constData());
    }
    if (lockFd_ >= 0)
        close(lockFd_); // lets the lock go; the file stays for the next start
}

namespace {

// The socket's address, false when the path does not fit in one.
bool SocketAddress(const QString &path, sockaddr_un &address) {
    const QByteArray bytes = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

// Waits until the socket is ready for the events, at most until the deadline.
bool WaitFor(int fd, short events, const QDeadlineTimer &deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (n > 0)
            return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Who holds the lock, in the lines of Qt's lock files (process, program, host, machine, boot), as
// earlier versions of the calculator read it: one of them started after this process has ended
// finds a lock of an ended process and takes it over. Written without waiting for the disk: the
// lock itself is the file's system lock.
void WriteHolder(int fd) {
    const QByteArray holder = QByteArray::number(static_cast<qint64>(getpid())) + '\n' +
                              QCoreApplication::applicationName().toUtf8() + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() +
                              '\n' + QSysInfo::bootUniqueId() + '\n';
    if (ftruncate(fd, 0) == 0)
        (void)!pwrite(fd, holder.constData(), static_cast<std::size_t>(holder.size()), 0);
}

} // namespace

bool SingleInstance::Listen() {
    sockaddr_un address;
    if (!SocketAddress(socketPath_, address))
        return false;
    // The lock is ours, so a socket file left here belongs to a run that ended.
    unlink(address.sun_path);
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0)
        return false;
    if (bind(listenFd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        chmod(address.sun_path, S_IRWXU) != 0 || listen(listenFd_, 16) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    server_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read);
    connect(server_, &QSocketNotifier::activated, this, [this] {
        for (;;) {
            const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                break; // none left (or none to take now)
            }
            auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
            peers_[fd] = Peer{notifier, {}};
            connect(notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
        }
    });
    return true;
}

void SingleInstance::Read(int fd) {
    auto it = peers_.find(fd);
    if (it == peers_.end())
        return;
    // A few reads at a time: a peer that never stops sending cannot hold the window up (the
    // notifier calls again for the rest).
    bool ended = false;
    char buffer[4096];
    for (int reads = 0; reads < 16 && !ended;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        ++reads;
        // Each whole line "wake" is a wake-up.
        std::string &pending = it->second.pending;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t from = 0;
        for (std::size_t end; (end = pending.find('\n', from)) != std::string::npos; from = end + 1) {
            if (pending.compare(from, end + 1 - from, kWakeMessage) == 0 && onWake) {
                auto handler = onWake;
                handler();
            }
        }
        pending.erase(0, from);
        // A start sends one short line; anything longer is not ours to keep.
        ended = pending.size() > 64;
    }
    if (ended) {
        delete it->second.notifier;
        close(fd);
        peers_.erase(it);
    }
}

bool SingleInstance::SendWake(int timeoutMilliseconds) {
    sockaddr_un address;
    if (!SocketAddress(socketPath_, address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(timeoutMilliseconds);
    bool sent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ||
        (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline))) {
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
            std::size_t done = 0;
            const std::size_t total = sizeof kWakeMessage - 1;
            while (done < total) {
                const ssize_t n = send(fd, kWakeMessage + done, total - done, MSG_NOSIGNAL);
                if (n > 0)
                    done += static_cast<std::size_t>(n);
                else if (n < 0 && errno == EINTR)
                    continue;
                else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, deadline))
                    continue;
                else
                    break;
            }
            sent = done == total;
        }
    }
    close(fd);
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
            WriteHolder(fd);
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
