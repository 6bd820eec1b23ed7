// Shell services: the notification-area icon, opening a web or mail link, starting a program.
//
// The icon goes to the desktop's system tray through QSystemTrayIcon. Mouse actions on it come
// back to the owner window as its callback message, posted with wParam = the icon's id and
// lParam = the mouse message: a left click gives WM_LBUTTONDOWN then WM_LBUTTONUP, a double click
// WM_LBUTTONDBLCLK then WM_LBUTTONUP, the context request (right click) WM_RBUTTONDOWN then
// WM_RBUTTONUP, a middle click WM_MBUTTONDOWN then WM_MBUTTONUP. Without a tray host there is no
// icon, and every call still succeeds.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shell {

using user::BOOL;
using user::DWORD;
using user::FALSE;
using user::HWND;
using user::TRUE;
using user::UINT;

// An icon: the bitmap of an icon-type picture (gdi::Picture with PICTYPE_ICON).
using HICON = gdi::HBITMAP;

enum NotifyIconMessage : DWORD { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum NotifyIconFlag : UINT { NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4 };

// The record of one notify-icon call, ANSI form: the tip is code page 936 text in 64 bytes,
// ending at its first NUL (or at the end of the field).
struct NOTIFYICONDATAA {
    DWORD cbSize = 88;
    HWND hWnd;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon;
    char szTip[64] = {};
};

// Adds, changes or removes the icon of (hWnd, uID). NIM_ADD fails for an icon that exists,
// NIM_MODIFY and NIM_DELETE for one that does not; the fields named by uFlags are taken.
BOOL Shell_NotifyIconA(DWORD message, const NOTIFYICONDATAA &data);

// Opens a web address or a "mailto:" link with the desktop's handler (QDesktopServices).
BOOL OpenUrl(std::u16string_view url);
// Starts a program with an argument list, detached, never through a shell. FALSE when it could
// not be started.
BOOL StartProgram(std::u16string_view program, const std::vector<std::u16string> &arguments);

// The shell that these calls go to. The default one uses the desktop; tests install a fake.
class Shell {
  public:
    virtual ~Shell() = default;
    virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA &data) = 0;
    virtual BOOL OpenUrl(std::u16string_view url) = 0;
    virtual BOOL StartProgram(std::u16string_view program, const std::vector<std::u16string> &arguments) = 0;
};
// Installs a shell (not owned); null restores the desktop shell. Returns the previous one (null
// for the desktop shell).
Shell *SetShell(Shell *shell);
// Whether the desktop has a tray host (QSystemTrayIcon::isSystemTrayAvailable).
bool TrayAvailable();

} // namespace platform::shell
