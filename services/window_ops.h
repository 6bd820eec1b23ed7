// 窗口操作: operations on top-level windows (whole-window translucency, the topmost switch,
// dragging a window from any point) and the subclassing hook through which the message
// interceptor sees the messages of the window it watches.
#pragma once

#include "platform/user/user.h"

#include <cstdint>

namespace services::窗口操作 {

using platform::user::HWND;
using platform::user::LPARAM;
using platform::user::LRESULT;
using platform::user::UINT;
using platform::user::WPARAM;

// What the hook needs from the interceptor that installs it.
class InterceptorHookTarget {
  public:
    virtual ~InterceptorHookTarget() = default;
    // The interceptor's own window.
    virtual HWND ControlHwnd() = 0;
    // Offered WM_MOUSEWHEEL, WM_GETMINMAXINFO, WM_COPYDATA and every message above WM_USER.
    virtual void ProcessMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool &handled) = 0;
};

// Makes the window layered with alpha (100 - percentage) x 2.55 (halves to even; 0 for a
// negative percentage, and percentages above 100 are taken as 100) and the key colour
// (negative: none). Nothing happens on a system version below 5.
void SetWindowTransparency(HWND window, std::int32_t percentage, std::int32_t keyColour, bool clickThrough);
// Removes the layered style (and the click-through style when asked).
void ClearWindowTransparency(HWND window, bool clickThrough);
// major + minor / 100 of the system version.
double GetWindowsVersion();
// Puts the window into or out of the topmost band.
void SetWindowTopmost(HWND window, bool topmost);
// Lets the user drag the window as if by its caption; returns when the mouse button is released.
void DragWindow(HWND window);
// The alpha of a transparency percentage, as SetWindowTransparency computes it.
std::uint8_t AlphaOfPercentage(std::int32_t percentage);

// Installs InterceptWindowProc on the window for the interceptor (a second call while installed
// is ignored); the interceptor is held without ownership and must unhook before it ends.
void HookWindowMessages(InterceptorHookTarget &interceptor, HWND window);
void UnhookWindowMessages(InterceptorHookTarget &interceptor, HWND window);
LRESULT InterceptWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace services::窗口操作
