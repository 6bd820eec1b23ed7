// The drawn button's painting: every type in its normal, hover, pressed, focus and disabled
// looks, the window region, the caption's styles, effects and place, and the pictures, read back
// as pixels of the button's surface.
#include "command_fixture.h"

#include "platform/user/user.h"

#include <QRegion>

namespace {

using namespace command_test;
using password::LightenColor;

// Colours here are 0xBBGGRR, so 0x0000FF is red and 0xFF0000 is blue. A negative amount darkens
// and a positive one lightens. The blue flag asks for a proportional change of the blue channel;
// the type 3 looks need it, while the round, effect and type 9 checks leave it off.
std::int32_t Shift(std::int32_t c, int amount, bool blue = false) {
    return password::ShiftColor(c, amount, blue, false);
}

using CommandPaint = CommandFixture;

// The first row that holds the colour, -1 for none; the mean row of its pixels.
int TopRow(Command *b, std::int32_t colour) {
    // Rows are scanned from the top, so the first match has the smallest y. Row 0 is a valid
    // answer, so presence has to be tested with ">= 0" and not by truth value.
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
            if (At(b, x, y) == colour)
                return y;
    return -1;
}
double MeanRow(Command *b, std::int32_t colour) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x)
            if (At(b, x, y) == colour) {
                sum += y;
                ++n;
            }
    // With no match n is 0 and the division is skipped. The -1 would still compare as above every
    // real row, so means are worth comparing only for colours known to be present.
    return n ? sum / n : -1;
}

TEST_F(CommandPaint, Type3WindowRegionCutsThreePixelsAtEachCorner) {
    Command *b = Make(3, 75, 23);
    const QRegion region = user::WindowRegion(b->hWnd());
    // Each corner loses the corner pixel and its neighbour along both edges. With 75 x 23 the last
    // column is 74 and the last row 22, so the bottom right loses (74, 22), (73, 22) and (74, 21).
    const QPoint cut[] = {{0, 0},  {1, 0},  {0, 1},  {73, 0},  {74, 0},  {74, 1},
                          {0, 22}, {1, 22}, {0, 21}, {73, 22}, {74, 22}, {74, 21}};
    for (QPoint p : cut)
        EXPECT_FALSE(region.contains(p)) << p.x() << "," << p.y();
    // These are pixels just past the cuts, along an edge such as (2, 0) or on the diagonal such as
    // (1, 1), so a cut one pixel too large fails here. (37, 11) is the centre.
    const QPoint kept[] = {{2, 0}, {1, 1}, {0, 2}, {72, 0}, {73, 1}, {74, 2}, {37, 11}, {1, 21}, {73, 21}};
    for (QPoint p : kept)
        EXPECT_TRUE(region.contains(p)) << p.x() << "," << p.y();
    // round: the ellipse; others: the whole rectangle
    b->按钮类型(13);
    const QRegion round = user::WindowRegion(b->hWnd());
    EXPECT_FALSE(round.contains(QPoint(0, 0)));
    EXPECT_FALSE(round.contains(QPoint(74, 22)));
    EXPECT_TRUE(round.contains(QPoint(37, 11)));
    // Row 11 is where the ellipse is widest, so a point two pixels from the left edge is still
    // inside although the corners are not.
    EXPECT_TRUE(round.contains(QPoint(2, 11)));
    b->按钮类型(7);
    // Type 7 follows the round type here, so equality with the full rectangle also shows that the
    // elliptic region was replaced.
    EXPECT_EQ(user::WindowRegion(b->hWnd()), QRegion(0, 0, 75, 23));
    // the region follows a resize
    b->按钮类型(3);
    b->resize(90, 30);
    // At 90 x 30 the bottom right pixel is (89, 29), so the cut takes (88, 29) and leaves (87, 29)
    // and (88, 28). A region left at the old size would contain neither of the kept points.
    EXPECT_FALSE(user::WindowRegion(b->hWnd()).contains(QPoint(88, 29)));
    EXPECT_TRUE(user::WindowRegion(b->hWnd()).contains(QPoint(87, 29)));
    EXPECT_TRUE(user::WindowRegion(b->hWnd()).contains(QPoint(88, 28)));
}

TEST_F(CommandPaint, Type3NormalGradientBorderAndEdges) {
    Command *b = Make(3, 75, 23);
    const std::int32_t g = b->SchemeColours().GradientBase;
    EXPECT_EQ(g, Shift(Sys(user::COLOR_BTNFACE), 48, true));
    // the gradient: row i in G shifted by -nearest(25 / 23 x i), blue proportional
    struct Row {
        int y, amount;
    };
    // The rounding traced: 25 / 23 x 4 = 4.35 gives 4, x 12 = 13.04 gives 13 and x 19 = 20.65
    // gives 21. Column 6 lies clear of the border and of the two edge columns beside it.
    for (Row r : {Row{4, 4}, Row{12, 13}, Row{19, 21}})
        EXPECT_EQ(At(b, 6, r.y), Shift(g, -r.amount, true)) << "row " << r.y;
    EXPECT_EQ(At(b, 6, 0), 0x733C00) << "border";
    EXPECT_EQ(At(b, 74, 10), 0x733C00);
    EXPECT_EQ(At(b, 1, 1), 0x7B4D10);
    EXPECT_EQ(At(b, 73, 21), 0x7B4D10);
    // the plain edges
    EXPECT_EQ(At(b, 1, 10), Shift(g, -5, true));
    // The fill alone would be 11 darker at row 10 (25 / 23 x 10 = 10.87), so none of the four
    // amounts at the sides can be mistaken for the gradient. The same holds for the top and bottom
    // rows, where the fill would be 1, 2, 23 and 22 darker.
    EXPECT_EQ(At(b, 2, 10), Shift(g, -10, true));
    EXPECT_EQ(At(b, 73, 10), Shift(g, -36, true));
    EXPECT_EQ(At(b, 72, 10), Shift(g, -24, true));
    EXPECT_EQ(At(b, 10, 1), Shift(g, 16, true));
    EXPECT_EQ(At(b, 10, 2), Shift(g, 10, true));
    EXPECT_EQ(At(b, 10, 21), Shift(g, -48, true));
    EXPECT_EQ(At(b, 10, 20), Shift(g, -32, true));
}

TEST_F(CommandPaint, Type3HoverFocusPressedAndDisabledLooks) {
    Command *b = Make(3, 75, 23);
    const std::int32_t g = b->SchemeColours().GradientBase;
    // the hover frame
    pointTo(b, {30, 10});
    // An ASSERT, because the frame colours below mean nothing unless the button has noticed the
    // pointer.
    ASSERT_TRUE(b->Hovering());
    EXPECT_EQ(At(b, 1, 10), 0x31B2FF);
    EXPECT_EQ(At(b, 2, 10), 0x6BCBFF);
    EXPECT_EQ(At(b, 72, 10), 0x6BCBFF);
    EXPECT_EQ(At(b, 10, 1), 0xCEF3FF);
    EXPECT_EQ(At(b, 10, 2), 0x8CDBFF);
    EXPECT_EQ(At(b, 10, 21), 0x0096E7);
    leave(b);
    // The timer handler is called by hand after the pointer has moved away, so the hover look ends
    // here without waiting for a real tick.
    b->OverTimer_Timer();
    ASSERT_FALSE(b->Hovering());
    // the blue frame with the focus, or as the host's default button
    b->setFocus();
    // Focus is waited for instead of being read straight after setFocus, and the pixels are read
    // only once the button reports it. Losing the focus is handled the same way below.
    ASSERT_TRUE(test_support::WaitFor([&] { return b->HasFocus(); }));
    EXPECT_EQ(At(b, 1, 10), 0xE7AE8C);
    EXPECT_EQ(At(b, 10, 1), 0xFFE7CE);
    EXPECT_EQ(At(b, 2, 10), 0xF0D1B5);
    // The button still has the focus here, so this isolates the setting's effect. It is switched
    // back on before the focus is cleared, since the default button check that follows needs the
    // frame allowed.
    b->显示焦点框(false);
    EXPECT_EQ(At(b, 1, 10), Shift(g, -5, true)) << "no focus frame: the plain edges";
    b->显示焦点框(true);
    b->clearFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return !b->HasFocus(); }));
    // With the focus gone, the blue frame can come only from the default button role.
    b->DisplayAsDefault(true);
    EXPECT_EQ(At(b, 1, 10), 0xE7AE8C);
    b->DisplayAsDefault(false);
    // pressed: the reversed, darker gradient and the pressed edges
    const std::int32_t p = Shift(g, -32, true);
    b->PaintButton(2);
    // The gradient runs upwards: row y takes i = 23 - y. Row 5 gives i = 18 and 25 / 23 x 18 =
    // 19.57, so 20; row 19 gives i = 4 and 4.35, so 4. Both are taken from p, which is already 32
    // darker than the normal base.
    EXPECT_EQ(At(b, 6, 5), Shift(p, -20, true)) << "row 5: i = 18, nearest(19.57)";
    EXPECT_EQ(At(b, 6, 19), Shift(p, -4, true)) << "row 19: i = 4";
    EXPECT_EQ(At(b, 1, 10), Shift(p, -32, true));
    EXPECT_EQ(At(b, 2, 10), Shift(p, -22, true));
    EXPECT_EQ(At(b, 72, 10), g);
    EXPECT_EQ(At(b, 10, 21), Shift(p, 16, true));
    EXPECT_EQ(At(b, 6, 0), 0x733C00);
    // disabled
    b->Enabled(false);
    // The normal gradient would be 13 darker at row 12, so 24 tells the disabled fill apart from a
    // button that was not repainted.
    EXPECT_EQ(At(b, 6, 12), Shift(g, -24, true));
    EXPECT_EQ(At(b, 0, 10), Shift(g, -84, true));
    EXPECT_EQ(At(b, 1, 1), Shift(g, -72, true));
    EXPECT_EQ(b->LastCaptionStyle(), 5);
    EXPECT_GT(Count(b, b->CaptionRect(), Shift(g, -104, true)), 10) << "the caption in its disabled colour";
}

TEST_F(CommandPaint, BevelTypesInEachState) {
    // the colours at the left edge, one pixel in, the right edge and one pixel in, at row 10
    struct Look {
        std::int32_t type;
        int state;                                 // 0 normal, 1 hover, 2 pressed, 3 disabled
        const char *left, *left1, *right, *right1; // slot names; "face" for none
    };
    // In each raised look the light colours are on the left and the dark ones on the right, and
    // pressing swaps the sides. Type 12 has bevels two pixels deep, types 7 and 8 one. The last
    // row checks that type 2 does not react to the pointer.
    const Look looks[] = {
        {7, 0, "highlight", "face", "shadow", "face"},
        {7, 1, "highlight", "face", "shadow", "face"},
        {7, 2, "shadow", "face", "highlight", "face"},
        {7, 3, "highlight", "face", "shadow", "face"},
        {8, 0, "face", "face", "face", "face"},
        {8, 1, "highlight", "face", "shadow", "face"},
        {8, 2, "shadow", "face", "highlight", "face"},
        {8, 3, "face", "face", "face", "face"},
        {12, 0, "face", "face", "face", "face"},
        {12, 1, "highlight", "light", "dark", "shadow"},
        {12, 2, "dark", "shadow", "highlight", "light"},
        {12, 3, "face", "face", "face", "face"},
        {9, 0, "face", "face", "face", "face"},
        {9, 1, "select", "hoverfill", "select", "hoverfill"},
        {9, 2, "select", "pressfill", "select", "pressfill"},
        {2, 1, "face", "face", "face", "face"},
    };
    Command *b = Make(7, 75, 23, u"Go");
    for (const Look &l : looks) {
        // One button serves the whole table, so each case first undoes the previous one: enabled
        // again, the pointer away and the hover state dropped. Without this a disabled or hovered
        // look would leak into the next row.
        b->Enabled(true);
        b->按钮类型(l.type);
        leave(b);
        b->OverTimer_Timer();
        // Type 9 shows its pressed fill while hovered, so its state 2 needs the pointer on the
        // button too. The pointer moves before the pressed paint, because entering the button
        // repaints it in the hover look.
        if (l.state == 1 || (l.type == 9 && l.state == 2))
            pointTo(b, {30, 10});
        if (l.state == 2)
            b->PaintButton(2, true);
        if (l.state == 3)
            b->Enabled(false);
        const auto &c = b->SchemeColours();
        auto slot = [&c](std::string_view name) {
            if (name == "highlight")
                return c.Highlight;
            if (name == "shadow")
                return c.Shadow;
            if (name == "light")
                return c.Light;
            if (name == "dark")
                return c.DarkShadow;
            if (name == "select")
                return c.Select;
            if (name == "hoverfill")
                return c.HoverFill;
            // The pressed fill has no slot of its own in the scheme and is derived from Select.
            if (name == "pressfill")
                return LightenColor(c.Select, 128);
            // Any name not listed above ends here as well, so a misspelt slot in the table is
            // checked against the face instead of being reported.
            return c.Face;
        };
        const std::string what = "type " + std::to_string(l.type) + " state " + std::to_string(l.state);
        EXPECT_EQ(At(b, 0, 10), slot(l.left)) << what;
        EXPECT_EQ(At(b, 1, 10), slot(l.left1)) << what;
        EXPECT_EQ(At(b, 74, 10), slot(l.right)) << what;
        EXPECT_EQ(At(b, 73, 10), slot(l.right1)) << what;
    }
}

TEST_F(CommandPaint, HighlightTypePressedFillsWhileHovered) {
    Command *b = Make(9, 75, 23, u"Go");
    pointTo(b, {30, 10});
    // The pointer stays on the button for the rest of the test; both fills checked below depend on
    // that.
    b->PaintButton(2, true);
    EXPECT_EQ(At(b, 10, 10), LightenColor(b->SchemeColours().Select, 128));
    b->背景色(0x336699);
    b->背景提示色(0x6699CC);
    b->色彩配置(2);
    // The press is painted again with force because the state is already 2, and the check should
    // not rest on the setters having repainted.
    b->PaintButton(2, true);
    // under custom colours the hover colour stands in for the face while hovered
    EXPECT_EQ(At(b, 10, 10), Shift(0x6699CC, -32));
}

TEST_F(CommandPaint, RoundTypeEllipse) {
    // The caption is empty so that the centre pixel (37, 11) shows the fill and not a stroke of
    // text. (0, 11) is the leftmost point of the ellipse, where its outline is seen.
    Command *b = Make(13, 75, 23, u"");
    const auto &c = b->SchemeColours();
    EXPECT_EQ(At(b, 37, 11), c.Face);
    EXPECT_EQ(At(b, 0, 11), c.Face) << "the pen in the face colour";
    pointTo(b, {37, 11});
    EXPECT_EQ(At(b, 0, 11), c.Shadow);
    b->PaintButton(2, true);
    EXPECT_EQ(At(b, 0, 11), c.DarkShadow);
    EXPECT_EQ(At(b, 37, 11), Shift(c.Face, -32));
    // disabled: the face through the elliptic region, the caption embossed
    b->Caption(u"关");
    b->Enabled(false);
    EXPECT_EQ(At(b, 0, 11), c.Face);
    EXPECT_EQ(b->LastCaptionStyle(), 3);
    // The embossed look is two copies: a highlight one in the rectangle one pixel down and right,
    // and a shadow one in the normal place. The rectangles overlap, so it is the colour that tells
    // the copies apart.
    EXPECT_GT(Count(b, b->PressedCaptionRect(), c.Highlight), 5);
    EXPECT_GT(Count(b, b->CaptionRect(), c.Shadow), 5);
}

TEST_F(CommandPaint, FocusFrameOnTheInsetRectangle) {
    Command *b = Make(7, 75, 23, u"Go");
    // Right and bottom are exclusive: the frame's last column is 71 and its last row 19, which the
    // onFrame test below relies on.
    EXPECT_EQ(b->FocusRect(), (gdi::RECT{3, 3, 72, 20}));
    const QImage before = Image(b);
    b->setFocus();
    ASSERT_TRUE(test_support::WaitFor([&] { return b->HasFocus(); }));
    const QImage after = Image(b);
    int changedOnFrame = 0, changedElsewhere = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 75; ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            // The frame has 168 pixels: two rows of 69 and two columns of 15 more. A dotted line
            // changes about half of them, so a minimum of 40 leaves room for dots that match the
            // background.
            const bool onFrame =
                ((x == 3 || x == 71) && y >= 3 && y < 20) || ((y == 3 || y == 19) && x >= 3 && x < 72);
            (onFrame ? changedOnFrame : changedElsewhere)++;
        }
    EXPECT_GT(changedOnFrame, 40) << "a dotted frame";
    EXPECT_EQ(changedElsewhere, 0);
    b->按钮类型(3);
    EXPECT_EQ(b->FocusRect(), (gdi::RECT{4, 4, 71, 19}));
}

TEST_F(CommandPaint, CaptionStylesAndEffects) {
    Command *b = Make(7, 90, 30, u"确定");
    b->背景色(0xC0C0C0);
    b->前景色(0x000080);
    b->前景提示色(0x008000);
    b->色彩配置(2);
    // The rectangle is taken in the normal state and reused for the hover counts, so hovering must
    // not move the caption.
    const gdi::RECT r = b->CaptionRect();
    EXPECT_GT(Count(b, r, 0x000080), 20) << "normal: the text colour";
    EXPECT_EQ(b->LastCaptionStyle(), 0);
    pointTo(b, {10, 10});
    EXPECT_EQ(b->LastCaptionStyle(), 1);
    EXPECT_GT(Count(b, r, 0x008000), 20) << "hovered: the hover text colour";
    EXPECT_EQ(Count(b, r, 0x000080), 0);
    // pressed: the caption one pixel lower and further right
    const int hoveredTop = TopRow(b, 0x008000);
    b->PaintButton(2, true);
    EXPECT_EQ(b->LastCaptionStyle(), 2);
    const gdi::RECT p = b->PressedCaptionRect();
    EXPECT_EQ(p.left, r.left + 1);
    EXPECT_EQ(p.top, r.top + 1);
    EXPECT_EQ(TopRow(b, 0x008000), hoveredTop + 1);
    leave(b);
    b->OverTimer_Timer();
    // effects: raised writes the caption at +1 darker and at -1 lighter, sunken the other way
    // round, shadow only the darker copy at +1
    const std::int32_t darker = Shift(0xC0C0C0, -40), lighter = Shift(0xC0C0C0, 40);
    struct Case {
        int effect;
        bool dark, light;
    };
    for (Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, true}, Case{3, true, false}}) {
        b->特殊效果(c.effect);
        EXPECT_EQ(TopRow(b, darker) >= 0, c.dark) << "effect " << c.effect;
        EXPECT_EQ(TopRow(b, lighter) >= 0, c.light) << "effect " << c.effect;
    }
    b->特殊效果(1);
    // The caption itself covers parts of both copies, so their mean rows are compared and not
    // exact positions. A larger y is lower on the button.
    EXPECT_GT(MeanRow(b, darker), MeanRow(b, lighter)) << "raised: the darker copy below";
    b->特殊效果(2);
    EXPECT_LT(MeanRow(b, darker), MeanRow(b, lighter)) << "sunken: the darker copy above";
}

TEST_F(CommandPaint, DisabledFlatCaptionOfTheHighlightType) {
    Command *b = Make(9, 75, 23, u"确定");
    b->Enabled(false);
    EXPECT_EQ(b->LastCaptionStyle(), 4);
    EXPECT_GT(Count(b, b->CaptionRect(), b->SchemeColours().Shadow), 10);
    // Unlike the embossed caption of the round type, this one has no highlight copy in the offset
    // rectangle.
    EXPECT_EQ(Count(b, b->PressedCaptionRect(), b->SchemeColours().Highlight), 0);
}

TEST_F(CommandPaint, OtherTypesPaintOnlyTheFace) {
    Command *b = Make(2, 75, 23, u"确定");
    const std::int32_t face = b->SchemeColours().Face;
    // All 1725 pixels are face, although the button has a caption: this type draws no text, edge
    // or border.
    EXPECT_EQ(Count(b, gdi::RECT{0, 0, 75, 23}, face), 75 * 23);
}

TEST_F(CommandPaint, CaptionCentredAndWrapped) {
    Command *b = Make(7, 80, 40, u"确定");
    const gdi::RECT r = b->CaptionRect();
    EXPECT_NEAR((r.left + r.right) / 2.0, 40, 1.5);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, 20, 1.5);
    // a caption wider than the button wraps onto more lines
    const int oneLine = r.bottom - r.top;
    // The first rectangle was copied before this change, so oneLine still holds the height of the
    // short caption. The fourteen characters do not fit in 80 pixels, and the last check keeps the
    // wrapped text two pixels short of the right edge.
    b->Caption(u"将会在进度到尽头后才解除锁定");
    EXPECT_GE(b->CaptionRect().bottom - b->CaptionRect().top, 2 * oneLine);
    EXPECT_LE(b->CaptionRect().right, 78);
}

TEST_F(CommandPaint, PaintingIsSkippedWhenNothingChanged) {
    Command *b = Make(7, 75, 23, u"Go");
    // A red pixel set straight on the surface serves as a marker: any repaint covers it, so
    // finding it afterwards proves that nothing was painted. It has to be set again before each
    // check.
    gdi::SetPixel(b->hDC(), 10, 10, 0x0000FF);
    b->PaintButton(0);
    EXPECT_EQ(At(b, 10, 10), 0x0000FF) << "same state, same caption: nothing painted";
    b->PaintButton(2);
    EXPECT_EQ(b->CurrentState(), 2);
    EXPECT_NE(At(b, 10, 10), 0x0000FF);
    gdi::SetPixel(b->hDC(), 10, 10, 0x0000FF);
    b->PaintButton(2, true);
    EXPECT_NE(At(b, 10, 10), 0x0000FF) << "forced";
    // DisableRefresh holds all painting until Refresh
    b->DisableRefresh();
    gdi::SetPixel(b->hDC(), 10, 10, 0x0000FF);
    b->Caption(u"Stop");
    // Even a forced paint is held back here. The new caption waits as well, until Refresh both
    // allows painting again and paints.
    b->PaintButton(0, true);
    EXPECT_EQ(At(b, 10, 10), 0x0000FF);
    b->Refresh();
    EXPECT_TRUE(b->PaintingEnabled());
    EXPECT_NE(At(b, 10, 10), 0x0000FF);
    // hidden: no painting either
    b->hide();
    EXPECT_FALSE(b->PaintingEnabled());
    b->show();
    EXPECT_TRUE(b->PaintingEnabled());
}

// ---- pictures ----

// A 16 x 16 picture: the left half red, the right half the mask colour (grey), a green pixel at
// (12, 4); for the silhouette a light row at the bottom.
gdi::Picture TestPicture(QRgb left = qRgb(255, 0, 0)) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(qRgb(0xC0, 0xC0, 0xC0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, left);
    // A dark pixel alone in the masked half shows by its position whether the picture was moved or
    // mirrored.
    img.setPixel(12, 4, qRgb(0, 255, 0));
    for (int x = 0; x < 8; ++x)
        img.setPixel(x, 15, qRgb(250, 250, 250));
    gdi::Picture p;
    p.type = gdi::PICTYPE_BITMAP;
    // The handle belongs to the caller, who must delete it once the button has taken the picture.
    p.handle = gdi::CreateBitmapFromImage(img);
    p.widthHiMetric = gdi::PixelsToHiMetric(16);
    p.heightHiMetric = gdi::PixelsToHiMetric(16);
    return p;
}

class CommandPictures : public CommandFixture {
  protected:
    Command *MakeWithPicture(std::int32_t type, std::u16string_view caption = u"确定") {
        Command *b = Make(type, 100, 30, caption);
        gdi::Picture p = TestPicture();
        b->正常图(p);
        gdi::DeleteObject(p.handle); // the button keeps its own copy
        return b;
    }
};

TEST_F(CommandPictures, PlacesAroundTheCaption) {
    Command *b = MakeWithPicture(7);
    EXPECT_EQ(b->PictureSize().cx, 16);
    EXPECT_EQ(b->PictureSize().cy, 16);
    for (int place = 0; place <= 4; ++place) {
        b->图的位置(place);
        // Both are read again for each place, because moving the picture also moves the caption
        // that the offsets are measured from. The centred values come from the sizes: (100 - 16) /
        // 2 = 42 across and (30 - 16) / 2 = 7 down.
        const gdi::RECT r = b->CaptionRect();
        const gdi::POINT p = b->PicturePosition();
        switch (place) {
        case 0:
            EXPECT_EQ(p.x, r.left - 17);
            EXPECT_EQ(p.y, 7);
            break;
        case 1:
            EXPECT_EQ(p.x, r.right + 4);
            EXPECT_EQ(p.y, 7);
            break;
        case 2:
            EXPECT_EQ(p.x, 42);
            // The 18 is the picture's height of 16 and a gap of 2; in place 0 the 17 is its width
            // and a gap of 1.
            EXPECT_EQ(p.y, r.top - 18);
            break;
        case 3:
            EXPECT_EQ(p.x, 42);
            EXPECT_EQ(p.y, r.bottom + 2);
            break;
        case 4:
            EXPECT_EQ(p.x, 42);
            EXPECT_EQ(p.y, 7);
            break;
        }
    }
    // the caption's place makes room for the picture: left of it with place 0
    b->图的位置(0);
    EXPECT_GT(b->CaptionRect().left, 16);
    // an empty caption centres the picture
    b->Caption(u"");
    EXPECT_EQ(b->PicturePosition().x, 42);
}

TEST_F(CommandPictures, MaskColourKeepsTheFaceAndThePictureShows) {
    Command *b = MakeWithPicture(7, u"");
    b->图的位置(4);
    const gdi::POINT p = b->PicturePosition();
    const std::int32_t face = b->SchemeColours().Face;
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), 0x0000FF) << "red";
    EXPECT_EQ(At(b, p.x + 12, p.y + 4), 0x00FF00);
    EXPECT_EQ(At(b, p.x + 10, p.y + 12), face) << "the mask colour shows the face";
    // grey
    b->使用黑白图(true);
    // The usual luma weights give these values: 0.299 x 255 = 76.2 for the red half and 0.587 x
    // 255 = 149.7, so 150, for the green pixel.
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), 0x4C4C4C) << "grey 76";
    EXPECT_EQ(At(b, p.x + 12, p.y + 4), 0x969696) << "grey 150";
    b->使用黑白图(false);
    // pressed: one pixel down and right
    b->PaintButton(2, true);
    EXPECT_EQ(At(b, p.x + 13, p.y + 5), 0x00FF00);
    EXPECT_EQ(At(b, p.x, p.y + 8), face) << "the picture's first column moved right";
    EXPECT_EQ(At(b, p.x + 1, p.y + 8), 0x0000FF);
}

TEST_F(CommandPictures, HighlightTypeFadesThePictureUntilHovered) {
    Command *b = MakeWithPicture(9);
    b->图的位置(4);
    const gdi::POINT p = b->PicturePosition();
    const std::int32_t face = b->SchemeColours().Face;
    const int fr = face & 255, fg = (face >> 8) & 255, fb = (face >> 16) & 255;
    // Each channel is two parts picture to one part face, in whole numbers. With a face of
    // 0xF0F0F0, red gives (510 + 240) / 3 = 250 and green and blue 240 / 3 = 80, so 0x5050FA.
    const std::int32_t faded = (2 * 255 + fr) / 3 + 256 * ((0 + fg) / 3) + 65536 * ((0 + fb) / 3);
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), faded);
    // hovered: a shadow copy one pixel down and right, the picture one pixel up and left
    pointTo(b, {5, 5});
    EXPECT_EQ(At(b, p.x - 1 + 2, p.y - 1 + 2), 0x0000FF);
    // The red half ends at column 7, which the shadow copy puts at p.x + 8. The picture drawn
    // above it is shifted the other way and has its mask colour there, so the shadow stays
    // visible.
    EXPECT_EQ(At(b, p.x + 8, p.y + 8), b->SchemeColours().Shadow) << "the shadow copy's right column";
}

TEST_F(CommandPictures, DisabledSilhouettes) {
    Command *b = MakeWithPicture(7, u"");
    b->图的位置(4);
    const gdi::POINT p = b->PicturePosition();
    const auto &c = b->SchemeColours();
    b->Enabled(false);
    // the dark pixels: highlight at +1, then shadow at (x, y); the light bottom row is left out
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), c.Shadow);
    EXPECT_EQ(At(b, p.x + 8, p.y + 3), c.Highlight) << "right of the red half, the highlight copy";
    // The light pixel adds up to 750 and is skipped, but the highlight copy of the row above also
    // lands here. The pixel therefore need not be the face, and only the shadow is ruled out.
    EXPECT_NE(At(b, p.x + 2, p.y + 15), c.Shadow) << "R + G + B above 384";
    // type 3: the picture in grey, one pixel down and right
    b->按钮类型(3);
    EXPECT_EQ(At(b, p.x + 3, p.y + 3), 0x4C4C4C);
    // type 9: the silhouette in the shadow lightened by 13, in place
    b->按钮类型(9);
    // p was measured for type 7 and is reused for types 3 and 9, which holds because the picture
    // is centred whatever the type.
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), Shift(c.Shadow, 13));
}

TEST_F(CommandPictures, HoverPictureAndCentredCaptionOnTop) {
    Command *b = MakeWithPicture(7);
    gdi::Picture over = TestPicture(qRgb(0, 0, 255));
    b->之上图(over);
    gdi::DeleteObject(over.handle);
    EXPECT_TRUE(b->ChangedProperties().IsMarked(u"PICO"));
    const gdi::POINT p = b->PicturePosition();
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), 0x0000FF) << "not hovered: the normal picture";
    pointTo(b, {5, 5});
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), 0xFF0000) << "hovered: the hover picture";
    b->PaintButton(2);
    EXPECT_EQ(At(b, p.x + 2, p.y + 2), 0xFF0000) << "pressed: the hover picture in place";
    // place 4: the caption is written over the centred picture
    leave(b);
    b->OverTimer_Timer();
    b->Caption(u"■■■■■");
    b->图的位置(4);
    const gdi::POINT q = b->PicturePosition();
    // The bounds are exclusive and stop before the light bottom row, leaving 8 x 15 = 120 red
    // pixels. Finding both the text colour and red among them shows that the caption lies over the
    // picture without hiding it.
    const gdi::RECT picture{q.x, q.y, q.x + 8, q.y + 15}; // the picture's red half
    EXPECT_GT(Count(b, picture, b->SchemeColours().Text), 10) << "the caption over the picture";
    EXPECT_GT(Count(b, picture, 0x0000FF), 10);
}

TEST_F(CommandPictures, EffectsDrawSolidCopiesOfThePicture) {
    Command *b = MakeWithPicture(7, u"");
    b->背景色(0xA0A0A0);
    b->文字色(0xC0C0C0);
    b->色彩配置(2);
    b->特殊效果(3); // shadow: one copy at +1 in the face 40 darker
    const gdi::POINT p = b->PicturePosition();
    EXPECT_EQ(At(b, p.x + 8, p.y + 5), Shift(0xA0A0A0, -40)) << "the copy's column right of the red half";
    b->特殊效果(2); // sunken: the lighter copy at +1, the darker at -1
    // Column 8 of the picture is masked, so the copy's column 7 moved by +1 shows through there.
    // On the other side column 0 moved by -1 appears at p.x - 1, outside the picture.
    EXPECT_EQ(At(b, p.x + 8, p.y + 5), Shift(0xA0A0A0, 40));
    EXPECT_EQ(At(b, p.x - 1, p.y + 5), Shift(0xA0A0A0, -40));
}

} // namespace
