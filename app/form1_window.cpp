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

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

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

void Form1::changeEvent(QEvent *event) {
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form1::Form_Resize() {
    if (WindowState() == 1) {
        // Without a tray to come back from, the window stays minimised on the task bar.
        if (!TrayHostAvailable || !TrayHostAvailable())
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
    auto place = [](QWidget *w, const gdi::RECT &r) {
        if (w && r.right >= r.left && r.bottom >= r.top)
            w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    place(Picture1, layout.Picture1);
    place(VScroll1, layout.VScroll1);
    place(HScroll1, layout.HScroll1);
    if (Command1)
        Command1->move(layout.Command1.x, layout.Command1.y);
    窗口1->显示();
    显示();
}

// ---- mouse on the window: the frame handles it ------------------------------------------------

void Form1::Form_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    窗口1->处理鼠标按下(Button, Shift, X, Y);
}
void Form1::Form_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    窗口1->处理鼠标移动(Button, Shift, X, Y);
}
void Form1::Form_MouseUp(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    窗口1->处理鼠标释放(Button, Shift, X, Y);
}

// ---- the activity timer ----------------------------------------------------------------------

bool Form1::ForegroundIsOursDefault() const {
    const std::uint32_t foreground = services::读写内存::GetWindowProcessId(user::GetForegroundWindow());
    const std::uint32_t own =
        services::读写内存::GetWindowProcessId(user::WindowHandle(const_cast<Form1 *>(this)));
    return foreground != 0 && foreground == own;
}

void Form1::ShowCaret(bool on) {
    if (Line1)
        Line1->SetVisible(on);
}

void Form1::Timer2_Timer() {
    const bool ours = ForegroundIsOurs ? ForegroundIsOurs() : ForegroundIsOursDefault();
    if (ours) {
        const std::uint32_t now = kernel::GetTickCount();
        if (static_cast<std::uint32_t>(now - LastCaretToggle) > kCaretBlinkMilliseconds) {
            LastCaretToggle = now;
            ShowCaret(!Line1->Visible());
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
    Timer2.SetEnabled(false);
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
    Timer2.SetEnabled(true);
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
    Timer2.SetEnabled(false);
    if (Settings.AutoHide) {
        SetWindowState(0);
        const int width = static_cast<int>(std::lround(Width()));
        if (!Slide(SlideOutPositions(static_cast<int>(std::lround(Left())), width)))
            return;
        SetLeft(kParkedStripTwips - width);
    } else if (TrayHostAvailable && TrayHostAvailable()) {
        SetVisible(false);
    } else {
        // No tray host on this desktop: hidden, the window could not be brought back but by a
        // second start, so it is minimised to the task bar instead.
        SetWindowState(1);
    }
    Timer2.SetEnabled(true);
}

void Form1::关闭Vexilo计算器_Click() {
    Timer2.SetEnabled(false);
    Unload();
}

// ---- tray icon -------------------------------------------------------------------------------

void Form1::栏显图标1_MouseUp(std::int16_t Button, std::int32_t) {
    Timer2.SetEnabled(false);
    if (Button == 2) {
        QPointer<Form1> alive(this);
        菜单->exec(QCursor::pos());
        if (alive && !unloaded_ && Loaded())
            Timer2.SetEnabled(true);
        return;
    }
    if (Button == 1) {
        if (Left() >= 0 && Visible())
            隐藏Vexilo计算器_Click();
        else
            显示Vexilo计算器_Click();
        return;
    }
    Timer2.SetEnabled(true);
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
        if (VScroll1->Value() != 1)
            VScroll1->SetValue(VScroll1->Value() - 1);
    } else if (VScroll1->Value() < VScroll1->Max()) {
        VScroll1->SetValue(VScroll1->Value() + 1);
    }
}

// ---- scroll bars -----------------------------------------------------------------------------

void Form1::VScroll1_Change() {
    if (Editor.VScrollChanged(VScroll1->Value())) {
        显示();
        FocusPad();
    }
}

void Form1::HScroll1_Change() {
    if (Editor.HScrollChanged(HScroll1->Value())) {
        显示();
        FocusPad();
    }
}

void Form1::ScrollBarChanged(ScrollBarId bar, const ScrollBarState &state) {
    ScrollBar *target = bar == ScrollBarId::Vertical ? VScroll1 : HScroll1;
    if (!target)
        return;
    target->SetMin(state.Minimum);
    target->SetMax(state.Maximum);
    target->SetValue(state.Value);
}

// ---- the undo ring's toolbar items -----------------------------------------------------------------

void Form1::SetUndoEnabled(bool enabled) {
    if (!窗口1)
        return;
    窗口1->工具列ID(4);
    窗口1->工具栏有效(enabled);
}

void Form1::SetRedoEnabled(bool enabled) {
    if (!窗口1)
        return;
    窗口1->工具列ID(5);
    窗口1->工具栏有效(enabled);
}

} // namespace app
