// The arithmetic of the skinned frame control `窗口` that needs no window: the caption-button
// slots and hit tests, the resize edges and sizing pointers, the live-resize step, the window
// region, the toolbar text and hit test, the background choices and the picture chooser's
// cells, pages and palette. The control (skin_frame.h) calls these; tests drive them directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frame {

// ---------------------------------------------------------------------------------------------
// Caption buttons

// Button ids, as `HoverButton` holds them.
enum ButtonId : int32_t {
    kNoButton = 0,
    kClose = 1,
    kMaximise = 2,
    kMinimise = 3,
    kSkin = 4,
    kMenu = 5,
    kTopmost = 6,
    kTipsZone = 10,
};

struct ButtonSwitches {
    bool 按钮最大 = true;
    bool 按钮最小 = true;
    bool 按钮菜单 = true;
    bool 按钮置顶 = true;
    bool 按钮皮肤 = true;
};

// Six slots, right to left: slot 1 (index 0) is the close button, then the shown buttons in
// the order maximise, minimise, menu, topmost, skin; unused slots hold 0.
std::array<int32_t, 6> ButtonSlots(const ButtonSwitches &s);

// Hit test of the caption row. press: the press row (Y > 3) instead of the move row (Y > 2).
int32_t CaptionHit(const std::array<int32_t, 6> &slots, double W, double X, double Y, bool press);

// Width of the painted button strip: 40 plus 27 for each shown further button.
int32_t ButtonStripWidth(const ButtonSwitches &s);

// One painted caption button: its id, its x on the host and its column in the skin strip.
struct ButtonPlace {
    int32_t id;
    int32_t x;
    int32_t width;
    int32_t column;
};
// The shown buttons right to left, with the columns for the given window state and pin.
std::vector<ButtonPlace> ButtonPlaces(const ButtonSwitches &s, int32_t W, int32_t windowState,
                                      bool topmostOn);

// The balloon-tip texts of the further buttons, by id.
std::u16string ButtonTipText(int32_t id);

// ---------------------------------------------------------------------------------------------
// Resizing

// Edge or corner code 0..8 of a press at (X, Y) in a W x H host.
int32_t ResizeEdgeAt(double W, double H, double X, double Y);

// The host's mouse pointer over the border: 0 default, 6 NE/SW, 7 N/S, 8 NW/SE, 9 W/E.
int32_t SizingPointerAt(double W, double H, double X, double Y);

struct TwipRect {
    double left, top, width, height; // twips
};

struct ResizeStep {
    TwipRect rect;      // where the host goes
    bool takeX = false; // the horizontal movement was consumed: PressPoint.x = cursor x
    bool takeY = false; // the vertical movement was consumed: PressPoint.y = cursor y
};

// One live-resize step for edge code 1..8: the pointer moved (dx, dy) screen pixels since
// PressPoint; tx, ty are twips per pixel; minW, minH the minimum client size in pixels.
ResizeStep LiveResizeStep(int32_t code, const TwipRect &current, double dx, double dy, double tx, double ty,
                          int32_t minW, int32_t minH);

// The minimum-size growth of `裁剪窗口`. sw, sh: client pixels; tw, th: outer twips.
struct ClipGrowth {
    int32_t bx = 0, by = 0;               // border pixels horizontally and vertically
    std::optional<double> newWidthTwips;  // set when the client is narrower than the minimum
    std::optional<double> newHeightTwips; // set when the client is lower than the minimum
};
ClipGrowth ClipWindowGrowth(double sw, double sh, double tw, double th, double tx, double ty, int32_t minW,
                            int32_t minH);

// The rounded-rectangle region (corner ellipse 4 x 4) for a client of sw x sh pixels, built
// from the client size after the growth.
struct RegionRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
RegionRect ClipRegionRect(double sw, double sh, int32_t bx, int32_t by);

// ---------------------------------------------------------------------------------------------
// Toolbar

struct ToolbarItem {
    int32_t 开始 = 0;
    int32_t 宽度 = 0;
    bool 有效 = false;
    bool 选中 = false;
    bool 凹凸 = false;
    std::u16string 说明;
};

// Parses `工具列配置`. An empty text gives an empty list; an item with fewer than six fields
// gives nullopt.
std::optional<std::vector<ToolbarItem>> ParseToolbarConfig(std::u16string_view text);
// The text of the items, flags as "1" or "0".
std::u16string BuildToolbarConfig(const std::vector<ToolbarItem> &items);

// The toolbar zone of the host: 24 < Y < R + 27 and 3 < X < W - 6.
bool InToolbarZone(double W, double R, double X, double Y);
// The 1-based item under the toolbar point (x, y) = (X - 4, Y - 25), 0 for none.
int32_t ToolbarHit(const std::vector<ToolbarItem> &items, double R, double x, double y);

// The rounded row height of a toolbar picture of the given pixel height (height / 3, halves
// to even; 0 for an empty picture).
int32_t ToolbarRowHeightFor(int32_t pictureHeight);

// The main window's toolbar text.
extern const char16_t kMainToolbarConfig[];

// ---------------------------------------------------------------------------------------------
// Background choices

enum class BackgroundKind { Plain, Desktop, Wallpaper, Solid, Picture };
struct BackgroundChoice {
    BackgroundKind kind = BackgroundKind::Plain;
    uint32_t colour = 0; // Solid: 0x00BBGGRR
    std::u16string file; // Picture: the file name (resolved by ResolvePictureFile)
};
BackgroundChoice ParseBackground(std::u16string_view value);

// The file of a picture choice: the value itself when its second character is "\", otherwise
// skinFolder (ending in "/") & value. Backslashes in the result are read as "/".
std::u16string ResolvePictureFile(std::u16string_view value, std::u16string_view skinFolder);

// Tiling: a picture smaller than 300 pixels both ways is tiled, otherwise stretched.
bool TilesPicture(int32_t pw, int32_t ph);
// The last column and row index drawn when tiling (both bounds included).
int32_t TileLastIndex(int32_t extent, int32_t pictureExtent);

// ---------------------------------------------------------------------------------------------
// Picture chooser

inline constexpr int32_t kChooserWidth = 219;
inline constexpr int32_t kChooserPictureHeight = 355;
inline constexpr int32_t kChooserPaletteHeight = 167;

// Number of pages for the given number of entries (at least one page).
int32_t ChooserPageCount(int32_t entryCount);
// "第 p 页,共 M 页"
std::u16string ChooserPageCaption(int32_t page, int32_t pageCount);

struct ChooserCell {
    int32_t entry; // index in ChooserEntries
    int32_t x, y;  // top left of the 67 x 41 thumbnail on the panel
};
// The cells of a page in drawing order: from entry 18 x page on, three a row, at most 7 rows.
std::vector<ChooserCell> ChooserCells(int32_t page, int32_t entryCount);

// The entry under a press at (X, Y) on the picture page, or -1. Only drawn rows count.
int32_t ChooserPressEntry(double X, double Y, int32_t page, int32_t entryCount);
// The entry under the pointer for the hover frame, or -1.
int32_t ChooserHoverEntry(double X, double Y, int32_t page, int32_t entryCount);

// The palette: 12 columns x 7 rows of RGB colours (0xRRGGBB).
extern const uint32_t kPaletteRgb[7][12];
inline constexpr int32_t kPaletteWidth = 205;
inline constexpr int32_t kPaletteHeight = 127;
// The swatch under (x, y) of the palette picture, or nullopt.
struct PaletteCell {
    int32_t column, row;
};
std::optional<PaletteCell> PaletteCellAt(double x, double y);
// The stored form of a colour choice: "纯色：" and the decimal 0x00BBGGRR value.
std::u16string SolidChoiceText(uint32_t rgb);

// ---------------------------------------------------------------------------------------------
// Small helpers

// Rounding to the nearest integer with halves to even.
int32_t RoundEven(double v);

} // namespace frame
