/*
 * Draws shapes, text and bitmap copies through GDI and manages off-screen device contexts. Pens,
 * brushes and fonts follow one pattern: create, select while keeping the old object, draw, select
 * the old one back, delete the new one. The text functions come in layers: DrawTextAt and
 * DrawOutlinedText wrap SelectNewFont and RestoreFont around a function that draws with whatever
 * font is selected. For fill, text, background and outline colours, -1 means that the step is left
 * out.
 */
#include "services/graphics.h"

#include "platform/forms/app.h"
#include "runtime/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace 图形操作 {

namespace gdi = platform::gdi;

namespace {

constexpr int kNullPen = gdi::PS_NULL;

// Keeps the low 24 bits, so -1 would turn into white. Callers for which -1 means "none" must test
// for it before converting.
gdi::COLORREF Colour(std::int32_t c) {
    return static_cast<gdi::COLORREF>(c) & 0xFFFFFFu;
}

// The screen's twips per pixel vertically, as the forms measure it (15 at 96 dots per inch).
double TwipsPerPixelY() {
    const int twips = platform::forms::Screen::TwipsPerPixelY();
    // Besides giving a usual value, the fallback keeps the divisor in DescribeFont above zero.
    return twips > 0 ? twips : 15;
}

} // namespace

// Maps percent transparency to opacity: 0 gives 255, 20 gives 204 and 100 gives 0.
int AlphaOfTransparency(double transparency) {
    double alpha = std::nearbyint(255.0 - transparency * 2.55);
    // Clamping handles percentages outside 0 to 100: 120 works out at -51 and becomes 0.
    return static_cast<int>(std::clamp(alpha, 0.0, 255.0));
}

void AlphaBlendCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, double transparency) {
    gdi::BLENDFUNCTION blend;
    blend.BlendOp = gdi::AC_SRC_OVER;
    blend.SourceConstantAlpha = static_cast<std::uint8_t>(AlphaOfTransparency(transparency));
    // With no per-pixel format, the constant alpha alone sets the opacity of the whole copy.
    blend.AlphaFormat = 0;
    gdi::AlphaBlend(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, blend);
}

void TransparentCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                     int srcHeight, std::int32_t transparentColour) {
    gdi::TransparentBlt(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight,
                        Colour(transparentColour));
}

void DrawRect(HDC dc, int left, int top, int right, int bottom, std::int32_t fillColour, int penStyle,
              std::int32_t penColour) {
    gdi::HPEN pen = gdi::CreatePen(penStyle, 0, Colour(penColour));
    gdi::HPEN oldPen = gdi::SelectObject(dc, pen);
    // Set and used only under the same fillColour test; the conditions must stay alike. With -1
    // the brush already selected in dc fills the shape.
    gdi::HBRUSH brush, oldBrush;
    if (fillColour != -1) {
        brush = gdi::CreateSolidBrush(Colour(fillColour));
        oldBrush = gdi::SelectObject(dc, brush);
    }
    gdi::Rectangle(dc, left, top, right, bottom);
    if (fillColour != -1) {
        gdi::SelectObject(dc, oldBrush);
        gdi::DeleteObject(brush);
    }
    // The old pen goes back first, since a GDI object must not be deleted while it is selected in
    // a device context.
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
}

void DrawRoundRect(HDC dc, int left, int top, int width, int height, int cornerWidth, int cornerHeight,
                   int penWidth, int penStyle, std::int32_t penColour, std::int32_t fillColour) {
    gdi::HPEN pen = gdi::CreatePen(penStyle, penWidth, Colour(penColour));
    gdi::HPEN oldPen = gdi::SelectObject(dc, pen);
    gdi::HBRUSH brush, oldBrush;
    if (fillColour != -1) {
        brush = gdi::CreateSolidBrush(Colour(fillColour));
        oldBrush = gdi::SelectObject(dc, brush);
    }
    // Takes a width and height, unlike DrawRect, so the right and bottom edges are worked out
    // here.
    gdi::RoundRect(dc, left, top, left + width, top + height, cornerWidth, cornerHeight);
    if (fillColour != -1) {
        gdi::SelectObject(dc, oldBrush);
        gdi::DeleteObject(brush);
    }
    gdi::SelectObject(dc, oldPen);
    gdi::DeleteObject(pen);
}

gdi::LOGFONTA DescribeFont(double size, std::u16string_view faceName, bool bold, bool italic, bool underline,
                           bool strikeout, int angle) {
    gdi::LOGFONTA lf;
    // A point is 20 twips, so 9 points at 15 twips per pixel are 180 / 15 = 12 pixels. The
    // negative sign asks GDI for character height instead of cell height.
    lf.lfHeight = static_cast<std::int32_t>(std::nearbyint(-(20.0 * size / TwipsPerPixelY())));
    lf.lfWidth = 0;
    // GDI counts in tenths of a degree: 45 degrees become 450.
    lf.lfEscapement = angle * 10;
    lf.lfOrientation = 0;
    lf.lfWeight = bold ? 700 : 0;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeout ? 1 : 0;
    lf.lfCharSet = 1;
    // The face name in the code page with its terminating zero within 20 bytes; a longer name is
    // cut after the last whole character that fits in 19.
    std::string ansi = runtime::ToAnsi(faceName);
    std::size_t n = 0;
    while (n < ansi.size()) {
        // A byte of 0x81 or above is taken as the first half of a two-byte character, unless it is
        // the last byte. Ten such characters stop after nine: n is 18, and 18 + 2 exceeds 19.
        std::size_t step = static_cast<unsigned char>(ansi[n]) >= 0x81 && n + 1 < ansi.size() ? 2 : 1;
        if (n + step > 19)
            break;
        n += step;
    }
    std::memcpy(lf.lfFaceName, ansi.data(), n);
    // n is at most 19, so the terminator stays inside the 20 bytes.
    lf.lfFaceName[n] = '\0';
    return lf;
}

// The new font stays selected until RestoreFont is called with the same dc and the returned pair;
// without that call the font leaks.
FontPair SelectNewFont(HDC dc, double size, std::u16string_view faceName, bool bold, bool italic,
                       bool underline, bool strikeout, int angle) {
    HFONT font =
        gdi::CreateFontIndirectA(DescribeFont(size, faceName, bold, italic, underline, strikeout, angle));
    HFONT old = gdi::SelectObject(dc, font);
    // The order matters: RestoreFont selects element 0 and deletes element 1.
    return FontPair{old, font};
}

void RestoreFont(HDC dc, const FontPair &fonts) {
    gdi::SelectObject(dc, fonts[0]);
    gdi::DeleteObject(fonts[1]);
}

void DrawTextInSelectedFont(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                            std::int32_t backColour) {
    const std::string ansi = runtime::ToAnsi(text);
    gdi::COLORREF previous = 0;
    if (textColour != -1)
        previous = gdi::SetTextColor(dc, Colour(textColour));
    if (backColour != -1) {
        gdi::SIZE extent;
        // Measures with the font selected in dc, so the wanted font must be in place before this
        // function is called.
        gdi::GetTextExtentPoint32A(dc, ansi, extent);
        // Painted before the text, which it would otherwise cover. The null pen leaves out the
        // border.
        DrawRect(dc, x, y, x + extent.cx, y + extent.cy, backColour, kNullPen, 0);
    }
    gdi::TextOutA(dc, x, y, ansi);
    // previous holds a real colour only if one was set above, hence the same test.
    if (textColour != -1)
        gdi::SetTextColor(dc, previous);
}

void DrawOutlinedTextInSelectedFont(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                                    std::int32_t outlineColour) {
    const std::string ansi = runtime::ToAnsi(text);
    gdi::COLORREF previous = 0;
    if (textColour != -1)
        previous = gdi::SetTextColor(dc, Colour(textColour));
    // The eight writes in the outline colour around the text and the text itself, in one call.
    if (outlineColour != -1)
        gdi::TextOutOutlinedA(dc, x, y, ansi, Colour(outlineColour));
    else
        gdi::TextOutA(dc, x, y, ansi);
    if (textColour != -1)
        gdi::SetTextColor(dc, previous);
}

void DrawTextAt(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                std::int32_t backColour, double size, std::u16string_view faceName, bool bold, bool italic,
                bool underline, bool strikeout, int angle) {
    FontPair fonts = SelectNewFont(dc, size, faceName, bold, italic, underline, strikeout, angle);
    DrawTextInSelectedFont(dc, x, y, text, textColour, backColour);
    // Must come after the drawing, and needs the same dc, as it also deletes the font.
    RestoreFont(dc, fonts);
}

void DrawOutlinedText(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                      std::int32_t outlineColour, double size, std::u16string_view faceName, bool bold,
                      bool italic, bool underline, bool strikeout, int angle) {
    FontPair fonts = SelectNewFont(dc, size, faceName, bold, italic, underline, strikeout, angle);
    DrawOutlinedTextInSelectedFont(dc, x, y, text, textColour, outlineColour);
    RestoreFont(dc, fonts);
}

void CreateMemoryDC(MemoryDC &record, HDC reference, int width, int height) {
    // Frees what the record held, so it can be reused for a new size. The record must therefore be
    // empty or filled by an earlier call, not uninitialised.
    FreeMemoryDC(record);
    record.hDC = gdi::CreateCompatibleDC(reference);
    // Made from the reference and not from the new DC: a fresh memory DC holds a monochrome
    // bitmap, and a bitmap compatible with it would be monochrome too.
    record.hBitmap = gdi::CreateCompatibleBitmap(reference, width, height);
    record.hOldBitmap = gdi::SelectObject(record.hDC, record.hBitmap);
    record.Width = width;
    record.Height = height;
}

void FreeMemoryDC(MemoryDC &record) {
    // The DC goes first, because the bitmap is still selected in it and can be deleted only once
    // it is released.
    if (record.hDC)
        gdi::DeleteDC(record.hDC);
    if (record.hBitmap)
        gdi::DeleteObject(record.hBitmap);
    // Clearing the handles makes a second call do nothing.
    record = MemoryDC{};
}

} // namespace 图形操作
