// The common dialogs: open file, save file and font, as modal Qt dialogs of Qt's own kind (not
// the desktop's), so that a pattern such as "*.TXT" matches names without regard to case on
// every desktop. The records carry their text in the code page (GBK), as the calculator's
// callers fill them; paths come back with "/" between folders, as the system writes them.
//
// Tests put a handler in place of the dialogs (SetFileDialogHandler, SetFontDialogHandler): it
// sees what the dialog would show and gives the answer the user would.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::comdlg {

using user::BOOL;
using user::DWORD;
using user::HWND;

enum OpenFileFlag : DWORD {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_CREATEPROMPT = 0x2000,
    OFN_EXPLORER = 0x80000,
    OFN_NODEREFERENCELINKS = 0x100000,
    OFN_LONGNAMES = 0x200000
};

// The file dialogs' record. Text buffers are byte strings in the code page; the filter holds
// description and pattern pairs, each ended by a NUL, the list ended by an empty description.
struct OPENFILENAMEA {
    DWORD lStructSize = 76;
    HWND hwndOwner;
    std::intptr_t hInstance = 0;
    std::string lpstrFilter;
    std::string lpstrCustomFilter;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0; // 1-based; 0 takes the first
    std::string lpstrFile;  // in: the starting name (padding blanks and NULs ignored); out: the result
    DWORD nMaxFile = 0;     // room in lpstrFile in bytes, its NUL included
    std::string lpstrFileTitle;
    DWORD nMaxFileTitle = 0;
    std::string lpstrInitialDir;
    std::string lpstrTitle; // empty: the dialog's own title
    DWORD Flags = 0;
    std::uint16_t nFileOffset = 0;
    std::uint16_t nFileExtension = 0;
    std::string lpstrDefExt;
};

// The open dialog. On TRUE lpstrFile holds the full path and a NUL (with OFN_ALLOWMULTISELECT
// and more than one file: the folder, a NUL, each name and a NUL, then one more NUL),
// lpstrFileTitle the name, nFilterIndex the filter chosen. FALSE when cancelled, when nothing
// could be shown, or when the result does not fit in nMaxFile.
BOOL GetOpenFileNameA(OPENFILENAMEA &record);
// The save dialog; OFN_OVERWRITEPROMPT asks before an existing file is chosen.
BOOL GetSaveFileNameA(OPENFILENAMEA &record);

// What a file dialog shows, for a handler. Texts in UTF-16.
struct FileDialogRequest {
    bool save = false;
    HWND owner;
    std::u16string title;
    std::u16string folder;                                          // starting folder
    std::u16string name;                                            // starting file name
    std::vector<std::pair<std::u16string, std::u16string>> filters; // description, pattern
    int filterIndex = 1;                                            // 1-based
    DWORD flags = 0;
};
struct FileDialogAnswer {
    std::vector<std::u16string> paths; // full paths chosen (several with multiple selection)
    int filterIndex = 1;               // the filter in use when the dialog closed
};
// Returns false for a cancelled dialog. An empty function restores the dialogs.
using FileDialogHandler = std::function<bool(const FileDialogRequest &, FileDialogAnswer &)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// ---- font dialog ---------------------------------------------------------------------------

enum ChooseFontFlag : DWORD { CF_SCREENFONTS = 0x1, CF_INITTOLOGFONTSTRUCT = 0x40, CF_EFFECTS = 0x100 };
struct CHOOSEFONTA {
    DWORD lStructSize = 60;
    HWND hwndOwner;
    gdi::HDC hDC;
    gdi::LOGFONTA *lpLogFont = nullptr; // in (with CF_INITTOLOGFONTSTRUCT) and out
    int iPointSize = 0;                 // out: tenths of a point
    DWORD Flags = 0;
    gdi::COLORREF rgbColors = 0;
    std::intptr_t lCustData = 0;
    std::int16_t nFontType = 0;
    int nSizeMin = 0, nSizeMax = 0;
};
// The font dialog. The dialog starts on the record's font only with CF_INITTOLOGFONTSTRUCT,
// otherwise on the default font. On TRUE the LOGFONT holds the face (code page), the height for
// 96 pixels per inch, weight, italic, underline and (with CF_EFFECTS) strikeout; iPointSize
// the size in tenths of a point. FALSE when cancelled or without a LOGFONT.
BOOL ChooseFontA(CHOOSEFONTA &record);

struct FontDialogRequest {
    HWND owner;
    bool fromRecord = false; // CF_INITTOLOGFONTSTRUCT: the fields below hold the record's font
    std::u16string face;
    double pointSize = 0;
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    bool effects = false; // CF_EFFECTS: underline and strikeout can be chosen
};
struct FontDialogAnswer {
    std::u16string face;
    double pointSize = 9;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
};
using FontDialogHandler = std::function<bool(const FontDialogRequest &, FontDialogAnswer &)>;
FontDialogHandler SetFontDialogHandler(FontDialogHandler handler);

// "*.TXT" as a pattern that matches without regard to case ("*.[tT][xX][tT]"), for matchers
// that only compare with regard to case. (The file dialogs show the patterns as given and match
// them without regard to case themselves.)
std::u16string CaselessPattern(std::u16string_view pattern);

} // namespace platform::comdlg
