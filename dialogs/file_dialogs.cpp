/*
 * Runs the common open and save dialogs and turns their NUL-separated ANSI buffers into UTF-16
 * paths. Both dialogs fill one shared record through SetCommonFields, call the platform, and then
 * read the answer back from the same record. Opening gives a folder followed by file names; saving
 * gives one path, completed with the extension of the chosen filter. The two ChooseTextFile
 * functions wrap these with fixed filters and give no value when the dialog reports failure.
 */
#include "dialogs/file_dialogs.h"

#include "platform/comdlg/comdlg.h"
#include "platform/forms/app.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"
#include "platform/user/message_box.h"

#include <QCoreApplication>
#include <QString>

#include <filesystem>
#include <system_error>

namespace dialogs::打开保存 {

namespace comdlg = platform::comdlg;
namespace text = runtime;

namespace {

// The file buffer of the open dialog, and the room for a path that the save dialog gives: the
// longest path the system accepts.
constexpr std::size_t kOpenBuffer = 32255;
constexpr std::size_t kPathRoom = 4096;
constexpr std::size_t kTitleRoom = 255;
constexpr std::size_t kDefaultNameBytes = 254;

// The one record both dialogs share, kept between calls.
comdlg::OPENFILENAMEA &Record() {
    // Fields that a call does not set keep their last value: the open dialog, for one, leaves
    // nFilterIndex as the previous call left it.
    static comdlg::OPENFILENAMEA record;
    return record;
}

// "a|b" as the dialog's list: every "|" a NUL, then two NULs more.
std::string ConvertFilter(std::u16string_view filter) {
    // "Text|*.txt" becomes Text NUL *.txt NUL NUL. An empty filter becomes just the two NULs.
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find(u'|', start);
        out += text::ToAnsi(
            filter.substr(start, bar == std::u16string_view::npos ? std::u16string_view::npos : bar - start));
        if (bar == std::u16string_view::npos)
            break;
        out.push_back('\0');
        start = bar + 1;
    }
    // The first NUL closes the last pattern, which PatternOf needs to find its end; the second
    // closes the list.
    out.append(2, '\0');
    return out;
}

void SetCommonFields(comdlg::OPENFILENAMEA &record, HWND owner, std::uint32_t flags,
                     std::u16string_view filter) {
    record.lpstrFilter = ConvertFilter(filter);
    // Zero stands for the default flags, so a caller cannot ask for no flags at all.
    record.Flags = flags != 0 ? flags : kDefaultFlags;
    record.lStructSize = 76;
    record.hwndOwner = owner;
    record.hInstance = 0;
}

// The pattern of the 1-based filter pair index in a converted filter list ("" when there is no
// such pair).
std::u16string PatternOf(const std::string &filter, std::uint32_t index) {
    // Each round takes one pair: b is the NUL after the description, c the one after the pattern.
    // With A NUL *.a NUL B NUL *.b NUL NUL and index 2, the first round ends with start at 6, the
    // second finds b = 7 and c = 11 and returns "*.b". Index 0 matches no round and gives "".
    std::size_t start = 0;
    for (std::uint32_t k = 1;; ++k) {
        const std::size_t b = filter.find('\0', start);
        if (b == std::string::npos)
            return {};
        const std::size_t c = filter.find('\0', b + 1);
        if (c == std::string::npos)
            return {};
        if (k == index)
            return text::FromAnsi(std::string_view(filter).substr(b + 1, c - b - 1));
        start = c + 1;
    }
}

bool EndsWith(std::u16string_view s, std::u16string_view end) {
    // The comparison is exact, so "A.TXT" does not end with ".txt".
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool FileExists(std::u16string_view path) {
    std::error_code error;
    // With the error argument a failed check counts as "not there" instead of throwing.
    return std::filesystem::exists(std::filesystem::path(text::ToUtf8(path)), error);
}

std::size_t LastSeparator(std::u16string_view path) {
    const std::size_t backslash = path.rfind(u'\\');
    return backslash != std::u16string_view::npos ? backslash : path.rfind(u'/');
}

// The question the save dialog itself asks before it replaces a file, in the words of its own
// catalogue, so that both questions read alike.
std::u16string ReplaceQuestion(const std::u16string &name) {
    static const char *const source = "%1 already exists.\nDo you want to replace it?";
    QString question = QCoreApplication::translate("QFileDialog", source);
    // Qt returns the source text itself when it has no translation, so equality means that the
    // built-in Chinese wording is needed.
    if (question == QLatin1String(source))
        question = QStringLiteral("%1 已存在。\n您想要替换它吗？");
    return question.arg(QString::fromStdU16String(name)).toStdU16String();
}

} // namespace

// The separator stays with the folder: "/home/a.txt" splits into "/home/" and "a.txt". A path
// without a separator comes back whole from both this function and GetFilePart.
std::u16string GetFolderPart(std::u16string_view path) {
    const std::size_t p = LastSeparator(path);
    return std::u16string(p == std::u16string_view::npos ? path : path.substr(0, p + 1));
}

std::u16string GetFilePart(std::u16string_view path) {
    const std::size_t p = LastSeparator(path);
    return std::u16string(p == std::u16string_view::npos ? path : path.substr(p + 1));
}

bool ShowOpenDialog(HWND owner, std::uint32_t flags, std::u16string_view filter,
                    std::vector<std::u16string> &names) {
    // On entry only names[0] counts, as the path whose folder the dialog starts in. Resizing makes
    // sure it exists and drops the results of an earlier call.
    names.resize(1);
    comdlg::OPENFILENAMEA &record = Record();
    SetCommonFields(record, owner, flags, filter);
    std::u16string folder;
    if (!names[0].empty()) {
        folder = GetFolderPart(names[0]);
    } else {
        folder = platform::forms::App::Path();
        if (EndsWith(folder, u"/"))
            folder.pop_back();
    }
    record.lpstrInitialDir = text::ToAnsi(folder);
    // One character less than the stated size leaves room for the closing NUL.
    record.lpstrFile.assign(kOpenBuffer - 1, ' ');
    record.nMaxFile = kOpenBuffer;
    record.lpstrFileTitle.assign(kOpenBuffer - 1, ' ');
    record.nMaxFileTitle = kOpenBuffer;
    if (!comdlg::GetOpenFileNameA(record))
        return false;

    // The result: the full path, or the folder and then each name, each ended by a NUL.
    const std::string &buffer = record.lpstrFile;
    std::size_t start = 0, index = 0;
    for (;;) {
        const std::size_t nul = buffer.find('\0', start);
        // An empty piece marks the end of the list. The buffer /d NUL a NUL b NUL NUL gives "/d",
        // "a" and "b".
        if (nul == std::string::npos || nul == start)
            break;
        if (index >= names.size())
            names.resize(index + 1);
        names[index] = text::FromAnsi(std::string_view(buffer).substr(start, nul - start));
        names.resize(index + 1);
        ++index;
        start = nul + 1;
    }
    // A blank second piece is no file name; dropping it lets the result be split as a single path
    // below.
    if (names.size() == 2 && text::Trim(names[1]).empty())
        names.resize(1);
    // A single full path is brought into the same form as a multiple choice: "/d/a.txt" becomes
    // "/d/" and "a.txt". The name is copied out before the folder is cut short.
    if (names.size() == 1) {
        const std::size_t slash = names[0].rfind(u'/');
        if (slash != std::u16string::npos) {
            names.push_back(names[0].substr(slash + 1));
            names[0].resize(slash + 1);
        }
    }
    // The folder of a multiple choice may lack its final slash; callers join folder and name
    // directly.
    if (!EndsWith(names[0], u"/"))
        names[0] += u'/';
    return true;
}

// The caller's fileName changes only on success. Each round of the loop shows the dialog once,
// starting from given.
bool ShowSaveDialog(HWND owner, std::uint32_t flags, std::u16string_view filter, std::u16string &fileName) {
    comdlg::OPENFILENAMEA &record = Record();
    std::u16string given = fileName;
    for (;;) {
        SetCommonFields(record, owner, flags, filter);
        if (text::Trim(given).empty()) {
            record.lpstrFile.assign(kDefaultNameBytes, ' ');
        } else {
            std::u16string name = GetFilePart(given);
            // The suggested name loses its last extension, "a.b.txt" becoming "a.b", since the
            // chosen filter decides the extension afterwards.
            if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string::npos)
                name.resize(dot);
            record.lpstrFile = text::ToAnsi(name);
            if (record.lpstrFile.size() < kDefaultNameBytes)
                record.lpstrFile.append(kDefaultNameBytes - record.lpstrFile.size(), ' ');
        }
        record.lpstrFile.append(2, '\0');
        // Each round starts at the first filter pair; after the dialog the field is read again to
        // find the pattern.
        record.nFilterIndex = 1;
        record.nMaxFile = kPathRoom;
        record.lpstrFileTitle.assign(kTitleRoom - 1, ' ');
        record.nMaxFileTitle = kTitleRoom;
        record.lpstrInitialDir = text::ToAnsi(GetFolderPart(given));
        if (!comdlg::GetSaveFileNameA(record))
            return false;

        const std::u16string pattern = PatternOf(record.lpstrFilter, record.nFilterIndex);
        std::u16string extension;
        // "*.txt" gives ".txt", so "notes" is saved as "notes.txt" while "notes.txt" stays as it
        // is. "*.*" gives ".*", which adds nothing.
        if (const std::size_t dot = pattern.rfind(u'.'); dot != std::u16string::npos)
            extension = pattern.substr(dot);
        const std::string &buffer = record.lpstrFile;
        const std::u16string chosen = text::FromAnsi(std::string_view(buffer).substr(0, buffer.find('\0')));
        std::u16string path = chosen;
        const bool append = !extension.empty() && extension != u".*" && !EndsWith(path, extension);
        if (append)
            path += extension;
        // The dialog asked about the name as typed; the name with its extension gets the same
        // question before an existing file is replaced.
        if (append && (record.Flags & comdlg::OFN_OVERWRITEPROMPT) && FileExists(path)) {
            // No is the default button, so pressing Enter at once keeps the existing file.
            const int answer = platform::user::MessageBoxW(
                owner, ReplaceQuestion(GetFilePart(path)), u"另存为",
                platform::user::MB_YESNO | platform::user::MB_ICONWARNING | platform::user::MB_DEFBUTTON2);
            if (answer != platform::user::IDYES) {
                // After No the dialog opens again with the folder and name just chosen, not those
                // the caller gave.
                given = chosen;
                continue;
            }
        }
        fileName = path;
        return true;
    }
}

std::optional<std::u16string> ChooseTextFileToOpen(HWND owner) {
    std::vector<std::u16string> names{std::u16string()};
    if (!ShowOpenDialog(owner, kDefaultFlags, kOpenTextFilter, names))
        return std::nullopt;
    // The folder already ends in a slash, so "/d/" and "a.txt" join to the full path; of several
    // chosen files only the first is returned.
    return names.size() > 1 ? names[0] + names[1] : names[0];
}

std::optional<std::u16string> ChooseTextFileToSave(HWND owner) {
    std::u16string name;
    if (!ShowSaveDialog(owner, kSaveTextFlags, kSaveTextFilter, name))
        return std::nullopt;
    return name;
}

} // namespace dialogs::打开保存
