// 图形操作: the drawing operations of the calculator's drawn parts (the skinned frame, the pad,
// the progress bar) over the drawing layer: blending and colour-keyed copies, rectangles and
// rounded rectangles, text in a font made for the call (plain, on a box, or outlined), and
// off-screen memory device contexts.
//
// Every routine makes the pens, brushes and fonts it needs, selects them, draws, selects the
// previous objects back and deletes its own before it returns. No routine reports a failure: a
// null handle passes through and nothing is drawn. Colours are 0x00BBGGRR; -1 means none.
#pragma once

#include "platform/gdi/gdi.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace 图形操作 {

using platform::gdi::HDC;
using platform::gdi::HFONT;

// One off-screen drawing surface. All fields 0: holds nothing. Its owner creates it with
// CreateMemoryDC and releases it with FreeMemoryDC.
struct MemoryDC {
    HDC hDC;
    platform::gdi::HBITMAP hBitmap;
    platform::gdi::HBITMAP hOldBitmap;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The constant alpha of a transparency percentage: 255 - transparency * 2.55, rounded to the
// nearest, halves to even (30 gives 178, 70 gives 76), kept within 0..255.
int AlphaOfTransparency(double transparency);

// Copies the source rectangle onto the destination rectangle (stretching when the sizes differ)
// with the constant alpha of the transparency (0 opaque .. 100 invisible).
void AlphaBlendCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, double transparency);
// Copies leaving out the source pixels of the transparent colour.
void TransparentCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                     int srcHeight, std::int32_t transparentColour);
// A rectangle from (left, top) to (right, bottom), right and bottom edges excluded, outlined by a
// one-pixel pen of the style and colour. A fill colour other than -1 fills it; with -1 the brush
// that the DC holds fills it (none when that brush is hollow).
void DrawRect(HDC dc, int left, int top, int right, int bottom, std::int32_t fillColour, int penStyle,
              std::int32_t penColour);
// A rounded rectangle from (left, top) to (left + width, top + height); fill as DrawRect.
void DrawRoundRect(HDC dc, int left, int top, int width, int height, int cornerWidth, int cornerHeight,
                   int penWidth, int penStyle, std::int32_t penColour, std::int32_t fillColour);
// Text with its top left at (x, y) in a font made for the call. A text colour other than -1 is
// used for the call; a background colour other than -1 first fills the text's extent box with a
// null pen. The DC's background mode is left as it is.
void DrawTextAt(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                std::int32_t backColour, double size, std::u16string_view faceName, bool bold, bool italic,
                bool underline, bool strikeout, int angle);
// Text with a one-pixel outline: with an outline colour other than -1 the text is first written
// in that colour at the eight neighbours of (x, y), then once at (x, y).
void DrawOutlinedText(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                      std::int32_t outlineColour, double size, std::u16string_view faceName, bool bold,
                      bool italic, bool underline, bool strikeout, int angle);

// DrawTextAt and DrawOutlinedText in the font that the DC holds, for a caller that draws many
// pieces in one font made once (SelectNewFont before, RestoreFont after): the same pixels as the
// routines above when the DC holds the font that they would make.
void DrawTextInSelectedFont(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                            std::int32_t backColour);
void DrawOutlinedTextInSelectedFont(HDC dc, int x, int y, std::u16string_view text, std::int32_t textColour,
                                    std::int32_t outlineColour);

// Element 0: the font the DC held before; element 1: the new font.
using FontPair = std::array<HFONT, 2>;
// Makes a font (height -(20 * size / the screen's twips per pixel) rounded, weight 700 or 0, escapement
// angle * 10, character set 1, the face name in the code page within 20 bytes), selects it.
FontPair SelectNewFont(HDC dc, double size, std::u16string_view faceName, bool bold, bool italic,
                       bool underline, bool strikeout, int angle);
// Selects element 0 back and deletes element 1.
void RestoreFont(HDC dc, const FontPair &fonts);
// The font description SelectNewFont makes (for tests and for the callers that measure).
platform::gdi::LOGFONTA DescribeFont(double size, std::u16string_view faceName, bool bold, bool italic,
                                     bool underline, bool strikeout, int angle);

// Frees what the record held, then makes a memory DC and a bitmap of the size, both compatible
// with the reference DC (null: the screen), selects the bitmap and fills the record.
void CreateMemoryDC(MemoryDC &record, HDC reference, int width, int height);
// Deletes the DC when there is one, then the bitmap, and sets every field to 0.
void FreeMemoryDC(MemoryDC &record);

} // namespace 图形操作
