// Plain text files (*.TXT) of the pad: lines of text in code page 936, no header and no
// byte-order mark. On writing every line, the last one included, is followed by CR LF. On reading
// a line ends at CR LF or at a lone CR and the line end is not part of it; a lone LF stays inside
// the line, and a last line without a line end is still a line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/settings_record.h"

namespace app {

// The lines of a file's bytes, in UTF-16, at elements 1 to n; element 0 is always empty.
std::vector<std::u16string> SplitTextLines(std::string_view bytes);
// The bytes of a file holding the elements 0 to the last as lines; with skipBlank, elements that
// are empty after trimming spaces are left out.
std::string JoinTextLines(const std::vector<std::u16string> &lines, bool skipBlank = false);

// The most of a text file that is read to fill the pad: 64 MiB, more than 1000 lines of the
// longest text the settings file keeps for a line (65535 bytes). A file whose first 1000 lines
// take more is too large for any pad.
inline constexpr std::size_t kMaxTextFileBytes = 64 * 1024 * 1024;
// Why ReadTextLines read nothing.
enum class TextReadFailure {
    Unreadable, // missing, unreadable, or no regular file (a folder, a device, a FIFO)
    TooLarge    // kMaxTextFileBytes read and the pad's 1000th line not ended yet
};
// ReadTextLines: the file's lines at elements 1 to n, element 0 empty. Reading stops at the end
// of line 1000, since the pad takes no more. Nothing when the file cannot be read or is too large
// (failure then says which); the caller tells the user and leaves the pad as it was.
std::optional<std::vector<std::u16string>> ReadTextLines(const std::filesystem::path &path,
                                                         TextReadFailure *failure = nullptr);
// WriteTextLines: writes elements 0 to the last as lines. The text goes to a temporary file in the
// same folder that then replaces the old file, so a failed save leaves the old file untouched.
// False when anything failed.
bool WriteTextLines(const std::filesystem::path &path, const std::vector<std::u16string> &lines,
                    bool skipBlank = false);

// What 保存为文本 writes: pad lines 1 to the last non-empty line (at least line 1), as elements
// 0 to n - 1.
std::vector<std::u16string> PadLinesForSaving(const EditorState &pad);
// What 打开文本 does with the lines read (elements 1 to n, as ReadTextLines gives them): pad line
// k becomes file line k up to line 1000, the lines after the last one read become empty, the
// cursor goes to (1, 1), the view to its start, and the selection is cleared. The caller takes
// its undo snapshot before and redraws after.
void LoadLinesIntoPad(EditorState &pad, const std::vector<std::u16string> &lines);

} // namespace app
