/*
 * Alters a window's extended style, layered attributes and topmost state, starts caption drags,
 * and puts a procedure in front of a window's own to offer chosen messages to an interceptor. The
 * hook keeps its state in window properties: the watched window names the control, and the control
 * holds the interceptor's address and the replaced procedure. Messages go on to that procedure
 * unless the interceptor handles them. Hook and unhook must be given the same window.
 */
#include "services/window_ops.h"

#include "platform/kernel/kernel.h"
#include "runtime/vb_runtime.h"

#include <cmath>

namespace services::窗口操作 {

namespace user = platform::user;

std::uint8_t AlphaOfPercentage(std::int32_t percentage) {
    if (percentage < 0)
        return 0;
    if (percentage > 100)
        percentage = 100;
    // 20 percent gives 80 x 2.55 = 204; 0 gives the opaque 255 and 100 gives 0.
    return static_cast<std::uint8_t>(runtime::RoundHalfEven((100 - percentage) * 2.55));
}

double GetWindowsVersion() {
    const auto v = static_cast<std::int32_t>(platform::kernel::GetVersion());
    // The lowest byte is the major number, the next the minor: a low word of 262 gives 6 and 1, so
    // 6.01.
    const std::int32_t major = v % 256;
    const auto minor = static_cast<std::int32_t>(std::fmod(std::floor(v / 256.0), 256.0));
    return (major * 100 + minor) / 100.0;
}

void SetWindowTransparency(HWND window, std::int32_t percentage, std::int32_t keyColour, bool clickThrough) {
    const std::uint8_t alpha = AlphaOfPercentage(percentage);
    if (GetWindowsVersion() < 5)
        return;
    auto style = static_cast<std::uint32_t>(user::GetWindowLongA(window, user::GWL_EXSTYLE));
    style |= user::WS_EX_LAYERED;
    if (clickThrough)
        style |= user::WS_EX_TRANSPARENT;
    // The layered style must be set first, since SetLayeredWindowAttributes fails without it.
    user::SetWindowLongA(window, user::GWL_EXSTYLE, static_cast<user::LONG_PTR>(style));
    // The flags decide which values count: a negative percentage leaves out LWA_ALPHA, so the 0
    // passed as alpha is ignored.
    if (percentage >= 0 && keyColour >= 0)
        user::SetLayeredWindowAttributes(window, static_cast<std::uint32_t>(keyColour), alpha,
                                         user::LWA_COLORKEY | user::LWA_ALPHA);
    else if (percentage >= 0)
        user::SetLayeredWindowAttributes(window, 0, alpha, user::LWA_ALPHA);
    else if (keyColour > 0)
        user::SetLayeredWindowAttributes(window, static_cast<std::uint32_t>(keyColour), 0,
                                         user::LWA_COLORKEY);
}

void ClearWindowTransparency(HWND window, bool clickThrough) {
    auto style = static_cast<std::uint32_t>(user::GetWindowLongA(window, user::GWL_EXSTYLE));
    if (!(style & user::WS_EX_LAYERED))
        return;
    // Dropping the style also discards the alpha and key colour.
    style &= ~static_cast<std::uint32_t>(user::WS_EX_LAYERED);
    if (clickThrough)
        style &= ~static_cast<std::uint32_t>(user::WS_EX_TRANSPARENT);
    user::SetWindowLongA(window, user::GWL_EXSTYLE, static_cast<user::LONG_PTR>(style));
}

void SetWindowTopmost(HWND window, bool topmost) {
    user::SetWindowPos(window, topmost ? user::HWND_TOPMOST : user::HWND_NOTOPMOST, 0, 0, 0, 0,
                       user::SWP_NOSIZE | user::SWP_NOMOVE);
}

void DragWindow(HWND window) {
    // A captured mouse would keep its input from the system's move loop.
    user::ReleaseCapture();
    user::SendMessageA(window, user::WM_NCLBUTTONDOWN, user::HTCAPTION, 0);
}

namespace {
constexpr const char *kWheelWnd = "WheelWnd";
constexpr const char *kWheelPtr = "WheelPtr";
constexpr const char *kOldWheelProc = "OldWheelProc";
} // namespace

void HookWindowMessages(InterceptorHookTarget &interceptor, HWND window) {
    const HWND control = interceptor.ControlHwnd();
    // The saved procedure doubles as the installed mark. Saving again for the same window would
    // store InterceptWindowProc itself, which would then call itself without end.
    if (user::GetPropA(control, kOldWheelProc) != 0)
        return;
    user::SetPropA(control, kOldWheelProc, user::GetWindowLongA(window, user::GWL_WNDPROC));
    user::SetPropA(control, kWheelPtr, reinterpret_cast<user::HANDLE>(&interceptor));
    user::SetPropA(window, kWheelWnd, control.id);
    // Comes last because the new procedure needs all three properties from its first message on.
    user::SetWindowLongA(window, user::GWL_WNDPROC, reinterpret_cast<user::LONG_PTR>(&InterceptWindowProc));
}

void UnhookWindowMessages(InterceptorHookTarget &interceptor, HWND window) {
    const HWND control = interceptor.ControlHwnd();
    const user::HANDLE old = user::GetPropA(control, kOldWheelProc);
    if (old == 0)
        return;
    // The old procedure returns before the properties go, so no new message meets the hook with
    // its links missing.
    user::SetWindowLongA(window, user::GWL_WNDPROC, old);
    user::RemovePropA(window, kWheelWnd);
    user::RemovePropA(control, kWheelPtr);
    user::RemovePropA(control, kOldWheelProc);
}

LRESULT InterceptWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND control(static_cast<std::int32_t>(user::GetPropA(window, kWheelWnd)));
    auto *interceptor = reinterpret_cast<InterceptorHookTarget *>(user::GetPropA(control, kWheelPtr));
    auto old = reinterpret_cast<user::WNDPROC>(user::GetPropA(control, kOldWheelProc));
    if (interceptor && (message == user::WM_MOUSEWHEEL || message == user::WM_GETMINMAXINFO ||
                        message == user::WM_COPYDATA || message > user::WM_USER)) {
        // Stays false unless the interceptor sets it, so an ignored message still reaches the old
        // procedure.
        bool handled = false;
        interceptor->ProcessMessage(window, message, wParam, lParam, handled);
        if (handled)
            return 0;
        // The interceptor may have unhooked meanwhile; its procedure is still the one to call.
    }
    return user::CallWindowProcA(old ? old : &user::DefWindowProcA, window, message, wParam, lParam);
}

} // namespace services::窗口操作
