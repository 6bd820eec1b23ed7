// 图形操作: the alpha of a transparency, rectangles with and without their own fill, text on a
// box and outlined text, the font made for a call, and memory device contexts.
#include "services/graphics.h"

#include <QImage>

#include <cstring>

#include <gtest/gtest.h>

using namespace 图形操作;
namespace gdi = platform::gdi;

namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;

// A drawing surface that owns its MemoryDC: made and filled in the constructor, freed in the
// destructor. It must not be copied, since both copies would free the same handles.
struct Canvas {
    MemoryDC m;
    Canvas(int w, int h, std::int32_t fill = kWhite) {
        CreateMemoryDC(m, HDC(), w, h);
        // With the null pen a rectangle is filled one pixel short on the right and below, so the
        // box is made one larger to reach the last column and row.
        DrawRect(m.hDC, 0, 0, w + 1, h + 1, fill, gdi::PS_NULL, 0);
    }
    ~Canvas() { FreeMemoryDC(m); }
    HDC dc() const { return m.hDC; }
    // The cast gives the pixel the signed type that the drawing routines use for colours, where -1
    // can stand for "none".
    std::int32_t at(int x, int y) const { return static_cast<std::int32_t>(gdi::GetPixel(m.hDC, x, y)); }
    // Returns the smallest rectangle around the pixels that differ from the background, or a null
    // rectangle when none does. It starts from a null box, which united() ignores.
    QRect changed(std::int32_t background = kWhite) const {
        const QImage *img = gdi::DcImage(m.hDC);
        QRect box;
        for (int y = 0; y < img->height(); ++y)
            for (int x = 0; x < img->width(); ++x)
                if (static_cast<std::int32_t>(gdi::GetPixel(m.hDC, x, y)) != background)
                    box = box.united(QRect(x, y, 1, 1));
        return box;
    }
    QImage image() const { return *gdi::DcImage(m.hDC); }
};

} // namespace

TEST(AlphaOfTransparency, RoundsHalvesToEven) {
    struct Case {
        double transparency;
        int alpha;
    };
    // The alpha is 255 * (100 - transparency) / 100. Four rows fall on a half and go to the even
    // number: 10 gives 229.5 and 230, 30 gives 178.5 and 178, 50 gives 127.5 and 128, 70 gives
    // 76.5 and 76. Values outside 0 to 100 are held at the ends.
    const Case cases[] = {{0, 255},  {10, 230}, {30, 178}, {40, 153},  {50, 128},
                          {60, 102}, {70, 76},  {100, 0},  {-10, 255}, {120, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(AlphaOfTransparency(c.transparency), c.alpha) << c.transparency;
}

TEST(AlphaBlendCopy, BlendsWithTheTransparencysAlpha) {
    Canvas src(4, 4, kWhite), dst(4, 4, 0);
    AlphaBlendCopy(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 4, 4, 30);
    // 178 is 0xB2, and white over black leaves just the alpha in each channel.
    EXPECT_EQ(dst.at(0, 0), 0xB2B2B2) << "alpha 178 of white over black";
    Canvas full(4, 4, 0x123456), target(8, 8, 0);
    AlphaBlendCopy(target.dc(), 0, 0, 8, 8, full.dc(), 0, 0, 4, 4, 0);
    EXPECT_EQ(target.at(7, 7), 0x123456) << "stretched, opaque";
    // Alpha 0 must leave the pixels of the copy before, which is why the expected colour is still
    // 0x123456.
    AlphaBlendCopy(target.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 4, 4, 100);
    EXPECT_EQ(target.at(3, 3), 0x123456) << "fully transparent";
}

TEST(TransparentCopy, LeavesOutTheKeyColour) {
    Canvas src(2, 1, 0xFF00FF), dst(2, 1, 0x00FF00);
    // The source is filled with the key colour, so this pixel is the only one that may be copied.
    gdi::SetPixel(src.dc(), 1, 0, 0x0000FF);
    TransparentCopy(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, 0xFF00FF);
    EXPECT_EQ(dst.at(0, 0), 0x00FF00);
    EXPECT_EQ(dst.at(1, 0), 0x0000FF);
}

TEST(DrawRect, FillsWithItsColourOrTheSelectedBrush) {
    Canvas c(20, 20);
    DrawRect(c.dc(), 2, 2, 8, 8, 0x00FF00, gdi::PS_SOLID, 0x0000FF);
    // The right and bottom edges are not part of the rectangle: from 2 to 8 the outline covers the
    // pixels 2 to 7.
    EXPECT_EQ(c.changed(), QRect(QPoint(2, 2), QPoint(7, 7)));
    EXPECT_EQ(c.at(2, 2), 0x0000FF);
    EXPECT_EQ(c.at(4, 4), 0x00FF00);
    // -1 on a DC holding the hollow brush: only the outline.
    gdi::HGDIOBJ old = gdi::SelectObject(c.dc(), gdi::GetStockObject(gdi::NULL_BRUSH));
    // With -1 the routine makes no brush of its own and the one selected in the DC is used.
    DrawRect(c.dc(), 10, 10, 18, 18, -1, gdi::PS_SOLID, 0x0000FF);
    EXPECT_EQ(c.at(10, 10), 0x0000FF);
    EXPECT_EQ(c.at(14, 14), kWhite);
    // A null pen fills one pixel less.
    DrawRect(c.dc(), 10, 0, 15, 5, 0xFF0000, gdi::PS_NULL, 0);
    // From 10 to 15 with the null pen the columns 10 to 13 are filled, and from 0 to 5 the rows 0
    // to 3.
    EXPECT_EQ(c.at(13, 3), 0xFF0000);
    EXPECT_EQ(c.at(14, 3), kWhite);
    EXPECT_EQ(c.at(13, 4), kWhite);
    // The routine leaves the DC's own objects selected.
    EXPECT_EQ(gdi::GetCurrentObject(c.dc(), gdi::OBJ_BRUSH), gdi::GetStockObject(gdi::NULL_BRUSH));
    EXPECT_EQ(gdi::GetCurrentObject(c.dc(), gdi::OBJ_PEN), gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::SelectObject(c.dc(), old);
}

TEST(DrawRoundRect, DrawsInsideItsBox) {
    Canvas c(30, 30);
    DrawRoundRect(c.dc(), 4, 26 - 20, 20, 15, 6, 6, 1, gdi::PS_SOLID, 0xFE9933, 0);
    QRect ink = c.changed();
    // Unlike DrawRect, this routine takes a width and a height: 4 + 20 - 1 = 23 and 6 + 15 - 1 =
    // 20 are the last column and row.
    EXPECT_EQ(ink, QRect(QPoint(4, 6), QPoint(23, 20)));
    EXPECT_EQ(c.at(4, 6), kWhite) << "the corner is rounded off";
    EXPECT_EQ(c.at(14, 13), 0) << "filled black";
}

TEST(SelectNewFont, DescribesTheFontOfTheCall) {
    gdi::LOGFONTA lf = DescribeFont(9, u"宋体", true, false, true, false, 90);
    // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, and 10.5 points are 14. The minus
    // sign asks for the height of the characters without the internal leading.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, 700);
    // The escapement is in tenths of a degree.
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfCharSet, 1);
    // The face name is stored in code page 936, two bytes for each of these characters.
    EXPECT_STREQ(lf.lfFaceName, "\xCB\xCE\xCC\xE5");
    EXPECT_EQ(DescribeFont(10.5, u"x", false, false, false, false, 0).lfHeight, -14);
    EXPECT_EQ(DescribeFont(9, u"x", false, false, false, false, 0).lfWeight, 0);
    // A long name keeps whole characters within 19 bytes and its terminating zero.
    gdi::LOGFONTA longName = DescribeFont(9, u"一二三四五六七八九十", false, false, false, false, 0);
    // Ten characters would take 20 bytes. Nine fill 18, and the nineteenth byte stays unused
    // because it could hold only half a character.
    EXPECT_EQ(std::strlen(longName.lfFaceName), 18u);
    EXPECT_EQ(
        std::strlen(DescribeFont(9, u"abcdefghijklmnopqrstuvwxyz", false, false, false, false, 0).lfFaceName),
        19u);
}

TEST(SelectNewFont, RestoreFontPutsThePreviousFontBack) {
    Canvas c(4, 4);
    gdi::HGDIOBJ before = gdi::GetCurrentObject(c.dc(), gdi::OBJ_FONT);
    // The pair holds the previous font first and the new one second. It has to be handed to
    // RestoreFont, which selects the first again and deletes the second.
    FontPair pair = SelectNewFont(c.dc(), 9, u"宋体", false, false, false, false, 0);
    EXPECT_EQ(pair[0], gdi::HFONT(before));
    EXPECT_EQ(gdi::GetCurrentObject(c.dc(), gdi::OBJ_FONT), gdi::HGDIOBJ(pair[1]));
    RestoreFont(c.dc(), pair);
    EXPECT_EQ(gdi::GetCurrentObject(c.dc(), gdi::OBJ_FONT), before);
    EXPECT_EQ(gdi::GetObjectType(pair[1]), 0) << "the call's font is deleted";
}

TEST(DrawTextAt, BoxIsTheTextExtentFilledWithTheNullPen) {
    Canvas c(100, 40);
    gdi::SetBkMode(c.dc(), gdi::TRANSPARENT); // as on a form's surface
    DrawTextAt(c.dc(), 5, 6, u"1+2=3", 0, 0xFF0000, 9, u"宋体", false, false, false, false, 0);
    // The text is measured with the same font arguments as in the drawing call, since the box
    // depends on that font's extent.
    FontPair pair = SelectNewFont(c.dc(), 9, u"宋体", false, false, false, false, 0);
    gdi::SIZE extent;
    gdi::GetTextExtentPoint32W(c.dc(), u"1+2=3", extent);
    RestoreFont(c.dc(), pair);
    // The box is the extent drawn as a rectangle with the null pen: one pixel short on the right
    // and below, as on the screens the calculator was made for.
    EXPECT_EQ(c.changed(), QRect(5, 6, extent.cx - 1, extent.cy - 1));
    EXPECT_EQ(c.at(5, 6), 0xFF0000);
    // The last filled pixel: with an extent 30 wide the box would run from column 5 to column 33,
    // which is 5 + 30 - 2.
    EXPECT_EQ(c.at(5 + extent.cx - 2, 6 + extent.cy - 2), 0xFF0000);
}

TEST(DrawTextAt, WithoutBoxLeavesTheBackgroundAndTheTextColour) {
    Canvas c(100, 40);
    gdi::SetBkMode(c.dc(), gdi::TRANSPARENT);
    gdi::SetTextColor(c.dc(), 0x0000FF);
    // -1 as the box colour means that no box is drawn.
    DrawTextAt(c.dc(), 5, 6, u"计算", 0x008000, -1, 9, u"宋体", false, false, false, false, 0);
    QImage img = c.image();
    bool green = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            std::int32_t p = c.at(x, y);
            // Only two colours may occur, which rules out a box as well as blended edges on the
            // letters.
            ASSERT_TRUE(p == kWhite || p == 0x008000) << x << "," << y;
            green |= p == 0x008000;
        }
    // Without this check a call that drew nothing would pass the loop.
    EXPECT_TRUE(green);
    EXPECT_EQ(gdi::GetTextColor(c.dc()), 0x0000FFu) << "the previous text colour is restored";
    EXPECT_EQ(gdi::GetBkMode(c.dc()), gdi::TRANSPARENT);
}

TEST(DrawOutlinedText, OutlineSurroundsTheTextByOnePixel) {
    Canvas plain(100, 40), outlined(100, 40);
    gdi::SetBkMode(plain.dc(), gdi::TRANSPARENT);
    gdi::SetBkMode(outlined.dc(), gdi::TRANSPARENT);
    // The drawing without an outline serves as the reference for the shape of the letters.
    DrawOutlinedText(plain.dc(), 10, 10, u"Ab8", 0, -1, 9, u"宋体", false, false, false, false, 0);
    DrawOutlinedText(outlined.dc(), 10, 10, u"Ab8", 0, 0x0000FF, 9, u"宋体", false, false, false, false, 0);
    QRect ink = plain.changed();
    ASSERT_FALSE(ink.isNull());
    // The outline adds one pixel on each of the four sides.
    EXPECT_EQ(outlined.changed(), ink.adjusted(-1, -1, 1, 1));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            std::int32_t p = plain.at(x, y), q = outlined.at(x, y);
            ASSERT_TRUE(p == kWhite || p == 0) << "outline -1 writes the text once, in black";
            if (p == 0) {
                // This holds only if the outline is drawn first and the text last; the other way
                // round the outline would cover parts of neighbouring strokes.
                ASSERT_EQ(q, 0) << "the text lies over its outline";
            } else {
                ASSERT_TRUE(q == kWhite || q == 0x0000FF) << x << "," << y;
            }
        }
    // A black pixel of the text with a white neighbour in the plain drawing has red there.
    bool sawOutline = false;
    // The margins keep x + 1 inside the canvas. The first matching pixel is enough: break leaves
    // the inner loop and the flag ends the outer one.
    for (int y = 1; y < 39 && !sawOutline; ++y)
        for (int x = 1; x < 99; ++x)
            if (plain.at(x, y) == 0 && plain.at(x + 1, y) == kWhite) {
                EXPECT_EQ(outlined.at(x + 1, y), 0x0000FF);
                sawOutline = true;
                break;
            }
    EXPECT_TRUE(sawOutline);
}

TEST(MemoryDCRecord, CreateTwiceFreesTheFirstAndFreeEmptiesIt) {
    MemoryDC m;
    FreeMemoryDC(m); // an empty record: nothing happens
    EXPECT_FALSE(m.hDC);
    CreateMemoryDC(m, HDC(), 10, 5);
    ASSERT_TRUE(m.hDC);
    ASSERT_TRUE(m.hBitmap);
    // A new memory DC starts with the stock bitmap selected, and the record keeps it so that it
    // can be selected again when the DC is freed.
    EXPECT_EQ(m.hOldBitmap, gdi::HBITMAP(gdi::GetStockObject(gdi::DEFAULT_BITMAP)));
    EXPECT_EQ(m.Width, 10);
    EXPECT_EQ(m.Height, 5);
    // The handles are copied because the next CreateMemoryDC overwrites the record.
    const HDC firstDc = m.hDC;
    const gdi::HBITMAP firstBitmap = m.hBitmap;
    CreateMemoryDC(m, HDC(), 3, 3);
    // Type 0 means that the handle no longer names an object.
    EXPECT_EQ(gdi::GetObjectType(firstDc), 0);
    EXPECT_EQ(gdi::GetObjectType(firstBitmap), 0);
    EXPECT_EQ(gdi::GetBitmapSize(m.hBitmap).cx, 3);
    FreeMemoryDC(m);
    EXPECT_FALSE(m.hDC);
    EXPECT_FALSE(m.hBitmap);
    EXPECT_FALSE(m.hOldBitmap);
    EXPECT_EQ(m.Width, 0);
    EXPECT_EQ(m.Height, 0);
}

TEST(MemoryDCRecord, NullHandlesPassThroughWithoutDrawing) {
    MemoryDC m;
    CreateMemoryDC(m, HDC(), 0, 0); // no bitmap can be made
    // The DC is made even though the bitmap is not, so the record is half filled and still has to
    // be freed.
    EXPECT_TRUE(m.hDC);
    EXPECT_FALSE(m.hBitmap);
    // The following calls have no result to check; the test passes when they return without
    // failing on the missing bitmap or DC.
    DrawRect(m.hDC, 0, 0, 5, 5, 0, 0, 0);
    DrawTextAt(HDC(), 0, 0, u"x", 0, 0, 9, u"宋体", false, false, false, false, 0);
    AlphaBlendCopy(HDC(), 0, 0, 1, 1, m.hDC, 0, 0, 1, 1, 50);
    FreeMemoryDC(m);
}

TEST(DrawTextAt, AnAngleTurnsTheTextCounterClockwiseAboutItsAnchor) {
    Canvas c(80, 80);
    gdi::SetBkMode(c.dc(), gdi::TRANSPARENT);
    DrawTextAt(c.dc(), 30, 60, u"ABCD", 0, -1, 9, u"宋体", false, false, false, false, 90);
    const QRect ink = c.changed();
    ASSERT_FALSE(ink.isNull());
    // The anchor is (30, 60); this limit and the one on the left edge allow one pixel of
    // tolerance.
    EXPECT_LE(ink.bottom(), 61) << "the text runs upwards from its anchor";
    EXPECT_LT(ink.top(), 40);
    EXPECT_GE(ink.left(), 29) << "and hangs to the right of it, where its top was";
    // Lying flat, the four letters would be wider than they are tall, so this shows that the text
    // was really turned.
    EXPECT_GT(ink.height(), ink.width());
}
