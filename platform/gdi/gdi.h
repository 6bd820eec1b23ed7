// The calculator's drawing layer: device contexts, bitmaps, pens, brushes, fonts, regions and
// block copies over QImage, with the geometry and the handle rules that the drawing code of the
// calculator relies on.
//
// - Handles are small typed ids; the value 0 is the null handle. One id space serves every kind,
//   so an id of the wrong kind is a bad handle. Calls on a bad or null handle fail softly: they
//   draw nothing and return FALSE, 0, CLR_INVALID or a null handle, as each call says.
// - Colours are 0x00BBGGRR (COLORREF); RGB(r, g, b) builds one.
// - Rectangles exclude their right and bottom edge. TextOut anchors the text at its top left
//   (TA_TOP | TA_LEFT). A figure drawn with the null pen fills one pixel less to the right and
//   below, as the filled inside of a pen-drawn one. Nothing is antialiased.
// - Every pixel surface is a 32-bit QImage (QImage::Format_RGB32); the blending copies are own
//   pixel loops, so their results are exact and the same on every machine.
// - A DC made by CreateNullDC() draws nothing and reports success, so code that draws on a window
//   that has no surface (headless) runs the same path. A memory DC starts with a 1 x 1 stock
//   bitmap selected, as on the platform the calculator was written for.
// - All calls are for the user-interface thread; the handle table is guarded, so a call from
//   another thread fails or succeeds but never corrupts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QImage;
class QRegion;
class QFont;

namespace platform::gdi {

using COLORREF = std::uint32_t;
using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// ---- handles -------------------------------------------------------------------------------

// Any drawing object (bitmap, pen, brush, font, region). The id is what a 32-bit handle field
// of the calculator's records holds; FromId() turns such a field back into a handle.
struct HGDIOBJ {
    std::int32_t id = 0;
    constexpr HGDIOBJ() = default;
    constexpr explicit HGDIOBJ(std::int32_t v) : id(v) {}
    constexpr explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(HGDIOBJ a, HGDIOBJ b) { return a.id == b.id; }
};
// Typed handles convert to HGDIOBJ implicitly and back only explicitly (a wrong kind then fails
// in the call that uses it).
struct HBITMAP : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr explicit HBITMAP(HGDIOBJ o) : HGDIOBJ(o.id) {}
};
struct HPEN : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr explicit HPEN(HGDIOBJ o) : HGDIOBJ(o.id) {}
};
struct HBRUSH : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr explicit HBRUSH(HGDIOBJ o) : HGDIOBJ(o.id) {}
};
struct HFONT : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr explicit HFONT(HGDIOBJ o) : HGDIOBJ(o.id) {}
};
struct HRGN : HGDIOBJ {
    using HGDIOBJ::HGDIOBJ;
    constexpr explicit HRGN(HGDIOBJ o) : HGDIOBJ(o.id) {}
};

// A device context.
struct HDC {
    std::int32_t id = 0;
    constexpr HDC() = default;
    constexpr explicit HDC(std::int32_t v) : id(v) {}
    constexpr explicit operator bool() const { return id != 0; }
    friend constexpr bool operator==(HDC a, HDC b) { return a.id == b.id; }
};

struct POINT {
    int x = 0, y = 0;
};
struct SIZE {
    int cx = 0, cy = 0;
};
struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend constexpr bool operator==(const RECT &, const RECT &) = default;
};

// What kind of object a handle names (GetObjectType); 0 for a bad handle.
enum ObjectType : int {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_DC = 3,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
    OBJ_REGION = 8,
    OBJ_MEMDC = 10
};
int GetObjectType(HGDIOBJ obj);
int GetObjectType(HDC dc);

// ---- device contexts -----------------------------------------------------------------------

// A memory DC. The reference DC only says what it is compatible with; a null reference means the
// screen. The new DC holds the stock 1 x 1 bitmap, the black pen, the white brush, the system
// font, text colour black, background colour white, background mode OPAQUE.
HDC CreateCompatibleDC(HDC reference);
// A DC that draws nothing: every drawing call on it succeeds and changes no pixel, GetPixel
// gives CLR_INVALID, a copy from it copies nothing. For windows without a surface.
HDC CreateNullDC();
// A DC whose pixels are the screen as it is at the moment of each read (a copy from it grabs the
// screen); drawing on it draws nothing. Without a screen (headless) it is a null DC.
HDC CreateScreenDC();
BOOL DeleteDC(HDC dc);

// Selects a bitmap, pen, brush or font into the DC and returns the object of that kind that it
// held before; a null handle on failure (bad DC, bad object, a bitmap already selected into
// another DC). Selecting a region sets the clip region to a copy of it and returns its
// complexity (NULLREGION/SIMPLEREGION/COMPLEXREGION as the id), ERROR (0) on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
inline HBITMAP SelectObject(HDC dc, HBITMAP b) {
    return HBITMAP(SelectObject(dc, HGDIOBJ(b)));
}
inline HPEN SelectObject(HDC dc, HPEN p) {
    return HPEN(SelectObject(dc, HGDIOBJ(p)));
}
inline HBRUSH SelectObject(HDC dc, HBRUSH b) {
    return HBRUSH(SelectObject(dc, HGDIOBJ(b)));
}
inline HFONT SelectObject(HDC dc, HFONT f) {
    return HFONT(SelectObject(dc, HGDIOBJ(f)));
}
// The object of a kind (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP) now selected in the DC.
HGDIOBJ GetCurrentObject(HDC dc, int kind);
// Deletes a bitmap, pen, brush, font or region. Stock objects are not deleted (TRUE, nothing
// happens). An object still selected into a DC is not deleted (FALSE), as on the platform.
BOOL DeleteObject(HGDIOBJ obj);

// Clip region of a DC (a copy of the region; a null region removes clipping).
int SelectClipRgn(HDC dc, HRGN rgn);
// The smallest rectangle around the part of the DC that can be drawn on or read: a memory DC's
// bitmap within its clip region, the screen's rectangle for the screen DC, nothing for a null DC
// (a screen DC without a screen). Returns NULLREGION for an empty box, SIMPLEREGION or
// COMPLEXREGION otherwise, RGN_ERROR for a bad DC. Nothing is read from the screen.
int GetClipBox(HDC dc, RECT &rect);

// Device capabilities: HORZRES, VERTRES (screen size, 1024 x 768 without a screen),
// BITSPIXEL (32), LOGPIXELSX/LOGPIXELSY (96: 15 twips per pixel).
enum DeviceCap : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, LOGPIXELSX = 88, LOGPIXELSY = 90 };
int GetDeviceCaps(HDC dc, int index);

// ---- bitmaps -------------------------------------------------------------------------------

// A 32-bit bitmap of the given size, black. 0 x 0 or a negative size gives a null handle.
// (The platform gave a monochrome bitmap for a memory DC that still held its stock bitmap; this
// layer always gives a colour one.)
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// A bitmap holding a copy of the image (converted to 32 bits); a null image gives a null handle.
HBITMAP CreateBitmapFromImage(const QImage &image);
// Width and height of a bitmap; {0, 0} for a bad handle.
SIZE GetBitmapSize(HBITMAP bitmap);

// The pixels of a DC: its selected bitmap's image, for painting it on a window or reading it in
// a test. Null for a null DC, a screen DC or a bad handle. The pointer stays valid until another
// bitmap is selected into the DC or the bitmap is deleted.
const QImage *DcImage(HDC dc);
QImage *DcImageForWriting(HDC dc);
// The image of a bitmap; null for a bad handle.
const QImage *BitmapImage(HBITMAP bitmap);
QImage *BitmapImageForWriting(HBITMAP bitmap);

// Bulk pixel access, as device-independent bitmap rows: reads or writes the rectangle
// (x, y, width, height) of the DC's surface as 24-bit BGR rows, top row first, each row padded
// to a multiple of 4 bytes. Pixels outside the surface read as black and are not written.
// Returns the number of rows handled, 0 on failure.
int GetDibRows24(HDC dc, int x, int y, int width, int height, std::string &buffer);
int SetDibRows24(HDC dc, int x, int y, int width, int height, std::string_view buffer);

// ---- pens and brushes ----------------------------------------------------------------------

enum PenStyle : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6
};
// Width 0 and 1 give a one-pixel pen; styles 1 to 4 are drawn dashed only when the width is at
// most 1 (as on the platform), else solid.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

enum StockObject : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
    DEFAULT_BITMAP = 21
};
HGDIOBJ GetStockObject(int which);

// ---- fonts ---------------------------------------------------------------------------------

inline constexpr int LF_FACESIZE = 32;
// A font description. Heights below 0 are the character (em) height in pixels, above 0 the cell
// height, 0 a default of 12 pixels. The face name is in the ANSI code page (GBK), zero-terminated.
struct LOGFONTA {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0; // tenths of a degree, counter-clockwise
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0; // 700 and above is bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
// Makes a font. The face name is kept as given (GetObjectFont gives it back); the face that
// draws is the named one when it is installed, otherwise the installed CJK face (WenQuanYi Micro
// Hei): "宋体", "新宋体", "黑体", "楷体_GB2312", "仿宋_GB2312", "微软雅黑", "Tahoma", "MS Sans Serif"
// and every other unknown name draw with it.
HFONT CreateFontIndirectA(const LOGFONTA &description);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, bool italic,
                  bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision,
                  int quality, int pitchAndFamily, std::string_view ansiFace);
// The description a font was made with; FALSE for a bad handle.
BOOL GetObjectFont(HFONT font, LOGFONTA &description);
// The Qt font that draws for a font handle (for a window's own text); a default font for a bad
// handle.
QFont QtFontOf(HFONT font);

// ---- text ----------------------------------------------------------------------------------

enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };
// Setters return the previous value; CLR_INVALID or 0 for a bad DC.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// Writes one line of text with its top left at (x, y) in the DC's font and text colour; in
// OPAQUE mode the text's cell box is first filled with the background colour. The A form takes
// ANSI (GBK) bytes, the W form UTF-16. Escapement rotates around (x, y).
BOOL TextOutA(HDC dc, int x, int y, std::string_view ansi);
BOOL TextOutW(HDC dc, int x, int y, std::u16string_view text);
// The width and height that TextOut would cover (height: the font's cell height).
BOOL GetTextExtentPoint32A(HDC dc, std::string_view ansi, SIZE &size);
BOOL GetTextExtentPoint32W(HDC dc, std::u16string_view text, SIZE &size);

struct TEXTMETRICA {
    int tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
    int tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0;
};
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA &metrics);

// DrawText: formatted text in a rectangle. Supported flags below; returns the height of the text
// drawn (or measured), 0 on failure. DT_CALCRECT measures only and sets the rectangle's right and
// bottom (with DT_WORDBREAK the width stays and the lines wrap at it). DT_VCENTER and DT_BOTTOM
// act on a single line only (DT_SINGLELINE), as on the platform. "&" marks the next character
// as the access key (underlined) unless DT_NOPREFIX; "&&" is one "&".
enum DrawTextFlag : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800
};
int DrawTextA(HDC dc, std::string_view ansi, RECT &rect, unsigned format);
int DrawTextW(HDC dc, std::u16string_view text, RECT &rect, unsigned format);

// ---- figures and pixels --------------------------------------------------------------------

// Outline with the DC's pen, inside with its brush. The figure covers (left, top) to
// (right - 1, bottom - 1); with the null pen the inside covers one pixel less to the right and
// below. Corners may come in any order.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Fills (left, top)-(right - 1, bottom - 1) with the brush; no pen. Returns FALSE for a bad
// brush or DC. FrameRect draws a one-pixel frame with the brush.
BOOL FillRect(HDC dc, const RECT &rect, HBRUSH brush);
BOOL FrameRect(HDC dc, const RECT &rect, HBRUSH brush);
// Dotted focus frame (every other pixel inverted); drawn twice it is gone.
BOOL DrawFocusRect(HDC dc, const RECT &rect);
// Lines with the DC's pen from the current position; the end point is not drawn.
BOOL MoveToEx(HDC dc, int x, int y, POINT *previous);
BOOL LineTo(HDC dc, int x, int y);
// SetPixel returns the colour set, CLR_INVALID (as -1) outside the surface or for a bad DC.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

// ---- block copies --------------------------------------------------------------------------

// Raster operations of BitBlt/StretchBlt/PatBlt.
enum RasterOp : std::uint32_t {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062
};
// Copies are clipped to both surfaces and to the destination's clip region; pixels of the
// source outside its surface are not copied. StretchBlt picks the nearest source pixel
// (STRETCH_DELETESCANS); a negative width or height mirrors: (x, -w) covers x - w + 1 .. x.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, std::uint32_t rop);
BOOL PatBlt(HDC dest, int x, int y, int width, int height, std::uint32_t rop);

// AlphaBlend with a constant alpha and no per-pixel alpha (the blend function source-over):
// each channel becomes (src * alpha + dst * (255 - alpha)) / 255, rounded to the nearest.
// Stretches as StretchBlt does. Fails (FALSE) for a negative size or a source rectangle outside
// the source surface, as on the platform.
struct BLENDFUNCTION {
    std::uint8_t BlendOp = 0; // AC_SRC_OVER
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 255;
    std::uint8_t AlphaFormat = 0; // 0: no per-pixel alpha; AC_SRC_ALPHA (1) is honoured too
};
inline constexpr std::uint8_t AC_SRC_OVER = 0;
inline constexpr std::uint8_t AC_SRC_ALPHA = 1;
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
// TransparentBlt: copies (stretching as StretchBlt) and leaves out the source pixels whose
// colour is the transparent colour.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, COLORREF transparent);

// ---- regions -------------------------------------------------------------------------------

enum RegionKind : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum CombineMode : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// A region covers the pixels from (left, top) to (right - 1, bottom - 1).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Rounded corners of the given ellipse width and height.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// dest = a op b (b ignored for RGN_COPY); dest must exist. Returns the result's kind, RGN_ERROR
// on failure.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, RECT &box);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
// The pixels of a region, for a window's mask; an empty region for a bad handle.
QRegion RegionArea(HRGN rgn);

// ---- pictures ------------------------------------------------------------------------------

// A loaded picture, as the form framework's LoadPicture gives it: a bitmap (or an icon's image as
// a bitmap) with its size in HiMetric units (0.01 mm; pixels × 2540 / 96, rounded).
enum PictureType : int { PICTYPE_NONE = 0, PICTYPE_BITMAP = 1, PICTYPE_ICON = 3 };
struct Picture {
    int type = PICTYPE_NONE;
    HBITMAP handle; // owned by the caller: DeleteObject it when done
    int widthHiMetric = 0;
    int heightHiMetric = 0;
};
// Loads a BMP, JPG, GIF (its first frame), PNG or ICO file (the path in UTF-8). An empty path
// gives an empty picture (type 0, no handle) and TRUE; a missing or unreadable file gives an
// empty picture and FALSE (the framework raised a run-time error there: the caller decides).
BOOL LoadPictureFile(const std::string &utf8Path, Picture &picture);
int HiMetricToPixels(int hiMetric); // rounded to the nearest, halves to even
int PixelsToHiMetric(int pixels);

} // namespace platform::gdi
