// Form1's start-up, single instance and shut-down.
#include "app/form1.h"

#include "app/single_instance.h"
#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "platform/shell/shell.h"
#include "runtime/vb_runtime.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"
#include "services/simulated_input.h"
#include "services/window_ops.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QWindow>

#include <cstdlib>

namespace app {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace user = platform::user;

namespace {

Form1 *g_form1 = nullptr;

// The main window's toolbar: eleven items, undo and redo disabled at start.
constexpr std::u16string_view kToolbarConfig =
    u"1,23,1,0,0,打开文件到编辑器中|26,23,1,0,0,保存编辑器内容到文件|50,43,1,0,0,清空编辑区|"
    u"95,45,0,0,0,撤消当前输入|141,43,0,0,0,重做修改|186,46,1,0,0,显示编辑菜单|"
    u"235,47,1,0,0,使用虚拟按键输入|284,24,1,0,0,放大编辑区|308,24,1,0,0,缩小当前编辑区|"
    u"334,43,1,0,0,设置|378,46,1,0,0,帮助";

constexpr std::int16_t kWakeKeyCode = 300;

QString Q(std::u16string_view s) {
    return QString::fromStdU16String(std::u16string(s));
}

} // namespace

Form1 *Form1::Instance() {
    return g_form1;
}

Form1::Form1() : forms::Form(nullptr) {
    g_form1 = this;
    SetName(u"Form1");
    SetCaption(u"Vexilo计算器");
    SetIcon(frame::WindowIconPicture());
    setWindowIcon(QIcon(QString::fromLatin1(frame::kWindowIconResource)));
    SetAutoRedraw(true);

    ForegroundIsOurs = [this] { return ForegroundIsOursDefault(); };
    EndProcess = [] { std::_Exit(0); };
    TrayHostAvailable = [] { return platform::shell::TrayAvailable(); };
    ReportStoreFailure = [this](const std::filesystem::path &file) {
        const std::u16string text =
            u"无法保存设置文件：" + QString::fromStdString(file.string()).toStdU16String();
        user::MessageBoxW(hWnd(), text, Caption(), user::MB_OK | user::MB_ICONWARNING);
    };

    CreateControls();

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
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);
    Timer3.SetEnabled(false);
    if (窗口消息拦截1)
        窗口消息拦截1->停止拦截消息();
    if (栏显图标1)
        栏显图标1->Set显示图标(false);
    Editor.SetScrollBarObserver(nullptr);
    Undo.SetToolbar(nullptr);
    Resize = nullptr;
    GotFocus = nullptr;
    if (VScroll1)
        VScroll1->Change = VScroll1->Scroll = nullptr;
    if (HScroll1)
        HScroll1->Change = HScroll1->Scroll = nullptr;
    delete 窗口1;
    delete 栏显图标1;
    delete 窗口消息拦截1;
    delete Picture1;
    窗口1 = nullptr;
    栏显图标1 = nullptr;
    窗口消息拦截1 = nullptr;
    Picture1 = nullptr;
    Line1 = nullptr;
    if (Icon().handle)
        gdi::DeleteObject(Icon().handle);
    if (g_form1 == this)
        g_form1 = nullptr;
}

void Form1::CreateControls() {
    Picture1 = new forms::PictureBox(this);
    Picture1->SetName(u"Picture1");
    Picture1->SetBackColor(0xFFFFFF);
    Picture1->SetFontName(u"宋体");
    Picture1->SetFontSize(14.25);
    Picture1->SetFontBold(true);
    gdi::SetBkMode(Picture1->hDC(), gdi::TRANSPARENT);
    Picture1->setGeometry(4, 48, 300, 150);
    Metrics.SetSurface(Picture1);

    Line1 = new LineControl(Picture1);

    VScroll1 = new ScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->SetMin(1);
    VScroll1->SetMax(998);
    VScroll1->SetValue(1);
    VScroll1->SetSmallChange(1);
    VScroll1->SetLargeChange(5);
    VScroll1->Change = [this] { VScroll1_Change(); };
    VScroll1->Scroll = [this] { VScroll1_Change(); };

    HScroll1 = new ScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->SetMin(0);
    HScroll1->SetMax(10);
    HScroll1->SetValue(0);
    HScroll1->SetSmallChange(1);
    HScroll1->SetLargeChange(10);
    HScroll1->Change = [this] { HScroll1_Change(); };
    HScroll1->Scroll = [this] { HScroll1_Change(); };

    Command1 = new QPushButton(Q(u"停止报数"), this);
    Command1->setObjectName("Command1");
    Command1->setFocusPolicy(Qt::NoFocus);
    {
        QPalette palette = Command1->palette();
        palette.setColor(QPalette::Button, QColor(255, 0, 0));
        palette.setColor(QPalette::ButtonText, QColor(255, 255, 255));
        Command1->setPalette(palette);
        Command1->setAutoFillBackground(true);
    }
    Command1->resize(81, 23);
    Command1->hide();

    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    Frame1->setWindowTitle(Q(u"gfgwertsdfgerr"));
    Frame1->hide();

    Timer1.SetEnabled(false);
    Timer1.SetInterval(10);
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer2.SetEnabled(false);
    Timer2.SetInterval(100);
    Timer2.OnTimer = [this] { Timer2_Timer(); };
    Timer3.SetEnabled(false);
    Timer3.SetInterval(10);

    窗口1 = new frame::窗口(this);
    forms::PropertyBag bag;
    FillFramePropertyBag(bag);
    窗口1->ReadProperties(bag);
    if (const auto *picture = std::get_if<gdi::Picture>(bag.Find(u"Images")); picture && picture->handle)
        gdi::DeleteObject(picture->handle);
    窗口1->on窗口改变 = [this](bool &start) { 窗口1_窗口改变(start); };
    窗口1->on窗口按钮单击 = [this](std::int32_t button) { 窗口1_窗口按钮单击(button); };
    窗口1->on工具栏单击 = [this](std::int32_t button) { 窗口1_工具栏单击(button); };

    栏显图标1 = new services::栏显图标(this);
    栏显图标1->SetName(u"栏显图标1");
    栏显图标1->hide();
    栏显图标1->MouseUp = [this](std::int16_t button, std::int32_t id) { 栏显图标1_MouseUp(button, id); };

    窗口消息拦截1 = new services::窗口消息拦截(this);
    窗口消息拦截1->SetName(u"窗口消息拦截1");
    窗口消息拦截1->hide();
    窗口消息拦截1->滚轮动作 = [this](std::int16_t shift, bool up, std::int32_t x, std::int32_t y) {
        窗口消息拦截1_滚轮动作(shift, up, x, y);
    };

    菜单 = new QMenu(this);
    菜单->setObjectName("菜单");
    显示Vexilo计算器 = 菜单->addAction(Q(u"显示Vexilo计算器"));
    显示Vexilo计算器->setObjectName("显示Vexilo计算器");
    隐藏Vexilo计算器 = 菜单->addAction(Q(u"隐藏Vexilo计算器"));
    隐藏Vexilo计算器->setObjectName("隐藏Vexilo计算器");
    菜单->addSeparator()->setObjectName("aaaaaaaaa");
    关闭Vexilo计算器 = 菜单->addAction(Q(u"关闭Vexilo计算器"));
    关闭Vexilo计算器->setObjectName("关闭Vexilo计算器");
    connect(显示Vexilo计算器, &QAction::triggered, this, [this] { 显示Vexilo计算器_Click(); });
    connect(隐藏Vexilo计算器, &QAction::triggered, this, [this] { 隐藏Vexilo计算器_Click(); });
    connect(关闭Vexilo计算器, &QAction::triggered, this, [this] { 关闭Vexilo计算器_Click(); });

    Editor.SetScrollBarObserver(this);
    Undo.SetToolbar(this);
    Picture1->KeyPress = [this](std::int16_t &k) { Picture1_KeyPress(k); };
    Picture1->KeyDown = [this](std::int16_t &k, std::int16_t &s) { Picture1_KeyDown(k, s); };
}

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
    const std::u16string folder = 软件XP化::AppFolder.empty() ? forms::App::Path() : 软件XP化::AppFolder;
    return SettingsFilePath(std::filesystem::path(QString::fromStdU16String(folder).toStdString()));
}

// ---- start-up --------------------------------------------------------------------------------

void Form1::Form_Load() {
    SuppressScrollEvents = true;
    // No system caption bar: the frame draws the caption.
    const user::HWND window = hWnd();
    user::SetWindowLongA(window, user::GWL_STYLE,
                         user::GetWindowLongA(window, user::GWL_STYLE) &
                             ~static_cast<user::LONG_PTR>(user::WS_CAPTION));
    user::SetWindowPos(window, user::HWND_TOPMOST, 0, 0, 0, 0, user::SWP_NOMOVE | user::SWP_NOSIZE);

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

    SuppressScrollEvents = true;
    Move(Settings.WindowLeft, Settings.WindowTop, Settings.WindowWidth, Settings.WindowHeight);

    窗口消息拦截1->Set被拦截ID(window);
    if (!软件XP化::InIde)
        窗口消息拦截1->开始拦截消息();
    窗口消息拦截1->限制窗口大小(0, 0, 300, 150);

    菜单设置();
    ApplyPadFont();

    栏显图标1->Set图标(Icon());
    栏显图标1->Set显示图标(true);
    栏显图标1->Set提示(Caption());

    SuppressScrollEvents = false;
    窗口1->窗口名(Caption());

    Timer1.SetEnabled(true);
    Timer2.SetEnabled(true);
}

void Form1::ApplyPadFont() {
    Picture1->SetFontBold(Settings.EditorFontBold);
    Picture1->SetFontItalic(Settings.EditorFontItalic);
    Picture1->SetFontStrikethru(Settings.EditorFontStrikethru);
    Picture1->SetFontUnderline(Settings.EditorFontUnderline);
    Picture1->SetFontName(Settings.EditorFontName);
    Picture1->SetFontSize(Settings.EditorFontSize);
}

void Form1::查找重复窗口() {
    const QString key = QDir::cleanPath(QString::fromStdU16String(forms::App::Path()));
    instance_ = std::make_unique<SingleInstance>(key);
    switch (instance_->Claim()) {
    case SingleInstance::Outcome::First:
        instance_->onWake = [this] {
            // A wake-up that arrives while one waits in the queue or is being handled folds into
            // it: however many arrive, the window is raised and redrawn once.
            if (wakeQueued_)
                return;
            wakeQueued_ = true;
            services::模拟键盘::PostKeyDown(hWnd(), kWakeKeyCode);
        };
        return;
    case SingleInstance::Outcome::Unavailable:
        return; // the check cannot be made here: run on
    case SingleInstance::Outcome::Signalled:
    case SingleInstance::Outcome::NoAnswer:
        instance_.reset();
        unloaded_ = true;
        if (EndProcess)
            EndProcess();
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
        QDeadlineTimer deadline(300);
        while (!window->isExposed() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (unloaded_)
                return;
        }
    }
    user::WakeWindow(hWnd());
    ClickCaption();
    IsActive = true;
    显示();
}

void Form1::ClickCaption() {
    user::POINT corner{0, 0};
    user::ClientToScreen(hWnd(), corner);
    services::模拟鼠标::ClickAtPoint(corner.x + 25, corner.y + 5, 1, 3);
}

void Form1::FocusPad() {
    if (Picture1 && Picture1->isVisible() && Picture1->isEnabled())
        Picture1->setFocus();
}

void Form1::Form_GotFocus() {
    FocusPad();
}

void Form1::Timer1_Timer() {
    Timer1.SetEnabled(false);
    FocusPad();
}

// ---- shut-down -------------------------------------------------------------------------------

void Form1::Form_Unload(std::int16_t &) {
    Timer2.SetEnabled(false);
    Timer3.SetEnabled(false);
    栏显图标1->Set显示图标(false);
    if (!Settings.KeepTextOnExit) {
        for (int i = 1; i <= kPadLines; ++i)
            Settings.Lines[i].clear();
        const bool before = SuppressScrollEvents;
        SuppressScrollEvents = true;
        Settings.FirstColumn = 0;
        Settings.FirstLine = 1;
        Settings.CursorColumn = 1;
        Settings.CursorLine = 1;
        Settings.ClearSelection();
        SuppressScrollEvents = before;
    }
    Settings.EditorFontBold = Picture1->FontBold();
    Settings.EditorFontItalic = Picture1->FontItalic();
    Settings.EditorFontStrikethru = Picture1->FontStrikethru();
    Settings.EditorFontUnderline = Picture1->FontUnderline();
    Settings.EditorFontName = Picture1->FontName();
    Settings.EditorFontSize = static_cast<std::int16_t>(runtime::RoundHalfEven(Picture1->FontSize()));
    Settings.WindowHeight = static_cast<float>(Height());
    Settings.WindowWidth = static_cast<float>(Width());
    Settings.WindowLeft = static_cast<float>(Left());
    Settings.WindowTop = static_cast<float>(Top());
    const std::filesystem::path file = SettingsFile();
    if (!StoreSettingsFile(file, Settings) && ReportStoreFailure)
        ReportStoreFailure(file);
    if (!软件XP化::InIde)
        窗口消息拦截1->停止拦截消息();
    unloaded_ = true;
    instance_.reset(); // the next start may run at once
    if (AfterUnload) {
        auto handler = AfterUnload;
        handler();
    }
}

} // namespace app
