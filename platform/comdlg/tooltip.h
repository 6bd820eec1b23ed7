// Tip windows of the common controls: a small top-level window that shows a text (and an optional
// title line) while the mouse rests over a rectangle of its owner window. One tip window can hold
// several tools (rectangles); the calculator gives each its own.
#pragma once

#include "platform/user/user.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::comdlg {

using user::BOOL;
using user::DWORD;
using user::HWND;
using user::LPARAM;
using user::LRESULT;
using user::UINT;
using user::WPARAM;

// Window styles of a tip window.
enum TooltipStyle : DWORD { TTS_ALWAYSTIP = 0x1, TTS_NOPREFIX = 0x2, TTS_BALLOON = 0x40 };
// Tool flags.
enum ToolFlag : UINT { TTF_CENTERTIP = 0x2, TTF_SUBCLASS = 0x10, TTF_TRANSPARENT = 0x100 };
// Messages a tip window takes (TooltipMessage).
enum TooltipMessageId : UINT {
    TTM_SETDELAYTIME = 1027,
    TTM_ADDTOOLA = 1028,
    TTM_SETTIPBKCOLOR = 1043,
    TTM_SETTIPTEXTCOLOR = 1044,
    TTM_SETTITLEA = 1056
};
// TTM_SETDELAYTIME's first parameter.
enum DelayKind : WPARAM { TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };

// One tool: the rectangle of the owner window (client pixels) and its text in the code page.
struct TTTOOLINFOA {
    UINT cbSize = 44;
    UINT uFlags = 0;
    HWND hwnd;
    std::uintptr_t uId = 0;
    gdi::RECT rect;
    std::intptr_t hinst = 0;
    const char *lpszText = nullptr; // ANSI (GBK), zero-terminated
    LPARAM lParam = 0;
};

// Makes a tip window owned by the window (null: no owner), topmost, with the styles. A null
// handle when no window can be made (no application object).
HWND CreateTooltipWindow(HWND owner, DWORD style);
// Ends a tip window; FALSE for a handle that is not a live tip window.
BOOL DestroyTooltipWindow(HWND tip);
// The messages above. TTM_ADDTOOLA: lParam is a TTTOOLINFOA*; TTM_SETTITLEA: wParam the icon
// (0 none, 1 information, 2 warning, 3 error), lParam the ANSI title (const char*);
// TTM_SETTIPBKCOLOR/TEXTCOLOR: wParam the colour; TTM_SETDELAYTIME: wParam the kind, lParam the
// milliseconds (-1 back to the default). Returns TRUE for an added tool, else 0.
LRESULT TooltipMessage(HWND tip, UINT message, WPARAM wParam, LPARAM lParam);

// What a tip window holds, for tests and for reading back.
struct ToolState {
    UINT flags = 0;
    HWND owner;
    gdi::RECT rect;
    std::u16string text;
};
struct TooltipState {
    HWND owner;
    DWORD style = 0;
    std::vector<ToolState> tools;
    std::u16string title;
    int icon = 0;
    gdi::COLORREF backColour = 0;
    gdi::COLORREF textColour = 0;
    int initialDelay = 500; // milliseconds
    int visibleTime = 5000;
    bool showing = false;
};
std::optional<TooltipState> GetTooltipState(HWND tip);
// Every live tip window, oldest first.
std::vector<HWND> TooltipWindows();

// ---- the common controls ---------------------------------------------------------------------

// Classes of the common controls (INITCOMMONCONTROLSEX's dwICC).
enum CommonControlClass : DWORD { ICC_USEREX_CLASSES = 0x200 };
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = 8;
    DWORD dwICC = 0;
};
// Makes the common controls ready for the program: the standard controls (buttons, scroll bars,
// menus) take the toolkit's own themed look, the same on every desktop. TRUE once the program's
// run time is there, FALSE before.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX &init);

} // namespace platform::comdlg
