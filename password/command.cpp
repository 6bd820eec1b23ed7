// The drawn push button: its properties, their persistence, the input handling and the states.
// The painting is in command_paint.cpp.
#include "password/command.h"

#include "platform/forms/key_codes.h"
#include "platform/user/user.h"
#include "runtime/vb_runtime.h"

#include <QImage>
#include <QPointer>

#include <cstdlib>
#include <optional>

namespace password {

namespace gdi = platform::gdi;
namespace forms = platform::forms;
namespace user = platform::user;

namespace {

// A copy of a picture's bitmap that the button owns; an empty picture for none.
gdi::Picture CopyPicture(const gdi::Picture &picture) {
    gdi::Picture copy;
    // A handle without an image counts as no picture, so the caller's handle is never passed on.
    const QImage *img = picture.handle ? gdi::BitmapImage(picture.handle) : nullptr;
    if (!img)
        return copy;
    // Type and size come from the source; the handle is then replaced, since two pictures sharing
    // one bitmap would both delete it in Release.
    copy = picture;
    copy.handle = gdi::CreateBitmapFromImage(*img);
    return copy;
}

// Only for bitmaps the button owns. Resetting the picture makes a second Release do nothing.
void Release(gdi::Picture &picture) {
    if (picture.handle)
        gdi::DeleteObject(picture.handle);
    picture = gdi::Picture{};
}

// Compares pixels, not handles, because copies of one picture have different handles. Two empty
// pictures are not the same image, so a missing icon never passes for the hand.
bool SameImage(const gdi::Picture &a, const gdi::Picture &b) {
    const QImage *x = a.handle ? gdi::BitmapImage(a.handle) : nullptr;
    const QImage *y = b.handle ? gdi::BitmapImage(b.handle) : nullptr;
    return x && y && *x == *y;
}

std::u16string Trimmed(std::u16string_view s) {
    return runtime::Trim(s);
}

} // namespace

// ---- the font text ----

std::u16string FontText(const ButtonFont &font) {
    // Name and size are written first because FontFromText finds them by position; the style words
    // after them are read in any order.
    std::u16string out = font.name + u"," + runtime::DoubleToText(font.size);
    if (font.bold)
        out += u",bold";
    if (font.italic)
        out += u",italic";
    if (font.underline)
        out += u",underline";
    if (font.strikethru)
        out += u",strikethru";
    return out;
}

ButtonFont FontFromText(std::u16string_view text, const ButtonFont &fallback) {
    ButtonFont font = fallback;
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    // The piece after the last comma is added too, so even an empty text yields one part, which is
    // empty and leaves the fallback's name.
    for (;;) {
        const std::size_t comma = text.find(u',', start);
        parts.push_back(Trimmed(text.substr(
            start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start)));
        if (comma == std::u16string_view::npos)
            break;
        start = comma + 1;
    }
    if (!parts.empty() && !parts[0].empty())
        font.name = parts[0];
    // Text that is no number, zero or a negative size keeps the fallback's size.
    if (parts.size() > 1)
        if (auto size = runtime::ToDouble(parts[1]); size && *size > 0)
            font.size = *size;
    if (parts.size() > 2) {
        // A third field means the text states the style, so the fallback's flags are dropped:
        // "Tahoma,9,bold" over an italic fallback gives bold without italic. A text of two fields
        // keeps the fallback's style. Unknown words are ignored and case doesn't matter.
        font.bold = font.italic = font.underline = font.strikethru = false;
        for (std::size_t i = 2; i < parts.size(); ++i) {
            const std::u16string flag = runtime::UpperCase(parts[i]);
            font.bold |= flag == u"BOLD";
            font.italic |= flag == u"ITALIC";
            font.underline |= flag == u"UNDERLINE";
            font.strikethru |= flag == u"STRIKETHRU";
        }
    }
    return font;
}

gdi::Picture HandPointerPicture() {
    gdi::Picture picture;
    gdi::LoadPictureFile(":/password/hand_pointer.bmp", picture);
    if (picture.handle)
        picture.type = gdi::PICTYPE_ICON;
    return picture;
}

// ---- life cycle ----

Command::Command(QWidget *parent, std::u16string_view name) : forms::UserControl(parent), name_(name) {
    SetName(name);
    // The timer runs only during a hover: HandleMouseMove starts it and OverTimer_Timer stops it.
    OverTimer_.SetEnabled(false);
    OverTimer_.SetInterval(3);
    OverTimer_.OnTimer = [this] { OverTimer_Timer(); };
    PaintingEnabled_ = true;
    // The base class passes the arguments by reference and the handlers take them by value, so
    // nothing a host handler does to them reaches the base class.
    MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) { HandleMouseDown(b, s, x, y); };
    MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) { HandleMouseMove(b, s, x, y); };
    MouseUp = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) { HandleMouseUp(b, s, x, y); };
    UserControl::Click = [this] { HandleClick(); };
    DblClick = [this] { HandleDblClick(); };
    KeyDown = [this](std::int16_t &k, std::int16_t &s) { HandleKeyDown(k, s); };
    KeyUp = [this](std::int16_t &k, std::int16_t &s) { HandleKeyUp(k, s); };
    KeyPress = [this](std::int16_t &k) {
        if (onKeyPress) {
            // The call goes through a copy because a handler may assign onKeyPress anew or delete
            // the button, which would destroy the function while it runs. The other events are
            // raised in the same way.
            auto handler = onKeyPress;
            handler(k);
        }
    };
    AccessKeyPress = [this](std::int16_t &) {
        // An access key counts as a left click. Without this line a right press before it would
        // make HandleClick ignore the key.
        LastButton_ = 1;
        HandleClick();
    };
    GotFocus = [this] {
        HasFocus_ = true;
        Repaint();
    };
    LostFocus = [this] {
        HasFocus_ = false;
        Repaint();
    };
    Resize = [this] { HandleResize(); };
    ShowEvent = [this] {
        // Showing the button allows painting again, even after DisableRefresh. The paint is forced
        // because the state number may be the same as before hiding.
        PaintingEnabled_ = true;
        LoadColorScheme();
        PaintButton(0, true);
    };
    HideEvent = [this] { PaintingEnabled_ = false; };
}

Command::~Command() {
    PaintingEnabled_ = false;
    OverTimer_.SetEnabled(false);
    // Another window may have taken the capture since HandleDblClick set it; only the button's own
    // is given up.
    if (captured_ && user::GetCapture() == hWnd())
        user::ReleaseCapture();
    Release(正常图_);
    Release(之上图_);
    Release(MouseIcon_);
}

void Command::InitProperties() {
    Enabled_ = true;
    显示焦点框_ = true;
    Caption_ = name_;
    // A new button takes over its parent's font if the parent is a Surface; otherwise it keeps the
    // font it has.
    if (auto *host = dynamic_cast<forms::Surface *>(parentWidget()))
        Font(ButtonFont{host->FontName(), host->FontSize(), host->FontBold(), host->FontItalic(),
                        host->FontUnderline(), host->FontStrikethru()});
    按钮类型_ = 3;
    色彩配置_ = 1;
    // The scheme has to be loaded first, since the next two lines read their colours from c_,
    // whose slots start at 0.
    LoadColorScheme();
    背景色_ = 背景提示色_ = static_cast<std::uint32_t>(c_.Face);
    前景色_ = 前景提示色_ = static_cast<std::uint32_t>(c_.Text);
    文字色_ = 0xC0C0C0;
    gdi::Picture hand = HandPointerPicture();
    MouseIcon(hand);
    // MouseIcon made its own copy, so this one is still ours to delete.
    Release(hand);
    SetAccessKey();
    // Comes last because it lays out and paints with the properties set above.
    HandleResize();
}

void Command::ReadProperties(const forms::PropertyBag &bag) {
    // The bag holds colours as signed 32-bit numbers. A system colour such as 0x8000000F is
    // negative there, and the casts both ways keep its bits.
    auto colour = [&bag](const char16_t *key, std::uint32_t fallback) {
        return static_cast<std::uint32_t>(bag.ReadProperty(key, static_cast<std::int32_t>(fallback)));
    };
    按钮类型_ = bag.ReadProperty(u"BTYPE", std::int32_t{2});
    Caption_ = bag.ReadProperty(u"TX", u"");
    Enabled_ = bag.ReadProperty(u"ENAB", true);
    // The present font serves as the default text and as the fallback, so a missing key changes
    // nothing and a partial text only what it states.
    Font(FontFromText(bag.ReadProperty(u"FONT", std::u16string_view(FontText(Font()))), Font()));
    色彩配置_ = bag.ReadProperty(u"COLTYPE", std::int32_t{1});
    显示焦点框_ = bag.ReadProperty(u"FOCUSR", true);
    背景色_ = colour(u"BCOL", 0x8000000F);
    // The hover colour falls back to the normal colour just read, so BCOL must come before BCOLO;
    // the same goes for FCOL and FCOLO.
    背景提示色_ = colour(u"BCOLO", 背景色_);
    前景色_ = colour(u"FCOL", 0x80000012);
    前景提示色_ = colour(u"FCOLO", 前景色_);
    文字色_ = colour(u"MCOL", 0xC0C0C0);
    UserControl::SetMousePointer(bag.ReadProperty(u"MPTR", std::int32_t{0}));
    {
        gdi::Picture icon = bag.ReadProperty(u"MICON", gdi::Picture{});
        MouseIcon(icon);
    }
    // A second load would otherwise leak the bitmaps of the first.
    Release(正常图_);
    Release(之上图_);
    正常图_ = CopyPicture(bag.ReadProperty(u"PICN", gdi::Picture{}));
    之上图_ = CopyPicture(bag.ReadProperty(u"PICH", gdi::Picture{}));
    软斜角_ = bag.ReadProperty(u"SOFT", false);
    图的位置_ = bag.ReadProperty(u"PICPOS", std::int32_t{0});
    使用黑白图_ = bag.ReadProperty(u"NGREY", false);
    特殊效果_ = bag.ReadProperty(u"FX", std::int32_t{0});
    手形指针_ = bag.ReadProperty(u"HAND", false);
    // Needs the icon from MICON and the flag from HAND, so it follows both.
    ApplyPointer();
    复选_ = bag.ReadProperty(u"CHECK", false);
    复选值_ = bag.ReadProperty(u"VALUE", false);
    // Enabled_ is the button's own flag, read by HandleClick; the base control keeps a separate
    // state that has to follow it.
    SetEnabled(Enabled_);
    MeasurePicture();
    LayoutCaption();
    SetAccessKey();
}

// The keys and value types have to match those in ReadProperties, because a key that isn't found
// there silently gives its default.
void Command::WriteProperties(forms::PropertyBag &bag) const {
    auto colour = [](std::uint32_t c) { return static_cast<std::int32_t>(c); };
    bag.WriteProperty(u"BTYPE", 按钮类型_);
    bag.WriteProperty(u"TX", Caption_);
    bag.WriteProperty(u"ENAB", Enabled_);
    bag.WriteProperty(u"FONT", FontText(Font()));
    bag.WriteProperty(u"COLTYPE", 色彩配置_);
    bag.WriteProperty(u"FOCUSR", 显示焦点框_);
    bag.WriteProperty(u"BCOL", colour(背景色_));
    bag.WriteProperty(u"BCOLO", colour(背景提示色_));
    bag.WriteProperty(u"FCOL", colour(前景色_));
    bag.WriteProperty(u"FCOLO", colour(前景提示色_));
    bag.WriteProperty(u"MCOL", colour(文字色_));
    bag.WriteProperty(u"MPTR", static_cast<std::int32_t>(UserControl::MousePointer()));
    bag.WriteProperty(u"MICON", MouseIcon_);
    bag.WriteProperty(u"PICN", 正常图_);
    bag.WriteProperty(u"PICH", 之上图_);
    bag.WriteProperty(u"SOFT", 软斜角_);
    bag.WriteProperty(u"PICPOS", 图的位置_);
    bag.WriteProperty(u"NGREY", 使用黑白图_);
    bag.WriteProperty(u"FX", 特殊效果_);
    bag.WriteProperty(u"HAND", 手形指针_);
    bag.WriteProperty(u"CHECK", 复选_);
    bag.WriteProperty(u"VALUE", 复选值_);
}

// ---- properties ----

void Command::背景色(std::uint32_t colour) {
    背景色_ = colour;
    MarkChanged(u"BCOL");
    // The colours in c_ are derived from the properties, so they are recomputed before the
    // repaint; the other colour setters do the same.
    LoadColorScheme();
    Repaint();
}

void Command::背景提示色(std::uint32_t colour) {
    背景提示色_ = colour;
    MarkChanged(u"BCOLO");
    LoadColorScheme();
    Repaint();
}

void Command::前景色(std::uint32_t colour) {
    前景色_ = colour;
    MarkChanged(u"FCOL");
    LoadColorScheme();
    Repaint();
}

void Command::前景提示色(std::uint32_t colour) {
    前景提示色_ = colour;
    MarkChanged(u"FCOLO");
    LoadColorScheme();
    Repaint();
}

void Command::文字色(std::uint32_t colour) {
    文字色_ = colour;
    MarkChanged(u"MCOL");
    LoadColorScheme();
    Repaint();
}

void Command::按钮类型(std::int32_t type) {
    按钮类型_ = type;
    MarkChanged(u"BTYPE");
    // The focus frame's inset depends on the type, so a new type takes the same path as a new
    // size, which also lays out the caption and repaints.
    HandleResize();
}

void Command::Caption(std::u16string_view caption) {
    Caption_ = std::u16string(caption);
    MarkChanged(u"TX");
    // The access key is taken from the caption's "&", so it changes with the text.
    SetAccessKey();
    LayoutCaption();
    PaintButton(0, true);
}

void Command::Enabled(bool on) {
    Enabled_ = on;
    MarkChanged(u"ENAB");
    PaintButton(0, true);
    SetEnabled(on);
}

ButtonFont Command::Font() const {
    return ButtonFont{UserControl::FontName(),   UserControl::FontSize(),      UserControl::FontBold(),
                      UserControl::FontItalic(), UserControl::FontUnderline(), UserControl::FontStrikethru()};
}

// Sets all six attributes before laying out, so the caption is placed once for the finished font.
void Command::Font(const ButtonFont &font) {
    SetFontName(font.name);
    SetFontSize(font.size);
    SetFontBold(font.bold);
    SetFontItalic(font.italic);
    SetFontUnderline(font.underline);
    SetFontStrikethru(font.strikethru);
    MarkChanged(u"FONT");
    LayoutCaption();
    PaintButton(0, true);
}

void Command::FontBold(bool on) {
    SetFontBold(on);
    // A different font changes the room the text takes, so the caption is placed again before
    // painting.
    LayoutCaption();
    PaintButton(0, true);
}
void Command::FontItalic(bool on) {
    SetFontItalic(on);
    LayoutCaption();
    PaintButton(0, true);
}
void Command::FontUnderline(bool on) {
    SetFontUnderline(on);
    LayoutCaption();
    PaintButton(0, true);
}
void Command::FontSize(std::int16_t points) {
    SetFontSize(points);
    LayoutCaption();
    PaintButton(0, true);
}
void Command::FontName(std::u16string_view name) {
    SetFontName(name);
    LayoutCaption();
    PaintButton(0, true);
}

void Command::色彩配置(std::int32_t scheme) {
    色彩配置_ = scheme;
    MarkChanged(u"COLTYPE");
    LoadColorScheme();
    PaintButton(0, true);
}

void Command::显示焦点框(bool on) {
    显示焦点框_ = on;
    MarkChanged(u"FOCUSR");
    Repaint();
}

void Command::MousePointer(std::int16_t pointer) {
    UserControl::SetMousePointer(pointer);
    MarkChanged(u"MPTR");
}

void Command::MouseIcon(const gdi::Picture &icon) {
    // The copy is made before the old icon is released, so the button's own MouseIcon() can be
    // passed in.
    gdi::Picture copy = CopyPicture(icon);
    gdi::Picture hand = HandPointerPicture();
    // A picture carries no hot spot. The built-in hand is recognised by its pixels and gets (6,
    // 0), the fingertip; any other icon gets (0, 0).
    const gdi::POINT hotSpot = SameImage(copy, hand) ? kHandHotSpot : gdi::POINT{};
    Release(hand);
    Release(MouseIcon_);
    MouseIcon_ = copy;
    SetMouseIcon(MouseIcon_, hotSpot);
    MarkChanged(u"MICON");
}

void Command::ApplyPointer() {
    if (手形指针_) {
        UserControl::SetMousePointer(forms::vbCustom);
    } else {
        Release(MouseIcon_);
        SetMouseIcon(gdi::Picture{});
        UserControl::SetMousePointer(forms::vbArrow);
    }
}

void Command::手形指针(bool on) {
    手形指针_ = on;
    MarkChanged(u"HAND");
    ApplyPointer();
}

void Command::软斜角(bool on) {
    软斜角_ = on;
    MarkChanged(u"SOFT");
    LoadColorScheme();
    Repaint();
}

void Command::正常图(const gdi::Picture &picture) {
    Release(正常图_);
    正常图_ = CopyPicture(picture);
    MarkChanged(u"PICN");
    // The new picture is measured before the caption is laid out, and both precede the repaint.
    MeasurePicture();
    LayoutCaption();
    Repaint();
}

void Command::之上图(const gdi::Picture &picture) {
    Release(之上图_);
    之上图_ = CopyPicture(picture);
    MarkChanged(u"PICO");
    // The hover picture can show only during a hover, so at other times there is nothing to
    // repaint.
    if (Hovering_)
        Repaint();
}

void Command::图的位置(std::int32_t place) {
    图的位置_ = place;
    MarkChanged(u"PICPOS");
    LayoutCaption();
    Repaint();
}

void Command::使用黑白图(bool on) {
    使用黑白图_ = on;
    MarkChanged(u"NGREY");
    if (正常图_.handle)
        Repaint();
}

void Command::特殊效果(std::int32_t effect) {
    特殊效果_ = effect;
    MarkChanged(u"FX");
    Repaint();
}

void Command::复选(bool on) {
    复选_ = on;
    MarkChanged(u"CHECK");
    Repaint();
}

void Command::复选值(bool on) {
    复选值_ = on;
    MarkChanged(u"VALUE");
    // The value shows only on a toggle button. The paint is forced because the state stays 0 and
    // would otherwise count as unchanged.
    if (复选_)
        PaintButton(0, true);
}

void Command::DisableRefresh() {
    PaintingEnabled_ = false;
}

void Command::Refresh() {
    LoadColorScheme();
    LayoutCaption();
    // Painting is allowed only after colours and layout are up to date, so the first paint doesn't
    // use old ones.
    PaintingEnabled_ = true;
    Repaint();
}

void Command::AmbientChanged() {
    if (色彩配置_ == 2)
        return;
    LoadColorScheme();
    Repaint();
}

void Command::DisplayAsDefault(bool on) {
    DisplayAsDefault_ = on;
    Repaint();
}

// ---- input ----

bool Command::IsMouseOver() {
    user::POINT p;
    user::GetCursorPos(p);
    return user::WindowFromPoint(p) == hWnd();
}

void Command::HandleMouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
    // The host's handler may delete the button. The guard is then null, and the function has to
    // return without touching a member.
    QPointer<Command> guard(this);
    if (onMouseDown) {
        auto handler = onMouseDown;
        handler(button, shift, x, y);
        if (!guard)
            return;
    }
    // A click event doesn't say which button made it, so HandleClick looks here.
    LastButton_ = button;
    if (button != forms::vbRightButton)
        PaintButton(2);
}

void Command::HandleMouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
    // The value is a mask, so moves with the right or middle button held, or with several buttons,
    // are ignored.
    if (button != 0 && button != forms::vbLeftButton)
        return;
    QPointer<Command> guard(this);
    if (onMouseMove) {
        auto handler = onMouseMove;
        handler(button, shift, x, y);
        if (!guard)
            return;
    }
    if (IsMouseOver()) {
        if (button == 0 && !Hovering_) {
            // The timer is what notices the pointer leaving later, as no move reaches the button
            // once the pointer is outside.
            OverTimer_.SetEnabled(true);
            Hovering_ = true;
            PaintButton(0, true);
            if (onMouseOver) {
                auto handler = onMouseOver;
                handler();
            }
        } else if (button == forms::vbLeftButton) {
            // The flag is set just for this paint, to give the pressed look together with the
            // hover look. As it is false afterwards, the first move without a button begins a new
            // hover and raises onMouseOver again.
            Hovering_ = true;
            PaintButton(2);
            Hovering_ = false;
        }
    } else {
        // Dragging off the button with the left button held lets it spring up; dragging back on
        // presses it again.
        PaintButton(0);
    }
}

void Command::HandleMouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
    QPointer<Command> guard(this);
    // Ends the capture that HandleDblClick took, before the host's handler runs.
    if (captured_) {
        captured_ = false;
        if (user::GetCapture() == hWnd())
            user::ReleaseCapture();
    }
    if (onMouseUp) {
        auto handler = onMouseUp;
        handler(button, shift, x, y);
        if (!guard)
            return;
    }
    if (button != forms::vbRightButton)
        PaintButton(0);
}

void Command::HandleClick() {
    // Only the left button or an access key gets past here, both of which leave 1 in LastButton_.
    if (LastButton_ != 1 || !Enabled_)
        return;
    // Toggled before the event so that onClick reads the new value.
    if (复选_)
        复选值_ = !复选值_;
    PaintButton(0, true);
    // Brings the new look to the screen before the handler, which may run for long. Nothing
    // follows the handler, so no guard is needed.
    UserControl::Refresh();
    if (onClick) {
        auto handler = onClick;
        handler();
    }
}

void Command::HandleDblClick() {
    if (LastButton_ != 1)
        return;
    QPointer<Command> guard(this);
    // The second press of a double click arrives as DblClick instead of MouseDown, so it is
    // replayed as a left press to make fast clicking press the button each time. The position is
    // passed as (0, 0).
    HandleMouseDown(forms::vbLeftButton, 0, 0, 0);
    if (!guard)
        return;
    // With the capture the release is delivered here even if the pointer has left the button by
    // then.
    user::SetCapture(hWnd());
    captured_ = true;
}

void Command::HandleKeyDown(std::int16_t keyCode, std::int16_t shift) {
    QPointer<Command> guard(this);
    if (onKeyDown) {
        auto handler = onKeyDown;
        handler(keyCode, shift);
        if (!guard)
            return;
    }
    LastKey_ = keyCode;
    switch (keyCode) {
    case forms::vbKeySpace:
        // Not forced, so the repeats of a held Space paint nothing once the state is 2.
        PaintButton(2);
        break;
    case forms::vbKeyLeft:
    case forms::vbKeyUp:
        // Arrow keys move the focus as in a dialog: left and up send Shift+Tab, right and down
        // send Tab.
        user::PostOwnKeyStroke(forms::vbKeyTab, forms::vbShiftMask);
        break;
    case forms::vbKeyRight:
    case forms::vbKeyDown:
        user::PostOwnKeyStroke(forms::vbKeyTab, 0);
        break;
    default:
        break;
    }
}

void Command::HandleKeyUp(std::int16_t keyCode, std::int16_t shift) {
    QPointer<Command> guard(this);
    if (onKeyUp) {
        auto handler = onKeyUp;
        handler(keyCode, shift);
        if (!guard)
            return;
    }
    // Space clicks on release, and only if no other key went down in between: Space down, A down,
    // Space up gives no click.
    if (LastKey_ == forms::vbKeySpace && keyCode == forms::vbKeySpace) {
        if (复选_)
            复选值_ = !复选值_;
        PaintButton(0);
        UserControl::Refresh();
        if (onClick) {
            auto handler = onClick;
            handler();
        }
    }
}

void Command::OverTimer_Timer() {
    if (IsMouseOver())
        return;
    // The timer and the flag are reset before onMouseOut, so the handler finds the hover already
    // over.
    OverTimer_.SetEnabled(false);
    Hovering_ = false;
    PaintButton(0, true);
    if (onMouseOut) {
        auto handler = onMouseOut;
        handler();
    }
}

void Command::HandleResize() {
    ButtonWidth_ = width();
    ButtonHeight_ = height();
    // Types 7 to 13 have the focus frame 3 pixels inside the edge, the others 4. At 80 x 24, type
    // 8 gives (3, 3, 77, 21) and type 3 gives (4, 4, 76, 20).
    const int inset = (按钮类型_ >= 7 && 按钮类型_ <= 13) ? 3 : 4;
    FocusRect_ = gdi::RECT{inset, inset, ButtonWidth_ - inset, ButtonHeight_ - inset};
    LayoutCaption();
    MakeButtonRegion();
    // A button without height has nothing to paint.
    if (ButtonHeight_ != 0)
        PaintButton(0, true);
}

} // namespace password
