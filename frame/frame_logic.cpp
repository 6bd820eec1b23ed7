/*
 * Turns pointer positions, sizes and setting texts into button ids, edge codes, rectangles, item
 * lists and colours, from the arguments alone and without shared state. Several functions form
 * pairs that must change together: ButtonSlots and ButtonPlaces share one button order,
 * ResizeEdgeAt and SizingPointerAt the same border zones, ChooserCells and ChooserEntryAt the same
 * grid. Others feed each other: an edge code goes into LiveResizeStep, the borders from
 * ClipWindowGrowth into ClipRegionRect, and the text from SolidChoiceText can be read back by
 * ParseBackground.
 */
#include "frame/frame_logic.h"

#include "runtime/vb_runtime.h"

#include <cmath>
#include <limits>

namespace frame {

using runtime::RoundHalfEven;
using runtime::Val;

int32_t RoundEven(double v) {
    double r = RoundHalfEven(v);
    // The negated comparisons also catch NaN. A value outside the int32 range gives 0 rather than
    // the nearest limit, so 3e9 becomes 0.
    if (!(r >= std::numeric_limits<int32_t>::min()) || !(r <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(r);
}

// ---------------------------------------------------------------------------------------------
// Caption buttons

std::array<int32_t, 6> ButtonSlots(const ButtonSwitches &s) {
    std::array<int32_t, 6> slots{kClose, 0, 0, 0, 0, 0};
    // Hidden buttons leave no gap: without 按钮最大 the minimise button moves up to index 1. Five
    // switches at most fill the array exactly.
    std::size_t n = 1;
    if (s.按钮最大)
        slots[n++] = kMaximise;
    if (s.按钮最小)
        slots[n++] = kMinimise;
    if (s.按钮菜单)
        slots[n++] = kMenu;
    if (s.按钮置顶)
        slots[n++] = kTopmost;
    if (s.按钮皮肤)
        slots[n++] = kSkin;
    return slots;
}

int32_t CaptionHit(const std::array<int32_t, 6> &slots, double W, double X, double Y, bool press) {
    double top = press ? 3 : 2;
    if (!(Y > top && Y < 19 && X < W - 5))
        return kNoButton;
    int slot = 0;
    // The close slot is 40 wide and the others 27. With W = 300, X = 230 lies above 228 but not
    // above 255, so it is slot 2, slots[1]. A slot without a button holds 0, which equals
    // kNoButton.
    if (X > W - 45)
        slot = 1;
    else if (X > W - 72)
        slot = 2;
    else if (X > W - 99)
        slot = 3;
    else if (X > W - 126)
        slot = 4;
    else if (X > W - 153)
        slot = 5;
    else if (X > W - 180)
        slot = 6;
    return slot == 0 ? kNoButton : slots[static_cast<std::size_t>(slot - 1)];
}

int32_t ButtonStripWidth(const ButtonSwitches &s) {
    return 40 +
           27 * (int(s.按钮最大) + int(s.按钮最小) + int(s.按钮皮肤) + int(s.按钮菜单) + int(s.按钮置顶));
}

std::vector<ButtonPlace> ButtonPlaces(const ButtonSwitches &s, int32_t W, int32_t windowState,
                                      bool topmostOn) {
    std::vector<ButtonPlace> out;
    out.push_back({kClose, W - 45, 40, 162});
    int32_t x = W - 72;
    // x moves left only for a shown button, so the calls below must keep the order of ButtonSlots
    // or a click would reach another button than the one painted. With W = 300 and all shown, x
    // runs 255, 228, 201, 174, 147, 120.
    auto add = [&](bool shown, int32_t id, int32_t column) {
        if (!shown)
            return;
        out.push_back({id, x, 27, column});
        x -= 27;
    };
    // The columns lie 27 apart from 0 to 162; the close column there is 40 wide, so the pinned
    // topmost column starts at 202.
    add(s.按钮最大, kMaximise, windowState == 0 ? 108 : 135);
    add(s.按钮最小, kMinimise, 81);
    add(s.按钮菜单, kMenu, 54);
    add(s.按钮置顶, kTopmost, topmostOn ? 202 : 27);
    add(s.按钮皮肤, kSkin, 0);
    return out;
}

std::u16string ButtonTipText(int32_t id) {
    switch (id) {
    case kClose:
        return u"关闭";
    case kMaximise:
        return u"最大化";
    case kMinimise:
        return u"最小化";
    case kMenu:
        return u"主菜单";
    case kTopmost:
        return u"窗口最前面";
    case kSkin:
        return u"皮肤";
    default:
        return u"";
    }
}

// ---------------------------------------------------------------------------------------------
// Resizing

int32_t ResizeEdgeAt(double W, double H, double X, double Y) {
    // Corners are tested before edges because they overlap: in a 400 x 300 host, (399, 299) also
    // lies in the bottom and right strips but must give 1. This corner reaches 20 pixels, the
    // others 5.
    if (X > W - 20 && Y > H - 20)
        return 1;
    if (X < 5 && Y < 5)
        return 2;
    if (X < 5 && Y > H - 5)
        return 3;
    if (X > W - 5 && Y < 5)
        return 4;
    if (Y < 3)
        return 5;
    if (Y > H - 3)
        return 6;
    if (X < 3)
        return 7;
    if (X > W - 3)
        return 8;
    return 0;
}

int32_t SizingPointerAt(double W, double H, double X, double Y) {
    if ((X < 5 && Y < 5) || (X > W - 20 && Y > H - 20))
        return 8;
    if ((Y < 5 && X > W - 5) || (X < 5 && Y > H - 5))
        return 6;
    if (Y < 3 || Y > H - 3)
        return 7;
    if (X < 3 || X > W - 3)
        return 9;
    return 0;
}

ResizeStep LiveResizeStep(int32_t code, const TwipRect &cur, double dx, double dy, double tx, double ty,
                          int32_t minW, int32_t minH) {
    double hx = tx * dx, vy = ty * dy;
    TwipRect n = cur;
    // Where the left or top side moves, the size changes by the opposite amount, so the far side
    // stays in place.
    switch (code) {
    case 1:
        n.width += hx;
        n.height += vy;
        break;
    case 2:
        n.left += hx;
        n.top += vy;
        n.width -= hx;
        n.height -= vy;
        break;
    case 3:
        n.left += hx;
        n.width -= hx;
        n.height += vy;
        break;
    case 4:
        n.top += vy;
        n.width += hx;
        n.height -= vy;
        break;
    case 5:
        n.top += vy;
        n.height -= vy;
        break;
    case 6:
        n.height += vy;
        break;
    case 7:
        n.left += hx;
        n.width -= hx;
        break;
    case 8:
        n.width += hx;
        break;
    default:
        break;
    }
    n.left = RoundHalfEven(n.left);
    n.top = RoundHalfEven(n.top);
    n.width = RoundHalfEven(n.width);
    n.height = RoundHalfEven(n.height);
    ResizeStep step;
    // Each axis is refused on its own: position and size go back together, otherwise the host
    // would slide at its minimum size. With tx = 15 and minW = 200 the limit is 3000 twips;
    // dragging the left side of a 3150 wide host by 20 pixels gives 2850, so left and width stay
    // as they were and takeX stays false.
    if (tx * minW > n.width) {
        n.left = cur.left;
        n.width = cur.width;
    } else {
        step.takeX = true;
    }
    if (ty * minH > n.height) {
        n.top = cur.top;
        n.height = cur.height;
    } else {
        step.takeY = true;
    }
    step.rect = n;
    return step;
}

ClipGrowth ClipWindowGrowth(double sw, double sh, double tw, double th, double tx, double ty, int32_t minW,
                            int32_t minH) {
    ClipGrowth g;
    // Outer size in pixels less client size leaves both borders together. With tw = 2820, tx = 15
    // and sw = 180, bx is 188 - 180 = 8; for minW = 200 the new width is 15 * 208 = 3120 twips.
    g.bx = RoundEven(tw / tx - sw);
    g.by = RoundEven(th / ty - sh);
    if (sw < minW)
        g.newWidthTwips = tx * (g.bx + minW);
    if (sh < minH)
        g.newHeightTwips = ty * (minH + g.by);
    return g;
}

RegionRect ClipRegionRect(double sw, double sh, int32_t bx, int32_t by) {
    RegionRect r;
    // Half of bx is one side border, and the bottom border is taken to be equally thick. With bx =
    // 8, by = 30 and a 400 x 300 client the result is 4, 26, 405, 327.
    r.left = RoundEven(bx * 0.5);
    r.top = RoundEven(by - bx * 0.5);
    r.right = RoundEven(bx * 0.5 + sw + 1);
    r.bottom = RoundEven(sh + by - bx * 0.5 + 1);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Toolbar

const char16_t kMainToolbarConfig[] =
    u"1,23,1,0,0,打开文件到编辑器中|26,23,1,0,0,保存编辑器内容到文件|50,43,1,0,0,清空编辑区|"
    u"95,45,0,0,0,撤消当前输入|141,43,0,0,0,重做修改|186,46,1,0,0,显示编辑菜单|"
    u"235,47,1,0,0,使用虚拟按键输入|284,24,1,0,0,放大编辑区|308,24,1,0,0,缩小当前编辑区|"
    u"334,43,1,0,0,设置|378,46,1,0,0,帮助";

namespace {
// The parts are views into text and must not outlive it. Empty text gives one empty part, not
// none.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t sep) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(sep, start);
        if (at == std::u16string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}
} // namespace

std::optional<std::vector<ToolbarItem>> ParseToolbarConfig(std::u16string_view text) {
    std::vector<ToolbarItem> items;
    if (text.empty())
        return items;
    for (std::u16string_view part : Split(text, u'|')) {
        auto f = Split(part, u',');
        // One short item rejects the whole text, and so does a trailing "|", which yields an empty
        // part. Fields after the sixth are ignored.
        if (f.size() < 6)
            return std::nullopt;
        ToolbarItem it;
        it.开始 = RoundEven(Val(f[0]));
        it.宽度 = RoundEven(Val(f[1]));
        it.有效 = f[2] == u"1";
        it.选中 = f[3] == u"1";
        it.凹凸 = f[4] == u"1";
        it.说明 = std::u16string(f[5]);
        items.push_back(std::move(it));
    }
    return items;
}

namespace {
std::u16string Num(int32_t v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}
} // namespace

// Writes the form that ParseToolbarConfig reads. Nothing is escaped, so 说明 must not contain "," or
// "|".
std::u16string BuildToolbarConfig(const std::vector<ToolbarItem> &items) {
    std::u16string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ToolbarItem &it = items[i];
        if (i)
            out += u'|';
        out += Num(it.开始) + u"," + Num(it.宽度) + u"," + (it.有效 ? u"1" : u"0") + u"," +
               (it.选中 ? u"1" : u"0") + u"," + (it.凹凸 ? u"1" : u"0") + u"," + it.说明;
    }
    return out;
}

bool InToolbarZone(double W, double R, double X, double Y) {
    return Y > 24 && Y < R + 27 && X > 3 && X < W - 6;
}

int32_t ToolbarHit(const std::vector<ToolbarItem> &items, double R, double x, double y) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ToolbarItem &it = items[i];
        // Both ends count and the first match wins: in kMainToolbarConfig one item spans 284 to
        // 308 and the next starts at 308, so x = 308 gives item 8. 有效 is not consulted, so
        // disabled items are returned too.
        if (x >= it.开始 && it.宽度 >= 1 && x <= it.开始 + it.宽度 && y > 2 && y < R + 2)
            return static_cast<int32_t>(i + 1);
    }
    return 0;
}

int32_t ToolbarRowHeightFor(int32_t pictureHeight) {
    return pictureHeight > 0 ? RoundEven(pictureHeight / 3.0) : pictureHeight;
}

// ---------------------------------------------------------------------------------------------
// Background choices

BackgroundChoice ParseBackground(std::u16string_view value) {
    BackgroundChoice c;
    if (value.empty()) {
        c.kind = BackgroundKind::Plain;
    } else if (value == u"透明桌面") {
        c.kind = BackgroundKind::Desktop;
    } else if (value == u"桌面墙纸") {
        c.kind = BackgroundKind::Wallpaper;
    } else if (value.substr(0, 3) == u"纯色：") {
        c.kind = BackgroundKind::Solid;
        c.colour = static_cast<uint32_t>(RoundEven(Val(value.substr(3))));
    } else {
        // Any text not recognised above is taken as a file name.
        c.kind = BackgroundKind::Picture;
        c.file = std::u16string(value);
    }
    return c;
}

std::u16string ResolvePictureFile(std::u16string_view value, std::u16string_view skinFolder) {
    std::u16string path;
    if (value.size() >= 2 && value[1] == u'\\')
        path = std::u16string(value);
    else
        path = std::u16string(skinFolder) + std::u16string(value);
    for (char16_t &ch : path)
        if (ch == u'\\')
            ch = u'/';
    return path;
}

bool TilesPicture(int32_t pw, int32_t ph) {
    return pw < 300 && ph < 300;
}

int32_t TileLastIndex(int32_t extent, int32_t pictureExtent) {
    // Rounding is enough because the last index is drawn too: 500 / 200 = 2.5 gives 2, and tiles 0
    // to 2 cover 600 pixels.
    return RoundEven(static_cast<double>(extent) / pictureExtent);
}

// ---------------------------------------------------------------------------------------------
// Picture chooser

int32_t ChooserPageCount(int32_t entryCount) {
    int32_t last = entryCount - 1;
    if (last < 0)
        last = 0;
    // Pages advance by 18 entries: 18 entries make one page, 19 make two.
    return last / 18 + 1;
}

std::u16string ChooserPageCaption(int32_t page, int32_t pageCount) {
    return u"第 " + Num(page + 1) + u" 页,共 " + Num(pageCount) + u" 页";
}

std::vector<ChooserCell> ChooserCells(int32_t page, int32_t entryCount) {
    std::vector<ChooserCell> cells;
    int32_t x = 5, y = 32;
    // Seven rows of three are drawn, but a page advances by 18, so the last row shows again as the
    // first row of the next page: page 0 holds entries 0 to 20, page 1 starts at 18.
    for (int32_t i = 18 * page; i < entryCount; ++i) {
        cells.push_back({i, x, y});
        x += 69;
        if (x > 207) {
            x = 5;
            y += 43;
        }
        if (y > 320)
            break;
    }
    return cells;
}

namespace {
int32_t ChooserEntryAt(double X, double Y, int32_t page, int32_t entryCount) {
    if (!(X > 5 && X < 212 && Y > 32 && Y < 330))
        return -1;
    // Cells are 69 x 43 including the gap, which counts as part of the entry. On page 1, (150, 80)
    // is column 2, row 1, so entry 2 + 3 + 18 = 23.
    int32_t column = static_cast<int32_t>((X - 5) / 69);
    int32_t row = static_cast<int32_t>((Y - 32) / 43);
    if (column > 2 || row > 6)
        return -1;
    int32_t index = column + 3 * row + 18 * page;
    return index <= entryCount - 1 ? index : -1;
}
} // namespace

int32_t ChooserPressEntry(double X, double Y, int32_t page, int32_t entryCount) {
    return ChooserEntryAt(X, Y, page, entryCount);
}

int32_t ChooserHoverEntry(double X, double Y, int32_t page, int32_t entryCount) {
    return ChooserEntryAt(X, Y, page, entryCount);
}

const uint32_t kPaletteRgb[7][12] = {
    {0x7E0000, 0x844A00, 0x746700, 0x486A00, 0x005C56, 0x0B4B6C, 0x003158, 0x01004C, 0x2F004A, 0x500040,
     0x700135, 0x202020},
    {0x960000, 0x965400, 0x968900, 0x4D7600, 0x006861, 0x005582, 0x003C74, 0x002E74, 0x440041, 0x66013F,
     0xA4002E, 0x353535},
    {0xB20000, 0xAC6900, 0xC2B601, 0x6A940F, 0x00827A, 0x0074AA, 0x004B86, 0x003484, 0x53007A, 0x880056,
     0xBE0035, 0x4F4F4F},
    {0xE60005, 0xE89107, 0xDCCF00, 0x7CAD14, 0x009C8F, 0x0086B8, 0x3367BE, 0x00469E, 0x5B0086, 0xA91E63,
     0xE60046, 0x6E6E6E},
    {0xD8442B, 0xF49500, 0xF0E100, 0x8EC21F, 0x00AC9D, 0x019CE4, 0x4489C9, 0x4A6AC5, 0x7B31A6, 0xD70C70,
     0xEB6673, 0x8F8F8F},
    {0xEC6941, 0xFFAF31, 0xFFF053, 0xB3D465, 0x07C2B7, 0x01B8F4, 0x6596E8, 0x6B80C4, 0x8957A0, 0xE85F96,
     0xF58088, 0xACACAC},
    {0xF29B75, 0xF9C68A, 0xFFF58F, 0xCAE198, 0x85CCC8, 0x7DCBF4, 0x89ABDA, 0x8D97CA, 0xA989BC, 0xF19EBB,
     0xF19C9C, 0xC6C6C6},
};

std::optional<PaletteCell> PaletteCellAt(double x, double y) {
    // Needed because the casts below truncate toward zero, which would turn x = -5 into column 0.
    if (x < 0 || y < 0)
        return std::nullopt;
    int32_t column = static_cast<int32_t>(x / 17);
    int32_t row = static_cast<int32_t>(y / 18);
    if (column > 11 || row > 6)
        return std::nullopt;
    return PaletteCell{column, row};
}

std::u16string SolidChoiceText(uint32_t rgb) {
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Red moves to the low byte: 0xE60005 becomes 0x0500E6, stored as "纯色：327910".
    uint32_t bgr = r | (g << 8) | (b << 16);
    return u"纯色：" + Num(static_cast<int32_t>(bgr));
}

} // namespace frame
