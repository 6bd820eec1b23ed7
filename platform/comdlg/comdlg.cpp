/*
 * Turns the byte-string records of the file and font dialogs into UTF-16 requests, has them
 * answered, and writes the answer back into the same record. An installed handler answers in place
 * of the dialog; without one a modal Qt dialog runs, which needs a QApplication. The two handlers
 * are process-wide state without a lock, so they have to be set before the call they are meant
 * for. A record is written only once success is certain, so a FALSE result leaves the caller's
 * fields as they were.
 */
#include "platform/comdlg/comdlg.h"

#include "platform/user/message_box.h"
#include "runtime/codepage.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QFileInfo>
#include <QFontDialog>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::comdlg {

namespace {

FileDialogHandler &FileHandler() {
    static FileDialogHandler handler;
    return handler;
}
FontDialogHandler &FontHandler() {
    static FontDialogHandler handler;
    return handler;
}

std::u16string FromAnsi(std::string_view s) {
    return runtime::FromAnsi(s);
}
// The length is passed on because a view need not end in a NUL.
QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}
std::u16string U(const QString &s) {
    return s.toStdU16String();
}

// The text of a buffer up to its first NUL, without the blanks that pad it.
std::u16string BufferText(const std::string &buffer) {
    std::string_view v(buffer);
    v = v.substr(0, std::min(v.find('\0'), v.size()));
    // Blanks can be cut from the bytes before conversion: in GBK the second byte of a character is
    // 0x40 or higher, so a 0x20 is a real blank.
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return FromAnsi(v);
}

// Splits the NUL-separated list into pairs. For "Text", NUL, "*.TXT", NUL, NUL the first round has
// pos 0, a 4 and b 10, and pos moves to 11; there the next NUL is found at once and the loop ends.
// A description without a NUL after it has no pattern and is dropped.
std::vector<std::pair<std::u16string, std::u16string>> Filters(const std::string &filter) {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        std::size_t a = filter.find('\0', pos);
        if (a == std::string::npos || a == pos)
            break; // an empty description ends the list
        // The last pattern may lack its NUL and then runs to the end of the string.
        std::size_t b = filter.find('\0', a + 1);
        if (b == std::string::npos)
            b = filter.size();
        out.emplace_back(FromAnsi(std::string_view(filter).substr(pos, a - pos)),
                         FromAnsi(std::string_view(filter).substr(a + 1, b - a - 1)));
        pos = b + 1;
    }
    return out;
}

// Goes up to the top-level window, since a handle may name a child control. Null when the handle
// has no widget, which leaves the dialog without a parent.
QWidget *Owner(HWND owner) {
    QWidget *w = user::WidgetOf(owner);
    return w ? w->window() : nullptr;
}

// A common dialog that ends gives the keyboard back to its owner, as the window system that the
// calculator was made for does; without a window manager nothing else would.
struct GiveBackTheActivation {
    // A guarded pointer, because the owner can be destroyed while the dialog runs its own event
    // loop.
    QPointer<QWidget> owner;
    ~GiveBackTheActivation() {
        if (owner && owner->isVisible())
            owner->activateWindow();
    }
};

// A path that code page 936 cannot spell would come back with "?" in place of its missing
// characters and name another file: such a choice is refused.
bool SpelledInAnsi(const std::u16string &path) {
    return runtime::FromAnsi(runtime::ToAnsi(path)) == path;
}

const QString kUnspellableName =
    QStringLiteral("文件名无效：其中有无法在中文代码页中表示的字符。\n请换一个名称。");

// Returns false both for a cancelled dialog and when there is no QApplication to show one; the
// caller treats the two alike.
bool RunQtFileDialog(const FileDialogRequest &request, FileDialogAnswer &answer) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    // Declared before the dialog so that it is destroyed after it: the owner is activated only
    // once the dialog is gone.
    GiveBackTheActivation giveBack{Owner(request.owner)};
    QFileDialog dialog(Owner(request.owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    user::SetWindowOwner(user::WindowHandle(&dialog), request.owner);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(request.flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told not to, so the flag is passed on inverted.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    dialog.setOption(QFileDialog::DontResolveSymlinks, (request.flags & OFN_NODEREFERENCELINKS) != 0);
    if (!request.title.empty())
        dialog.setWindowTitle(Q(request.title));
    else
        dialog.setWindowTitle(request.save ? QStringLiteral("另存为") : QStringLiteral("打开"));
    // The patterns are shown as given ("*.TXT") and match names without regard to case, as the
    // file system the calculator was made for did.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    QStringList names;
    // Qt wants each filter as one string with blanks between the patterns: "Text" with
    // "*.TXT;*.DAT" becomes "Text (*.TXT *.DAT)".
    for (const auto &[description, pattern] : request.filters) {
        QStringList patterns;
        for (const QString &p : Q(pattern).split(u';', Qt::SkipEmptyParts))
            patterns << p.trimmed();
        names << Q(description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        // With three filters an index of 0 gives 1 and an index of 9 gives 3. The list must not be
        // empty here, since std::clamp needs its lower bound not to exceed the upper.
        const int index = std::clamp(request.filterIndex, 1, static_cast<int>(names.size()));
        dialog.selectNameFilter(names.at(index - 1));
    }
    // A folder that does not exist is passed over and the dialog keeps its own starting directory.
    // The folder is set before the name, which is looked up relative to it.
    if (!request.folder.empty() && QFileInfo(Q(request.folder)).isDir())
        dialog.setDirectory(Q(request.folder));
    if (!request.name.empty())
        dialog.selectFile(Q(request.name));
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A refused round leaves its paths in the answer, so each round starts empty.
        answer.paths.clear();
        for (const QString &f : dialog.selectedFiles())
            answer.paths.push_back(U(f));
        if (std::all_of(answer.paths.begin(), answer.paths.end(), SpelledInAnsi))
            break;
        // The dialog stays, as it does for any other name it cannot take.
        user::MessageBoxW(user::WindowHandle(&dialog), U(kUnspellableName), U(dialog.windowTitle()),
                          user::MB_OK | user::MB_ICONWARNING);
    }
    // Turned back into a 1-based index. Without filters indexOf gives -1, which becomes 0 here and
    // is raised to 1 below.
    answer.filterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    if (answer.filterIndex < 1)
        answer.filterIndex = 1;
    return !answer.paths.empty();
}

// Shared body of the open and save calls: builds the request, gets the answer, checks it, and only
// then fills the record.
BOOL FileDialog(OPENFILENAMEA &record, bool save) {
    if (record.lStructSize < 76)
        return user::FALSE;
    FileDialogRequest request;
    request.save = save;
    request.owner = record.hwndOwner;
    request.title = FromAnsi(record.lpstrTitle);
    request.filters = Filters(record.lpstrFilter);
    request.filterIndex = record.nFilterIndex == 0 ? 1 : static_cast<int>(record.nFilterIndex);
    request.flags = record.Flags;
    std::u16string start = BufferText(record.lpstrFile);
    // Backslashes are replaced after the conversion to UTF-16, because in GBK the byte 0x5C can
    // also be the second half of a character.
    for (char16_t &c : start)
        if (c == u'\\')
            c = u'/';
    std::u16string folder = FromAnsi(record.lpstrInitialDir);
    for (char16_t &c : folder)
        if (c == u'\\')
            c = u'/';
    const std::size_t slash = start.rfind(u'/');
    // A starting name may carry a folder: "data\A.TXT" gives the folder "data/" and the name
    // "A.TXT". lpstrInitialDir wins if it is set, and the folder part of the name is then dropped.
    if (slash != std::u16string::npos) {
        if (folder.empty())
            folder = start.substr(0, slash + 1);
        start = start.substr(slash + 1);
    }
    request.folder = folder;
    request.name = start;

    FileDialogAnswer answer;
    const bool chosen = FileHandler() ? FileHandler()(request, answer) : RunQtFileDialog(request, answer);
    // A handler may report a choice and yet give no path; that counts as cancelled, and the code
    // below can rely on paths[0].
    if (!chosen || answer.paths.empty())
        return user::FALSE;
    // The Qt dialog has checked this already, but a handler's answer has not been through that
    // loop.
    if (!std::all_of(answer.paths.begin(), answer.paths.end(), SpelledInAnsi))
        return user::FALSE;

    std::string result;
    std::u16string title;
    // Without OFN_ALLOWMULTISELECT only the first path counts, however many a handler returns.
    if (answer.paths.size() == 1 || !(record.Flags & OFN_ALLOWMULTISELECT)) {
        result = runtime::ToAnsi(answer.paths[0]);
        result.push_back('\0');
        title = U(QFileInfo(Q(answer.paths[0])).fileName());
    } else {
        // The folder is written once, taken from the first path; the other files are stored by
        // name only, so they have to lie in the same folder.
        const QString dir = QFileInfo(Q(answer.paths[0])).absolutePath();
        result = runtime::ToAnsi(U(dir));
        result.push_back('\0');
        for (const std::u16string &p : answer.paths) {
            result += runtime::ToAnsi(U(QFileInfo(Q(p)).fileName()));
            result.push_back('\0');
        }
    }
    result.push_back('\0');
    // The closing extra NUL is not counted: a single path of 10 bytes makes a result of 12 and
    // needs nMaxFile to be at least 11. An nMaxFile of 0 turns the check off.
    if (record.nMaxFile != 0 && result.size() - 1 > record.nMaxFile)
        return user::FALSE; // the buffer is too small
    record.lpstrFile = result;
    if (record.nMaxFileTitle != 0) {
        std::string t = runtime::ToAnsi(title);
        // A title that does not fit leaves lpstrFileTitle unchanged and does not fail the call.
        // With several files the title is empty.
        if (t.size() + 1 <= record.nMaxFileTitle)
            record.lpstrFileTitle = t + '\0';
    }
    record.nFilterIndex = static_cast<DWORD>(answer.filterIndex);
    const std::string first = runtime::ToAnsi(answer.paths[0]);
    // Offsets are counted in code page bytes, not characters. For "/home/u/a.txt" the last slash
    // is at 7, so the name starts at 8 and the extension at 10. A byte search is enough, as
    // neither "/" nor "." can be the second byte of a GBK character.
    const std::size_t lastSlash = first.rfind('/');
    record.nFileOffset = static_cast<std::uint16_t>(lastSlash == std::string::npos ? 0 : lastSlash + 1);
    const std::size_t dot = first.rfind('.');
    // A dot before the last slash belongs to a folder: "/home/u.d/a" has no extension, and the
    // field gets the path's length, 11.
    record.nFileExtension = static_cast<std::uint16_t>(
        dot == std::string::npos || (lastSlash != std::string::npos && dot < lastSlash) ? first.size()
                                                                                        : dot + 1);
    return user::TRUE;
}

bool RunQtFontDialog(const FontDialogRequest &request, FontDialogAnswer &answer) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QFont initial;
    if (request.fromRecord) {
        if (!request.face.empty())
            initial.setFamily(Q(request.face));
        // Zero stands for no size given and leaves Qt's default size.
        if (request.pointSize > 0)
            initial.setPointSizeF(request.pointSize);
        // Only two weights are offered at the start: 600 begins as normal, 700 and above as bold.
        initial.setWeight(request.weight >= 700 ? QFont::Bold : QFont::Normal);
        initial.setItalic(request.italic);
        initial.setUnderline(request.underline);
        initial.setStrikeOut(request.strikeOut);
    }
    // without an owner, the window it stands above (user::SetWindowOwner) gets the keyboard back
    GiveBackTheActivation giveBack{request.owner ? Owner(request.owner) : QApplication::activeWindow()};
    QFontDialog dialog(initial, Owner(request.owner));
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    user::SetWindowOwner(user::WindowHandle(&dialog), request.owner);
    dialog.setWindowTitle(QStringLiteral("字体"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont f = dialog.selectedFont();
    answer.face = U(f.family());
    // pointSizeF is -1 for a font sized in pixels; the size is then worked out at 96 pixels per
    // inch, so 16 pixels give 12 points.
    answer.pointSize = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    answer.weight = static_cast<int>(f.weight());
    answer.italic = f.italic();
    answer.underline = f.underline();
    answer.strikeOut = f.strikeOut();
    return true;
}

} // namespace

// Hands back the handler it replaces, so that a caller can put it back afterwards.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    FileDialogHandler previous = std::move(FileHandler());
    FileHandler() = std::move(handler);
    return previous;
}

FontDialogHandler SetFontDialogHandler(FontDialogHandler handler) {
    FontDialogHandler previous = std::move(FontHandler());
    FontHandler() = std::move(handler);
    return previous;
}

// "*.c7" becomes "*.[cC]7". Digits, signs and letters without case, such as Chinese characters,
// are copied unchanged.
std::u16string CaselessPattern(std::u16string_view pattern) {
    std::u16string out;
    for (char16_t c : pattern) {
        QChar q(c);
        if (q.isLetter() && q.toLower() != q.toUpper()) {
            out += u'[';
            out += q.toLower().unicode();
            out += q.toUpper().unicode();
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

BOOL GetOpenFileNameA(OPENFILENAMEA &record) {
    return FileDialog(record, false);
}
BOOL GetSaveFileNameA(OPENFILENAMEA &record) {
    return FileDialog(record, true);
}

BOOL ChooseFontA(CHOOSEFONTA &record) {
    if (record.lStructSize < 60 || !record.lpLogFont)
        return user::FALSE;
    // A reference to the caller's own LOGFONT: whatever is not assigned below keeps the caller's
    // value.
    gdi::LOGFONTA &lf = *record.lpLogFont;
    FontDialogRequest request;
    request.owner = record.hwndOwner;
    request.effects = (record.Flags & CF_EFFECTS) != 0;
    if (record.Flags & CF_INITTOLOGFONTSTRUCT) {
        request.fromRecord = true;
        // A face name may fill the whole array without a NUL, so the search for its end is
        // bounded.
        request.face = FromAnsi(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, gdi::LF_FACESIZE)));
        // The sign of the height is ignored: -16 and 16 both give 12 points. A height of 0 asks
        // for the default size.
        request.pointSize = lf.lfHeight == 0 ? 0 : std::abs(lf.lfHeight) * 72.0 / 96.0;
        request.weight = lf.lfWeight;
        request.italic = lf.lfItalic != 0;
        request.underline = lf.lfUnderline != 0;
        request.strikeOut = lf.lfStrikeOut != 0;
    }
    FontDialogAnswer answer;
    const bool chosen = FontHandler() ? FontHandler()(request, answer) : RunQtFontDialog(request, answer);
    if (!chosen)
        return user::FALSE;
    record.iPointSize = static_cast<int>(std::lround(answer.pointSize * 10));
    // The inverse of the conversion above, rounded to whole pixels: 10.5 points give -14, but 10
    // points give -13, which would read back as 9.75. iPointSize keeps the finer value, 100. A
    // negative height means character height in GDI, not cell height.
    lf.lfHeight = -static_cast<std::int32_t>(std::lround(answer.pointSize * 96.0 / 72.0));
    lf.lfWidth = 0;
    lf.lfWeight = answer.weight;
    lf.lfItalic = answer.italic ? 1 : 0;
    // The Qt dialog takes no notice of request.effects, so a choice of underline or strikeout made
    // without CF_EFFECTS is dropped here.
    lf.lfUnderline = request.effects && answer.underline ? 1 : 0;
    lf.lfStrikeOut = request.effects && answer.strikeOut ? 1 : 0;
    const std::string face = runtime::ToAnsi(answer.face);
    // Cleared first, so that a copy of at most LF_FACESIZE - 1 bytes always ends in a NUL.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, face.data(), std::min<std::size_t>(face.size(), gdi::LF_FACESIZE - 1));
    return user::TRUE;
}

} // namespace platform::comdlg
