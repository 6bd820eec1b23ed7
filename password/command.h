// The drawn push button `Command`: six drawing types, four colour schemes, a caption with an
// access key, two optional pictures (with grey, faded and embossed renderings), a hover look with
// the events MouseOver and MouseOut, a keyboard focus frame and a toggle (check) mode.
//
// A host makes it as a child, names it, then calls InitProperties (a new instance) or
// ReadProperties (a loaded one), sets the events it wants (onClick ...) and shows it:
//
//   auto *ok = new password::Command(form, u"Command1");
//   ok->InitProperties();             // type 3, scheme 1, caption "Command1"
//   ok->Caption(u"确定");
//   ok->onClick = [=] { ... };
//
// The button paints itself on its own persistent surface in pixels. Its states: normal, normal
// with the hover look (the pointer over it), pressed (the left button or Space held over it),
// disabled (painted in its own way, whatever else holds) and, for a toggle button that is on
// (复选 and 复选值), pressed in every state. Mouse and key events are raised to the host before
// the button does its own work for the same input.
//
// Types (按钮类型): 3 gradient face with a dark blue border and cut corners, 7 raised, 8 hot
// track, 9 highlight, 12 hot 3-D, 13 round; any other value paints only the face and the
// pictures. Colour schemes (色彩配置): 1 system colours (and any other value), 2 the four colour
// properties, 3 classic grey, 4 the parent's colours. Picture places (图的位置): 0 left of the
// caption, 1 right, 2 above, 3 below, 4 centred behind it. Effects (特殊效果): 0 none, 1 raised,
// 2 sunken, 3 shadow.
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/property_bag.h"
#include "platform/forms/timer.h"
#include "platform/gdi/gdi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace password {

// The font of a button: what its "FONT" key keeps, as the text
// "<face>,<points>[,bold][,italic][,underline][,strikethru]" ("宋体,9", "Tahoma,10.5,bold").
struct ButtonFont {
    std::u16string name = u"宋体";
    double size = 9;
    bool bold = false, italic = false, underline = false, strikethru = false;
    friend bool operator==(const ButtonFont &, const ButtonFont &) = default;
};
std::u16string FontText(const ButtonFont &font);
// The font of a text; fields the text lacks or cannot give keep the fallback's values.
ButtonFont FontFromText(std::u16string_view text, const ButtonFont &fallback);

// ---- the colour arithmetic (colours 0x00BBGGRR) ----
// Each channel moved by amount (the blue one by (B x amount) \ 192 when blue proportional), capped
// at 255 for a positive amount and floored at 0 for a negative one. Soft halves the amount first,
// truncated toward zero.
std::int32_t ShiftColor(std::int32_t colour, int amount, bool blueProportional, bool soft);
// Each channel x becomes k + ((255 - k) x x) \ 255, capped at 255.
std::int32_t LightenColor(std::int32_t colour, int k);
// The access key of a caption: the character after its single "&" ("&&" is a literal "&"), in
// lower case; empty when it has none.
std::u16string AccessKeyOf(std::u16string_view caption);
// The grey of a picture pixel: nearest(nearest(0.3 R) + 0.59 G + 0.11 B), halves to even.
int GreyOf(int r, int g, int b);

class Command : public platform::forms::UserControl {
  public:
    explicit Command(QWidget *parent, std::u16string_view name = u"Command1");
    ~Command() override;
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    void InitProperties() override;
    void ReadProperties(const platform::forms::PropertyBag &bag) override;
    // Writes all 22 keys, in load order.
    void WriteProperties(platform::forms::PropertyBag &bag) const override;

    // ---- events, raised to the host ----
    std::function<void()> onClick;
    std::function<void(std::int16_t Button, std::int16_t Shift, float X, float Y)> onMouseDown;
    std::function<void(std::int16_t Button, std::int16_t Shift, float X, float Y)> onMouseMove;
    std::function<void(std::int16_t Button, std::int16_t Shift, float X, float Y)> onMouseUp;
    std::function<void(std::int16_t KeyAscii)> onKeyPress;
    std::function<void(std::int16_t KeyCode, std::int16_t Shift)> onKeyDown;
    std::function<void(std::int16_t KeyCode, std::int16_t Shift)> onKeyUp;
    std::function<void()> onMouseOver;
    std::function<void()> onMouseOut;

    // ---- the public members, in slot order ----
    std::uint32_t 背景色() const { return 背景色_; }
    void 背景色(std::uint32_t colour);
    std::uint32_t 背景提示色() const { return 背景提示色_; }
    void 背景提示色(std::uint32_t colour);
    std::uint32_t 前景色() const { return 前景色_; }
    void 前景色(std::uint32_t colour);
    std::uint32_t 前景提示色() const { return 前景提示色_; }
    void 前景提示色(std::uint32_t colour);
    std::uint32_t 文字色() const { return 文字色_; }
    void 文字色(std::uint32_t colour);
    std::int32_t 按钮类型() const { return 按钮类型_; }
    void 按钮类型(std::int32_t type);
    std::u16string Caption() const { return Caption_; }
    void Caption(std::u16string_view caption);
    bool Enabled() const { return Enabled_; }
    void Enabled(bool on);
    ButtonFont Font() const;
    void Font(const ButtonFont &font);
    using UserControl::FontBold;
    using UserControl::FontItalic;
    using UserControl::FontName;
    using UserControl::FontSize;
    using UserControl::FontUnderline;
    void FontBold(bool on);
    void FontItalic(bool on);
    void FontUnderline(bool on);
    void FontSize(std::int16_t points);
    void FontName(std::u16string_view name);
    std::int32_t 色彩配置() const { return 色彩配置_; }
    void 色彩配置(std::int32_t scheme);
    bool 显示焦点框() const { return 显示焦点框_; }
    void 显示焦点框(bool on);
    using UserControl::MousePointer;
    void MousePointer(std::int16_t pointer);
    const platform::gdi::Picture &MouseIcon() const { return MouseIcon_; }
    void MouseIcon(const platform::gdi::Picture &icon);
    bool 手形指针() const { return 手形指针_; }
    void 手形指针(bool on);
    // hWnd: the surface's own (UserControl::hWnd).
    bool 软斜角() const { return 软斜角_; }
    void 软斜角(bool on);
    // The pictures: the button keeps its own copy of the bitmap.
    const platform::gdi::Picture &正常图() const { return 正常图_; }
    void 正常图(const platform::gdi::Picture &picture);
    const platform::gdi::Picture &之上图() const { return 之上图_; }
    void 之上图(const platform::gdi::Picture &picture);
    std::int32_t 图的位置() const { return 图的位置_; }
    void 图的位置(std::int32_t place);
    bool 使用黑白图() const { return 使用黑白图_; }
    void 使用黑白图(bool on);
    std::int32_t 特殊效果() const { return 特殊效果_; }
    void 特殊效果(std::int32_t effect);
    bool 复选() const { return 复选_; }
    void 复选(bool on);
    bool 复选值() const { return 复选值_; }
    void 复选值(bool on);
    std::u16string Version() const { return u"2.0.6"; }
    // No painting until Refresh.
    void DisableRefresh();
    // Recomputes the colours and the caption's place, allows painting and repaints.
    void Refresh();

    // The host's ambient properties (colours, font) changed: the colours are recomputed and the
    // button repainted, except under colour scheme 2.
    void AmbientChanged();
    // Whether the host marks the button as its default button (the type 3 blue frame shows then).
    bool DisplayAsDefault() const { return DisplayAsDefault_; }
    void DisplayAsDefault(bool on);

    // ---- the hover timer (3 ms) ----
    platform::forms::Timer &OverTimer() { return OverTimer_; }
    void OverTimer_Timer();

    // ---- working state, for tests ----
    int CurrentState() const { return CurrentState_; }
    bool Hovering() const { return Hovering_; }
    bool HasFocus() const { return HasFocus_; }
    int LastCaptionStyle() const { return LastCaptionStyle_; }
    bool PaintingEnabled() const { return PaintingEnabled_; }
    platform::gdi::RECT CaptionRect() const { return CaptionRect_; }
    platform::gdi::RECT PressedCaptionRect() const { return PressedCaptionRect_; }
    platform::gdi::RECT FocusRect() const { return FocusRect_; }
    platform::gdi::POINT PicturePosition() const { return {PictureX_, PictureY_}; }
    platform::gdi::SIZE PictureSize() const { return {PictureWidth_, PictureHeight_}; }
    // The colour slots of the scheme.
    struct Colours {
        std::int32_t Face = 0, Light = 0, Highlight = 0, Shadow = 0, DarkShadow = 0, Text = 0, HoverText = 0,
                     Select = 0, HoverFill = 0, Mask = 0, GradientBase = 0;
    };
    const Colours &SchemeColours() const { return c_; }
    // Paints a drawing state (0 normal, 2 pressed) when forced, or when the caption or the state
    // changed.
    void PaintButton(int state, bool forced = false);

  private:
    // input
    void HandleMouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void HandleMouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void HandleMouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void HandleClick();
    void HandleDblClick();
    void HandleKeyDown(std::int16_t keyCode, std::int16_t shift);
    void HandleKeyUp(std::int16_t keyCode, std::int16_t shift);
    void HandleResize();
    bool IsMouseOver();
    void Repaint() { PaintButton(CurrentState_, true); }
    void MarkChanged(std::u16string_view key) { PropertyChanged(key); }
    void ApplyPointer();

    // painting (command_paint.cpp)
    std::int32_t Shift(std::int32_t colour, int amount, bool blueProportional = false) const;
    void LoadColorScheme();
    void MakeButtonRegion();
    void MeasurePicture();
    void LayoutCaption();
    void PlacePicture();
    void SetAccessKey();
    void DrawButtonRect(int x, int y, int w, int h, std::int32_t colour, bool frameOnly);
    void DrawButtonEllipse(int x, int y, int w, int h, std::int32_t pen, std::int32_t fill);
    void DrawButtonLine(int x1, int y1, int x2, int y2, std::int32_t colour);
    void DrawButtonPixel(int x, int y, std::int32_t colour);
    void DrawBevel(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4, bool outerOnly);
    void DrawFocusFrame();
    void DrawCaption(int style);
    void WriteCaption(const platform::gdi::RECT &rect, std::int32_t colour, int dx = 0, int dy = 0);
    void DrawCaptionEffect(const platform::gdi::RECT &rect);
    void DrawPictureEffect(int offset, const platform::gdi::Picture &picture);
    void DrawPictures(int mode);
    void DrawMaskedImage(int x, int y, int width, int height, const platform::gdi::Picture &picture,
                         std::int32_t mask, std::int32_t colour, bool silhouette, bool grey, bool faded);
    void DrawDisabled();
    void DrawNormal();
    void DrawPressed();
    void DrawType3Border();
    void DrawType3Frame(const std::int32_t (&colours)[6]);
    void DrawType3PlainEdges();
    void DrawType3PressedEdges(std::int32_t p);

    std::u16string name_;
    // persisted
    std::uint32_t 背景色_ = 0x8000000F, 背景提示色_ = 0x8000000F, 前景色_ = 0x80000012,
                  前景提示色_ = 0x80000012;
    std::uint32_t 文字色_ = 0xC0C0C0;
    std::int32_t 按钮类型_ = 3, 色彩配置_ = 1, 图的位置_ = 0, 特殊效果_ = 0;
    std::u16string Caption_;
    bool Enabled_ = true, 显示焦点框_ = true, 软斜角_ = false, 使用黑白图_ = false, 手形指针_ = false;
    bool 复选_ = false, 复选值_ = false;
    platform::gdi::Picture 正常图_, 之上图_, MouseIcon_;
    // working
    int CurrentState_ = 0;
    std::u16string LastCaption_;
    int LastCaptionStyle_ = 0;
    bool HasFocus_ = false, Hovering_ = false;
    int LastButton_ = 0, LastKey_ = 0;
    bool PaintingEnabled_ = true;
    int ButtonWidth_ = 0, ButtonHeight_ = 0;
    Colours c_;
    platform::gdi::RECT CaptionRect_{}, PressedCaptionRect_{}, FocusRect_{};
    int PictureX_ = 0, PictureY_ = 0, PictureWidth_ = 0, PictureHeight_ = 0;
    platform::gdi::HRGN ButtonRegion_;
    int paintingState_ = 0;
    bool DisplayAsDefault_ = false;
    bool captured_ = false;
    platform::forms::Timer OverTimer_;
};

// The built-in hand pointer: 32 x 32, black and white, its transparent part in the colour key
// RGB(255, 0, 255), hot spot (6, 0). A new picture that the caller owns.
platform::gdi::Picture HandPointerPicture();
inline constexpr platform::gdi::POINT kHandHotSpot{6, 0};

} // namespace password
