// The frame's window-free arithmetic: caption slots and hit tests, resize edges and pointers,
// the live-resize step, the window region, the toolbar text and hit test, background choices
// and the picture chooser's cells, pages and palette.
#include "frame/frame_logic.h"

#include <gtest/gtest.h>

using namespace frame;

namespace {

struct HitCase {
    const char *name;
    ButtonSwitches sw;
    double X, Y;
    bool press;
    int32_t expected;
};

const ButtonSwitches kAll{};
const ButtonSwitches kCloseOnly{false, false, false, false, false};
const ButtonSwitches kMain{true, true, false, true, true}; // the main window: no menu button

TEST(FrameCaption, SlotsFollowTheShownButtons) {
    EXPECT_EQ(ButtonSlots(kAll), (std::array<int32_t, 6>{1, 2, 3, 5, 6, 4}));
    EXPECT_EQ(ButtonSlots(kMain), (std::array<int32_t, 6>{1, 2, 3, 6, 4, 0}));
    EXPECT_EQ(ButtonSlots(kCloseOnly), (std::array<int32_t, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ButtonSlots({false, true, false, false, true}), (std::array<int32_t, 6>{1, 3, 4, 0, 0, 0}));
}

TEST(FrameCaption, HitTestTable) {
    const double W = 400;
    const HitCase cases[] = {
        {"close slot", kAll, 370, 10, false, kClose},
        {"close right limit excluded", kAll, 395, 10, false, kNoButton},
        {"close left bound strict", kAll, 355, 10, false, kMaximise},
        {"slot 2 maximise", kAll, 340, 10, false, kMaximise},
        {"slot 3 minimise", kAll, 310, 10, false, kMinimise},
        {"slot 4 menu", kAll, 280, 10, false, kMenu},
        {"slot 5 topmost", kAll, 250, 10, false, kTopmost},
        {"slot 6 skin", kAll, 230, 10, false, kSkin},
        {"left of the strip", kAll, 220, 10, false, kNoButton},
        {"main window slot 4 is the pin", kMain, 280, 10, false, kTopmost},
        {"main window slot 5 is the skin", kMain, 250, 10, false, kSkin},
        {"main window slot 6 empty", kMain, 230, 10, false, kNoButton},
        {"close only: W-50 hits nothing", kCloseOnly, 350, 10, false, kNoButton},
        {"maximise shown: W-50 hits it", {true, false, false, false, false}, 350, 10, false, kMaximise},
        {"move row starts above 2", kAll, 370, 3, false, kClose},
        {"press row starts above 3", kAll, 370, 3, true, kNoButton},
        {"press row at 3.5", kAll, 370, 3.5, true, kClose},
        {"row ends before 19", kAll, 370, 19, false, kNoButton},
        {"row at 18.9", kAll, 370, 18.9, false, kClose},
    };
    for (const HitCase &c : cases)
        EXPECT_EQ(CaptionHit(ButtonSlots(c.sw), W, c.X, c.Y, c.press), c.expected) << c.name;
}

TEST(FrameCaption, PlacesAndColumns) {
    auto places = ButtonPlaces(kAll, 400, 0, false);
    ASSERT_EQ(places.size(), 6u);
    const int32_t ids[] = {1, 2, 3, 5, 6, 4};
    const int32_t xs[] = {355, 328, 301, 274, 247, 220};
    const int32_t cols[] = {162, 108, 81, 54, 27, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(places[i].id, ids[i]);
        EXPECT_EQ(places[i].x, xs[i]);
        EXPECT_EQ(places[i].column, cols[i]);
    }
    // maximised: restore glyph; pinned: tilted pin
    auto maxed = ButtonPlaces(kAll, 400, 2, true);
    EXPECT_EQ(maxed[1].column, 135);
    EXPECT_EQ(maxed[4].column, 202);
    EXPECT_EQ(ButtonStripWidth(kAll), 175);
    EXPECT_EQ(ButtonStripWidth(kCloseOnly), 40);
}

TEST(FrameResize, EdgeCodesInPriorityOrder) {
    const double W = 300, H = 200;
    struct Case {
        double X, Y;
        int32_t edge, pointer;
    } cases[] = {
        {290, 190, 1, 8},                   // grip corner
        {281, 181, 1, 8}, {280, 190, 0, 0}, // X = W-20 is not in the grip
        {2, 2, 2, 8},                       // top-left
        {4.9, 4.9, 2, 8}, {2, 197, 3, 6},   // bottom-left
        {297, 2, 4, 6},                     // top-right
        {150, 2, 5, 7},                     // top
        {150, 198, 6, 7},                   // bottom (X < W-20)
        {1, 100, 7, 9},                     // left
        {298, 100, 8, 9},                   // right
        {150, 100, 0, 0}, {3, 100, 0, 0},   // X < 3 is strict
        {150, 3, 0, 0},                     // Y = 3 is no top edge
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ResizeEdgeAt(W, H, c.X, c.Y), c.edge) << c.X << "," << c.Y;
        EXPECT_EQ(SizingPointerAt(W, H, c.X, c.Y), c.pointer) << c.X << "," << c.Y;
    }
}

TEST(FrameResize, LiveStepFollowsThePointer) {
    const TwipRect cur{1500, 1500, 6000, 4500}; // 400 x 300 pixels at 15 twips
    struct Case {
        int32_t code;
        double dx, dy;
        TwipRect expected;
    } cases[] = {
        {1, 10, 20, {1500, 1500, 6150, 4800}}, {2, 10, 20, {1650, 1800, 5850, 4200}},
        {3, 10, 20, {1650, 1500, 5850, 4800}}, {4, 10, 20, {1500, 1800, 6150, 4200}},
        {5, 10, 20, {1500, 1800, 6000, 4200}}, {6, 10, 20, {1500, 1500, 6000, 4800}},
        {7, 10, 20, {1650, 1500, 5850, 4500}}, {8, 10, 20, {1500, 1500, 6150, 4500}},
    };
    for (const Case &c : cases) {
        ResizeStep s = LiveResizeStep(c.code, cur, c.dx, c.dy, 15, 15, 100, 50);
        EXPECT_EQ(s.rect.left, c.expected.left) << c.code;
        EXPECT_EQ(s.rect.top, c.expected.top) << c.code;
        EXPECT_EQ(s.rect.width, c.expected.width) << c.code;
        EXPECT_EQ(s.rect.height, c.expected.height) << c.code;
        EXPECT_TRUE(s.takeX && s.takeY);
    }
}

TEST(FrameResize, MinimumKeepsTheSizeAndLeavesTheMovementUnconsumed) {
    const TwipRect cur{1500, 1500, 1650, 900}; // 110 x 60 pixels
    // grip dragged 20 px left and 30 px down: width would drop below 100 px, height grows
    ResizeStep s = LiveResizeStep(1, cur, -20, 30, 15, 15, 100, 50);
    EXPECT_EQ(s.rect.width, 1650);
    EXPECT_EQ(s.rect.height, 1350);
    EXPECT_FALSE(s.takeX);
    EXPECT_TRUE(s.takeY);
    // the left edge: too narrow keeps Left as well as Width
    s = LiveResizeStep(7, cur, 20, 0, 15, 15, 100, 50);
    EXPECT_EQ(s.rect.left, 1500);
    EXPECT_EQ(s.rect.width, 1650);
    // the top edge: too low keeps Top and Height
    s = LiveResizeStep(5, cur, 0, 20, 15, 15, 100, 50);
    EXPECT_EQ(s.rect.top, 1500);
    EXPECT_EQ(s.rect.height, 900);
    EXPECT_FALSE(s.takeY);
    // exactly the minimum is allowed
    s = LiveResizeStep(8, cur, -10, 0, 15, 15, 100, 50);
    EXPECT_EQ(s.rect.width, 1500);
    EXPECT_TRUE(s.takeX);
    // twips are rounded halves to even
    s = LiveResizeStep(8, {0, 0, 1000, 1000}, 1, 0, 12.5, 12.5, 10, 10);
    EXPECT_EQ(s.rect.width, 1012);
}

TEST(FrameRegion, GrowthAndRoundedRectangle) {
    // a captionless host: outer and client sizes agree
    ClipGrowth g = ClipWindowGrowth(400, 300, 6000, 4500, 15, 15, 100, 50);
    EXPECT_EQ(g.bx, 0);
    EXPECT_EQ(g.by, 0);
    EXPECT_FALSE(g.newWidthTwips);
    EXPECT_FALSE(g.newHeightTwips);
    RegionRect r = ClipRegionRect(400, 300, g.bx, g.by);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 401);
    EXPECT_EQ(r.bottom, 301);
    // a host with 4-pixel side borders and a 30-pixel caption: the region cuts them off
    g = ClipWindowGrowth(400, 300, 15 * 408, 15 * 334, 15, 15, 100, 50);
    EXPECT_EQ(g.bx, 8);
    EXPECT_EQ(g.by, 34);
    r = ClipRegionRect(400, 300, g.bx, g.by);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 405);
    EXPECT_EQ(r.bottom, 331);
    // too small: grows by the missing width and height
    g = ClipWindowGrowth(80, 30, 15 * 80, 15 * 30, 15, 15, 100, 50);
    ASSERT_TRUE(g.newWidthTwips && g.newHeightTwips);
    EXPECT_EQ(*g.newWidthTwips, 1500);
    EXPECT_EQ(*g.newHeightTwips, 750);
}

TEST(FrameToolbar, MainTextRoundTrips) {
    auto items = ParseToolbarConfig(kMainToolbarConfig);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 11u);
    EXPECT_EQ((*items)[0].开始, 1);
    EXPECT_EQ((*items)[0].宽度, 23);
    EXPECT_EQ((*items)[0].说明, u"打开文件到编辑器中");
    EXPECT_FALSE((*items)[3].有效);
    EXPECT_FALSE((*items)[4].有效);
    EXPECT_TRUE((*items)[5].有效);
    EXPECT_EQ((*items)[10].说明, u"帮助");
    EXPECT_EQ(BuildToolbarConfig(*items), kMainToolbarConfig);
    // enabling undo rewrites its item
    (*items)[3].有效 = true;
    std::u16string text = BuildToolbarConfig(*items);
    EXPECT_NE(text.find(u"|95,45,1,0,0,撤消当前输入|"), std::u16string::npos);
}

TEST(FrameToolbar, ParsingEdgeCases) {
    auto empty = ParseToolbarConfig(u"");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(ParseToolbarConfig(u"1,23,1,0,0"));
    EXPECT_FALSE(ParseToolbarConfig(u"1,23,1,0,0,a|5,5"));
    auto odd = ParseToolbarConfig(u"2.5,3.5,yes,1,1,tip");
    ASSERT_TRUE(odd);
    EXPECT_EQ((*odd)[0].开始, 2); // halves to even
    EXPECT_EQ((*odd)[0].宽度, 4);
    EXPECT_FALSE((*odd)[0].有效);
    EXPECT_TRUE((*odd)[0].选中);
    EXPECT_TRUE((*odd)[0].凹凸);
    EXPECT_EQ(BuildToolbarConfig(*odd), u"2,4,0,1,1,tip");
}

TEST(FrameToolbar, ZoneAndItemHits) {
    auto items = *ParseToolbarConfig(kMainToolbarConfig);
    const double R = 18, W = 500;
    struct Case {
        double X, Y;
        bool inZone;
        int32_t item;
    } cases[] = {
        {28, 35, true, 1},                       // x = 24: 1 <= 24 <= 24
        {29, 35, true, 0},                       // x = 25: between items 1 and 2
        {30, 35, true, 2},                       // x = 26
        {5, 35, true, 1},                        // x = 1
        {4, 35, true, 0},                        // x = 0 (before item 1); X > 3 still in the zone
        {3, 35, false, 0},  {60, 27, true, 0},   // in the zone, but y = 2 is not > 2
        {60, 28, true, 3},                       // y = 3
        {60, 44, true, 3},                       // y = 19 < R + 2
        {60, 45, false, 0},                      // Y = R + 27 is outside
        {60, 24, false, 0}, {428, 35, true, 11}, // x = 424 = 378 + 46
        {429, 35, true, 0}, {494, 35, false, 0}, // X < W - 6 strict
    };
    for (const Case &c : cases) {
        EXPECT_EQ(InToolbarZone(W, R, c.X, c.Y), c.inZone) << c.X << "," << c.Y;
        if (c.inZone) {
            EXPECT_EQ(ToolbarHit(items, R, c.X - 4, c.Y - 25), c.item) << c.X << "," << c.Y;
        }
    }
    // an item of width 0 is never hit
    std::vector<ToolbarItem> zero{{10, 0, true, false, false, u""}};
    EXPECT_EQ(ToolbarHit(zero, R, 10, 5), 0);
    EXPECT_EQ(ToolbarRowHeightFor(54), 18);
    EXPECT_EQ(ToolbarRowHeightFor(55), 18);
    EXPECT_EQ(ToolbarRowHeightFor(0), 0);
    EXPECT_EQ(ToolbarRowHeightFor(4), 1);
}

TEST(FrameBackgroundChoice, ChoicesAndFiles) {
    EXPECT_EQ(ParseBackground(u"").kind, BackgroundKind::Plain);
    EXPECT_EQ(ParseBackground(u"透明桌面").kind, BackgroundKind::Desktop);
    EXPECT_EQ(ParseBackground(u"桌面墙纸").kind, BackgroundKind::Wallpaper);
    BackgroundChoice red = ParseBackground(u"纯色：255");
    EXPECT_EQ(red.kind, BackgroundKind::Solid);
    EXPECT_EQ(red.colour, 255u);
    BackgroundChoice none = ParseBackground(u"纯色：");
    EXPECT_EQ(none.kind, BackgroundKind::Solid);
    EXPECT_EQ(none.colour, 0u);
    EXPECT_EQ(ParseBackground(u"纯色：12abc").colour, 12u);
    EXPECT_EQ(ParseBackground(u"纯色:255").kind, BackgroundKind::Picture); // half-width colon
    EXPECT_EQ(ParseBackground(u"sky.jpg").kind, BackgroundKind::Picture);
    EXPECT_EQ(ResolvePictureFile(u"sky.jpg", u"/p/皮肤/背景/"), u"/p/皮肤/背景/sky.jpg");
    EXPECT_EQ(ResolvePictureFile(u"\\\\server\\a.bmp", u"/p/"), u"//server/a.bmp");
    EXPECT_EQ(ResolvePictureFile(u"sub\\a.bmp", u"/p/"), u"/p/sub/a.bmp");
    EXPECT_TRUE(TilesPicture(299, 299));
    EXPECT_FALSE(TilesPicture(300, 10));
    EXPECT_FALSE(TilesPicture(10, 300));
    EXPECT_EQ(TileLastIndex(450, 200), 2);
    EXPECT_EQ(TileLastIndex(500, 200), 2); // 2.5 rounds to even
    EXPECT_EQ(TileLastIndex(700, 200), 4); // 3.5 rounds to even
}

TEST(FrameChooser, PagesAndCells) {
    EXPECT_EQ(ChooserPageCount(2), 1);
    EXPECT_EQ(ChooserPageCount(18), 1);
    EXPECT_EQ(ChooserPageCount(19), 2);
    EXPECT_EQ(ChooserPageCaption(0, 1), u"第 1 页,共 1 页");
    EXPECT_EQ(ChooserPageCaption(1, 3), u"第 2 页,共 3 页");
    auto cells = ChooserCells(0, 40);
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_EQ(cells[0].x, 5);
    EXPECT_EQ(cells[0].y, 32);
    EXPECT_EQ(cells[2].x, 143);
    EXPECT_EQ(cells[3].y, 75);
    EXPECT_EQ(cells[20].y, 32 + 43 * 6);
    // the last three cells of a full page repeat at the top of the next
    auto next = ChooserCells(1, 40);
    EXPECT_EQ(next[0].entry, 18);
    EXPECT_EQ(cells[18].entry, 18);
    EXPECT_EQ(ChooserCells(0, 2).size(), 2u);
}

TEST(FrameChooser, PressAndHoverCells) {
    struct Case {
        double X, Y;
        int32_t page, count, entry;
    } cases[] = {
        {150, 80, 0, 30, 5},                      // third cell of the second row: entry 5
        {6, 33, 0, 30, 0},    {5, 40, 0, 30, -1}, // X > 5 strict
        {211, 40, 0, 30, 2},  {212, 40, 0, 30, -1}, {150, 80, 0, 5, -1}, // beyond the last entry
        {80, 40, 1, 30, 19},  {80, 329, 0, 30, 19},                      // last drawn row
        {80, 335, 0, 30, -1},                                            // below the seventh row: never drawn
        {80, 350, 0, 40, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChooserPressEntry(c.X, c.Y, c.page, c.count), c.entry) << c.X << "," << c.Y;
        EXPECT_EQ(ChooserHoverEntry(c.X, c.Y, c.page, c.count), c.entry) << c.X << "," << c.Y;
    }
}

TEST(FrameChooser, Palette) {
    auto top = PaletteCellAt(3, 3);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->column, 0);
    EXPECT_EQ(top->row, 0);
    auto last = PaletteCellAt(203.9, 125.9);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->column, 12 - 1);
    EXPECT_EQ(last->row, 7 - 1);
    EXPECT_FALSE(PaletteCellAt(204, 10));
    EXPECT_FALSE(PaletteCellAt(10, 126));
    EXPECT_EQ(SolidChoiceText(kPaletteRgb[0][0]), u"纯色：126");
    EXPECT_EQ(SolidChoiceText(0x0000FF), u"纯色：16711680");
}

} // namespace
