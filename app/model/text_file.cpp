/*
 * Converts between the bytes of a text file and UTF-16 lines, and moves such lines into and out of
 * the pad. Loading goes from ReadTextLines through SplitTextLines to LoadLinesIntoPad; saving goes
 * from PadLinesForSaving to WriteTextLines, which joins the lines before replacing the file. The
 * two directions index differently: lines read start at element 1, lines to write at element 0, so
 * a vector from one side can't be handed to the other unchanged.
 */
#include "app/model/text_file.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "runtime/codepage.h"
#include "runtime/file_access.h"

namespace app {

namespace {

// Only U+0020 counts as blank here, so a line holding a tab or a full-width space is kept when
// blank lines are skipped.
bool IsBlank(const std::u16string &line) {
    return line.find_first_not_of(u' ') == std::u16string::npos;
}

} // namespace

std::vector<std::u16string> SplitTextLines(std::string_view bytes) {
    std::vector<std::u16string> lines(1);
    std::size_t start = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        // The raw bytes can be searched before decoding because a second byte in code page 936 is
        // never below 0x40, so a CR byte is never half of a character.
        if (bytes[k] != '\r')
            continue;
        lines.push_back(runtime::FromAnsi(bytes.substr(start, k - start)));
        if (k + 1 < bytes.size() && bytes[k + 1] == '\n')
            ++k;
        start = k + 1;
    }
    // A final line end adds no extra line: "a\r\n" gives {"", "a"}, while "a\r\nb" gives {"", "a",
    // "b"}.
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

std::optional<std::vector<std::u16string>> ReadTextLines(const std::filesystem::path &path,
                                                         TextReadFailure *failure) {
    auto fail = [failure](TextReadFailure why) {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    const int fd = runtime::OpenRegularFile(path);
    if (fd < 0)
        return fail(TextReadFailure::Unreadable);
    // Read up to the end of the pad's last line; a file that reaches the limit before it is too
    // large for any pad.
    std::string bytes;
    int lineEnds = 0;
    bool complete = false, failed = false;
    char buffer[65536];
    // The size is tested before each read, so the text may pass the limit by up to one buffer.
    // Leaving the loop this way keeps complete false, which is reported as TooLarge.
    while (!complete && !failed && bytes.size() <= kMaxTextFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // An interrupted read is not a failure; the loop simply reads again.
            failed = errno != EINTR;
            continue;
        }
        if (n == 0) {
            complete = true;
            break;
        }
        // lineEnds carries over from one buffer to the next. The cut falls just after the last CR
        // needed, so its LF may be dropped, which SplitTextLines accepts as a lone CR.
        for (ssize_t k = 0; k < n; ++k)
            if (buffer[k] == '\r' && ++lineEnds == kPadLines) {
                bytes.append(buffer, static_cast<std::size_t>(k + 1));
                complete = true;
                break;
            }
        if (!complete)
            bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (failed)
        return fail(TextReadFailure::Unreadable);
    if (!complete)
        return fail(TextReadFailure::TooLarge);
    return SplitTextLines(bytes);
}

bool WriteTextLines(const std::filesystem::path &path, const std::vector<std::u16string> &lines,
                    bool skipBlank) {
    std::error_code error;
    // Replace what a link points at, not the link.
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error)) {
        // A link whose target doesn't exist makes canonical fail, and the save then ends with
        // nothing written.
        target = std::filesystem::canonical(path, error);
        if (error)
            return false;
    }
    return runtime::ReplaceFile(target, JoinTextLines(lines, skipBlank));
}

std::vector<std::u16string> PadLinesForSaving(const EditorState &pad) {
    int last = 1;
    // Searching from the bottom keeps empty lines between texts and drops those after the last
    // one. If every line is empty, last stays 1 and one empty line is saved.
    for (int k = kPadLines; k >= 1; --k)
        if (!pad.Lines[k].empty()) {
            last = k;
            break;
        }
    return std::vector<std::u16string>(pad.Lines.begin() + 1, pad.Lines.begin() + 1 + last);
}

void LoadLinesIntoPad(EditorState &pad, const std::vector<std::u16string> &lines) {
    // Every pad line is assigned, so no old text remains below a shorter file. Two file lines make
    // a vector of size 3: k = 2 is copied and k = 3 becomes empty.
    for (int k = 1; k <= kPadLines; ++k)
        pad.Lines[k] = static_cast<std::size_t>(k) < lines.size() ? lines[k] : std::u16string();
    pad.CursorLine = 1;
    pad.CursorColumn = 1;
    pad.FirstColumn = 0;
    pad.FirstLine = 1;
    pad.ClearSelection();
}

} // namespace app
