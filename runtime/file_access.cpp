/*
 * Opens regular files for reading and replaces files through a temporary that is written, flushed
 * and renamed. ReplaceFile first clears leftovers, reading the writer's process id back out of
 * each file name and asking the kernel whether that process exists, and then makes its own
 * temporary from its process id and a tag. TemporaryName and WriterOf are two sides of one name
 * pattern and must change together. The installed tag source is shared by all threads and guarded
 * by one mutex.
 */
#include "runtime/file_access.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <random>
#include <system_error>

namespace runtime {

namespace {

// No dot or dash may be added here: WriterOf finds the last ".tmp" and accepts only letters and
// digits as a tag.
constexpr char kTagLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTagLength = 8;
constexpr char kTmp[] = ".tmp";

std::mutex &TagMutex() {
    static std::mutex m;
    return m;
}
TemporaryTagSource &InstalledTagSource() {
    static TemporaryTagSource source;
    return source;
}

} // namespace

std::string RandomTemporaryTag() {
    unsigned char bytes[kTagLength];
    // A failed or short read is not used in part: every byte is then drawn again from
    // random_device.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (auto &b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string tag;
    // The array size includes the closing zero, hence the minus one: 62 letters, so byte 200 picks
    // index 14, "O".
    for (unsigned char b : bytes)
        tag += kTagLetters[b % (sizeof kTagLetters - 1)];
    return tag;
}

namespace {

std::string NextTag() {
    // The lock is held while the source runs, so a source must not call SetTemporaryTagSource,
    // which takes the same mutex.
    std::lock_guard lock(TagMutex());
    const TemporaryTagSource &source = InstalledTagSource();
    return source ? source() : RandomTemporaryTag();
}

bool AllDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool AllLettersAndDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// A process id of at most ten digits, or -1.
long PidOf(std::string_view digits) {
    // Ten digits are enough for INT_MAX and cannot overflow the long long below; a larger value
    // such as 2147483648 is refused at the end, and so is 0.
    if (!AllDigits(digits) || digits.size() > 10)
        return -1;
    long long value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value > 0 && value <= INT_MAX ? static_cast<long>(value) : -1;
}

// The writer's process id when the file name is one of a temporary (of `name` when it is given),
// else -1.
long WriterOf(std::string_view file, std::string_view name) {
    if (!name.empty()) {
        const std::string older = std::string(name) + kTmp;
        if (file.size() > older.size() && file.substr(0, older.size()) == older)
            if (const long pid = PidOf(file.substr(older.size())); pid > 0)
                return pid;
    }
    if (file.size() < 2 || file.front() != '.')
        return -1;
    // The last ".tmp" counts, because the file's own name may contain one. In ".a.tmp4711-q3" it
    // is at 2, the stem is "a", and the rest "4711-q3" splits at the dash into process id and tag.
    const std::size_t tmp = file.rfind(kTmp);
    if (tmp == std::string_view::npos || tmp < 2)
        return -1;
    const std::string_view stem = file.substr(1, tmp - 1);
    if (!name.empty() && stem != name)
        return -1;
    const std::string_view rest = file.substr(tmp + sizeof kTmp - 1);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllLettersAndDigits(rest.substr(dash + 1)))
        return -1;
    return PidOf(rest.substr(0, dash));
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes; the loop drops what was taken and continues, and
        // an interrupted call is repeated.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

int OpenRegularFile(const std::filesystem::path &file) {
    // Looked at before it is opened, so that no device is ever opened; then checked again on the
    // descriptor, in case the name changed in between.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // O_NONBLOCK keeps the open from hanging if the name has meanwhile become a FIFO; the flag is
    // cleared again before the caller gets the descriptor.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string TemporaryName(std::string_view name, long pid, std::string_view tag) {
    return "." + std::string(name) + kTmp + std::to_string(pid) + "-" + std::string(tag);
}

bool ProcessRuns(long pid) {
    // For kill, zero and negative numbers address process groups, so they must not get that far.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means that it does
    // but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int RemoveStaleTemporaries(const std::filesystem::path &folder, std::string_view name) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error)
        return 0;
    int removed = 0;
    for (const auto &entry : entries) {
        const std::string file = entry.path().filename().string();
        const long pid = WriterOf(file, name);
        // This process counts as running too, so temporaries that its other threads are still
        // writing survive.
        if (pid <= 0 || ProcessRuns(pid))
            continue;
        struct stat st {};
        // lstat looks at the entry itself, so a link is skipped even when it leads to a regular
        // file.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlink(entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool ReplaceFile(const std::filesystem::path &file, std::string_view bytes) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string name = file.filename().string();
    if (name.empty())
        return false;
    RemoveStaleTemporaries(folder, name);

    std::filesystem::path temporary;
    int fd = -1;
    // Only a taken name is worth another tag; any other error, such as a missing folder, would
    // recur and ends the call at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / TemporaryName(name, static_cast<long>(::getpid()), NextTag());
        // Exclusive: a name that is taken, by a link as well, is never opened.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != ELOOP)
            return false;
    }
    if (fd < 0)
        return false;

    struct stat old {};
    // fchmod sets the old mode exactly, unaffected by the umask. A new file keeps 0666 less the
    // umask.
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own error counts as
    // well.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself made durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here the file is already replaced, so trouble with flushing the folder does not change
    // the result.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

TemporaryTagSource SetTemporaryTagSource(TemporaryTagSource source) {
    std::lock_guard lock(TagMutex());
    TemporaryTagSource previous = std::move(InstalledTagSource());
    InstalledTagSource() = std::move(source);
    return previous;
}

} // namespace runtime
