// The drawn push button's painting: the colour schemes and their arithmetic, the window region,
// the caption's and the pictures' places, the look of each type in each state, the caption
// styles and effects, and the per-pixel picture drawing.
#include "password/command.h"

#include "platform/user/sys_colors.h"
#include "platform/user/user.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

#include <QChar>

#include <algorithm>
#include <utility>
#include <string>

namespace password {

namespace gdi = platform::gdi;
namespace forms = platform::forms;
namespace user = platform::user;

namespace {

// Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The gradients and GreyOf both
// round this way.
int Nearest(double x) {
    return static_cast<int>(runtime::RoundHalfEven(x));
}

gdi::RECT Moved(const gdi::RECT &r, int dx, int dy) {
    return gdi::RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

std::int32_t Sys(int index) {
    return static_cast<std::int32_t>(user::GetSysColor(index));
}

std::int32_t Translate(std::uint32_t oleColour) {
    return static_cast<std::int32_t>(user::TranslateColor(oleColour));
}

// The type 3 frames: the outer frame, then the bottom, top, second, left and right lines.
constexpr std::int32_t kHoverFrame[6] = {0x31B2FF, 0x0096E7, 0xCEF3FF, 0x8CDBFF, 0x6BCBFF, 0x6BCBFF};
// The low byte is red and the high byte blue, as in COLORREF: 0xE7AE8C is red 140, green 174, blue
// 231. DrawNormal picks this set for a focused or default button that is not under the pointer.
constexpr std::int32_t kBlueFrame[6] = {0xE7AE8C, 0xEF826B, 0xFFE7CE, 0xF7D7BD, 0xF0D1B5, 0xF0D1B5};

} // namespace

// ---- colour arithmetic ----

std::int32_t ShiftColor(std::int32_t colour, int amount, bool blueProportional, bool soft) {
    // Halving truncates toward zero, so 13 becomes 6 and -5 becomes -2. It comes first, so the
    // proportional blue step below is halved as well.
    if (soft)
        amount /= 2;
    const int r = colour & 255, g = (colour / 256) & 255, b = (colour / 65536) & 255;
    int nr = r + amount, ng = g + amount;
    // In the proportional form blue moves by b * amount / 192 while red and green take the full
    // amount. With amount 48, blue 64 becomes 80 and blue 192 becomes 240, so a dark blue channel
    // moves less than a bright one.
    int nb = blueProportional ? b + (b * amount) / 192 : b + amount;
    // One bound is enough, because a positive amount cannot take a channel below 0 and a negative
    // one cannot take it above 255. Without the limit a channel would carry into its neighbour
    // when the three are packed again.
    auto limit = [amount](int x) { return amount > 0 ? std::min(x, 255) : std::max(x, 0); };
    nr = limit(nr);
    ng = limit(ng);
    nb = limit(nb);
    return nr + 256 * ng + 65536 * nb;
}

// Squeezes each channel from 0..255 into k..255, so order is kept and white stays white. With k =
// 176, channel 0 becomes 176, 128 becomes 176 + 79 * 128 / 255 = 215, and 255 stays 255.
std::int32_t LightenColor(std::int32_t colour, int k) {
    auto ch = [k](int x) { return std::min(255, k + ((255 - k) * x) / 255); };
    return ch(colour & 255) + 256 * ch((colour / 256) & 255) + 65536 * ch((colour / 65536) & 255);
}

// Gives the lower-case character after the marking ampersand, or an empty string when there is
// none: "&Save" gives "s". A lone character or a trailing ampersand marks nothing.
std::u16string AccessKeyOf(std::u16string_view caption) {
    if (caption.size() <= 1)
        return std::u16string();
    std::size_t a = caption.find(u'&');
    if (a == std::u16string_view::npos || a + 1 >= caption.size())
        return std::u16string();
    // A doubled ampersand is a literal one, so the search goes on behind the pair: "A&&B&C" gives
    // "c". It is resumed once, so a second doubled pair ends it with no key.
    if (caption[a + 1] == u'&') {
        a = caption.find(u'&', a + 2);
        if (a == std::u16string_view::npos || a + 1 >= caption.size() || caption[a + 1] == u'&')
            return std::u16string();
    }
    return std::u16string(1, static_cast<char16_t>(QChar(caption[a + 1]).toLower().unicode()));
}

// The red share is rounded on its own before the sum is rounded again, which can move the result
// by one: (2, 1, 0) gives 1 + 0.59, so 2, where a single rounding of 1.19 would give 1.
int GreyOf(int r, int g, int b) {
    return Nearest(Nearest(0.3 * r) + 0.59 * g + 0.11 * b);
}

// Binds ShiftColor to this button's 软斜角_ setting; when it is set, the amounts written in the
// painting code take half effect, so -64 acts as -32.
std::int32_t Command::Shift(std::int32_t colour, int amount, bool blueProportional) const {
    return ShiftColor(colour, amount, blueProportional, 软斜角_);
}

// ---- schemes, region, layout ----

void Command::LoadColorScheme() {
    // The scheme is built in a local and stored whole at the end. Face has to be settled first
    // within each case, since the derived shades and GradientBase are computed from it.
    Colours c;
    switch (色彩配置_) {
    case 2:
        // Face comes from 背景色_, which PaintButton swaps for the hover paint before it calls this
        // method again. Without the soft setting, a Face of 0xC0C0C0 gives Shadow 0x808080, Light
        // 0xDFDFDF and DarkShadow 0, the same as the fixed scheme below; Highlight stops at
        // 0xEFEFEF.
        c.Face = Translate(背景色_);
        c.Shadow = Shift(c.Face, -64);
        c.Light = Shift(c.Face, 31);
        c.Highlight = Shift(c.Face, 47);
        c.DarkShadow = Shift(c.Face, -192);
        c.Text = Translate(前景色_);
        c.HoverText = Translate(前景提示色_);
        c.Select = Shift(c.Face, -128);
        c.HoverFill = c.Face;
        break;
    case 3:
        c.Face = 0xC0C0C0;
        c.Shadow = 0x808080;
        c.Light = 0xDFDFDF;
        c.Highlight = 0xFFFFFF;
        c.DarkShadow = 0;
        c.Text = 0;
        c.HoverText = 0;
        c.Select = 0x800000;
        c.HoverFill = 0xD1ADAD;
        break;
    case 4: {
        // The parent's current drawing colours are read at this moment, so a later change there
        // shows after the next load. A parent that is not a Surface leaves the system button
        // colours.
        auto *parent = dynamic_cast<forms::Surface *>(parentWidget());
        c.Face =
            parent ? static_cast<std::int32_t>(gdi::GetBkColor(parent->hDC())) : Sys(user::COLOR_BTNFACE);
        c.Shadow = Shift(c.Face, -64);
        c.Light = Shift(c.Face, 31);
        c.Highlight = Shift(c.Face, 47);
        c.DarkShadow = Shift(c.Face, -192);
        c.Text =
            parent ? static_cast<std::int32_t>(gdi::GetTextColor(parent->hDC())) : Sys(user::COLOR_BTNTEXT);
        c.HoverText = c.Text;
        c.Select = Sys(user::COLOR_HIGHLIGHT);
        // The hover fill is a pale tint of the selection colour; DrawPressed uses 128 instead of
        // 176 and so gets a stronger tint.
        c.HoverFill = LightenColor(c.Select, 176);
        break;
    }
    default:
        c.Face = Sys(user::COLOR_BTNFACE);
        c.Shadow = Sys(user::COLOR_BTNSHADOW);
        c.Light = Sys(user::COLOR_3DLIGHT);
        c.Highlight = Sys(user::COLOR_BTNHIGHLIGHT);
        c.DarkShadow = Sys(user::COLOR_3DDKSHADOW);
        c.Text = Sys(user::COLOR_BTNTEXT);
        c.HoverText = Sys(user::COLOR_BTNTEXT);
        c.Select = Sys(user::COLOR_HIGHLIGHT);
        c.HoverFill = LightenColor(c.Select, 176);
        break;
    }
    // Mask is the key colour of the pictures: DrawMaskedImage skips pixels that equal it and fills
    // the ground of icons with it.
    c.Mask = Translate(文字色_);
    // Depends on the button type as well as on the colours, so the scheme has to be loaded again
    // when 按钮类型_ changes.
    c.GradientBase = Shift(c.Face, 48, 按钮类型_ == 3);
    c_ = c;
}

void Command::MakeButtonRegion() {
    const int w = ButtonWidth_, h = ButtonHeight_;
    gdi::HRGN region;
    if (按钮类型_ == 13) {
        region = gdi::CreateEllipticRgn(0, 0, w, h);
    } else {
        region = gdi::CreateRectRgn(0, 0, w, h);
        if (按钮类型_ == 3) {
            // Three pixels go from each corner, the corner itself and its two neighbours along the
            // edges. The pixel one step in on the diagonal stays and becomes the visible corner,
            // which DrawType3Border colours.
            const int corners[12][2] = {{0, 0},     {1, 0},         {0, 1},         {w - 2, 0},
                                        {w - 1, 0}, {w - 1, 1},     {0, h - 1},     {1, h - 1},
                                        {0, h - 2}, {w - 2, h - 1}, {w - 1, h - 1}, {w - 1, h - 2}};
            for (const auto &p : corners) {
                gdi::HRGN dot = gdi::CreateRectRgn(p[0], p[1], p[0] + 1, p[1] + 1);
                gdi::CombineRgn(region, region, dot, gdi::RGN_DIFF);
                // Combining copies the shape into the region, so each one-pixel region can be
                // deleted at once.
                gdi::DeleteObject(dot);
            }
        }
    }
    ButtonRegion_ = region;
    user::SetWindowRgn(hWnd(), region, user::TRUE); // the window owns it from now on
}

// The size comes from 正常图_ alone, and 之上图_ is later drawn at that same size. LayoutCaption reads
// the result, so measuring has to come before it.
void Command::MeasurePicture() {
    if (!正常图_.handle) {
        PictureWidth_ = PictureHeight_ = 0;
        return;
    }
    PictureWidth_ = gdi::HiMetricToPixels(正常图_.widthHiMetric);
    PictureHeight_ = gdi::HiMetricToPixels(正常图_.heightHiMetric);
}

// Works in three steps: set the room left beside the picture, let DrawTextA shrink it to the text,
// then centre caption and picture together. PlacePicture has to run last because it positions the
// picture from the finished CaptionRect_.
void Command::LayoutCaption() {
    const int w = ButtonWidth_, h = ButtonHeight_, pw = PictureWidth_, ph = PictureHeight_;
    gdi::RECT r;
    switch (图的位置_) {
    case 0:
        r = {pw + 1, 1, w - 2, h - 2};
        break;
    case 1:
        r = {1, 1, w - pw - 2, h - 2};
        break;
    case 2:
        r = {1, ph + 1, w - 2, h - 2};
        break;
    case 3:
        r = {1, 1, w - 2, h - ph - 2};
        break;
    case 4:
        r = {1, 1, w - 2, h - 2};
        break;
    default:
        r = PressedCaptionRect_;
        break;
    }
    // DT_CALCRECT draws nothing; it keeps left and top and moves right and bottom to fit the
    // wrapped text. The centring below relies on this, as it treats r.right and r.bottom as the
    // used extent.
    gdi::DrawTextA(hDC(), runtime::ToAnsi(Caption_), r, gdi::DT_CALCRECT | gdi::DT_WORDBREAK);
    switch (图的位置_) {
    case 1:
        // Here the picture follows the text, so its width and the gap of 4 are taken off too. With
        // w = 100, pw = 16 and text 40 wide, r runs from 1 to 41, the shift is 19, the caption
        // takes 20 to 60 and the picture 64 to 80.
        r = Moved(r, (w - r.right - pw - 4) / 2, (h - r.bottom) / 2);
        break;
    case 3:
        r = Moved(r, (w - r.right) / 2, (h - r.bottom - ph - 4) / 2);
        break;
    case 0:
    case 2:
    case 4:
        // For positions 0 and 2 the rectangle already starts behind the picture, so its right or
        // bottom edge includes the picture. With w = 100, pw = 16 and text 40 wide, r runs from 17
        // to 57, moves by 21 to 38, and PlacePicture puts the picture at 21.
        r = Moved(r, (w - r.right) / 2, (h - r.bottom) / 2);
        break;
    default:
        break;
    }
    CaptionRect_ = r;
    // One pixel right and down makes the caption sink when pressed; DrawCaption also uses this
    // place for the light copy under a disabled caption.
    PressedCaptionRect_ = Moved(r, 1, 1);
    PlacePicture();
}

void Command::PlacePicture() {
    if (!正常图_.handle && !之上图_.handle)
        return;
    const int w = ButtonWidth_, h = ButtonHeight_, pw = PictureWidth_, ph = PictureHeight_;
    const gdi::RECT &r = CaptionRect_;
    // With a blank caption, or at position 4 where the two overlap, there is nothing to sit beside
    // and the picture is centred on the button.
    if (!runtime::Trim(Caption_).empty() && 图的位置_ != 4) {
        switch (图的位置_) {
        case 0:
            PictureX_ = r.left - pw - 1;
            PictureY_ = (h - ph) / 2;
            break;
        case 1:
            PictureX_ = r.right + 4;
            PictureY_ = (h - ph) / 2;
            break;
        case 2:
            PictureX_ = (w - pw) / 2;
            PictureY_ = r.top - ph - 2;
            break;
        case 3:
            PictureX_ = (w - pw) / 2;
            PictureY_ = r.bottom + 2;
            break;
        default:
            break;
        }
    } else {
        PictureX_ = (w - pw) / 2;
        PictureY_ = (h - ph) / 2;
    }
}

// The key is derived from Caption_ at the time of the call, so this has to run again after the
// caption changes.
void Command::SetAccessKey() {
    SetAccessKeys(AccessKeyOf(Caption_));
}

// ---- drawing primitives ----

void Command::DrawButtonRect(int x, int y, int w, int h, std::int32_t colour, bool frameOnly) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(colour));
    // Right and bottom are exclusive, so w and h are the painted size in pixels. The frame form
    // paints a border one pixel thick just inside that rectangle.
    const gdi::RECT r{x, y, x + w, y + h};
    if (frameOnly)
        gdi::FrameRect(hDC(), r, brush);
    else
        gdi::FillRect(hDC(), r, brush);
    gdi::DeleteObject(brush);
}

void Command::DrawButtonEllipse(int x, int y, int w, int h, std::int32_t pen, std::int32_t fill) {
    const gdi::HDC dc = hDC();
    gdi::HPEN p = gdi::CreatePen(gdi::PS_SOLID, 2, static_cast<gdi::COLORREF>(pen));
    gdi::HBRUSH b = gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(fill));
    gdi::HPEN oldPen = gdi::SelectObject(dc, p);
    gdi::HBRUSH oldBrush = gdi::SelectObject(dc, b);
    gdi::Ellipse(dc, x, y, x + w, y + h);
    // The former pen and brush go back before the deletes, since GDI does not properly delete an
    // object still selected into a context.
    gdi::SelectObject(dc, oldPen);
    gdi::SelectObject(dc, oldBrush);
    gdi::DeleteObject(p);
    gdi::DeleteObject(b);
}

void Command::DrawButtonLine(int x1, int y1, int x2, int y2, std::int32_t colour) {
    const gdi::HDC dc = hDC();
    gdi::HPEN p = gdi::CreatePen(gdi::PS_SOLID, 1, static_cast<gdi::COLORREF>(colour));
    gdi::HPEN old = gdi::SelectObject(dc, p);
    gdi::MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out the end point, so a line from 0 to w - 1 colours pixels 0 to w - 2. The
    // edge coordinates in the drawing code below count on this.
    gdi::LineTo(dc, x2, y2);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(p);
}

void Command::DrawButtonPixel(int x, int y, std::int32_t colour) {
    gdi::SetPixel(hDC(), x, y, static_cast<gdi::COLORREF>(colour));
}

// c1 colours the outer top and left, c2 the outer bottom and right, c3 and c4 the same sides one
// pixel further in. Light before dark looks raised, and DrawPressed passes them the other way
// round to look sunken.
void Command::DrawBevel(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4, bool outerOnly) {
    const int w = ButtonWidth_, h = ButtonHeight_;
    DrawButtonLine(0, 0, w - 1, 0, c1);
    DrawButtonLine(0, 0, 0, h - 1, c1);
    // The right and bottom lines run to the full extent while the top and left ones stop short, so
    // the top-right and bottom-left corner pixels take c2.
    DrawButtonLine(w - 1, 0, w - 1, h, c2);
    DrawButtonLine(0, h - 1, w, h - 1, c2);
    if (outerOnly)
        return;
    DrawButtonLine(1, 1, w - 2, 1, c3);
    DrawButtonLine(1, 1, 1, h - 2, c3);
    DrawButtonLine(w - 2, 1, w - 2, h - 1, c4);
    DrawButtonLine(1, h - 2, w - 1, h - 2, c4);
}

void Command::DrawFocusFrame() {
    if (!显示焦点框_ || !HasFocus_)
        return;
    // WriteCaption leaves its last colour in the context, so the text colour is set again before
    // the focus rectangle is drawn.
    gdi::SetTextColor(hDC(), static_cast<gdi::COLORREF>(c_.Text));
    gdi::DrawFocusRect(hDC(), FocusRect_);
}

// ---- the caption ----

void Command::WriteCaption(const gdi::RECT &rect, std::int32_t colour, int dx, int dy) {
    gdi::RECT r = Moved(rect, dx, dy);
    gdi::SetTextColor(hDC(), static_cast<gdi::COLORREF>(colour));
    // DT_VCENTER acts on single-line text only, so with word breaking the vertical place comes
    // from the rectangle LayoutCaption centred. DT_CENTER centres each wrapped line within it.
    gdi::DrawTextA(hDC(), runtime::ToAnsi(Caption_), r, gdi::DT_WORDBREAK | gdi::DT_VCENTER | gdi::DT_CENTER);
}

// Draws copies of the caption one pixel off on the diagonal, in shades of the colour behind it. It
// has to run before the caption proper, which then covers the middle and leaves just the rims.
void Command::DrawCaptionEffect(const gdi::RECT &rect) {
    if (特殊效果_ < 1)
        return;
    // The shades start from what was really painted underneath: the gradient for type 3, the hover
    // fill for a hovered type 9. Scheme 2 can stay with Face because its HoverFill equals Face.
    std::int32_t base = c_.Face;
    if (按钮类型_ == 3)
        base = c_.GradientBase;
    else if (按钮类型_ == 9 && paintingState_ == 0 && Hovering_ && 色彩配置_ != 2)
        base = c_.HoverFill;
    // Effect 2 puts the lighter copy at the lower right and the darker at the upper left, which
    // looks engraved; effect 1 does the reverse and looks raised. Effect 3 keeps just the dark
    // lower-right copy.
    WriteCaption(rect, Shift(base, 特殊效果_ == 2 ? 40 : -40), 1, 1);
    if (特殊效果_ != 3)
        WriteCaption(rect, Shift(base, 特殊效果_ == 2 ? -40 : 40), -1, -1);
}

void Command::DrawCaption(int style) {
    // Remembered so that DrawPictures can repeat the same style on top of a picture that lies
    // under the text.
    LastCaptionStyle_ = style;
    switch (style) {
    case 0:
        DrawCaptionEffect(CaptionRect_);
        WriteCaption(CaptionRect_, c_.Text);
        break;
    case 1:
        DrawCaptionEffect(CaptionRect_);
        WriteCaption(CaptionRect_, c_.HoverText);
        break;
    case 2:
        DrawCaptionEffect(PressedCaptionRect_);
        WriteCaption(PressedCaptionRect_, c_.HoverText);
        break;
    case 3:
        // The light copy goes first and one pixel lower right; the shadow copy then covers most of
        // it, which gives the embossed disabled look.
        WriteCaption(PressedCaptionRect_, c_.Highlight);
        WriteCaption(CaptionRect_, c_.Shadow);
        break;
    case 4:
        WriteCaption(CaptionRect_, c_.Shadow);
        break;
    case 5:
        WriteCaption(CaptionRect_, Shift(c_.GradientBase, -104, true));
        break;
    default:
        break;
    }
}

// ---- pictures ----

void Command::DrawMaskedImage(int x, int y, int width, int height, const gdi::Picture &picture,
                              std::int32_t mask, std::int32_t colour, bool silhouette, bool grey,
                              bool faded) {
    // Blends in memory: the button's pixels and the picture's are read into two buffers, changed
    // pixel by pixel, and written back. A colour other than -1 paints the shape in that one colour
    // and outranks grey, which outranks faded; with none of them the picture keeps its own
    // colours.
    if (width == 0 || height == 0 || !picture.handle)
        return;
    gdi::HDC pictureDC = gdi::CreateCompatibleDC(hDC());
    gdi::HBITMAP made;
    gdi::HBITMAP old;
    if (picture.type == gdi::PICTYPE_BITMAP) {
        old = gdi::SelectObject(pictureDC, picture.handle);
    } else {
        // an icon: drawn in its normal form (its colour-key part left out) on a bitmap filled
        // with the value of 文字色
        made = gdi::CreateCompatibleBitmap(hDC(), width, height);
        old = gdi::SelectObject(pictureDC, made);
        gdi::HBRUSH fill = gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(c_.Mask));
        // The parts the icon leaves open keep this fill and are then skipped by the mask test
        // below, so for icons the mask argument has to be c_.Mask, as the callers here pass it.
        gdi::FillRect(pictureDC, gdi::RECT{0, 0, width, height}, fill);
        gdi::DeleteObject(fill);
        gdi::HDC iconDC = gdi::CreateCompatibleDC(hDC());
        gdi::HBITMAP iconOld = gdi::SelectObject(iconDC, picture.handle);
        const gdi::SIZE size = gdi::GetBitmapSize(picture.handle);
        // An icon is stretched to width by height, whereas a bitmap is read unscaled from its
        // top-left corner.
        gdi::TransparentBlt(pictureDC, 0, 0, width, height, iconDC, 0, 0, size.cx, size.cy,
                            gdi::RGB(255, 0, 255));
        gdi::SelectObject(iconDC, iconOld);
        gdi::DeleteDC(iconDC);
    }
    std::string target, source;
    // Reading the button as it stands lets skipped pixels go back unchanged and lets faded mix
    // with them, so successive calls layer over each other.
    gdi::GetDibRows24(hDC(), x, y, width, height, target);
    gdi::GetDibRows24(pictureDC, 0, 0, width, height, source);
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const int mr = mask & 255, mg = (mask >> 8) & 255, mb = (mask >> 16) & 255;
    const int cr = colour & 255, cg = (colour >> 8) & 255, cb = (colour >> 16) & 255;
    // If either read comes back short, nothing is drawn, but the clean-up below still runs.
    if (target.size() >= stride * height && source.size() >= stride * height) {
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                const std::size_t at = row * stride + col * 3;
                auto *t = reinterpret_cast<unsigned char *>(&target[at]);
                const auto *s = reinterpret_cast<const unsigned char *>(&source[at]);
                // The three bytes of a DIB pixel are stored blue, green, red, the reverse of the
                // order in a colour value.
                const int b = s[0], g = s[1], r = s[2];
                if (r == mr && g == mg && b == mb)
                    continue;
                if (colour != -1) {
                    // A silhouette keeps the dark parts alone: pixels whose channels add up to
                    // more than 384, an average above 128, stay as background.
                    if (silhouette && r + g + b > 384)
                        continue;
                    t[0] = static_cast<unsigned char>(cb);
                    t[1] = static_cast<unsigned char>(cg);
                    t[2] = static_cast<unsigned char>(cr);
                } else if (grey) {
                    const auto v = static_cast<unsigned char>(GreyOf(r, g, b));
                    t[0] = t[1] = t[2] = v;
                } else if (faded) {
                    // Two parts picture to one part background: 200 over 80 gives (400 + 80) / 3 =
                    // 160.
                    t[0] = static_cast<unsigned char>((2 * b + t[0]) / 3);
                    t[1] = static_cast<unsigned char>((2 * g + t[1]) / 3);
                    t[2] = static_cast<unsigned char>((2 * r + t[2]) / 3);
                } else {
                    t[0] = static_cast<unsigned char>(b);
                    t[1] = static_cast<unsigned char>(g);
                    t[2] = static_cast<unsigned char>(r);
                }
            }
        gdi::SetDibRows24(hDC(), x, y, width, height, target);
    }
    // A bitmap can be selected into one memory context at a time, so the picture has to be taken
    // out here for later calls to draw it again.
    gdi::SelectObject(pictureDC, old);
    gdi::DeleteDC(pictureDC);
    if (made)
        gdi::DeleteObject(made);
}

// The picture's counterpart of DrawCaptionEffect. The offset has to match the shift the caller
// gives the picture itself, so that the two copies sit one pixel to either side of it.
void Command::DrawPictureEffect(int offset, const gdi::Picture &picture) {
    if (特殊效果_ < 1)
        return;
    std::int32_t base = c_.Face;
    if (按钮类型_ == 3)
        base = c_.GradientBase;
    else if (offset == -1 && 色彩配置_ != 2)
        base = c_.HoverFill;
    const int w = PictureWidth_, h = PictureHeight_;
    DrawMaskedImage(PictureX_ + offset + 1, PictureY_ + offset + 1, w, h, picture, c_.Mask,
                    Shift(base, 特殊效果_ == 2 ? 40 : -40), false, false, false);
    if (特殊效果_ != 3)
        DrawMaskedImage(PictureX_ + offset - 1, PictureY_ + offset - 1, w, h, picture, c_.Mask,
                        Shift(base, 特殊效果_ == 2 ? -40 : 40), false, false, false);
}

// Mode 0 is the normal look, 1 pressed and 2 disabled, as PaintButton sets them. Without 正常图_
// nothing is drawn, even when 之上图_ is set, since the size comes from 正常图_.
void Command::DrawPictures(int mode) {
    if (!正常图_.handle)
        return;
    const int x = PictureX_, y = PictureY_, w = PictureWidth_, h = PictureHeight_;
    const std::int32_t mask = c_.Mask;
    const int type = 按钮类型_;
    switch (mode) {
    case 0:
        if (!Hovering_) {
            DrawPictureEffect(0, 正常图_);
            DrawMaskedImage(x, y, w, h, 正常图_, mask, -1, false, 使用黑白图_, type == 9);
        } else if (type == 9) {
            DrawPictureEffect(-1, 正常图_);
            // The shadow goes one pixel lower right and the picture one pixel upper left, so the
            // picture seems to lift off the button.
            DrawMaskedImage(x + 1, y + 1, w, h, 正常图_, mask, c_.Shadow, false, false, false);
            DrawMaskedImage(x - 1, y - 1, w, h, 正常图_, mask, -1, false, false, false);
        } else if (之上图_.handle) {
            DrawPictureEffect(0, 之上图_);
            DrawMaskedImage(x, y, w, h, 之上图_, mask, -1, false, false, false);
        } else {
            DrawPictureEffect(0, 正常图_);
            DrawMaskedImage(x, y, w, h, 正常图_, mask, -1, false, false, false);
        }
        break;
    case 1:
        // The hover picture stays in place when pressed, as does the picture of types 5 and 9; for
        // the rest it moves one pixel with the pressed caption.
        if (之上图_.handle && type != 9) {
            DrawMaskedImage(x, y, w, h, 之上图_, mask, -1, false, false, false);
        } else if (type == 5 || type == 9) {
            DrawPictureEffect(0, 正常图_);
            DrawMaskedImage(x, y, w, h, 正常图_, mask, -1, false, false, false);
        } else {
            DrawPictureEffect(1, 正常图_);
            DrawMaskedImage(x + 1, y + 1, w, h, 正常图_, mask, -1, false, false, false);
        }
        break;
    default:
        if (type == 3) {
            DrawMaskedImage(x + 1, y + 1, w, h, 正常图_, mask, -1, false, true, false);
        } else if (type == 5 || type == 6 || type == 9) {
            DrawMaskedImage(x, y, w, h, 正常图_, mask, type == 9 ? Shift(c_.Shadow, 13) : c_.Shadow, true,
                            false, false);
        } else {
            // The same embossing as the disabled caption: the highlight silhouette first, then the
            // shadow one over it.
            DrawMaskedImage(x + 1, y + 1, w, h, 正常图_, mask, c_.Highlight, true, false, false);
            DrawMaskedImage(x, y, w, h, 正常图_, mask, c_.Shadow, true, false, false);
        }
        break;
    }
    // At position 4 picture and caption share the centre, and the picture has just covered the
    // text drawn earlier.
    if (图的位置_ == 4)
        DrawCaption(LastCaptionStyle_);
}

// ---- the looks ----

void Command::DrawType3Border() {
    const int w = ButtonWidth_, h = ButtonHeight_;
    DrawButtonRect(0, 0, w, h, 0x733C00, true);
    // These four pixels lie where MakeButtonRegion cut the corners, and they close the border
    // diagonally.
    for (auto [x, y] : {std::pair{1, 1}, {1, h - 2}, {w - 2, 1}, {w - 2, h - 2}})
        DrawButtonPixel(x, y, 0x7B4D10);
}

void Command::DrawType3Frame(const std::int32_t (&c)[6]) {
    const int w = ButtonWidth_, h = ButtonHeight_;
    // The line in row 2 later covers this frame's top edge, so c[0] stays visible on the left, the
    // right and the bottom. The order of the calls therefore matters.
    DrawButtonRect(1, 2, w - 2, h - 4, c[0], true);
    DrawButtonLine(2, h - 2, w - 2, h - 2, c[1]);
    DrawButtonLine(2, 1, w - 2, 1, c[2]);
    DrawButtonLine(1, 2, w - 1, 2, c[3]);
    DrawButtonLine(2, 3, 2, h - 3, c[4]);
    DrawButtonLine(w - 3, 3, w - 3, h - 3, c[5]);
}

void Command::DrawType3PlainEdges() {
    const int w = ButtonWidth_, h = ButtonHeight_;
    // Two lines deep on each side: top edges lighter than the gradient base, the others darker and
    // strongest at the bottom, for a raised look.
    const std::int32_t g = c_.GradientBase;
    DrawButtonLine(2, h - 2, w - 2, h - 2, Shift(g, -48, true));
    DrawButtonLine(1, h - 3, w - 2, h - 3, Shift(g, -32, true));
    DrawButtonLine(w - 2, 2, w - 2, h - 2, Shift(g, -36, true));
    DrawButtonLine(w - 3, 3, w - 3, h - 3, Shift(g, -24, true));
    DrawButtonLine(2, 1, w - 2, 1, Shift(g, 16, true));
    DrawButtonLine(1, 2, w - 2, 2, Shift(g, 10, true));
    DrawButtonLine(1, 2, 1, h - 2, Shift(g, -5, true));
    DrawButtonLine(2, 3, 2, h - 3, Shift(g, -10, true));
}

// Reverses the plain edges: dark along the top and left, lighter along the bottom and right. p has
// to be the pressed base DrawPressed used for its gradient, or the edges would not match the face.
void Command::DrawType3PressedEdges(std::int32_t p) {
    const int w = ButtonWidth_, h = ButtonHeight_;
    DrawButtonLine(2, h - 2, w - 2, h - 2, Shift(p, 16, true));
    DrawButtonLine(1, h - 3, w - 2, h - 3, Shift(p, 10, true));
    DrawButtonLine(w - 2, 2, w - 2, h - 2, Shift(p, 5, true));
    DrawButtonLine(w - 3, 3, w - 3, h - 3, c_.GradientBase);
    DrawButtonLine(2, 1, w - 2, 1, Shift(p, -32, true));
    DrawButtonLine(1, 2, w - 2, 2, Shift(p, -24, true));
    DrawButtonLine(1, 2, 1, h - 2, Shift(p, -32, true));
    DrawButtonLine(2, 2, 2, h - 2, Shift(p, -22, true));
}

void Command::DrawDisabled() {
    const int w = ButtonWidth_, h = ButtonHeight_;
    switch (按钮类型_) {
    case 3: {
        const std::int32_t g = c_.GradientBase;
        // A flat fill replaces the gradient and covers the face, so the caption has to follow it;
        // the frame comes last to stay unbroken.
        DrawButtonRect(0, 0, w, h, Shift(g, -24, true), false);
        DrawCaption(5);
        DrawButtonRect(0, 0, w, h, Shift(g, -84, true), true);
        for (auto [x, y] : {std::pair{1, 1}, {1, h - 2}, {w - 2, 1}, {w - 2, h - 2}})
            DrawButtonPixel(x, y, Shift(g, -72, true));
        break;
    }
    case 7:
        DrawCaption(3);
        DrawBevel(c_.Highlight, c_.Shadow, 0, 0, true);
        break;
    case 8:
    case 12:
    case 13:
        DrawCaption(3);
        break;
    case 9:
        DrawCaption(4);
        break;
    default:
        break;
    }
}

void Command::DrawNormal() {
    const int w = ButtonWidth_, h = ButtonHeight_;
    const int s = Hovering_ ? 1 : 0;
    switch (按钮类型_) {
    case 3: {
        // Spreads a darkening of 25 over the height: at h = 25 row 10 is shifted by -10, at h = 50
        // by -5. PaintButton turns back on a height of 0 before this division is reached.
        const float ratio = 25.0f / static_cast<float>(h);
        for (int i = 1; i <= h; ++i)
            DrawButtonLine(0, i, w, i,
                           Shift(c_.GradientBase, Nearest(-(ratio * static_cast<float>(i))), true));
        DrawCaption(s);
        DrawType3Border();
        // The pointer outranks focus, so a focused button shows the hover frame while hovered.
        // Type 3 marks focus by this frame and does not call DrawFocusFrame.
        if (Hovering_)
            DrawType3Frame(kHoverFrame);
        else if ((HasFocus_ || DisplayAsDefault_) && 显示焦点框_)
            DrawType3Frame(kBlueFrame);
        else
            DrawType3PlainEdges();
        break;
    }
    case 7:
        DrawCaption(s);
        DrawBevel(c_.Highlight, c_.Shadow, 0, 0, true);
        DrawFocusFrame();
        break;
    case 8:
        DrawCaption(s);
        if (Hovering_)
            DrawBevel(c_.Highlight, c_.Shadow, 0, 0, true);
        DrawFocusFrame();
        break;
    case 12:
        DrawCaption(s);
        if (Hovering_)
            DrawBevel(c_.Highlight, c_.DarkShadow, c_.Light, c_.Shadow, false);
        DrawFocusFrame();
        break;
    case 9:
        // The fill has to come before the caption it would otherwise erase, and the selection
        // frame after it.
        if (Hovering_)
            DrawButtonRect(1, 1, w, h, c_.HoverFill, false);
        DrawCaption(s);
        if (Hovering_)
            DrawButtonRect(0, 0, w, h, c_.Select, true);
        DrawFocusFrame();
        break;
    case 13:
        // When not hovered the outline has the face colour and cannot be seen against it; hovering
        // makes the ring appear.
        DrawButtonEllipse(0, 0, w, h, Hovering_ ? c_.Shadow : c_.Face, c_.Face);
        DrawCaption(s);
        break;
    default:
        break;
    }
}

void Command::DrawPressed() {
    const int w = ButtonWidth_, h = ButtonHeight_;
    switch (按钮类型_) {
    case 3: {
        const std::int32_t p = Shift(c_.GradientBase, -32, true);
        const float ratio = 25.0f / static_cast<float>(h);
        // Counts up from the bottom, so the gradient is reversed: at h = 25 the bottom row is
        // shifted by -1 and the top row by -25.
        for (int i = 1; i <= h; ++i)
            DrawButtonLine(0, h - i, w, h - i, Shift(p, Nearest(-(ratio * static_cast<float>(i))), true));
        DrawCaption(2);
        DrawType3Border();
        DrawType3PressedEdges(p);
        break;
    }
    case 7:
    case 8:
        DrawCaption(2);
        DrawBevel(c_.Shadow, c_.Highlight, 0, 0, true);
        DrawFocusFrame();
        break;
    case 12:
        DrawCaption(2);
        DrawBevel(c_.DarkShadow, c_.Highlight, c_.Shadow, c_.Light, false);
        DrawFocusFrame();
        break;
    case 9:
        // A checked button is painted as pressed even with the pointer elsewhere; it then shows
        // the frame without this fill.
        if (Hovering_)
            DrawButtonRect(0, 0, w, h,
                           色彩配置_ == 2 ? Shift(c_.HoverFill, -32) : LightenColor(c_.Select, 128), false);
        DrawCaption(2);
        DrawButtonRect(0, 0, w, h, c_.Select, true);
        DrawFocusFrame();
        break;
    case 13:
        DrawButtonEllipse(0, 0, w, h, c_.DarkShadow, Shift(c_.Face, -32));
        DrawCaption(2);
        break;
    default:
        break;
    }
}

void Command::PaintButton(int state, bool forced) {
    // A checked button stays in the pressed look whatever state the caller asks for.
    if (复选_ && 复选值_)
        state = 2;
    // Repaints on a new caption or state, or when forced. Hover, focus, enabling and colours are
    // not compared, so a change in those needs forced. A call turned away here records nothing,
    // and the next one still sees the difference.
    if (!(forced || Caption_ != LastCaption_ || state != CurrentState_) || ButtonHeight_ == 0 ||
        !PaintingEnabled_)
        return;
    CurrentState_ = state;
    LastCaption_ = Caption_;
    paintingState_ = state;
    Cls();
    // Kept in a local so that the restore at the end matches the swap made here. Code added in
    // between must not return early, or the hover colour would stay as 背景色_.
    const bool hoverColours = Hovering_ && 色彩配置_ == 2;
    const std::uint32_t savedBack = 背景色_;
    if (hoverColours) {
        背景色_ = 背景提示色_;
        LoadColorScheme();
    }
    DrawButtonRect(0, 0, ButtonWidth_, ButtonHeight_, c_.Face, false);
    int mode = 0;
    if (!Enabled_) {
        DrawDisabled();
        mode = 2;
    } else if (state == 2) {
        DrawPressed();
        mode = 1;
    } else {
        DrawNormal();
    }
    // Runs after the look because at position 4 it repeats the caption style that look has just
    // recorded.
    DrawPictures(mode);
    if (hoverColours) {
        背景色_ = savedBack;
        LoadColorScheme();
    }
}

} // namespace password
