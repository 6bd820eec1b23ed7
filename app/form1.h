// Form1: the calculator's main window. A captionless, topmost, skinned window holding the drawn
// calculation pad (Picture1 with its caret Line1 and the scroll bars VScroll1 and HScroll1), the
// stop button of the voice readout, the frame control 窗口1, the tray icon 栏显图标1 and the
// message interceptor 窗口消息拦截1. It owns the settings record, the undo ring, the editor model
// and the token lists for the life of the process.
//
// The window's own files: form1.cpp (start-up, single instance, shut-down), form1_window.cpp
// (layout, the activity timer, edge hiding, tray and frame events), form1_draw.cpp (显示, the
// pad's drawing). Typing, Enter, the readout, navigation, clipboard, files, tips and menus live in
// the window's input files and are wired by WireInput().
//
// Its public face is what the other windows call (the panel types into the pad, sets the check
// marks, redraws, reads and writes the settings record and the editor font) and the seams of the
// windows built later. Everything else is the window's own; tests reach it through
// Form1TestAccess.
#pragma once

#include "app/form1_menus.h"
#include "app/model/editor_model.h"
#include "app/model/settings_record.h"
#include "app/model/token_lists.h"
#include "app/model/undo_ring.h"
#include "app/pad_picture.h"
#include "frame/skin_frame.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/timer.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "services/message_interceptor.h"
#include "services/tray_icon.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The start-up module's development-environment flag: there is no such environment to run inside
// here, so it is always false.
namespace 软件XP化 {
inline constexpr bool InIde = false;
} // namespace 软件XP化

namespace app {

class SingleInstance;

// The editor model's view of the pad: Picture1's size and the widths of texts in its font.
class PadMetrics : public EditorMetrics {
  public:
    PadMetrics() = default;
    ~PadMetrics() override;
    PadMetrics(const PadMetrics &) = delete;
    PadMetrics &operator=(const PadMetrics &) = delete;
    void SetSurface(platform::forms::PictureBox *surface) { surface_ = surface; }
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double TextWidth(std::u16string_view text) const override;
    double TextHeight(std::u16string_view text) const override;

  private:
    platform::gdi::HDC Measuring() const;
    platform::forms::PictureBox *surface_ = nullptr;
    mutable platform::gdi::HDC measure_;
};

// Where Form_Resize puts the pad, the scroll bars and the stop button, in client pixels.
struct PadLayout {
    platform::gdi::RECT Picture1; // left, top, right, bottom
    platform::gdi::RECT VScroll1;
    platform::gdi::RECT HScroll1;
    platform::gdi::POINT Command1; // its top left; its size stays
};
PadLayout LayoutForClientSize(int scaleWidth, int scaleHeight);

// The positions a slide passes through, in whole twips (the window is moved to each in turn).
// In from a parked left: from left while the position is at most 150, adding 750. Out to
// 60 - width: from left while the position is at least that target, subtracting 750.
std::vector<int> SlideInPositions(int left);
std::vector<int> SlideOutPositions(int left, int width);
// The edge test of the activity timer: the pointer (screen pixels) within 5 pixels of the left
// edge and, in twips, strictly between the window's top and bottom.
bool PointerAtParkingEdge(int pointerX, int pointerY, double top, double height, int twipsPerPixelY);

// The controls of the main window.
struct Form1Controls {
    platform::forms::PictureBox *Picture1 = nullptr;    // the drawn pad
    platform::forms::Line *Line1 = nullptr;             // the caret, on Picture1
    platform::forms::VScrollBar *VScroll1 = nullptr;    // first visible line, minimum 1
    platform::forms::HScrollBar *HScroll1 = nullptr;    // first visible column in 5-pixel steps
    platform::forms::CommandButton *Command1 = nullptr; // "停止报数", shown only during a readout
    platform::forms::Frame *Frame1 = nullptr;           // the hidden marker "gfgwertsdfgerr"
    platform::forms::Timer Timer1;                      // 10 ms, one shot: the pad takes the focus
    platform::forms::Timer Timer2;                      // 100 ms: caret, activity, hiding
    platform::forms::Timer Timer3;                      // 10 ms, off: the deferred readout
    frame::窗口 *窗口1 = nullptr;
    services::栏显图标 *栏显图标1 = nullptr;
    services::窗口消息拦截 *窗口消息拦截1 = nullptr;
    // The five menus, all hidden (they appear only as pop-ups), and the tray menu's items.
    platform::forms::Menu *文件 = nullptr;
    platform::forms::Menu *编辑 = nullptr;
    platform::forms::Menu *设置m = nullptr;
    platform::forms::Menu *帮助 = nullptr;
    platform::forms::Menu *菜单 = nullptr;
    platform::forms::Menu *显示Vexilo计算器 = nullptr;
    platform::forms::Menu *隐藏Vexilo计算器 = nullptr;
    platform::forms::Menu *关闭Vexilo计算器 = nullptr;
    // Every item of the menus by its name (the item array 按 as 按(0) .. 按(2)); null for none.
    std::map<std::u16string, platform::forms::Menu *, std::less<>> Items;
    platform::forms::Menu *Item(std::u16string_view name) const;
};

// How the main window reaches what lies outside it. Each has a working default, set when the
// window is made; tests put fakes in their place.
struct Form1Outside {
    // Whether the foreground window belongs to this process (default: compares the process of
    // the foreground window with this one's).
    std::function<bool()> ForegroundIsOurs;
    // Ends the process at once (default: _Exit(0)); a second instance calls it.
    std::function<void()> EndProcess;
    // Whether the desktop has a tray to hide the window to (default: asks the shell). Without
    // one, the hide command and the minimise button minimise the window to the task bar.
    std::function<bool()> TrayHostAvailable;
    // Called when the settings file could not be written at unload (default: a message box).
    std::function<void(const std::filesystem::path &)> ReportStoreFailure;
    // The text clipboard (default: the system clipboard, its line ends as the system keeps
    // them); an empty text when it holds none.
    std::function<std::u16string()> ClipboardGetText;
    std::function<void(std::u16string_view)> ClipboardSetText;
    // The save dialog: true and the chosen path, or false when cancelled.
    std::function<bool(std::u16string &path)> AskSavePath;
    // The open dialog: true and the chosen file's full path, or false when cancelled.
    std::function<bool(std::u16string &path)> AskOpenPath;
    // The parameter window: Picture1's Tag as it left it.
    std::function<std::u16string(const std::u16string &form2Tag, const std::u16string &picture1Tag)>
        AskArguments;
    // The font dialog on Picture1's font; true when a font was confirmed.
    std::function<bool()> AskFont;
    // Messages to the user (default: a message box).
    std::function<void(const std::u16string &text)> ShowMessage;
    // Shows a pop-up menu at a screen point without waiting for it (default: the menu pops up).
    std::function<void(platform::forms::Menu *menu, platform::user::POINT at)> PopupMenu;
};

class Form1 : public platform::forms::Form, private ScrollBarObserver, private UndoToolbar {
  public:
    // The main window of the program in programFolder (the executable's folder, ending in "/"):
    // its settings file, sounds and single-instance key are there.
    explicit Form1(std::u16string programFolder);
    ~Form1() override;
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    // The main window while it exists (other windows reach it through here), else null.
    static Form1 *Instance();

    // ---- what the other windows call ------------------------------------------------------
    // Every character code typed into the pad (also the panel's keys); Enter is 13, Backspace 8.
    void Picture1_KeyPress(std::int16_t &KeyAscii);
    // Sets the check marks of the settings menu from the record.
    void 菜单设置();
    // Redraws the whole pad (with the record's editor transparency and font).
    void 显示();
    // The settings record, for the life of the window.
    SettingsRecord Settings;
    // The pad's surface, whose font is the editor font (the font dialog edits it; the record's
    // six font fields are copied from it).
    platform::forms::PictureBox &EditorFont() const { return *c_.Picture1; }
    // Runs the font dialog on the editor font and copies the font into the record, whether or not
    // a font was confirmed, then redraws.
    void ChooseEditorFont() { 设置字体_Click(); }
    // Rebuilds the names that the pad colours and explains from the record's user functions.
    void RebuildFunctionNames();
    // Applies the record's whole-window transparency to the window (0: opaque).
    void ApplyWindowTransparency();
    // The skinned frame of the window.
    frame::窗口 &窗口1() const { return *c_.窗口1; }
    // The program folder, ending in "/", and the settings file in it ("计算器.设").
    const std::u16string &ProgramFolder() const { return programFolder_; }
    std::filesystem::path SettingsFile() const;
    // The pad takes the keyboard focus when it can (visible and enabled).
    void FocusPad();

    // ---- seams of the windows built later: nothing happens while they are unset -------------
    // The panel on a page (0 arithmetic, 1 functions, 2 units, 3 settings).
    std::function<void(int page)> ShowPanel;
    // The about box, owned by the main window.
    std::function<void()> ShowAbout;

    // ---- the start-up module's hold on the window ---------------------------------------------
    // Called at the end of the unload steps (the start-up module ends the process once no
    // window is left).
    std::function<void()> AfterUnload;
    // Whether the unload steps have run.
    bool Unloaded() const { return unloaded_; }

  private:
    friend struct Form1TestAccess;
    struct InputParts;

    // ---- handlers of the window and its controls --------------------------------------------
    void Form_Load();
    void Form_KeyDown(std::int16_t &KeyCode, std::int16_t &Shift);
    void Form_GotFocus();
    void Timer1_Timer();
    void Form_Unload(std::int16_t &Cancel);
    void Form_Resize();
    void Form_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void Form_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void Form_MouseUp(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void Timer2_Timer();
    void 显示Vexilo计算器_Click();
    void 隐藏Vexilo计算器_Click();
    bool Slide(const std::vector<int> &positions);
    void 关闭Vexilo计算器_Click();
    void 栏显图标1_MouseUp(std::int16_t Button, std::int32_t Id);
    void 窗口1_窗口按钮单击(std::int32_t 按钮);
    void 窗口1_窗口改变(bool &开始);
    void 窗口消息拦截1_滚轮动作(std::int16_t Shift, bool 向上滚, std::int32_t X, std::int32_t Y);
    void VScroll1_Change();
    void HScroll1_Change();
    void VScroll1_GotFocus();
    void HScroll1_GotFocus();
    void Picture1_KeyDown(std::int16_t &KeyCode, std::int16_t &Shift);
    void Picture1_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void Picture1_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void Picture1_DblClick();
    // The frame's toolbar item 按钮 (1-based) was clicked.
    void 窗口1_工具栏单击(std::int32_t 按钮);
    // A click on the tips bar: its text goes into the cursor's line.
    void 窗口1_状态栏单击(float X, float Y);
    void Timer3_Timer();
    void Command1_Click();

    // The menu commands.
    void 保存为文本_Click();
    void 打开文本_Click();
    void 撤消_Click();
    void 重做_Click();
    void 剪切_Click();
    void 复制_Click();
    void 粘贴_Click();
    void 删除_Click();
    void 全选_Click();
    void 全部清空_Click();
    void 按_Click(int Index);
    void 配置_Click();
    void 设置字体_Click();
    void 简单_Click();
    void 关于Vexilo_Click();
    // A setting toggle of the menu 设置m: its flag flips (and its pair's), the check marks follow.
    void ToggleClick(SettingToggle toggle);
    // Toolbar items 8 and 9: the editor font one step larger or smaller.
    void 放大编辑区();
    void 缩小编辑区();

    // ---- the window's procedures -----------------------------------------------------------
    // Ends the process when another instance runs (it is woken first).
    void 查找重复窗口();
    // Takes an undo snapshot of the pad.
    void 为后退保存设置();
    // Fills the tips bar for the cursor or the selection.
    void 提示();
    // Reads a result aloud and shows its amount in capitals in the tips bar.
    void 语音报数(std::u16string_view text);
    // The caret's on/off state, as the activity timer and the keys set it.
    void ShowCaret(bool on);
    // A pop-up menu at the pointer, through the seam.
    void Popup(platform::forms::Menu *menu);

    // ScrollBarObserver: mirrors the model's bars onto VScroll1 and HScroll1.
    void ScrollBarChanged(ScrollBarId bar, const ScrollBarState &state) override;
    // UndoToolbar: the toolbar's undo (4) and redo (5) items.
    void SetUndoEnabled(bool enabled) override;
    void SetRedoEnabled(bool enabled) override;

    void CreateControls();
    void FillFramePropertyBag(platform::forms::PropertyBag &bag) const;
    // Connects the input handlers of the pad, the readout, the tips bar, the toolbar and the
    // menus, and builds the pop-up menus; called once at the end of the constructor.
    void WireInput();
    void WireDialogs();
    void BuildMenus();
    // The pad's font from the record, and the record's from the pad.
    void ApplyPadFont();
    void TakePadFont();
    bool ForegroundIsOursDefault() const;
    void ClickCaption();
    void WakeUp();

    // ---- what the window holds ----------------------------------------------------------------
    std::u16string programFolder_;
    Form1Controls c_;
    Form1Outside outside_;
    // Window-level values.
    bool IsActive = false;             // the program owns the foreground; the pad is white
    bool StopReadout = false;          // set by the readout's stop button
    std::uint32_t LastCaretToggle = 0; // tick count of the last caret blink
    std::int32_t EmptyEnterCount = 0;  // Enters on an empty line since the last evaluation
    std::u16string Timer3Tag;          // the result waiting to be read aloud
    // The model of the pad.
    UndoRing Undo;
    PadMetrics Metrics;
    EditorModel Editor{Settings, Metrics};
    TokenLists Tokens;
    // The scroll-event guard: the editor model's flag, shared with it.
    bool &SuppressScrollEvents = Editor.SuppressScrollEvents;

    // What the pad's surface shows, so that 显示 repaints only what changed.
    PadPicture picture_;
    // The widths of the lines 显示 measured for the horizontal limit, by line number, in the font
    // described by measuredFont_.
    struct MeasuredLine {
        std::u16string text;
        std::int32_t width = 0;
        bool valid = false;
    };
    std::vector<MeasuredLine> measured_;
    std::string measuredFont_;

    std::shared_ptr<InputParts> input_;
    bool readingAloud_ = false;
    bool readoutPending_ = false;
    std::unique_ptr<SingleInstance> instance_;
    bool wakeQueued_ = false; // a wake-up waits in the queue or is being handled
    bool waking_ = false;     // Form_KeyDown is handling a wake-up
    bool inShowOrHide_ = false;
    bool unloaded_ = false;
};

} // namespace app
