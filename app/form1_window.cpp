// Form1's window behaviour: the layout of the pad on resize, the activity timer (caret blink,
// active colours, automatic translucency, sliding to the left edge and back), the show and hide
// commands, the tray icon and its menu, and the answers to the frame's and the interceptor's
// events.
#include "app/form1.h"

#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "services/simulated_input.h"
#include "services/window_ops.h"

#include <QPointer>

#include <cmath>

namespace app {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace kernel = platform::kernel;
namespace user = platform::user;

namespace {

constexpr double kMinimumWidthTwips = 6150;
constexpr double kMinimumHeightTwips = 3000;
constexpr std::uint32_t kCaretBlinkMilliseconds = 700;
constexpr int kSlideStepTwips = 750;
constexpr int kParkedStripTwips = 60;
constexpr int kShownLeftTwips = 150;

} // namespace

// ---- arithmetic ------------------------------------------------------------------------------

PadLayout LayoutForClientSize(int scaleWidth, int scaleHeight) {
    PadLayout layout;
    const int pw = scaleWidth - 25, ph = scaleHeight - 86;
    layout.Picture1 = {4, 48, 4 + pw, 48 + ph};
    layout.VScroll1 = {pw + 4, 48, pw + 4 + 18, 48 + ph};
    layout.HScroll1 = {4, ph + 48, 4 + pw, ph + 48 + 18};
    layout.Command1 = {5, scaleHeight - 28};
    return layout;
}

std::vector<int> SlideInPositions(int left) {
    std::vector<int> out;
    for (long long p = left; p <= kShownLeftTwips; p += kSlideStepTwips)
        out.push_back(static_cast<int>(p));
    return out;
}

std::vector<int> SlideOutPositions(int left, int width) {
    std::vector<int> out;
    const long long target = kParkedStripTwips - static_cast<long long>(width);
    for (long long p = left; p >= target; p -= kSlideStepTwips)
        out.push_back(static_cast<int>(p));
    return out;
}

bool PointerAtParkingEdge(int pointerX, int pointerY, double top, double height, int twipsPerPixelY) {
    const double y = static_cast<double>(pointerY) * twipsPerPixelY;
    return pointerX < 5 && y > top && y < top + height;
}

// ---- layout ----------------------------------------------------------------------------------

void Form1::Form_Resize() {
    if (WindowState() == 1) {
        // Without a tray to come back from, the window stays minimised on the task bar.
        if (!outside_.TrayHostAvailable || !outside_.TrayHostAvailable())
            return;
        SetWindowState(0);
        隐藏Vexilo计算器_Click();
        return;
    }
    if (SuppressScrollEvents)
        return;
    if (Width() < kMinimumWidthTwips)
        SetWidth(kMinimumWidthTwips);
    if (Height() < kMinimumHeightTwips)
        SetHeight(kMinimumHeightTwips);
    const PadLayout layout =
        LayoutForClientSize(static_cast<int>(ScaleWidth()), static_cast<int>(ScaleHeight()));
    // A step that cannot be made (a negative size) is skipped.
    auto fits = [](const gdi::RECT &r) { return r.right >= r.left && r.bottom >= r.top; };
    if (fits(layout.Picture1))
        c_.Picture1->Move(layout.Picture1.left, layout.Picture1.top,
                          layout.Picture1.right - layout.Picture1.left,
                          layout.Picture1.bottom - layout.Picture1.top);
    for (forms::ScrollBar *bar :
         {static_cast<forms::ScrollBar *>(c_.VScroll1), static_cast<forms::ScrollBar *>(c_.HScroll1)}) {
        const gdi::RECT &r = bar == c_.VScroll1 ? layout.VScroll1 : layout.HScroll1;
        if (fits(r))
            bar->Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    c_.Command1->Move(layout.Command1.x, layout.Command1.y);
    c_.窗口1->显示();
    显示();
}

// ---- mouse on the window: the frame handles it ------------------------------------------------

void Form1::Form_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    c_.窗口1->处理鼠标按下(Button, Shift, X, Y);
}
void Form1::Form_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    c_.窗口1->处理鼠标移动(Button, Shift, X, Y);
}
void Form1::Form_MouseUp(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    c_.窗口1->处理鼠标释放(Button, Shift, X, Y);
}

// ---- the activity timer ----------------------------------------------------------------------

bool Form1::ForegroundIsOursDefault() const {
    const std::uint32_t foreground = services::读写内存::GetWindowProcessId(user::GetForegroundWindow());
    const std::uint32_t own =
        services::读写内存::GetWindowProcessId(user::WindowHandle(const_cast<Form1 *>(this)));
    return foreground != 0 && foreground == own;
}

void Form1::ShowCaret(bool on) {
    if (c_.Line1)
        c_.Line1->SetVisible(on);
}

void Form1::Timer2_Timer() {
    const bool ours = outside_.ForegroundIsOurs ? outside_.ForegroundIsOurs() : ForegroundIsOursDefault();
    if (ours) {
        const std::uint32_t now = kernel::GetTickCount();
        if (static_cast<std::uint32_t>(now - LastCaretToggle) > kCaretBlinkMilliseconds) {
            LastCaretToggle = now;
            ShowCaret(!c_.Line1->Visible());
        }
        if (IsActive)
            return;
        IsActive = true;
        显示();
        if (Settings.AutoTransparent && Settings.WindowTransparency == 0)
            services::窗口操作::ClearWindowTransparency(hWnd(), false);
    } else if (IsActive) {
        IsActive = false;
        ShowCaret(true);
        if (Settings.AutoTransparent && Settings.WindowTransparency == 0)
            services::窗口操作::SetWindowTransparency(hWnd(), 50, -1, false);
        if (Settings.AutoHide) {
            // Topmost again, without taking the foreground back from the program in front (a
            // program in the background cannot take it; here the call must say so).
            user::SetWindowPos(hWnd(), user::HWND_TOPMOST, 0, 0, 0, 0,
                               user::SWP_NOMOVE | user::SWP_NOSIZE | user::SWP_NOACTIVATE);
            隐藏Vexilo计算器_Click();
        }
    }
    if (!IsActive && Settings.AutoHide) {
        std::int32_t x = 0, y = 0;
        services::模拟鼠标::GetCursorPosition(x, y);
        if (PointerAtParkingEdge(x, y, Top(), Height(), forms::Screen::TwipsPerPixelY()))
            显示Vexilo计算器_Click();
    }
}

// ---- show and hide ---------------------------------------------------------------------------

void Form1::显示Vexilo计算器_Click() {
    forms::ReentryGuard guard(inShowOrHide_);
    if (!guard.entered())
        return;
    QPointer<Form1> alive(this);
    SetWindowState(0);
    c_.Timer2.SetEnabled(false);
    SetVisible(true);
    services::窗口操作::SetWindowTopmost(hWnd(), true);
    SetWindowState(0);
    if (Left() < 0) {
        if (!Slide(SlideInPositions(static_cast<int>(std::lround(Left())))))
            return;
        if (WindowState() == 0)
            SetLeft(kShownLeftTwips);
        forms::DoEvents();
        if (!alive || unloaded_)
            return;
        user::WakeWindow(hWnd());
        ClickCaption();
        IsActive = true;
        显示();
    }
    c_.Timer2.SetEnabled(true);
}

// One slide: the window steps through the positions, 10 ms and one round of messages apart,
// while it stays in the normal state. False when the window was closed meanwhile.
bool Form1::Slide(const std::vector<int> &positions) {
    QPointer<Form1> alive(this);
    for (int position : positions) {
        if (WindowState() != 0)
            break;
        SetLeft(position);
        kernel::Sleep(10);
        forms::DoEvents();
        if (!alive || unloaded_)
            return false;
    }
    return true;
}

void Form1::隐藏Vexilo计算器_Click() {
    forms::ReentryGuard guard(inShowOrHide_);
    if (!guard.entered())
        return;
    QPointer<Form1> alive(this);
    c_.Timer2.SetEnabled(false);
    if (Settings.AutoHide) {
        SetWindowState(0);
        const int width = static_cast<int>(std::lround(Width()));
        if (!Slide(SlideOutPositions(static_cast<int>(std::lround(Left())), width)))
            return;
        SetLeft(kParkedStripTwips - width);
    } else if (outside_.TrayHostAvailable && outside_.TrayHostAvailable()) {
        SetVisible(false);
    } else {
        // No tray host on this desktop: hidden, the window could not be brought back but by a
        // second start, so it is minimised to the task bar instead.
        SetWindowState(1);
    }
    c_.Timer2.SetEnabled(true);
}

void Form1::关闭Vexilo计算器_Click() {
    c_.Timer2.SetEnabled(false);
    Unload();
}

// ---- tray icon -------------------------------------------------------------------------------

void Form1::栏显图标1_MouseUp(std::int16_t Button, std::int32_t) {
    c_.Timer2.SetEnabled(false);
    if (Button == 2) {
        QPointer<Form1> alive(this);
        forms::PopupMenu(*c_.菜单);
        if (alive && !unloaded_ && Loaded())
            c_.Timer2.SetEnabled(true);
        return;
    }
    if (Button == 1) {
        if (Left() >= 0 && Visible())
            隐藏Vexilo计算器_Click();
        else
            显示Vexilo计算器_Click();
        return;
    }
    c_.Timer2.SetEnabled(true);
}

// ---- frame and interceptor events --------------------------------------------------------------

void Form1::窗口1_窗口按钮单击(std::int32_t 按钮) {
    // The minimise button (3): the frame minimises the window right after this event, and
    // Form_Resize turns that into the normal state and the hide command (to the tray, or parked
    // at the left edge with auto-hide). The window is not hidden here first: on this window
    // system a window that is minimised while hidden is mapped again, unpainted, when its state
    // is set back to normal.
    (void)按钮;
}

void Form1::窗口1_窗口改变(bool &开始) {
    if (开始) {
        SuppressScrollEvents = true;
    } else {
        SuppressScrollEvents = false;
        Form_Resize();
    }
}

void Form1::窗口消息拦截1_滚轮动作(std::int16_t, bool 向上滚, std::int32_t, std::int32_t) {
    if (向上滚) {
        if (c_.VScroll1->Value() != 1)
            c_.VScroll1->SetValue(c_.VScroll1->Value() - 1);
    } else if (c_.VScroll1->Value() < c_.VScroll1->Max()) {
        c_.VScroll1->SetValue(c_.VScroll1->Value() + 1);
    }
}

// ---- scroll bars -----------------------------------------------------------------------------

void Form1::VScroll1_Change() {
    if (Editor.VScrollChanged(c_.VScroll1->Value())) {
        显示();
        FocusPad();
    }
}

void Form1::HScroll1_Change() {
    if (Editor.HScrollChanged(c_.HScroll1->Value())) {
        显示();
        FocusPad();
    }
}

void Form1::VScroll1_GotFocus() {
    FocusPad();
}

void Form1::HScroll1_GotFocus() {
    FocusPad();
}

void Form1::ScrollBarChanged(ScrollBarId bar, const ScrollBarState &state) {
    forms::ScrollBar *target = bar == ScrollBarId::Vertical ? static_cast<forms::ScrollBar *>(c_.VScroll1)
                                                            : static_cast<forms::ScrollBar *>(c_.HScroll1);
    if (!target)
        return;
    target->SetMin(state.Minimum);
    target->SetMax(state.Maximum);
    target->SetValue(state.Value);
}

// ---- the undo ring's toolbar items -----------------------------------------------------------------

void Form1::SetUndoEnabled(bool enabled) {
    if (!c_.窗口1)
        return;
    c_.窗口1->工具列ID(4);
    c_.窗口1->工具栏有效(enabled);
}

void Form1::SetRedoEnabled(bool enabled) {
    if (!c_.窗口1)
        return;
    c_.窗口1->工具列ID(5);
    c_.窗口1->工具栏有效(enabled);
}

} // namespace app
