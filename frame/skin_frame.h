// The skinned frame control `窗口`: the painted frame of a captionless form (caption band with
// icon, title and buttons, border, toolbar, tips bar, size grip and background skin), the
// moving, resizing and reshaping of the form, the topmost pin and background choice kept in
// 皮肤/配置.INI, and the background-picture chooser.
//
// A captionless host form (pixel scale, persistent surface) creates one control, a child window
// named 窗口1 that stays hidden except while it serves as the chooser panel, and:
//   1. fills a property bag with the control's design settings (the keys of kPropertyKeys) and
//      calls ReadProperties(bag) before its own load handler runs;
//   2. forwards its mouse press, move and release unchanged to 处理鼠标按下, 处理鼠标移动 and
//      处理鼠标释放, and calls 显示() after every resize;
//   3. sets the event callbacks (on窗口改变 ... on图标单击) it wants.
//
//   auto *窗口1 = new frame::窗口(this);                  // this: the captionless Form
//   platform::forms::PropertyBag bag;                      // the host's design settings
//   bag.WriteProperty(u"菜单s", false);
//   bag.WriteProperty(u"最小窗口W", std::int32_t{400});
//   bag.WriteProperty(u"工具栏", std::u16string(frame::kMainToolbarConfig));
//   bag.WriteProperty(u"Images", frame::MainToolbarPicture());
//   窗口1->ReadProperties(bag);                             // before the host's Load
//   MouseDown = [=](auto &b, auto &s, auto &x, auto &y) { 窗口1->处理鼠标按下(b, s, x, y); };
//   MouseMove = ... 处理鼠标移动, MouseUp = ... 处理鼠标释放;
//   Resize = [=] { /* the host's own layout */ 窗口1->显示(); };
//   窗口1->on窗口按钮单击 = [=](std::int32_t 按钮) { ... };
//   窗口1->on图标单击 = [=] { /* show the about box, owned by the host */ };
//
// The host's icon (SetIcon) is drawn colour-keyed at (5, 5): WindowIconPicture(true) gives the
// calculator's own.
#pragma once

#include "frame/frame_logic.h"
#include "platform/forms/forms.h"
#include "platform/forms/timer.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "services/graphics.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace frame {

class 窗口 : public platform::forms::UserControl {
  public:
    // Made as a child of its host form, which owns it.
    explicit 窗口(platform::forms::Form *host);
    ~窗口() override;
    窗口(const 窗口 &) = delete;
    窗口 &operator=(const 窗口 &) = delete;

    // Events (callbacks the host sets).
    std::function<void(bool &开始)> on窗口改变;
    std::function<void(std::int32_t 按钮)> on工具栏单击;
    std::function<void(std::int32_t 按钮)> on工具栏移动;
    std::function<void(std::int32_t 按钮)> on窗口按钮单击;
    std::function<void(std::int32_t 按钮)> on窗口按钮移动;
    std::function<void(float X, float Y)> on状态栏单击;
    // A press on the caption icon (the about box's place); nothing happens while unset.
    std::function<void()> on图标单击;

    // Load and save of the design settings.
    void ReadProperties(const platform::forms::PropertyBag &bag) override;
    void WriteProperties(platform::forms::PropertyBag &bag) const override;

    // ---- the public members, in interface order ----
    platform::user::HWND hWnd() const;
    platform::gdi::HDC hDc() const;
    bool 按钮皮肤() const { return switches_.按钮皮肤; }
    void 按钮皮肤(bool v);
    bool 按钮最小() const { return switches_.按钮最小; }
    void 按钮最小(bool v);
    bool 按钮最大() const { return switches_.按钮最大; }
    void 按钮最大(bool v);
    bool 按钮菜单() const { return switches_.按钮菜单; }
    void 按钮菜单(bool v);
    bool 按钮置顶() const { return switches_.按钮置顶; }
    void 按钮置顶(bool v);
    bool 调节大小() const { return 调节大小_; }
    void 调节大小(bool v);
    bool 提示栏允许() const { return 提示栏允许_; }
    void 提示栏允许(bool v);
    void 显示(std::int32_t 显示方式 = 0);
    std::u16string 提示栏() const { return 提示栏_; }
    void 提示栏(std::u16string_view v);
    void 加载背景图();
    std::u16string 背景() const { return 背景_; }
    void 背景(std::u16string_view v);
    // The toolbar picture: the control keeps its own copy of the bitmap.
    const platform::gdi::Picture &工具列图() const { return 工具列图_; }
    void 工具列图(const platform::gdi::Picture &picture);
    std::u16string 工具列配置() const { return 工具列配置_; }
    void 工具列配置(std::u16string_view v);
    std::int32_t 工具列总数() const { return 工具列总数_; }
    void 工具列总数(std::int32_t v);
    std::int32_t 工具列ID() const { return 工具列ID_; }
    void 工具列ID(std::int32_t v);
    std::int32_t 工具栏开始() const;
    void 工具栏开始(std::int32_t v);
    std::int32_t 工具栏宽度() const;
    void 工具栏宽度(std::int32_t v);
    bool 工具栏有效() const;
    void 工具栏有效(bool v);
    bool 工具栏选中() const;
    void 工具栏选中(bool v);
    bool 工具栏凹凸() const;
    void 工具栏凹凸(bool v);
    std::u16string 工具栏说明() const;
    void 工具栏说明(std::u16string_view v);
    void 处理鼠标移动(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void 处理鼠标按下(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    void 处理鼠标释放(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y);
    bool 允许操作() const { return 允许操作_; }
    void 允许操作(bool v);
    bool 允许皮肤() const { return 允许皮肤_; }
    void 允许皮肤(bool v);
    bool 显示工具栏() const { return 显示工具栏_; }
    void 显示工具栏(bool v);
    std::int32_t 最小窗口W() const { return 最小窗口W_; }
    void 最小窗口W(std::int32_t v);
    std::int32_t 最小窗口H() const { return 最小窗口H_; }
    void 最小窗口H(std::int32_t v);
    void 裁剪窗口();
    std::u16string 窗口名() const { return 窗口名_; }
    void 窗口名(std::u16string_view v);
    void 显示提示栏();
    void 显示图片选择();

    // ---- the chooser panel's own input (its mouse events) ----
    void ChooserMouseDown(int Button, float X, float Y);
    void ChooserMouseMove(int Button, float X, float Y);

    // ---- the timers' ticks ----
    void Timer1Tick();
    void Timer2Tick();
    // The see-through background follows the host to its new place once it has stopped moving.
    void HostMoved() override;
    platform::forms::Timer &Timer1() { return timer1_; }
    platform::forms::Timer &Timer2() { return timer2_; }

    // ---- read-only state, for the host and for tests ----
    bool TopmostOn() const { return TopmostOn_; }
    std::int32_t HoverButton() const { return HoverButton_; }
    bool LiveResizing() const { return LiveResizing_; }
    std::int32_t ResizeEdge() const { return ResizeEdge_; }
    std::int32_t ToolbarHover() const { return ToolbarHover_; }
    std::int32_t ToolbarRowHeight() const { return ToolbarRowHeight_; }
    std::int32_t ToolbarImageWidth() const { return ToolbarImageWidth_; }
    bool ChooserOpen() const { return ChooserOpen_; }
    std::int32_t ChooserPage() const { return ChooserPage_; }
    bool ChooserPalettePage() const { return chooserPalette_; }
    const std::vector<std::u16string> &ChooserEntries() const { return ChooserEntries_; }
    const 图形操作::MemoryDC &BackgroundBuffer() const { return BackgroundBuffer_; }
    const 图形操作::MemoryDC &FrameSnapshot() const { return FrameSnapshot_; }
    // The hover frame over a chooser cell (Shape1), in panel pixels.
    platform::gdi::RECT ChooserHighlight() const { return shape1_; }
    // The skin settings file: program folder & "皮肤/配置.INI".
    std::u16string IniFile() const;
    // The chooser's option buttons and page labels, as their clicks would.
    void SelectChooserPage(bool palette); // Option1(0) / Option1(1)
    void ChooserLabelClick(int index);    // Label1(index)
    // The rectangles of the panel's drawn controls (for the panel's clicks and for tests).
    static platform::gdi::RECT OptionRect(int index);
    static platform::gdi::RECT LabelRect(int index);
    static platform::gdi::RECT PaletteRect();

  private:
    void MarkChanged(std::u16string_view key);
    void ParseConfig();
    void RebuildToolbarConfig();
    void DrawToolbar(std::int32_t item, bool pressed);
    void ToolbarMouseDown(double x, double y);
    void ToolbarMouseMove(double x, double y);
    void ToolbarMouseUp(double x, double y);
    platform::user::HWND HostWnd() const;
    platform::gdi::HDC HostDC() const;
    void AddTips();
    void FillBackground(int W, int H);
    bool FillPicture(const std::u16string &file, int W, int H);
    void CopyDesktop(int W, int H);
    void CaptionButtons(int mode, int W, platform::gdi::HDC strip);
    void BeginLiveResize();
    void EndLiveResize();
    void OpenPictureChooser();
    void ClosePictureChooser();
    void RepaintPictureChooser();
    void ComposeChooser();
    void SetChooserHeight(int height);
    bool PointerOverHost() const;
    void RaiseChange(bool start);
    void PlaceSettled();

    platform::forms::Form *host_;
    platform::forms::Timer timer1_, timer2_;
    platform::forms::Timer placeTimer_; // runs from the host's last move until it has settled

    // persisted
    std::u16string 提示栏_ = u"提示栏内容";
    // What the tips bar was last drawn with: its text, on which surface and frame picture, after
    // how many drawings of the frame.
    struct BarShown {
        std::u16string text;
        platform::gdi::HDC surface{}, frame{};
        std::uint64_t frameDrawings = 0;
        bool operator==(const BarShown &) const = default;
    };
    std::optional<BarShown> barShown_;
    std::uint64_t frameDrawings_ = 0;
    ButtonSwitches switches_;
    bool 调节大小_ = true, 提示栏允许_ = true, 允许操作_ = true, 显示工具栏_ = true, 允许皮肤_ = true;
    std::int32_t 最小窗口W_ = 100, 最小窗口H_ = 50;
    std::u16string 工具列配置_;
    platform::gdi::Picture 工具列图_;
    // run time
    std::u16string 窗口名_, 背景_;
    bool TopmostOn_ = false;
    std::int32_t HoverButton_ = 0;
    bool LiveResizing_ = false;
    std::int32_t ResizeEdge_ = 0;
    bool dragging_ = false;
    // The host's window rectangle that the see-through background was copied under, and whether
    // the copy is being taken again because the screen may still have shown the host.
    platform::gdi::RECT copiedUnder_{};
    bool copyRetried_ = false;
    platform::gdi::POINT PressPoint_;
    std::vector<ToolbarItem> ToolbarItems_;
    std::int32_t 工具列总数_ = 0, 工具列ID_ = 0, ToolbarHover_ = 0;
    std::int32_t ToolbarImageWidth_ = 0, ToolbarRowHeight_ = 0;
    bool ChooserOpen_ = false, chooserPalette_ = false;
    std::int32_t ChooserPage_ = 0;
    std::vector<std::u16string> ChooserEntries_;
    std::vector<bool> SavedVisible_;
    int SavedHostWidth_ = 0, SavedHostHeight_ = 0;
    platform::gdi::POINT chooserPress_;
    // Where the last press on the panel went: while a button is held the moves go there too.
    enum class ChooserPressTarget { Panel, Palette, Control };
    ChooserPressTarget chooserPressOn_ = ChooserPressTarget::Panel;
    platform::gdi::RECT shape1_{};
    std::u16string pageCaption_ = u"共1页";
    std::uint64_t chooserFill_ = 0; // counts page fills, so a running fill can see a newer one
    图形操作::MemoryDC BackgroundBuffer_, FrameSnapshot_;
    图形操作::MemoryDC chooserBase_; // the panel's drawing without its controls
    platform::gdi::HBITMAP skinStrip_;
    platform::gdi::HBITMAP palette_;
};

// The built-in pictures: the skin strip (229 x 137), the main window's toolbar strip (three rows)
// and the window icon (16 x 16 or 32 x 32, its transparent part in the colour key RGB(255, 0,
// 255), as the caption draws it). Each call gives a new bitmap that the caller owns.
platform::gdi::HBITMAP LoadSkinStrip();
platform::gdi::Picture MainToolbarPicture();
platform::gdi::Picture WindowIconPicture(bool small = false);
// The same icon with its alpha channel, for the window system (taskbar, tray): a Qt resource
// path.
inline constexpr char kWindowIconResource[] = ":/frame/window_icon.png";

// The property keys of the control, in load order.
extern const char16_t *const kPropertyKeys[];

} // namespace frame
