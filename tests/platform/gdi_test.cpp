// The drawing layer: handle rules, geometry (right and bottom edges excluded, the null pen one
// pixel less), exact blends and colour-keyed copies, text anchored at its top left, regions.
#include "platform/gdi/gdi.h"

#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace platform::gdi;

namespace {

// A memory DC with a bitmap of its own, filled with one colour.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    // The bitmap the DC held before ours. It is kept so that the destructor can put it back, which
    // has to happen before our bitmap can be deleted.
    HBITMAP old;
    // Builds the DC first, since the bitmap is made to match it, then selects the bitmap and
    // paints it. The white default matters: many tests find what was drawn by calling changed()
    // with white.
    Surface(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bitmap);
        HBRUSH b = CreateSolidBrush(fill);
        RECT r{0, 0, w, h};
        FillRect(dc, r, b);
        // The brush was handed to FillRect and not selected into the DC, so nothing holds it and
        // it can go at once.
        DeleteObject(b);
    }
    ~Surface() {
        // The order is needed: DeleteObject refuses a bitmap that is still selected, so the old
        // one goes back in first and the DC is deleted last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // The bounding box of the pixels that differ from the colour.
    QRect changed(COLORREF background) const {
        // Only the low 24 bits are compared, so the top byte of a pixel plays no part. A COLORREF
        // keeps red in its lowest byte and a QRgb keeps blue there, hence the rebuilding through
        // qRgb. The result is a null rectangle when no pixel differs, and the DC must have an
        // image, because the pointer is used unchecked.
        const QImage *img = DcImage(dc);
        QRect box;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x)
                if ((img->pixel(x, y) & 0xFFFFFF) !=
                    (qRgb(GetRValue(background), GetGValue(background), GetBValue(background)) & 0xFFFFFF))
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
};

} // namespace

TEST(GdiHandles, SelectObjectReturnsThePreviousObjectOfThatKind) {
    HDC dc = CreateCompatibleDC(HDC());
    ASSERT_TRUE(dc);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    // A new DC comes with stock objects already selected, so the first selection hands back the
    // black stock pen and not a null handle.
    EXPECT_EQ(SelectObject(dc, red), HPEN(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(SelectObject(dc, blue), red);
    HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
    HBITMAP stock = SelectObject(dc, b);
    EXPECT_EQ(stock, HBITMAP(GetStockObject(DEFAULT_BITMAP)));
    EXPECT_EQ(SelectObject(dc, stock), b);
    // A selected object is not deleted; after deselecting it is.
    SelectObject(dc, b);
    // The bitmap is in the DC at this point, so the delete must fail and leave the handle usable;
    // the next lines deselect it and delete it for real.
    EXPECT_EQ(DeleteObject(b), FALSE);
    SelectObject(dc, stock);
    EXPECT_EQ(DeleteObject(b), TRUE);
    // The type 0 shows that the handle itself has died, beyond what the return value of
    // DeleteObject says.
    EXPECT_EQ(GetObjectType(b), 0);
    // The blue pen is still selected here. Putting the stock pen back frees it, so that both pens
    // can be deleted.
    SelectObject(dc, HPEN(GetStockObject(BLACK_PEN)));
    DeleteObject(red);
    DeleteObject(blue);
    DeleteDC(dc);
}

TEST(GdiHandles, BadAndNullHandlesFailSoftly) {
    HDC dc = CreateCompatibleDC(HDC());
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(pen);
    // The variable still holds the old handle value after the delete, so this checks that a stale
    // handle is recognised and not followed.
    EXPECT_FALSE(SelectObject(dc, pen)) << "a deleted pen";
    EXPECT_FALSE(SelectObject(HDC(), HGDIOBJ(GetStockObject(BLACK_PEN))));
    EXPECT_FALSE(SelectObject(dc, HGDIOBJ(12345678)));
    EXPECT_EQ(DeleteObject(HGDIOBJ()), FALSE);
    EXPECT_EQ(Rectangle(HDC(), 0, 0, 5, 5), FALSE);
    EXPECT_EQ(GetPixel(HDC(), 0, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(HDC(), 1), CLR_INVALID);
    EXPECT_EQ(SetBkMode(HDC(), TRANSPARENT), 0);
    EXPECT_EQ(BitBlt(HDC(), 0, 0, 1, 1, dc, 0, 0, SRCCOPY), FALSE);
    // A bitmap with a side of zero is not created; the result is a null handle.
    EXPECT_FALSE(CreateCompatibleBitmap(dc, 0, 5));
    // A brush handle given where a region is wanted is a bad handle.
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(CombineRgn(HRGN(HGDIOBJ(brush)), CreateRectRgn(0, 0, 1, 1), HRGN(), RGN_COPY), RGN_ERROR);
    DeleteObject(brush);
    // A deleted DC is gone, and a bitmap held by one DC cannot go into another.
    Surface s(3, 3);
    // s.bitmap has been selected into s.dc since the constructor ran, and a bitmap belongs to one
    // DC at a time.
    EXPECT_FALSE(SelectObject(dc, s.bitmap));
    EXPECT_EQ(DeleteDC(dc), TRUE);
    EXPECT_EQ(DeleteDC(dc), FALSE);
}

TEST(GdiHandles, SettersReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(HDC());
    // The first call to each setter reveals the default of a new DC: black text, a white
    // background colour and opaque mode. The second call then returns what the first one stored.
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    // Starts at a position that neither move uses, so the checks below fail if MoveToEx does not
    // write to it. The first move passes nullptr, which is allowed when the old position is not
    // wanted.
    POINT previous{-1, -1};
    MoveToEx(dc, 3, 4, nullptr);
    MoveToEx(dc, 5, 6, &previous);
    EXPECT_EQ(previous.x, 3);
    EXPECT_EQ(previous.y, 4);
    DeleteDC(dc);
}

TEST(GdiHandles, NullDcDrawsNothingAndSucceeds) {
    HDC dc = CreateNullDC();
    Surface src(4, 4, RGB(10, 20, 30));
    // A null DC accepts drawing and reports success although there are no pixels behind it. That
    // differs from a null handle, for which the same call returns FALSE.
    EXPECT_EQ(Rectangle(dc, 0, 0, 10, 10), TRUE);
    EXPECT_EQ(BitBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(DcImage(dc), nullptr);
    // Copying from a null DC leaves the destination alone.
    EXPECT_EQ(BitBlt(src.dc, 0, 0, 4, 4, dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(src.at(1, 1), RGB(10, 20, 30));
    DeleteDC(dc);
}

TEST(GdiHandles, ClipBoxIsWhatCanBeDrawnOn) {
    Surface s(30, 20);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 30, 20}));
    // two parts of a clip region, one reaching beyond the bitmap
    HRGN clip = CreateRectRgn(2, 3, 8, 9);
    HRGN more = CreateRectRgn(20, 10, 40, 30);
    CombineRgn(clip, clip, more, RGN_OR);
    SelectClipRgn(s.dc, clip);
    EXPECT_EQ(GetClipBox(s.dc, box), COMPLEXREGION);
    // The clip region reaches to 40 and 30, but the bitmap ends at 30 and 20. The box spans both
    // parts, from (2, 3) of the first to the bitmap's own corner.
    EXPECT_EQ(box, (RECT{2, 3, 30, 20}));
    // A null region handle takes the clip away altogether. An empty region would do the opposite
    // and shut out all drawing.
    SelectClipRgn(s.dc, HRGN());
    DeleteObject(clip);
    DeleteObject(more);

    HDC none = CreateNullDC();
    // Filled with something other than zero, so that the check below proves the call empties the
    // rectangle and does not merely leave it as it was.
    box = RECT{1, 1, 2, 2};
    EXPECT_EQ(GetClipBox(none, box), NULLREGION);
    EXPECT_EQ(box, RECT{});
    DeleteDC(none);
    // headless, the screen DC is a null DC: there is no screen to read
    HDC screen = CreateScreenDC();
    EXPECT_EQ(GetClipBox(screen, box), NULLREGION);
    DeleteDC(screen);
    EXPECT_EQ(GetClipBox(HDC(), box), RGN_ERROR);
}

TEST(GdiFigures, RectangleExcludesRightAndBottomEdges) {
    Surface s(20, 20);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(s.dc, HGDIOBJ(pen));
    HGDIOBJ oldBrush = SelectObject(s.dc, HGDIOBJ(brush));
    Rectangle(s.dc, 2, 3, 10, 8);
    // A QRect made from two points includes both of them. The call's right and bottom of 10 and 8
    // are left out, so the last column is 9 and the last row is 7.
    EXPECT_EQ(s.changed(RGB(255, 255, 255)), QRect(QPoint(2, 3), QPoint(9, 7)));
    EXPECT_EQ(s.at(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(s.at(9, 7), RGB(255, 0, 0));
    // One pixel in from the corner on either side is already brush, which pins the outline to a
    // width of exactly one.
    EXPECT_EQ(s.at(3, 4), RGB(0, 0, 255));
    EXPECT_EQ(s.at(8, 6), RGB(0, 0, 255));
    SelectObject(s.dc, oldPen);
    SelectObject(s.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(GdiFigures, NullPenFillsOnePixelLess) {
    Surface s(20, 20);
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    HGDIOBJ oldBrush = SelectObject(s.dc, HGDIOBJ(brush));
    HGDIOBJ oldPen = SelectObject(s.dc, GetStockObject(NULL_PEN));
    Rectangle(s.dc, 2, 3, 10, 8);
    // With a pen the same call reaches (9, 7). Without one the outline's right and bottom pixels
    // are not filled either, so the figure ends at (8, 6).
    EXPECT_EQ(s.changed(RGB(255, 255, 255)), QRect(QPoint(2, 3), QPoint(8, 6)));
    EXPECT_EQ(s.at(2, 3), RGB(0, 128, 0));
    // Corners of size zero make this a plain rectangle, which follows the same rule: right is 18,
    // the last column with a pen would be 17, and without one it is 16.
    RoundRect(s.dc, 12, 12, 18, 18, 0, 0);
    EXPECT_EQ(s.at(16, 16), RGB(0, 128, 0));
    EXPECT_EQ(s.at(17, 17), RGB(255, 255, 255));
    SelectObject(s.dc, oldBrush);
    SelectObject(s.dc, oldPen);
    DeleteObject(brush);
}

TEST(GdiFigures, HollowBrushDrawsOnlyTheOutline) {
    Surface s(12, 12);
    HGDIOBJ oldBrush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    Rectangle(s.dc, 1, 1, 11, 11);
    // No pen was selected, so the outline is drawn with the black stock pen of a new DC. It runs
    // from 1 to 10, and the untouched centre shows that the brush painted nothing.
    EXPECT_EQ(s.at(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(s.at(10, 5), RGB(0, 0, 0));
    EXPECT_EQ(s.at(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(s.at(11, 11), RGB(255, 255, 255));
    SelectObject(s.dc, oldBrush);
}

TEST(GdiFigures, LineLeavesOutItsEndPoint) {
    Surface s(10, 10);
    MoveToEx(s.dc, 1, 1, nullptr);
    LineTo(s.dc, 6, 1);
    EXPECT_EQ(s.changed(RGB(255, 255, 255)), QRect(QPoint(1, 1), QPoint(5, 1)));
    // Starts at (6, 1), where the last line ended: the end point becomes the current position
    // although its pixel was not drawn. This second line is the one that covers it.
    LineTo(s.dc, 6, 6);
    EXPECT_EQ(s.at(6, 5), RGB(0, 0, 0));
    EXPECT_EQ(s.at(6, 6), RGB(255, 255, 255));
}

TEST(GdiFigures, FillRectAndPixels) {
    Surface s(8, 8);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(s.dc, RECT{2, 2, 4, 5}, b);
    EXPECT_EQ(s.changed(RGB(255, 255, 255)), QRect(QPoint(2, 2), QPoint(3, 4)));
    EXPECT_EQ(SetPixel(s.dc, 7, 7, RGB(9, 9, 9)), RGB(9, 9, 9));
    EXPECT_EQ(s.at(7, 7), RGB(9, 9, 9));
    // The columns run from 0 to 7, so x = 8 is the first one outside. Both pixel calls answer with
    // CLR_INVALID there and touch nothing.
    EXPECT_EQ(SetPixel(s.dc, 8, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(s.dc, -1, 0), CLR_INVALID);
    DeleteObject(b);
}

TEST(GdiFigures, FocusRectDrawnTwiceIsGone) {
    Surface s(10, 10, RGB(100, 100, 100));
    DrawFocusRect(s.dc, RECT{1, 1, 9, 9});
    // The focus rectangle is dotted, so (1, 1) changes while its neighbour (2, 1) does not. It is
    // drawn by inverting, which is why a second identical call restores the surface.
    EXPECT_NE(s.at(1, 1), RGB(100, 100, 100));
    EXPECT_EQ(s.at(2, 1), RGB(100, 100, 100));
    DrawFocusRect(s.dc, RECT{1, 1, 9, 9});
    EXPECT_TRUE(s.changed(RGB(100, 100, 100)).isNull());
}

// ---- copies --------------------------------------------------------------------------------

TEST(GdiCopies, AlphaBlendIsExact) {
    // A constant alpha from 0 to 255 weighs the source against the destination, rounded to the
    // nearest value. For alpha 178 the blue channel is 100 * 178 + 200 * 77 = 33200, and 33200 /
    // 255 = 130.2 gives 130.
    struct Case {
        int alpha;
        COLORREF src, dst, expected;
    };
    const Case cases[] = {
        {255, RGB(200, 100, 50), RGB(0, 0, 0), RGB(200, 100, 50)},
        {0, RGB(200, 100, 50), RGB(10, 20, 30), RGB(10, 20, 30)},
        {128, RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 128, 128)},
        {178, RGB(255, 0, 100), RGB(0, 255, 200), RGB(178, 77, 130)},
        {76, RGB(255, 255, 255), RGB(0, 0, 0), RGB(76, 76, 76)},
    };
    for (const Case &c : cases) {
        Surface src(4, 4, c.src), dst(4, 4, c.dst);
        BLENDFUNCTION bf;
        bf.SourceConstantAlpha = static_cast<std::uint8_t>(c.alpha);
        ASSERT_EQ(AlphaBlend(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 4, 4, bf), TRUE);
        EXPECT_EQ(dst.at(2, 2), c.expected) << "alpha " << c.alpha;
    }
}

// Every constant alpha over every pair of channel values (the destination's in steps of three)
// gives (s * alpha + d * (255 - alpha) + 127) / 255, in copies of the same size and stretched ones.
TEST(GdiCopies, AlphaBlendIsExactForEveryAlphaAndValue) {
    // 259 columns are the 256 channel values and three more; 86 rows are the destination values 0,
    // 3, ... 255. Red and green therefore meet each source value with each of those destination
    // values in a single blend.
    Surface src(259, 86); // rows of 259: the last three pixels of a row go one by one
    // The pointer is kept for the whole test, because the expected values further down are
    // computed from these same source pixels.
    QImage *from = DcImageForWriting(src.dc);
    for (int y = 0; y < 86; ++y)
        for (int x = 0; x < 259; ++x)
            from->setPixel(x, y, qRgb(x % 256, 255 - x % 256, (x * 7) % 256));
    // 256 alphas, two ways of copying and 22274 pixels make over eleven million comparisons. The
    // ASSERT in the innermost loop stops at the first wrong pixel, which keeps a broken blend from
    // flooding the log.
    for (int alpha = 0; alpha < 256; ++alpha)
        for (bool stretched : {false, true}) {
            // Made anew for each blend, since blending overwrites the destination that the
            // expected values start from.
            Surface dst(259, 86);
            QImage *to = DcImageForWriting(dst.dc);
            for (int y = 0; y < 86; ++y)
                for (int x = 0; x < 259; ++x)
                    to->setPixel(x, y, qRgb(3 * y, 255 - 3 * y, (y * 11) % 256));
            BLENDFUNCTION bf;
            bf.SourceConstantAlpha = static_cast<std::uint8_t>(alpha);
            // Stretched: the source's rows twice as tall, then read back at every other row.
            if (stretched)
                ASSERT_EQ(AlphaBlend(dst.dc, 0, 0, 259, 86, src.dc, 0, 0, 259, 43, bf), TRUE);
            else
                ASSERT_EQ(AlphaBlend(dst.dc, 0, 0, 259, 86, src.dc, 0, 0, 259, 86, bf), TRUE);
            // Adding 127 before the division rounds to the nearest value. With sv = 1 and dv = 0,
            // alpha 127 gives 254 / 255 = 0 and alpha 128 gives 255 / 255 = 1. A tie cannot occur,
            // as 255 is odd.
            auto mix = [alpha](int sv, int dv) { return (sv * alpha + dv * (255 - alpha) + 127) / 255; };
            const QImage *out = DcImage(dst.dc);
            for (int y = 0; y < 86; ++y)
                for (int x = 0; x < 259; ++x) {
                    // In the stretched case 43 source rows fill 86, so each one serves two rows of
                    // the destination: rows 84 and 85 both come from source row 42.
                    const QRgb sv = from->pixel(x, stretched ? y / 2 : y);
                    const QRgb want = qRgb(mix(qRed(sv), 3 * y), mix(qGreen(sv), 255 - 3 * y),
                                           mix(qBlue(sv), (y * 11) % 256));
                    ASSERT_EQ(out->pixel(x, y), want) << "alpha " << alpha << " at " << x << "," << y;
                }
        }
}

TEST(GdiCopies, AlphaBlendFailsForASourceBeyondItsSurface) {
    Surface src(4, 4, RGB(255, 0, 0)), dst(4, 4, RGB(0, 0, 255));
    BLENDFUNCTION bf;
    // Four columns from x = 1 would need column 4, and the source ends at column 3. The call fails
    // as a whole instead of blending the part that exists, so the destination keeps its blue.
    EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, 4, 4, src.dc, 1, 0, 4, 4, bf), FALSE);
    EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, -4, 4, src.dc, 0, 0, 4, 4, bf), FALSE);
}

TEST(GdiCopies, StretchingPicksTheNearestPixel) {
    Surface src(2, 1);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
    Surface dst(6, 2);
    // Two source pixels spread over six columns, three each, so the colour changes between columns
    // 2 and 3. Row 1 is checked because it exists only through the vertical stretch.
    StretchBlt(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dst.at(x, 1), x < 3 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x;
    // A negative source width mirrors.
    StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 1, 0, -2, 1, SRCCOPY);
    EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dst.at(1, 0), RGB(255, 0, 0));
}

TEST(GdiCopies, ColourKeyedCopyLeavesOutTheKey) {
    const COLORREF magenta = RGB(255, 0, 255);
    Surface src(3, 1, magenta);
    SetPixel(src.dc, 1, 0, RGB(255, 0, 254)); // one off the key: copied
    Surface dst(3, 1, RGB(0, 50, 0));
    // Only an exact match with the key is left out. The middle pixel differs by one in blue and is
    // copied, while the two magenta ones let the destination's green show.
    ASSERT_EQ(TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, magenta), TRUE);
    EXPECT_EQ(dst.at(0, 0), RGB(0, 50, 0));
    EXPECT_EQ(dst.at(1, 0), RGB(255, 0, 254));
    EXPECT_EQ(dst.at(2, 0), RGB(0, 50, 0));
}

TEST(GdiCopies, RasterOperations) {
    struct Case {
        std::uint32_t rop;
        COLORREF expected;
    };
    // The operations work on each bit, so applying them to whole COLORREF values gives the same as
    // working channel by channel. For red, 0xF0 and 0xCC give 0xC0 with AND, 0xFC with OR and 0x3C
    // with XOR. The two inversions are masked because ~ also sets the unused top byte.
    const COLORREF s = RGB(0xF0, 0x0F, 0x55), d = RGB(0xCC, 0xCC, 0xCC);
    const Case cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        Surface src(1, 1, s), dst(1, 1, d);
        BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop);
        EXPECT_EQ(dst.at(0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST(GdiCopies, CopyIsClippedToTheClipRegionAndTheSurfaces) {
    Surface src(4, 4, RGB(255, 0, 0)), dst(6, 6);
    HRGN clip = CreateRectRgn(0, 0, 2, 6);
    SelectClipRgn(dst.dc, clip);
    // Asks for more than the source has, and BitBlt trims where AlphaBlend refuses. The source
    // limits the copy to columns and rows 0 to 3, and the clip then cuts the columns to 0 and 1.
    BitBlt(dst.dc, 0, 0, 6, 6, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.changed(RGB(255, 255, 255)), QRect(QPoint(0, 0), QPoint(1, 3)));
    SelectClipRgn(dst.dc, HRGN());
    DeleteObject(clip);
}

// ---- text ----------------------------------------------------------------------------------

namespace {
// Makes a font that the caller must delete, once it is no longer selected. A negative height asks
// for that size of character, not of the whole line cell. The face name is bytes in GBK and is cut
// to fit its field.
HFONT MakeFont(int height, const char *face = "\xCB\xCE\xCC\xE5") { // "宋体" in GBK
    LOGFONTA lf;
    lf.lfHeight = height;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(lf);
}
} // namespace

TEST(GdiText, TextIsAnchoredAtItsTopLeftWithinItsExtent) {
    Surface s(80, 40);
    HFONT font = MakeFont(-12);
    HFONT old = SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    SIZE extent;
    ASSERT_EQ(GetTextExtentPoint32A(s.dc, "Hg8", extent), TRUE);
    // The limits are loose on purpose of measure: the exact widths depend on which font is
    // installed, so only what holds for a 12-pixel font is asked for.
    EXPECT_GT(extent.cx, 10);
    EXPECT_GE(extent.cy, 12);
    TextOutA(s.dc, 10, 5, "Hg8");
    QRect ink = s.changed(RGB(255, 255, 255));
    ASSERT_FALSE(ink.isNull());
    // This QRect takes a position and a size, so it is the measured box placed at the anchor. Ink
    // outside it would mean that measuring and drawing disagree.
    EXPECT_TRUE(QRect(10, 5, extent.cx, extent.cy).contains(ink)) << ink.x() << "," << ink.y();
    EXPECT_LE(ink.top(), 5 + extent.cy / 2) << "the text hangs below its anchor, not above";
    // Unantialiased: every pixel is the text colour or the background.
    const QImage *img = DcImage(s.dc);
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x) {
            QRgb p = img->pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(p == 0xFFFFFF || p == 0) << x << "," << y;
        }
    SelectObject(s.dc, old);
    DeleteObject(font);
}

TEST(GdiText, OpaqueModeFillsTheCellBox) {
    Surface s(80, 40);
    HFONT font = MakeFont(-12);
    HFONT old = SelectObject(s.dc, font);
    // The mode is not set, since a new DC starts opaque. The blue background makes the whole cell
    // box differ from the white surface, so the changed area can be compared with the extent
    // exactly and not just contain the glyphs.
    SetBkColor(s.dc, RGB(0, 0, 255));
    SIZE extent;
    GetTextExtentPoint32A(s.dc, "ab", extent);
    TextOutA(s.dc, 3, 4, "ab");
    EXPECT_EQ(s.changed(RGB(255, 255, 255)), QRect(3, 4, extent.cx, extent.cy));
    SelectObject(s.dc, old);
    DeleteObject(font);
}

TEST(GdiText, ChineseFaceNamesDrawWithTheInstalledFontAndKeepTheirName) {
    Surface s(60, 30);
    HFONT font = MakeFont(-16);
    LOGFONTA back;
    ASSERT_EQ(GetObjectFont(font, back), TRUE);
    // The name comes back byte for byte as it was given, whichever installed font does the
    // drawing.
    EXPECT_STREQ(back.lfFaceName, "\xCB\xCE\xCC\xE5");
    HFONT old = SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    TextOutW(s.dc, 0, 0, u"计算");
    EXPECT_FALSE(s.changed(RGB(255, 255, 255)).isNull());
    SIZE a, w;
    GetTextExtentPoint32A(s.dc, "\xBC\xC6", a); // "计"
    GetTextExtentPoint32W(s.dc, u"计", w);
    // The two bytes are one character in GBK. Read as two separate characters they would not be
    // sure to measure the same as the single wide character.
    EXPECT_EQ(a.cx, w.cx);
    EXPECT_GE(a.cx, 14);
    SelectObject(s.dc, old);
    DeleteObject(font);
}

TEST(GdiText, DrawTextMeasuresAndWraps) {
    Surface s(100, 100);
    HFONT font = MakeFont(-12);
    HFONT old = SelectObject(s.dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(s.dc, tm);
    // The rectangle starts far too wide and with no height. DT_CALCRECT draws nothing and writes
    // the measured size back into it, so right shrinks from 1000 to the width of the text.
    RECT r{0, 0, 1000, 0};
    int h = DrawTextA(s.dc, "one two", r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, tm.tmHeight);
    SIZE extent;
    GetTextExtentPoint32A(s.dc, "one two", extent);
    EXPECT_EQ(r.right, extent.cx);
    // Wrapping at a width that holds one word gives two lines.
    SIZE one;
    GetTextExtentPoint32A(s.dc, "one", one);
    // Two pixels more than "one" needs, which is too little for a second word, so the break must
    // fall at the space.
    RECT narrow{0, 0, one.cx + 2, 0};
    EXPECT_EQ(DrawTextA(s.dc, "one two", narrow, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
    EXPECT_EQ(narrow.bottom, 2 * tm.tmHeight);
    // A word wider than the line stays whole on a line of its own.
    SIZE longWord;
    GetTextExtentPoint32A(s.dc, "abcdefghij", longWord);
    // Half the width of the long word, so it cannot fit. The word is not split; the rectangle is
    // widened to hold it, and "x" moves to the second line.
    RECT tight{0, 0, longWord.cx / 2, 0};
    EXPECT_EQ(DrawTextA(s.dc, "abcdefghij x", tight, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
    EXPECT_EQ(tight.right, longWord.cx);
    // "&&" is one ampersand; "&x" marks x and takes no width.
    RECT a{0, 0, 1000, 0}, b{0, 0, 1000, 0};
    DrawTextA(s.dc, "&Save", a, DT_CALCRECT | DT_SINGLELINE);
    // DT_NOPREFIX switches the meaning of & off, so this is the plain width that the marked text
    // is compared with.
    DrawTextA(s.dc, "Save", b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(a.right, b.right);
    SelectObject(s.dc, old);
    DeleteObject(font);
}

// ---- regions -------------------------------------------------------------------------------

TEST(GdiRegions, RectanglesExcludeTheirRightAndBottomEdge) {
    HRGN r = CreateRectRgn(1, 1, 4, 3);
    EXPECT_TRUE(PtInRegion(r, 1, 1));
    EXPECT_TRUE(PtInRegion(r, 3, 2));
    EXPECT_FALSE(PtInRegion(r, 4, 2));
    EXPECT_FALSE(PtInRegion(r, 3, 3));
    RECT box;
    EXPECT_EQ(GetRgnBox(r, box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{1, 1, 4, 3}));
    DeleteObject(r);
}

TEST(GdiRegions, CombineAndRoundedCorners) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN corner = CreateRectRgn(0, 0, 1, 1);
    // CombineRgn writes into an existing region, so one has to be made first. Its empty start does
    // not matter, because each result replaces what it held.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // Taking one corner pixel away leaves a shape that is no longer a rectangle, so it is reported
    // as complex. The AND below leaves just that pixel, which is a simple rectangle again.
    EXPECT_EQ(CombineRgn(out, a, corner, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(out, 0, 0));
    EXPECT_TRUE(PtInRegion(out, 1, 0));
    EXPECT_EQ(CombineRgn(out, a, corner, RGN_AND), SIMPLEREGION);
    HRGN round = CreateRoundRectRgn(0, 0, 20, 20, 4, 4);
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 10, 0));
    EXPECT_TRUE(PtInRegion(round, 19, 10));
    EXPECT_FALSE(PtInRegion(round, 20, 10));
    // The corners are cut but the middle of each side still reaches the edge, so the box around
    // the region keeps the full 20 by 20.
    EXPECT_EQ(RegionArea(round).boundingRect(), QRect(0, 0, 20, 20));
    HRGN ellipse = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 5, 5));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    for (HRGN h : {a, corner, out, round, ellipse})
        DeleteObject(h);
}

// ---- pictures ------------------------------------------------------------------------------

TEST(GdiPictures, LoadsBitmapsWithTheirHiMetricSize) {
    QTemporaryDir dir;
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    const QString bmp = dir.filePath("a.bmp"), gif = dir.filePath("b.GIF");
    ASSERT_TRUE(img.save(bmp, "BMP"));
    Picture p;
    ASSERT_EQ(LoadPictureFile(bmp.toStdString(), p), TRUE);
    EXPECT_EQ(p.type, PICTYPE_BITMAP);
    EXPECT_EQ(HiMetricToPixels(p.widthHiMetric), 16);
    EXPECT_EQ(HiMetricToPixels(p.heightHiMetric), 8);
    // HIMETRIC units are hundredths of a millimetre. At 96 pixels to the inch, 16 pixels are 16 *
    // 2540 / 96 = 423.3, stored as 423. Converting back gives 15.99, so HiMetricToPixels has to
    // round, not cut off, to return 16.
    EXPECT_EQ(p.widthHiMetric, 423);
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP old = SelectObject(dc, p.handle);
    // The last pixel in both directions, which shows that the picture was loaded over its full
    // size.
    EXPECT_EQ(GetPixel(dc, 15, 7), RGB(1, 2, 3));
    SelectObject(dc, old);
    DeleteDC(dc);
    // The loaded handle belongs to the caller. It was taken out of the DC above, as it could not
    // be deleted while selected.
    DeleteObject(p.handle);
    EXPECT_EQ(LoadPictureFile(dir.filePath("missing.jpg").toStdString(), p), FALSE);
    // The earlier load left PICTYPE_BITMAP in p, so this shows that a failed load clears the old
    // result.
    EXPECT_EQ(p.type, PICTYPE_NONE);
    EXPECT_EQ(LoadPictureFile("", p), TRUE);
    EXPECT_FALSE(p.handle);
}

TEST(GdiPictures, LoadsGifAndJpgByTheirContent) {
    QTemporaryDir dir;
    // A 3 x 2 GIF of RGB(0x10, 0x20, 0x30), named with an upper-case ending.
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0xf0,
                                        0x00, 0x00, 0x10, 0x20, 0x30, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x03,
                                        0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x84, 0x5f, 0x00, 0x3b};
    QFile f(dir.filePath("sky.GIF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char *>(gif), sizeof gif);
    // Closed before loading, so that buffered bytes are in the file when it is opened a second
    // time by name.
    f.close();
    Picture p;
    ASSERT_EQ(LoadPictureFile(dir.filePath("sky.GIF").toStdString(), p), TRUE);
    EXPECT_EQ(GetBitmapSize(p.handle).cx, 3);
    EXPECT_EQ(GetBitmapSize(p.handle).cy, 2);
    // Read from the image, the pixel is a QRgb with red in the high byte, so it is 0x102030. As a
    // COLORREF the same colour would be 0x302010.
    EXPECT_EQ(BitmapImage(p.handle)->pixel(1, 1) & 0xFFFFFF, 0x102030u);
    DeleteObject(p.handle);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(200, 0, 0));
    ASSERT_TRUE(img.save(dir.filePath("red.jpg"), "JPG"));
    ASSERT_EQ(LoadPictureFile(dir.filePath("red.jpg").toStdString(), p), TRUE);
    // Only the size is checked here: JPEG does not keep colours exactly, so a test for the precise
    // red could fail on a good load.
    EXPECT_EQ(GetBitmapSize(p.handle).cx, 40);
    DeleteObject(p.handle);
    // Something that is no picture is refused.
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_EQ(LoadPictureFile(dir.filePath("junk.bmp").toStdString(), p), FALSE);
}

TEST(GdiPixels, DibRowsArePaddedBgr) {
    Surface s(3, 2);
    SetPixel(s.dc, 0, 0, RGB(10, 20, 30));
    std::string rows;
    ASSERT_EQ(GetDibRows24(s.dc, 0, 0, 3, 2, rows), 2);
    ASSERT_EQ(rows.size(), 24u); // 9 bytes padded to 12, two rows
    // Blue comes first and red third, and the first row in the buffer is the top one, as the
    // coloured pixel sits at (0, 0).
    EXPECT_EQ(static_cast<unsigned char>(rows[0]), 30);
    EXPECT_EQ(static_cast<unsigned char>(rows[2]), 10);
    // Byte 12 starts the second row, after 9 bytes of pixels and 3 of padding. Blue 1, green 2 and
    // red 3 must therefore turn up as RGB(3, 2, 1) at (0, 1).
    rows[12] = 1;
    rows[13] = 2;
    rows[14] = 3;
    ASSERT_EQ(SetDibRows24(s.dc, 0, 0, 3, 2, rows), 2);
    EXPECT_EQ(s.at(0, 1), RGB(3, 2, 1));
}

// Plain text is written straight into the pixels from a stamp of its glyphs; a clip region of
// more than one rectangle sends the same text through the painter. Both must give the same pixels, in every
// font, at the edges of the surface, over a background of their own, and after a longer text.
TEST(TextPixels, PlainTextMatchesThePaintersText) {
    struct Font {
        int height, weight;
        bool italic;
        const char *face;
    };
    const Font fonts[] = {{-12, 400, false, "\xCB\xCE\xCC\xE5"}, // 宋体
                          {-19, 700, false, "\xCB\xCE\xCC\xE5"},
                          {-16, 400, true, "Arial"},
                          {-9, 700, true, ""}};
    std::u16string wide; // a canvas of more pixels than is kept for the next text
    // Adds 11 characters at a time until there are at least 2000, so it ends at 2002.
    while (wide.size() < 2000)
        wide += u"1234567890+";
    // The order counts: the two short texts come right after the very long one, so anything it
    // left behind would show up in them.
    const std::u16string texts[] = {u"sin(30)+1.5E-07", u"计算器 = 24", wide, u"fjÅ|_", u"W"};
    // One place well inside, one that cuts the text at the left and top edges, and one where it
    // runs over the right and bottom of the 90 x 36 surface.
    const POINT places[] = {{3, 4}, {-5, -6}, {70, 25}};
    for (const Font &f : fonts) {
        for (const std::u16string &text : texts) {
            for (const POINT &at : places) {
                for (int mode : {TRANSPARENT, OPAQUE}) {
                    SCOPED_TRACE(std::to_string(f.height) + " " + f.face + " mode " + std::to_string(mode) +
                                 " at " + std::to_string(at.x));
                    QImage results[2];
                    // Round 0 has no clip region and round 1 has a complex one. The two rounds are
                    // otherwise set up alike, so a difference can only come from the way the text
                    // was written.
                    for (int clipped = 0; clipped < 2; ++clipped) {
                        HDC dc = CreateCompatibleDC(HDC());
                        HBITMAP bitmap = CreateCompatibleBitmap(dc, 90, 36);
                        HBITMAP old = SelectObject(dc, bitmap);
                        HBRUSH grey = CreateSolidBrush(RGB(200, 210, 220));
                        FillRect(dc, RECT{0, 0, 90, 36}, grey);
                        DeleteObject(grey);
                        LOGFONTA lf;
                        lf.lfHeight = f.height;
                        lf.lfWeight = f.weight;
                        lf.lfItalic = f.italic;
                        std::strcpy(lf.lfFaceName, f.face);
                        HFONT font = CreateFontIndirectA(lf);
                        HFONT oldFont = SelectObject(dc, font);
                        if (clipped) { // two rectangles that cover the whole surface
                            // The two parts end at different right edges, 200 and 150, so they
                            // cannot merge into one rectangle and the region stays complex. Both
                            // reach past the surface on the right, so no pixel is clipped.
                            HRGN all = CreateRectRgn(-100, -100, 200, 20);
                            HRGN below = CreateRectRgn(-100, 20, 150, 200);
                            CombineRgn(all, all, below, RGN_OR);
                            SelectClipRgn(dc, all);
                            // The handles can go as soon as the clip is set: the DC keeps clipping
                            // by that area for the writes below.
                            DeleteObject(all);
                            DeleteObject(below);
                        }
                        SetBkMode(dc, mode);
                        SetBkColor(dc, RGB(250, 240, 10));
                        SetTextColor(dc, RGB(20, 90, 160));
                        TextOutW(dc, at.x, at.y, text);
                        TextOutW(dc, at.x + 1, at.y + 1, text); // the second write hits the stamp
                        // Taken by value, because the pointer is of no use once the bitmap and the
                        // DC are deleted below.
                        results[clipped] = *DcImage(dc);
                        SelectObject(dc, oldFont);
                        DeleteObject(font);
                        SelectObject(dc, old);
                        DeleteObject(bitmap);
                        DeleteDC(dc);
                    }
                    EXPECT_TRUE(results[0] == results[1]);
                }
            }
        }
    }
}

namespace {

// A 90 x 36 surface in a font of its own, filled with grey, for comparing ways of writing text.
struct TextSurface {
    HDC dc;
    HBITMAP bitmap, oldBitmap;
    HFONT font, oldFont;
    // Sets up one surface per way of writing, so that compared results start from the same grey
    // pixels and the same font. The font stays selected for the life of the object.
    TextSurface(int height, int weight, bool italic, bool underline, int escapement, const char *face) {
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateCompatibleBitmap(dc, 90, 36);
        oldBitmap = SelectObject(dc, bitmap);
        HBRUSH grey = CreateSolidBrush(RGB(200, 210, 220));
        FillRect(dc, RECT{0, 0, 90, 36}, grey);
        DeleteObject(grey);
        LOGFONTA lf;
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfItalic = italic;
        lf.lfUnderline = underline;
        lf.lfEscapement = escapement;
        std::strcpy(lf.lfFaceName, face);
        font = CreateFontIndirectA(lf);
        oldFont = SelectObject(dc, font);
    }
    ~TextSurface() {
        // Font and bitmap are each deselected before they are deleted, as a selected object would
        // refuse to go.
        SelectObject(dc, oldFont);
        DeleteObject(font);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Clips to the union of the parts. An empty list leaves the DC without a clip region;
    // selecting an empty region instead would keep everything from being drawn.
    void Clip(const std::vector<RECT> &parts) {
        if (parts.empty())
            return;
        // Starts as an empty region, so the union holds the given parts and nothing else.
        HRGN all = CreateRectRgn(0, 0, 0, 0);
        for (const RECT &r : parts) {
            HRGN part = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(all, all, part, RGN_OR);
            DeleteObject(part);
        }
        SelectClipRgn(dc, all);
        DeleteObject(all);
    }
    // Returns an image and not a pointer, so the result can outlive the surface, even one that is
    // only a temporary.
    QImage Pixels() const { return *DcImage(dc); }
};

// Where two images differ first, for the failure message ("" when they are equal).
std::string FirstDifference(const QImage &a, const QImage &b) {
    // Checked first, so that the loops can read both images with the bounds of one.
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

} // namespace

// Outlined text in one call gives the pixels of the nine writes it stands for: eight in the
// outline colour around the text, then the text in the DC's colour. In every font and mode, at the
// edges, under clip regions of one and of several rectangles, turned and underlined (where the
// painter writes it).
TEST(TextPixels, OutlinedTextIsTheNineWritesItStandsFor) {
    // The last font is turned by 900 tenths of a degree, a quarter turn. With four texts, three
    // places, two modes and three clips, the five fonts make 360 comparisons.
    struct Font {
        int height, weight;
        bool italic, underline;
        int escapement;
        const char *face;
    };
    const Font fonts[] = {{-12, 400, false, false, 0, "\xCB\xCE\xCC\xE5"}, // 宋体
                          {-19, 700, false, false, 0, "\xCB\xCE\xCC\xE5"},
                          {-16, 400, true, false, 0, "Arial"},
                          {-14, 700, false, true, 0, ""},
                          {-14, 400, false, false, 900, ""}};
    const std::u16string texts[] = {u"sin(30)+1.5E-07", u"计算器＝24", u"+", u"fjÅ|_"};
    const POINT places[] = {{3, 4}, {-5, -6}, {70, 25}};
    // No clip, one rectangle, and two separate ones, which are the cases that can take different
    // ways through the text code.
    const std::vector<std::vector<RECT>> clips = {{}, {{10, 2, 60, 20}}, {{0, 0, 30, 36}, {40, 10, 90, 30}}};
    // Outline, text, background colour and the grey of the surface are four different colours, so
    // a pixel written in the wrong one is noticed.
    constexpr COLORREF kOutline = RGB(255, 255, 254), kText = RGB(20, 90, 160);
    // The eight neighbours of the text's position. In opaque mode their order shows in the result,
    // because each write fills its cell box over part of the ones before it.
    static constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                          {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    for (const Font &f : fonts)
        for (const std::u16string &text : texts)
            for (const POINT &at : places)
                for (int mode : {TRANSPARENT, OPAQUE})
                    for (std::size_t c = 0; c < clips.size(); ++c) {
                        SCOPED_TRACE(std::to_string(f.height) + " " + f.face + " turned " +
                                     std::to_string(f.escapement) + " mode " + std::to_string(mode) + " at " +
                                     std::to_string(at.x) + " clip " + std::to_string(c));
                        QImage results[2];
                        for (int way = 0; way < 2; ++way) {
                            TextSurface s(f.height, f.weight, f.italic, f.underline, f.escapement, f.face);
                            s.Clip(clips[c]);
                            SetBkMode(s.dc, mode);
                            SetBkColor(s.dc, RGB(250, 240, 10));
                            SetTextColor(s.dc, kText);
                            // Way 0 spells out the nine writes, with the text itself last so that
                            // it lies on top. Way 1 makes the single call and takes the text
                            // colour from the DC.
                            if (way == 0) {
                                SetTextColor(s.dc, kOutline);
                                for (const auto &d : kAround)
                                    TextOutW(s.dc, at.x + d[0], at.y + d[1], text);
                                SetTextColor(s.dc, kText);
                                TextOutW(s.dc, at.x, at.y, text);
                            } else {
                                ASSERT_EQ(TextOutOutlinedW(s.dc, at.x, at.y, text, kOutline), TRUE);
                                // The call uses a second colour but must leave the DC's own text
                                // colour as it found it.
                                EXPECT_EQ(GetTextColor(s.dc), kText);
                            }
                            results[way] = s.Pixels();
                        }
                        EXPECT_EQ(FirstDifference(results[0], results[1]), "");
                    }
    EXPECT_EQ(TextOutOutlinedA(HDC(), 0, 0, "x", 0), FALSE);
}

// Under a clip region of one rectangle, plain text is written without the painter: inside the
// rectangle exactly as without the clip, outside it not at all.
TEST(TextPixels, ARectangularClipCutsPlainTextExactly) {
    // The text starts at (4, 3), above and to the left of this box, so the clip cuts through it
    // and does not just surround it.
    const RECT box{12, 6, 50, 21};
    for (const std::u16string &text : {std::u16string(u"12+sin30=12.5"), std::u16string(u"计算器")}) {
        TextSurface whole(-19, 700, false, false, 0, "");
        TextSurface cut(-19, 700, false, false, 0, "");
        cut.Clip({box});
        for (TextSurface *s : {&whole, &cut}) {
            SetBkMode(s->dc, TRANSPARENT);
            TextOutOutlinedW(s->dc, 4, 3, text, RGB(255, 255, 255));
        }
        // The third surface is never written on, so it supplies the pixels expected outside the
        // box.
        const QImage w = whole.Pixels(), c = cut.Pixels(),
                     background = TextSurface(-19, 700, false, false, 0, "").Pixels();
        // Counts the text pixels within the box. Without the check at the end, the comparison
        // would also pass if no text had been written at all.
        int inside = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 90; ++x) {
                const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                ASSERT_EQ(c.pixel(x, y), in ? w.pixel(x, y) : background.pixel(x, y)) << x << "," << y;
                inside += in && w.pixel(x, y) != background.pixel(x, y);
            }
        EXPECT_GT(inside, 20);
    }
}

// ---- bounds --------------------------------------------------------------------------------

TEST(GdiBounds, TheStatesOfSetAndGet) {
    Surface s(40, 30);
    RECT r;
    // A new DC has empty bounds and does not gather any. Both calls report two things at once:
    // empty or set, and enabled or disabled.
    EXPECT_EQ(GetBoundsRect(s.dc, r, 0), DCB_RESET | DCB_DISABLE);
    EXPECT_EQ(SetBoundsRect(s.dc, nullptr, DCB_ENABLE), DCB_RESET | DCB_DISABLE);
    const RECT added{2, 3, 8, 9};
    // The return value describes the state before the call, so it still says empty although this
    // call adds a rectangle.
    EXPECT_EQ(SetBoundsRect(s.dc, &added, DCB_ACCUMULATE), DCB_RESET | DCB_ENABLE);
    // Hands out the gathered rectangle and then empties it; the state returned is the one from
    // before the emptying.
    EXPECT_EQ(GetBoundsRect(s.dc, r, DCB_RESET), DCB_SET | DCB_ENABLE);
    EXPECT_EQ(r, added);
    EXPECT_EQ(GetBoundsRect(s.dc, r, 0), DCB_RESET | DCB_ENABLE); // emptied by the reset
    EXPECT_EQ(r, RECT{});
    // Switched off, drawing adds nothing.
    SetBoundsRect(s.dc, nullptr, DCB_DISABLE);
    SetPixel(s.dc, 5, 5, 0);
    EXPECT_EQ(GetBoundsRect(s.dc, r, 0), DCB_RESET | DCB_DISABLE);
    EXPECT_EQ(SetBoundsRect(HDC(), nullptr, DCB_ENABLE), 0u);
    EXPECT_EQ(GetBoundsRect(HDC(), r, 0), 0u);
}

// Every drawing call adds a rectangle that holds every pixel it changed, also where a clip region
// keeps it from drawing anything.
TEST(GdiBounds, EveryDrawingAddsWhatItChanged) {
    HFONT font = MakeFont(-16);
    struct Case {
        const char *what;
        std::function<void(HDC)> draw;
    };
    // Green on a white destination, so that each of the copies below changes pixels.
    Surface source(20, 20, RGB(10, 200, 30));
    const std::vector<Case> cases = {
        {"Rectangle", [](HDC dc) { Rectangle(dc, 5, 6, 30, 20); }},
        {"a wide pen's Rectangle",
         [](HDC dc) {
             // A pen five pixels wide reaches outside the rectangle's own coordinates, so the
             // bounds have to allow for its width.
             HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 200));
             HPEN old = SelectObject(dc, pen);
             Rectangle(dc, 10, 10, 30, 25);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 3, 4, 33, 24); }},
        {"RoundRect", [](HDC dc) { RoundRect(dc, 3, 4, 33, 24, 8, 8); }},
        {"FillRect",
         [](HDC dc) {
             HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
             FillRect(dc, RECT{7, 8, 19, 27}, b);
             DeleteObject(b);
         }},
        {"LineTo",
         [](HDC dc) {
             MoveToEx(dc, 2, 25, nullptr);
             LineTo(dc, 37, 3);
         }},
        {"SetPixel", [](HDC dc) { SetPixel(dc, 17, 13, RGB(9, 9, 9)); }},
        {"BitBlt", [&](HDC dc) { BitBlt(dc, 4, 5, 20, 20, source.dc, 0, 0, SRCCOPY); }},
        {"StretchBlt", [&](HDC dc) { StretchBlt(dc, 1, 2, 35, 22, source.dc, 0, 0, 20, 20, SRCCOPY); }},
        {"AlphaBlend",
         [&](HDC dc) {
             BLENDFUNCTION half;
             // Set to a half so that the blend has a visible effect and still goes through the
             // mixing of both surfaces.
             half.SourceConstantAlpha = 128;
             AlphaBlend(dc, 6, 7, 20, 20, source.dc, 0, 0, 20, 20, half);
         }},
        {"TextOut", [&](HDC dc) { TextOutW(dc, 3, 4, u"Hg计"); }},
        {"outlined TextOut", [&](HDC dc) { TextOutOutlinedW(dc, 3, 4, u"Hg计", RGB(255, 0, 0)); }},
        {"DrawText",
         [&](HDC dc) {
             RECT r{2, 2, 38, 28};
             DrawTextW(dc, u"a&b c", r, DT_CENTER);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Filled by the unclipped round, which comes first, and used again by the clipped one; it
        // must therefore live outside the inner loop.
        QRect drawn;
        for (bool clipped : {false, true}) {
            Surface s(40, 30);
            HFONT old = SelectObject(s.dc, font);
            SetBkMode(s.dc, TRANSPARENT);
            if (clipped) {
                // An empty region is a clip that lets nothing through, so the draw call changes no
                // pixel but should still report its area.
                HRGN nothing = CreateRectRgn(0, 0, 0, 0);
                SelectClipRgn(s.dc, nothing);
                DeleteObject(nothing);
            }
            // Gathering starts after the fill and the set-up, so the bounds hold only what c.draw
            // adds.
            SetBoundsRect(s.dc, nullptr, DCB_ENABLE | DCB_RESET);
            c.draw(s.dc);
            RECT r;
            // Compared with the whole mask, because DCB_SET shares a bit with DCB_RESET and a test
            // for non-zero would also accept empty bounds.
            ASSERT_EQ(GetBoundsRect(s.dc, r, 0) & DCB_SET, DCB_SET);
            // A RECT leaves out its right and bottom while a QRect made from two points includes
            // them, hence the minus one: {5, 6, 30, 20} becomes (5, 6) to (29, 19).
            const QRect bounds(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
            EXPECT_TRUE(QRect(0, 0, 40, 30).contains(bounds)) << "within the surface";
            if (!clipped) {
                drawn = s.changed(RGB(255, 255, 255));
                // A case that draws nothing would prove nothing about its bounds, in this round or
                // the next.
                ASSERT_FALSE(drawn.isNull());
                EXPECT_TRUE(bounds.contains(drawn));
            } else {
                EXPECT_TRUE(s.changed(RGB(255, 255, 255)).isNull()) << "clipped away";
                EXPECT_TRUE(bounds.contains(drawn)) << "measured all the same";
            }
            SelectObject(s.dc, old);
        }
    }
    DeleteObject(font);
}

// Pixels changed past the drawing calls count whole: a surface written directly, another bitmap
// selected, rows of pixels set.
TEST(GdiBounds, WritesPastTheDrawingCallsCountWhole) {
    Surface s(40, 30);
    RECT r;
    SetBoundsRect(s.dc, nullptr, DCB_ENABLE | DCB_RESET);
    DcImage(s.dc); // reading changes nothing
    EXPECT_EQ(GetBoundsRect(s.dc, r, DCB_RESET) & DCB_SET, DCB_RESET);
    // Nothing is written through the pointer. Asking for it is enough to count the whole surface,
    // since later writes through it cannot be seen.
    DcImageForWriting(s.dc);
    // Each of these reads also empties the bounds, so the next step is measured alone.
    GetBoundsRect(s.dc, r, DCB_RESET);
    EXPECT_EQ(r, (RECT{0, 0, 40, 30}));
    // Goes through the bitmap and not the DC, and must still reach the bounds of the DC that holds
    // it.
    BitmapImageForWriting(s.bitmap);
    GetBoundsRect(s.dc, r, DCB_RESET);
    EXPECT_EQ(r, (RECT{0, 0, 40, 30}));
    // Two rows of three pixels, each row 9 bytes padded to 12.
    const std::string rows(2 * 12, '\0');
    SetDibRows24(s.dc, 3, 4, 3, 2, rows);
    GetBoundsRect(s.dc, r, DCB_RESET);
    // Three columns from 3 and two rows from 4 give right and bottom edges of 6. Unlike the image
    // pointers, this call knows its area, so only that part counts.
    EXPECT_EQ(r, (RECT{3, 4, 6, 6}));
    HBITMAP other = CreateCompatibleBitmap(s.dc, 50, 20);
    HBITMAP mine = SelectObject(s.dc, other);
    GetBoundsRect(s.dc, r, DCB_RESET);
    // The bounds take the size of the newly selected bitmap, 50 by 20, and not that of the one it
    // replaced.
    EXPECT_EQ(r, (RECT{0, 0, 50, 20}));
    SelectObject(s.dc, mine);
    DeleteObject(other);
}

// A fill under a clip region of several rectangles fills exactly their part.
TEST(GdiFigures, FillsKeepToAClipRegionOfSeveralRectangles) {
    Surface s(30, 20);
    HRGN clip = CreateRectRgn(2, 2, 8, 18);
    HRGN more = CreateRectRgn(12, 5, 28, 9);
    CombineRgn(clip, clip, more, RGN_OR);
    SelectClipRgn(s.dc, clip);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
    // Asks for the whole surface, so what stays white is due to the clip alone.
    FillRect(s.dc, RECT{0, 0, 30, 20}, b);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // Restates the two rectangles with right and bottom left out. The gap between them
            // matters: (10, 6) lies within the box around the region but in neither part, so a
            // fill that used the box would fail there.
            const bool in = (x >= 2 && x < 8 && y >= 2 && y < 18) || (x >= 12 && x < 28 && y >= 5 && y < 9);
            ASSERT_EQ(s.at(x, y), in ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
        }
    SelectClipRgn(s.dc, HRGN());
    DeleteObject(b);
    DeleteObject(clip);
    DeleteObject(more);
}
