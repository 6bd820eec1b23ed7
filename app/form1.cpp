// Form1's start-up, single instance and shut-down.
#include "app/form1.h"

#include "app/single_instance.h"
#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "platform/shell/shell.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "services/simulated_input.h"
#include "services/window_ops.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QIcon>
#include <QWindow>

#include <cstdlib>

namespace app {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace user = platform::user;

namespace {

// Set by the constructor and cleared by the destructor, so Instance() gives null outside the
// window's life. The window registers itself before its controls exist, so a caller during
// construction gets a window that is not yet complete.
Form1 *g_form1 = nullptr;

// The main window's toolbar: eleven items, undo and redo disabled at start.
constexpr std::u16string_view kToolbarConfig =
    u"1,23,1,0,0,打开文件到编辑器中|26,23,1,0,0,保存编辑器内容到文件|50,43,1,0,0,清空编辑区|"
    u"95,45,0,0,0,撤消当前输入|141,43,0,0,0,重做修改|186,46,1,0,0,显示编辑菜单|"
    u"235,47,1,0,0,使用虚拟按键输入|284,24,1,0,0,放大编辑区|308,24,1,0,0,缩小当前编辑区|"
    u"334,43,1,0,0,设置|378,46,1,0,0,帮助";

// Virtual key codes fit in one byte, so 300 cannot collide with a key the user presses;
// Form_KeyDown can take it as a wake-up without further checks.
constexpr std::int16_t kWakeKeyCode = 300;

} // namespace

// The map's transparent comparison (std::less<>) lets the view be looked up without building a
// string. An unknown name gives null, so callers must test the result.
forms::Menu *Form1Controls::Item(std::u16string_view name) const {
    auto it = Items.find(name);
    return it == Items.end() ? nullptr : it->second;
}

Form1 *Form1::Instance() {
    return g_form1;
}

Form1::Form1(std::u16string programFolder) : forms::Form(nullptr), programFolder_(std::move(programFolder)) {
    // The empty test comes first because back() on an empty string is undefined. "/opt/calc"
    // becomes "/opt/calc/", and a folder that already ends in a slash stays as it is.
    if (programFolder_.empty() || programFolder_.back() != u'/')
        programFolder_ += u'/';
    g_form1 = this;
    SetName(u"Form1");
    SetCaption(u"Vexilo计算器");
    SetIcon(frame::WindowIconPicture());
    setWindowIcon(QIcon(QString::fromLatin1(frame::kWindowIconResource)));
    SetAutoRedraw(true);

    outside_.ForegroundIsOurs = [this] { return ForegroundIsOursDefault(); };
    // _Exit runs no destructors and no exit handlers, so a second instance ends without going
    // through Form_Unload and cannot overwrite the settings file of the first.
    outside_.EndProcess = [] { std::_Exit(0); };
    outside_.TrayHostAvailable = [] { return platform::shell::TrayAvailable(); };
    outside_.ReportStoreFailure = [this](const std::filesystem::path &file) {
        const std::u16string text =
            u"无法保存设置文件：" + QString::fromStdString(file.string()).toStdU16String();
        user::MessageBoxW(hWnd(), text, Caption(), user::MB_OK | user::MB_ICONWARNING);
    };

    CreateControls();

    // These handlers are attached after CreateControls, so none of them can run while the pointers
    // in c_ are still null.
    Load = [this] { Form_Load(); };
    UnloadEvent = [this](std::int16_t &cancel) { Form_Unload(cancel); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](std::int16_t &k, std::int16_t &s) { Form_KeyDown(k, s); };
    GotFocus = [this] { Form_GotFocus(); };
    MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) { Form_MouseDown(b, s, x, y); };
    MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) { Form_MouseMove(b, s, x, y); };
    MouseUp = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) { Form_MouseUp(b, s, x, y); };

    WireInput();
}

Form1::~Form1() {
    // Nothing may reach the window once it goes: stop the timers, take the hook and the tray icon
    // away before the controls end, and drop the handlers that point back here.
    c_.Timer1.SetEnabled(false);
    c_.Timer2.SetEnabled(false);
    c_.Timer3.SetEnabled(false);
    if (c_.窗口消息拦截1)
        c_.窗口消息拦截1->停止拦截消息();
    if (c_.栏显图标1)
        c_.栏显图标1->Set显示图标(false);
    // Editor and Undo are members and outlive this destructor body. Without their back pointers
    // they can no longer call ScrollBarChanged or the toolbar methods once the controls are gone.
    Editor.SetScrollBarObserver(nullptr);
    Undo.SetToolbar(nullptr);
    Resize = nullptr;
    GotFocus = nullptr;
    if (c_.VScroll1)
        c_.VScroll1->Change = c_.VScroll1->Scroll = nullptr;
    if (c_.HScroll1)
        c_.HScroll1->Change = c_.HScroll1->Scroll = nullptr;
    // These four are deleted while Form1's members still exist. The base class destructor runs
    // only after those members are destroyed, when a handler capturing this would reach dead
    // state.
    delete c_.窗口1;
    delete c_.栏显图标1;
    delete c_.窗口消息拦截1;
    delete c_.Picture1;
    c_.窗口1 = nullptr;
    c_.栏显图标1 = nullptr;
    c_.窗口消息拦截1 = nullptr;
    c_.Picture1 = nullptr;
    c_.Line1 = nullptr;
    // The tray icon was given this same picture in Form_Load, so the handle is freed only after
    // the tray icon has been deleted.
    if (Icon().handle)
        gdi::DeleteObject(Icon().handle);
    // The test keeps the registration of another Form1 that was constructed while this one still
    // existed.
    if (g_form1 == this)
        g_form1 = nullptr;
}

// Builds the controls in order of dependence: Picture1 comes first because the metrics and the
// caret line need it, and the model's observers are attached last because their callbacks write to
// the scroll bars and the toolbar. Only the tray menu is made here.
void Form1::CreateControls() {
    c_.Picture1 = new forms::PictureBox(this);
    c_.Picture1->SetName(u"Picture1");
    c_.Picture1->SetBackColor(0xFFFFFF);
    c_.Picture1->SetFontName(u"宋体");
    c_.Picture1->SetFontSize(14.25);
    c_.Picture1->SetFontBold(true);
    gdi::SetBkMode(c_.Picture1->hDC(), gdi::TRANSPARENT);
    c_.Picture1->Move(4, 48, 300, 150);
    Metrics.SetSurface(c_.Picture1);

    c_.Line1 = new forms::Line(c_.Picture1);
    c_.Line1->SetName(u"Line1");
    c_.Line1->SetBorderColor(0x000000);

    c_.VScroll1 = new forms::VScrollBar(this);
    c_.VScroll1->SetName(u"VScroll1");
    // Lines count from 1, hence the minimum of 1, while the horizontal bar counts from 0. Range
    // and value are set before the handlers are attached, so these starting values do not reach
    // VScroll1_Change.
    c_.VScroll1->SetMin(1);
    c_.VScroll1->SetMax(998);
    c_.VScroll1->SetValue(1);
    c_.VScroll1->SetSmallChange(1);
    c_.VScroll1->SetLargeChange(5);
    // Change and Scroll share one handler, so the pad follows the thumb during a drag as well as
    // after the final change.
    c_.VScroll1->Change = [this] { VScroll1_Change(); };
    c_.VScroll1->Scroll = [this] { VScroll1_Change(); };
    c_.VScroll1->GotFocus = [this] { VScroll1_GotFocus(); };

    c_.HScroll1 = new forms::HScrollBar(this);
    c_.HScroll1->SetName(u"HScroll1");
    c_.HScroll1->SetMin(0);
    c_.HScroll1->SetMax(10);
    c_.HScroll1->SetValue(0);
    c_.HScroll1->SetSmallChange(1);
    c_.HScroll1->SetLargeChange(10);
    c_.HScroll1->Change = [this] { HScroll1_Change(); };
    c_.HScroll1->Scroll = [this] { HScroll1_Change(); };
    c_.HScroll1->GotFocus = [this] { HScroll1_GotFocus(); };

    c_.Command1 = new forms::CommandButton(this);
    c_.Command1->SetName(u"Command1");
    c_.Command1->SetCaption(u"停止报数");
    // Colours are stored as 0xBBGGRR, with red in the lowest byte.
    c_.Command1->SetBackColor(0x0000FF); // red
    c_.Command1->SetForeColor(0xFFFFFF);
    c_.Command1->SetTabStop(false);
    c_.Command1->Move(0, 0, 81, 23);
    c_.Command1->SetVisible(false);

    c_.Frame1 = new forms::Frame(this);
    c_.Frame1->SetName(u"Frame1");
    c_.Frame1->SetCaption(u"gfgwertsdfgerr");
    c_.Frame1->SetVisible(false);

    // The timers are configured but left off. Form_Load enables Timer1 and Timer2 as its last
    // step, so no tick can run before the settings are loaded.
    c_.Timer1.SetEnabled(false);
    c_.Timer1.SetInterval(10);
    c_.Timer1.OnTimer = [this] { Timer1_Timer(); };
    c_.Timer2.SetEnabled(false);
    c_.Timer2.SetInterval(100);
    c_.Timer2.OnTimer = [this] { Timer2_Timer(); };
    c_.Timer3.SetEnabled(false);
    c_.Timer3.SetInterval(10);

    c_.窗口1 = new frame::窗口(this);
    forms::PropertyBag bag;
    FillFramePropertyBag(bag);
    c_.窗口1->ReadProperties(bag);
    // The bag carries the toolbar picture as a bare GDI handle, which is deleted here once
    // ReadProperties has returned. get_if gives null both for a missing property and for a value
    // of another type, so either case skips the delete.
    if (const auto *picture = std::get_if<gdi::Picture>(bag.Find(u"Images")); picture && picture->handle)
        gdi::DeleteObject(picture->handle);
    c_.窗口1->on窗口改变 = [this](bool &start) { 窗口1_窗口改变(start); };
    c_.窗口1->on窗口按钮单击 = [this](std::int32_t button) { 窗口1_窗口按钮单击(button); };
    c_.窗口1->on工具栏单击 = [this](std::int32_t button) { 窗口1_工具栏单击(button); };

    c_.栏显图标1 = new services::栏显图标(this);
    c_.栏显图标1->SetName(u"栏显图标1");
    c_.栏显图标1->hide();
    c_.栏显图标1->MouseUp = [this](std::int16_t button, std::int32_t id) { 栏显图标1_MouseUp(button, id); };

    c_.窗口消息拦截1 = new services::窗口消息拦截(this);
    c_.窗口消息拦截1->SetName(u"窗口消息拦截1");
    c_.窗口消息拦截1->hide();
    c_.窗口消息拦截1->滚轮动作 = [this](std::int16_t shift, bool up, std::int32_t x, std::int32_t y) {
        窗口消息拦截1_滚轮动作(shift, up, x, y);
    };

    // The tray menu.
    c_.菜单 = new forms::Menu(this, u"菜单", u"菜单");
    c_.菜单->SetVisible(false);
    c_.显示Vexilo计算器 = new forms::Menu(*c_.菜单, u"显示Vexilo计算器", u"显示Vexilo计算器");
    c_.隐藏Vexilo计算器 = new forms::Menu(*c_.菜单, u"隐藏Vexilo计算器", u"隐藏Vexilo计算器");
    new forms::Menu(*c_.菜单, u"aaaaaaaaa", u"-");
    c_.关闭Vexilo计算器 = new forms::Menu(*c_.菜单, u"关闭Vexilo计算器", u"关闭Vexilo计算器");
    c_.显示Vexilo计算器->Click = [this] { 显示Vexilo计算器_Click(); };
    c_.隐藏Vexilo计算器->Click = [this] { 隐藏Vexilo计算器_Click(); };
    c_.关闭Vexilo计算器->Click = [this] { 关闭Vexilo计算器_Click(); };

    Editor.SetScrollBarObserver(this);
    Undo.SetToolbar(this);
    c_.Picture1->KeyPress = [this](std::int16_t &k) { Picture1_KeyPress(k); };
    c_.Picture1->KeyDown = [this](std::int16_t &k, std::int16_t &s) { Picture1_KeyDown(k, s); };
}

// The picture from MainToolbarPicture goes into the bag as a handle that the bag's user must free;
// CreateControls does so.
void Form1::FillFramePropertyBag(forms::PropertyBag &bag) const {
    bag.WriteProperty(u"提示栏内容", std::u16string());
    bag.WriteProperty(u"最小窗口W", std::int32_t{400});
    bag.WriteProperty(u"最小窗口H", std::int32_t{200});
    bag.WriteProperty(u"皮肤s", true);
    bag.WriteProperty(u"最小s", true);
    bag.WriteProperty(u"最大s", true);
    bag.WriteProperty(u"菜单s", false);
    bag.WriteProperty(u"置顶s", true);
    bag.WriteProperty(u"调节大小s", true);
    bag.WriteProperty(u"提示栏允许s", true);
    bag.WriteProperty(u"允许操作", true);
    bag.WriteProperty(u"显示工具栏", true);
    bag.WriteProperty(u"允许皮肤", true);
    bag.WriteProperty(u"工具栏", std::u16string(kToolbarConfig));
    bag.WriteProperty(u"Images", frame::MainToolbarPicture());
}

std::filesystem::path Form1::SettingsFile() const {
    return SettingsFilePath(std::filesystem::path(runtime::ToUtf8(programFolder_)));
}

// The lists are replaced as a whole, so a user function that was removed from the record
// disappears from them too.
void Form1::RebuildFunctionNames() {
    Tokens = BuildTokenLists(Settings.CustomFunctions);
}

// Zero needs the clearing branch because an earlier value may still be in force on the window.
// Form_Load has only the setting branch, since a new window has nothing to clear.
void Form1::ApplyWindowTransparency() {
    if (Settings.WindowTransparency > 0)
        services::窗口操作::SetWindowTransparency(hWnd(), Settings.WindowTransparency, -1, false);
    else
        services::窗口操作::ClearWindowTransparency(hWnd(), false);
}

// ---- start-up --------------------------------------------------------------------------------

void Form1::Form_Load() {
    // This is a reference to the editor model's own flag, so raising it here also raises it for
    // Editor. It stays up until the window is placed and the font applied.
    SuppressScrollEvents = true;
    // No system caption bar: the frame draws the caption.
    const user::HWND window = hWnd();
    // Masking the current style drops only the caption bits and keeps the rest: 0x00CF0000 without
    // WS_CAPTION (0x00C00000) leaves 0x000F0000.
    user::SetWindowLongA(window, user::GWL_STYLE,
                         user::GetWindowLongA(window, user::GWL_STYLE) &
                             ~static_cast<user::LONG_PTR>(user::WS_CAPTION));
    // The two flags make the call ignore the zero position and size; only the stacking order
    // changes.
    user::SetWindowPos(window, user::HWND_TOPMOST, 0, 0, 0, 0, user::SWP_NOMOVE | user::SWP_NOSIZE);

    // Comes before any file access, so a start that finds a running instance neither removes
    // temporaries nor reads or creates the settings file.
    查找重复窗口();
    if (unloaded_)
        return; // another instance runs (only reached when EndProcess returns)
    RemoveLeftOverTemporaries(SettingsFile().parent_path());

    const ScreenTwips screen{static_cast<float>(forms::Screen::Width()),
                             static_cast<float>(forms::Screen::Height())};
    LoadSettingsFile(SettingsFile(), Settings, screen); // creates, reads, first-run values, clamps
    if (Settings.WindowTransparency > 0)
        services::窗口操作::SetWindowTransparency(window, Settings.WindowTransparency, -1, false);

    Tokens = BuildTokenLists(Settings.CustomFunctions);
    Editor.StartUpScrollBars();

    // Raised again so that the resize caused by Move runs under the guard, whatever the calls
    // since the first assignment did to the shared flag.
    SuppressScrollEvents = true;
    Move(Settings.WindowLeft, Settings.WindowTop, Settings.WindowWidth, Settings.WindowHeight);

    // The interceptor is told its window before interception starts.
    c_.窗口消息拦截1->Set被拦截ID(window);
    if (!软件XP化::InIde)
        c_.窗口消息拦截1->开始拦截消息();
    c_.窗口消息拦截1->限制窗口大小(0, 0, 300, 150);

    菜单设置();
    ApplyPadFont();

    c_.栏显图标1->Set图标(Icon());
    c_.栏显图标1->Set显示图标(true);
    c_.栏显图标1->Set提示(Caption());

    SuppressScrollEvents = false;
    c_.窗口1->窗口名(Caption());

    c_.Timer1.SetEnabled(true);
    c_.Timer2.SetEnabled(true);
}

void Form1::TakePadFont() {
    Settings.EditorFontBold = c_.Picture1->FontBold();
    Settings.EditorFontItalic = c_.Picture1->FontItalic();
    Settings.EditorFontStrikethru = c_.Picture1->FontStrikethru();
    Settings.EditorFontUnderline = c_.Picture1->FontUnderline();
    Settings.EditorFontName = c_.Picture1->FontName();
    // The record keeps the size as a whole number, with halves going to the even neighbour: 14.25
    // is stored as 14, 12.5 as 12 and 13.5 as 14. A fractional size is therefore not restored at
    // the next start.
    Settings.EditorFontSize = static_cast<std::int16_t>(runtime::RoundHalfEven(c_.Picture1->FontSize()));
}

void Form1::ApplyPadFont() {
    c_.Picture1->SetFontBold(Settings.EditorFontBold);
    c_.Picture1->SetFontItalic(Settings.EditorFontItalic);
    c_.Picture1->SetFontStrikethru(Settings.EditorFontStrikethru);
    c_.Picture1->SetFontUnderline(Settings.EditorFontUnderline);
    c_.Picture1->SetFontName(Settings.EditorFontName);
    c_.Picture1->SetFontSize(Settings.EditorFontSize);
}

void Form1::查找重复窗口() {
    // cleanPath drops the trailing slash and resolves dots, so "/a/b/" and "/a/./b" both give
    // "/a/b". Copies of the program in different folders have different keys and can run side by
    // side.
    const QString key = QDir::cleanPath(QString::fromStdU16String(programFolder_));
    instance_ = std::make_unique<SingleInstance>(key);
    switch (instance_->Claim()) {
    case SingleInstance::Outcome::First:
        instance_->onWake = [this] {
            // A wake-up that arrives while one waits in the queue or is being handled folds into
            // it: however many arrive, the window is raised and redrawn once.
            if (wakeQueued_)
                return;
            wakeQueued_ = true;
            // The wake-up is posted as a key message instead of calling WakeUp directly, so the
            // work is done by Form_KeyDown when the queue reaches it.
            services::模拟键盘::PostKeyDown(hWnd(), kWakeKeyCode);
        };
        return;
    case SingleInstance::Outcome::Unavailable:
        return; // the check cannot be made here: run on
    case SingleInstance::Outcome::Signalled:
    case SingleInstance::Outcome::NoAnswer:
        // Released explicitly because EndProcess by default runs no destructors. NoAnswer is
        // treated like Signalled: this process ends even if the other instance did not reply.
        instance_.reset();
        // Set before EndProcess, so that if the call returns, Form_Load sees the flag and stops.
        unloaded_ = true;
        if (outside_.EndProcess)
            outside_.EndProcess();
        return;
    }
}

void Form1::Form_KeyDown(std::int16_t &KeyCode, std::int16_t &) {
    if (KeyCode != kWakeKeyCode)
        return;
    // The wake-up pumps messages; a wake-up that they deliver folds into this one instead of
    // running inside it.
    forms::ReentryGuard guard(waking_);
    if (!guard.entered())
        return;
    WakeUp();
    // Cleared last. While it is set, onWake posts nothing; clearing it before WakeUp would let a
    // signal that arrives meanwhile queue a second raise.
    wakeQueued_ = false;
}

void Form1::WakeUp() {
    SetVisible(true);
    forms::DoEvents();
    // The window system here lets no program take the foreground by a click of its own: the
    // window is raised and activated directly, then clicked on its caption bar as well. A window
    // that was hidden can take the focus only once it is on the screen again, so that is awaited
    // (briefly; a window that is not shown by then is activated all the same).
    if (QWindow *window = windowHandle()) {
        // Waits at most about 300 ms, in slices of up to 10 ms, and leaves early once the window
        // is exposed.
        QDeadlineTimer deadline(300);
        while (!window->isExposed() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The events processed here can include the unload, after which the window must not be
            // raised or redrawn.
            if (unloaded_)
                return;
        }
    }
    user::WakeWindow(hWnd());
    ClickCaption();
    // Set before the redraw so that 显示 already sees the window as active.
    IsActive = true;
    显示();
}

// With the system caption removed, the drawn caption lies inside the client area, so the client
// corner is the reference: a corner at (100, 200) on the screen gives a click at (125, 205).
void Form1::ClickCaption() {
    user::POINT corner{0, 0};
    user::ClientToScreen(hWnd(), corner);
    services::模拟鼠标::ClickAtPoint(corner.x + 25, corner.y + 5, 1, 3);
}

void Form1::FocusPad() {
    if (c_.Picture1 && c_.Picture1->isVisible() && c_.Picture1->isEnabled())
        c_.Picture1->setFocus();
}

void Form1::Form_GotFocus() {
    FocusPad();
}

void Form1::Timer1_Timer() {
    // Stopping first makes this a single shot; left running, the timer would pull the focus back
    // to the pad every 10 ms.
    c_.Timer1.SetEnabled(false);
    FocusPad();
}

// ---- shut-down -------------------------------------------------------------------------------

void Form1::Form_Unload(std::int16_t &) {
    c_.Timer2.SetEnabled(false);
    c_.Timer3.SetEnabled(false);
    c_.栏显图标1->Set显示图标(false);
    if (!Settings.KeepTextOnExit) {
        // Pad lines are numbered from 1 to kPadLines inclusive; element 0 is not touched.
        for (int i = 1; i <= kPadLines; ++i)
            Settings.Lines[i].clear();
        // The previous state is saved and put back, so an unload that happens while the guard is
        // already up does not lower it.
        const bool before = SuppressScrollEvents;
        SuppressScrollEvents = true;
        Settings.FirstColumn = 0;
        Settings.FirstLine = 1;
        Settings.CursorColumn = 1;
        Settings.CursorLine = 1;
        Settings.ClearSelection();
        SuppressScrollEvents = before;
    }
    // Font and window geometry are copied into the record just before it is written; changes after
    // StoreSettingsFile would be lost.
    TakePadFont();
    Settings.WindowHeight = static_cast<float>(Height());
    Settings.WindowWidth = static_cast<float>(Width());
    Settings.WindowLeft = static_cast<float>(Left());
    Settings.WindowTop = static_cast<float>(Top());
    const std::filesystem::path file = SettingsFile();
    // A failed write is only reported; the shut-down carries on.
    if (!StoreSettingsFile(file, Settings) && outside_.ReportStoreFailure)
        outside_.ReportStoreFailure(file);
    if (!软件XP化::InIde)
        c_.窗口消息拦截1->停止拦截消息();
    unloaded_ = true;
    // Released after the settings are stored, so the next instance reads the finished file.
    instance_.reset(); // the next start may run at once
    if (AfterUnload) {
        // A copy is called, so the running function object survives even if the handler reassigns
        // AfterUnload or destroys the window. For the same reason nothing may touch members after
        // the call.
        auto handler = AfterUnload;
        handler();
    }
}

} // namespace app
