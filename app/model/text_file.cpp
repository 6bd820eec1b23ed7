#include "app/model/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "runtime/codepage.h"

namespace app {

namespace {

bool IsBlank(const std::u16string &line) {
    return line.find_first_not_of(u' ') == std::u16string::npos;
}

// Writes all bytes to the descriptor, retrying after interruptions and short writes.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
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

std::vector<std::u16string> SplitTextLines(std::string_view bytes) {
    std::vector<std::u16string> lines(1);
    std::size_t start = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] != '\r')
            continue;
        lines.push_back(runtime::FromAnsi(bytes.substr(start, k - start)));
        if (k + 1 < bytes.size() && bytes[k + 1] == '\n')
            ++k;
        start = k + 1;
    }
    if (start < bytes.size())
        lines.push_back(runtime::FromAnsi(bytes.substr(start)));
    return lines;
}

std::string JoinTextLines(const std::vector<std::u16string> &lines, bool skipBlank) {
    std::string bytes;
    for (const auto &line : lines) {
        if (skipBlank && IsBlank(line))
            continue;
        bytes += runtime::ToAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<std::vector<std::u16string>> ReadTextLines(const std::filesystem::path &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    bool failed = false;
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            failed = std::ferror(file) != 0; // a folder, a read error
            break;
        }
    }
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return SplitTextLines(bytes);
}

bool WriteTextLines(const std::filesystem::path &path, const std::vector<std::u16string> &lines,
                    bool skipBlank) {
    std::error_code error;
    // Replace what a link points at, not the link.
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        target = std::filesystem::canonical(path, error);
        if (error)
            return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    // A file that is replaced keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);

    bool ok = WriteAll(fd, JoinTextLines(lines, skipBlank)) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

std::vector<std::u16string> PadLinesForSaving(const EditorState &pad) {
    int last = 1;
    for (int k = kPadLines; k >= 1; --k)
        if (!pad.Lines[k].empty()) {
            last = k;
            break;
        }
    return std::vector<std::u16string>(pad.Lines.begin() + 1, pad.Lines.begin() + 1 + last);
}

void LoadLinesIntoPad(EditorState &pad, const std::vector<std::u16string> &lines) {
    for (int k = 1; k <= kPadLines; ++k)
        pad.Lines[k] = static_cast<std::size_t>(k) < lines.size() ? lines[k] : std::u16string();
    pad.CursorLine = 1;
    pad.CursorColumn = 1;
    pad.FirstColumn = 0;
    pad.FirstLine = 1;
    pad.ClearSelection();
}

} // namespace app
