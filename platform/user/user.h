// The calculator's window layer: handles for its own windows, styles, topmost, layered alpha,
// window regions, capture, the pointer position, and the message core (window procedures that
// can be chained, window properties, SendMessage/PostMessage and the Qt events that arrive as
// messages).
//
// - A window is any QWidget of this process. WindowHandle() gives it a handle on first use; the
//   handle is a small id, never reused, and the value 0 is the null handle. A handle of a window
//   that has gone is a bad handle: every call on it fails softly (returns 0, FALSE or a null
//   handle) and changes nothing.
// - Every window starts with DefWindowProcA as its procedure. A procedure installed with
//   SetWindowLongA(GWL_WNDPROC) receives every message sent or posted to the window and the
//   translated Qt events (below); it passes on what it does not answer with CallWindowProcA to the
//   procedure it replaced.
// - Qt events that reach a window whose procedure was replaced, as messages:
//     wheel turn      → WM_MOUSEWHEEL: wParam low word the key state (MK_*), high word the delta
//                       (120 per notch, up positive); lParam low/high word the pointer's screen
//                       position. When the chain answers without reaching DefWindowProcA, Qt's own
//                       handling of the turn is skipped.
//     show, resize    → WM_GETMINMAXINFO with a MINMAXINFO filled with this layer's defaults (the
//                       maximised size is the available screen area, at its top left); what the
//                       chain leaves in ptMinTrackSize and ptMaxTrackSize becomes the window's
//                       minimum and maximum size (QWidget::setMinimumSize/setMaximumSize).
//                       RefreshSizeLimits() asks again at once.
//   Messages above WM_USER and WM_COPYDATA come only from the calculator's own SendMessage and
//   PostMessage calls (there is no other program to send them).
// - All calls are for the user-interface thread, except PostMessageA.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QRegion;

namespace platform::user {

using gdi::BOOL;
using gdi::FALSE;
using gdi::POINT;
using gdi::RECT;
using gdi::TRUE;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using HANDLE = std::intptr_t; // a window property's value: wide enough for an address

// ---- window handles ------------------------------------------------------------------------

struct HWND {
    std::int32_t id = 0;
    constexpr HWND() = default;
    constexpr explicit HWND(std::int32_t v) : id(v) {}
    constexpr explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(HWND a, HWND b) { return a.id == b.id; }
};

// The handle of a widget (given on first use); null for a null widget.
HWND WindowHandle(QWidget *widget);
// The widget of a handle; null for a null or bad handle.
QWidget *WidgetOf(HWND window);
BOOL IsWindow(HWND window);

// ---- window procedures and messages --------------------------------------------------------

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

enum Message : UINT {
    WM_NULL = 0x0000,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_CLOSE = 0x0010,
    WM_GETMINMAXINFO = 0x0024,
    WM_COPYDATA = 0x004A,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_USER = 0x0400
};
// Key-state flags of mouse messages.
enum MouseKeyState : unsigned {
    MK_LBUTTON = 0x1,
    MK_RBUTTON = 0x2,
    MK_SHIFT = 0x4,
    MK_CONTROL = 0x8,
    MK_MBUTTON = 0x10
};
// Hit-test codes (WM_NCLBUTTONDOWN's wParam).
inline constexpr WPARAM HTCAPTION = 2;

constexpr std::uint16_t LOWORD(std::uintptr_t v) {
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
constexpr std::uint16_t HIWORD(std::uintptr_t v) {
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}
constexpr std::int32_t MAKELONG(int lo, int hi) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) |
                                     static_cast<std::uint32_t>(lo & 0xFFFF));
}

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// WM_COPYDATA's lParam points at one of these; the data is valid during the call only.
struct COPYDATASTRUCT {
    std::uintptr_t dwData = 0;
    DWORD cbData = 0;
    const void *lpData = nullptr;
};

// The bottom of every window's procedure chain. WM_GETMINMAXINFO: leaves the record as this
// layer filled it; WM_NCLBUTTONDOWN with HTCAPTION: moves the window with the pointer until the
// mouse button is released (returns at once when no button is down; on Wayland the compositor
// moves the window and the call returns at once); WM_CLOSE: closes the
// window; WM_KEYDOWN, WM_KEYUP, WM_CHAR and the mouse messages: handed to the window's
// DefaultMessageHandler when it has one (the forms raise their events from them); everything
// else: 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure; a null procedure gives 0.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A widget that implements this takes the messages that reach DefWindowProcA (a Form raises
// KeyDown for a posted WM_KEYDOWN). Return true with a result when it handled the message.
class DefaultMessageHandler {
  public:
    virtual ~DefaultMessageHandler() = default;
    virtual bool HandleDefaultMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) = 0;
};

// Runs the window's procedure at once and returns its result; 0 for a bad handle.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's procedure (delivered by the event loop of the
// user-interface thread); FALSE for a bad handle. The message is dropped if the window goes
// before delivery. The one call that may be made from another thread (the handle is then checked
// at delivery only).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_GETMINMAXINFO now and applies the answer as the window's size limits.
void RefreshSizeLimits(HWND window);
// The limits last applied (for tests): ptMinTrackSize and ptMaxTrackSize of the last answer.
BOOL GetAppliedSizeLimits(HWND window, MINMAXINFO &limits);

// ---- window longs and properties -----------------------------------------------------------

enum WindowLongIndex : int { GWL_WNDPROC = -4, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21 };

enum WindowStyle : std::uint32_t {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_CAPTION = 0x00C00000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000
};
enum WindowExStyle : std::uint32_t {
    WS_EX_TOPMOST = 0x00000008,
    WS_EX_TRANSPARENT = 0x00000020,
    WS_EX_TOOLWINDOW = 0x00000080,
    WS_EX_APPWINDOW = 0x00040000,
    WS_EX_LAYERED = 0x00080000
};

// GWL_WNDPROC: the procedure as a number (reinterpret_cast of the WNDPROC); GWL_USERDATA: a value
// the window's owner keeps; GWL_STYLE: the style, WS_VISIBLE, WS_DISABLED, WS_CHILD and
// WS_CAPTION (absent for a frameless window) read from the widget, the other bits as last set;
// GWL_EXSTYLE: WS_EX_TOPMOST read from the widget, the other bits as last set.
// Setting returns the previous value (0 for a bad handle or index). Setting GWL_STYLE applies
// WS_CAPTION (a window without it is frameless) and WS_VISIBLE/WS_DISABLED; setting GWL_EXSTYLE
// applies WS_EX_TRANSPARENT (pointer input passes through), and removing WS_EX_LAYERED makes the
// window opaque again and forgets its layered attributes. WS_EX_TOPMOST is changed only by
// SetWindowPos.
LONG_PTR GetWindowLongA(HWND window, int index);
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);

// Named properties of a window (names compared without regard to case, as ANSI text). SetPropA
// fails for a bad handle; GetPropA gives 0 for a missing one; RemovePropA gives the removed value.
BOOL SetPropA(HWND window, std::string_view name, HANDLE value);
HANDLE GetPropA(HWND window, std::string_view name);
HANDLE RemovePropA(HWND window, std::string_view name);

// ---- position, stacking, state -------------------------------------------------------------

inline const HWND HWND_TOP{0};
inline const HWND HWND_BOTTOM{1};
inline const HWND HWND_TOPMOST{-1};
inline const HWND HWND_NOTOPMOST{-2};
enum SetWindowPosFlag : UINT {
    SWP_NOSIZE = 0x1,
    SWP_NOMOVE = 0x2,
    SWP_NOZORDER = 0x4,
    SWP_NOACTIVATE = 0x10,
    SWP_SHOWWINDOW = 0x40,
    SWP_HIDEWINDOW = 0x80
};
// Moves, sizes and restacks a top-level window. HWND_TOPMOST / HWND_NOTOPMOST put it into or out
// of the topmost band (Qt::WindowStaysOnTopHint, _NET_WM_STATE_ABOVE on X11); a visible window
// stays on the screen where it is (the window manager is asked to change its state). Without
// SWP_NOACTIVATE a visible window is raised and activated.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL IsTopmost(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Screen rectangle of the window (its frame) and client rectangle (0, 0, width, height).
BOOL GetWindowRect(HWND window, RECT &rect);
BOOL GetClientRect(HWND window, RECT &rect);
BOOL ClientToScreen(HWND window, POINT &point);
BOOL ScreenToClient(HWND window, POINT &point);

enum ShowCommand : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9
};
BOOL ShowWindow(HWND window, int command); // returns whether it was visible before
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
HWND GetParent(HWND window);

// The caption (window title) as text.
std::u16string GetWindowTextW(HWND window);
BOOL SetWindowTextW(HWND window, std::u16string_view text);

// The active window of this program, or null when another program has the foreground (the
// program cannot see other programs' windows on this system).
HWND GetForegroundWindow();
// Raises, shows and activates one of the program's windows.
BOOL SetForegroundWindow(HWND window);
// The process id of the window's owner: this process for one of its windows, 0 for a null or
// bad handle.
DWORD GetWindowThreadProcessId(HWND window, DWORD *processId);
// The program's window under a screen point (the deepest child), null over other programs.
HWND WindowFromPoint(POINT point);
// The program's top-level windows, in no particular order: its forms, dialogs and message
// boxes, and with popups true also its menus, tooltips and other pop-up windows.
std::vector<HWND> TopLevelWindows(bool popups = false);
// The first top-level window of this program whose caption is the text (any caption for an
// empty one) and, when className is not empty, whose class (QObject class name or objectName)
// matches; a null handle when there is none.
HWND FindWindowW(std::u16string_view className, std::u16string_view caption);
// The first child window (any depth) of parent whose caption (windowTitle or objectName) is
// the text; null when there is none.
HWND FindChildWindowW(HWND parent, std::u16string_view caption);
// Brings a window of this program back to the user: shows it (normal state when minimised),
// raises and activates it. The running instance uses it when a second start signals it.
BOOL WakeWindow(HWND window);
// Makes a top-level window stand above another window of the program, its owner, as an owned
// window does: the window system is told that it belongs to the owner's top-level window (a
// window manager keeps it above that one), it is topmost when that window is, and each time it
// is shown it is raised and takes the focus. Every dialog, message box and form that the program
// opens over one of its windows is made so (the common dialogs, MessageBoxW and Form::Show with
// an owner do it themselves). A null owner stands for the program's active window, above which
// the window then only stands (topmost when it is) without belonging to it. Call it before the
// window is shown. FALSE for a bad window handle.
BOOL SetWindowOwner(HWND window, HWND owner);

// ---- the window system's view of a top-level window ---------------------------------------

// Whether the window is on the screen now (mapped and viewable, the window manager's frame
// included), as the X server says; without X11, whether Qt has it exposed.
BOOL IsWindowOnScreen(HWND window);
// Whether a window manager holds the top-level window in a frame of its own (on X11: the window's
// parent is not the root window). Such a frame shows on the screen even before the window has
// painted anything. FALSE without X11.
BOOL IsWindowFramed(HWND window);
// The forms tell here each move of a top-level window: by the program (byWindowSystem FALSE:
// the place it asked for) or the window system's answer. A window that the program put partly
// beyond the left or right edge of the screen stays there, as on the system the calculator was
// made for: a window manager that moves it back onto the screen (by far most keep a tenth of a
// window or more on it) is asked again with one pixel of that edge of the screen reserved for
// the window over its height (an EWMH strut, as an edge panel has), given back when the program
// next moves the window within the edges.
void NoteWindowMoved(HWND window, POINT to, BOOL byWindowSystem);

// ---- layered windows -----------------------------------------------------------------------

enum LayeredFlag : DWORD { LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2 };
// For a window with WS_EX_LAYERED: LWA_ALPHA sets the whole-window opacity to alpha / 255
// (QWidget::setWindowOpacity, _NET_WM_WINDOW_OPACITY on X11). LWA_COLORKEY is kept and read back
// but not drawn: the window system here has no colour-keyed windows. FALSE for a window without
// the layered style.
BOOL SetLayeredWindowAttributes(HWND window, gdi::COLORREF key, std::uint8_t alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND window, gdi::COLORREF *key, std::uint8_t *alpha, DWORD *flags);

// ---- window regions ------------------------------------------------------------------------

// Sets the window's visible shape to the region (QWidget::setMask) and takes ownership of the
// region (it is deleted); a null region removes the shape. Returns 1 on success, 0 on failure.
int SetWindowRgn(HWND window, gdi::HRGN region, BOOL redraw);
// The shape set last (empty when none): for tests and for code that reads it back.
QRegion WindowRegion(HWND window);

// ---- capture and pointer -------------------------------------------------------------------

// Sends all mouse input to the window (QWidget::grabMouse); returns the previous capture window.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT &point);
// Moves the pointer (works where the window system lets a program move it: X11 yes, the
// headless platform keeps the position as its own).
BOOL SetCursorPos(int x, int y);

// Delivers a mouse press or release (WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN/UP, WM_MBUTTONDOWN/UP)
// at a screen point to one of the program's windows, as if the user had clicked there: to the
// given window, or with a null handle to the deepest window under the point. A press also raises
// and activates the window's top-level window. FALSE when no window of the program is there (the
// program cannot click into other programs). The pointer does not move. Qt's own record of the
// held buttons is not changed, so a caption drag started by such a press ends at once.
BOOL SendOwnMouseEvent(HWND window, UINT message, POINT screenPoint);
// The same, queued: the event is delivered by the event loop, after the events already waiting
// (as system input is), and dropped if the window goes first. A press raises and activates at
// once.
BOOL PostOwnMouseEvent(HWND window, UINT message, POINT screenPoint);

// ---- keyboard ------------------------------------------------------------------------------

// Queues a key stroke (the key's press and release, with the shift state: 1 Shift, 2 Ctrl,
// 4 Alt) for the program's window that has the keyboard focus, as if typed there; the event loop
// delivers it after the input already waiting. Tab and Shift+Tab move the focus on and back as
// typed ones do. Key codes with a key here: Backspace, Tab, Enter, Escape, Space, Page Up/Down,
// End, Home, the arrows, Insert, Delete, digits, letters, F1 to F12. FALSE for another key code
// or when no window of the program has the focus (the program cannot type into others).
BOOL PostOwnKeyStroke(int keyCode, int shift);

// MapVirtualKeyA with map type 0: the PC keyboard's set-1 scan code of a key code ('A' → 0x1E,
// Enter → 0x1C), 0 for a key code without one (such as 300). Other map types give 0.
UINT MapVirtualKeyA(UINT code, UINT mapType);

// ---- sound ---------------------------------------------------------------------------------

// The system's warning sound (any type gives the same one); TRUE.
BOOL MessageBeep(UINT type);

// ---- system metrics ------------------------------------------------------------------------

enum SystemMetric : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17 };
// Screen size in pixels (1024 x 768 without a screen).
int GetSystemMetrics(int index);

} // namespace platform::user
