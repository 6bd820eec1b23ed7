// The background-picture chooser: the frame control's own window shown as a panel on its host,
// with a page of picture thumbnails (the two special choices and the pictures of 皮肤/背景/) and
// a page with the colour palette. A pick sets the control's 背景 at once.
#include "frame/skin_frame.h"

#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"
#include "services/registry_read.h"

#include <QPointer>

#include <algorithm>
#include <filesystem>

namespace frame {

namespace gdi = platform::gdi;
namespace forms = platform::forms;
using namespace 图形操作;

namespace {

constexpr char16_t kFace[] = u"宋体";
const std::int32_t kWhite = static_cast<std::int32_t>(gdi::RGB(255, 255, 255));
const std::int32_t kGreyOutline = static_cast<std::int32_t>(gdi::RGB(100, 100, 100));

// Right and bottom edges are outside, as with any GDI rectangle, so rectangles that touch never
// both claim one pixel. The first option box (12, 4, 59, 27) takes x from 12 up to but not
// including 59.
bool Inside(const gdi::RECT &r, double x, double y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::u16string WallpaperFile() {
    return services::读写注册表::ReadRegString(u"HKEY_CURRENT_USER\\Control Panel\\Desktop", u"Wallpaper");
}

// Draws a one-pixel border just inside the rectangle and leaves the interior alone. The brush
// lives only for this call.
void FrameBox(gdi::HDC dc, const gdi::RECT &r, gdi::COLORREF colour) {
    gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
    gdi::FrameRect(dc, r, brush);
    gdi::DeleteObject(brush);
}

} // namespace

// Drawing in ComposeChooser and hit tests in the mouse handlers both use this rectangle, so a
// change here moves the two together. An index other than 0 gives the second button.
gdi::RECT 窗口::OptionRect(int index) {
    return index == 0 ? gdi::RECT{12, 4, 12 + 47, 4 + 23} : gdi::RECT{66, 4, 66 + 51, 4 + 23};
}

// 0 is the page caption, 1 is 上一页, 2 is 下一页. The caption reaches x = 128 while 上一页 begins at 120,
// so hit tests must try 1 and 2 before 0, or a click at x = 125 would be lost to the caption.
gdi::RECT 窗口::LabelRect(int index) {
    switch (index) {
    case 0:
        return {8, 336, 8 + 121, 336 + 17};
    case 1:
        return {120, 336, 120 + 41, 336 + 21};
    default:
        return {172, 336, 172 + 41, 336 + 17};
    }
}

gdi::RECT 窗口::PaletteRect() {
    return {7, 32, 7 + kPaletteWidth, 32 + kPaletteHeight};
}

// Changes the height in place. The first call also creates chooserBase_, the off-screen picture of
// the panel without its buttons and frames. It is made once, at the picture page's height, and
// later calls for either page keep it.
void 窗口::SetChooserHeight(int height) {
    Move(Left(), Top(), kChooserWidth, height);
    if (!chooserBase_.hDC) {
        CreateMemoryDC(chooserBase_, gdi::HDC{}, kChooserWidth, kChooserPictureHeight);
        gdi::SetBkMode(chooserBase_.hDC, gdi::TRANSPARENT);
        DrawRect(chooserBase_.hDC, 0, 0, kChooserWidth + 1, kChooserPictureHeight + 1, kWhite, 5, 0);
    }
}

// Gives the host room for the panel, hides its other controls and shows the picture page.
// ClosePictureChooser undoes all of it from the saved size and SavedVisible_.
void 窗口::OpenPictureChooser() {
    if (ChooserOpen_)
        return;
    // Set before any other work: SelectChooserPage and the thumbnail loop give up when it is
    // false, and PlaceSettled leaves the background alone while it is true.
    ChooserOpen_ = true;
    double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    // Kept in whole pixels, since closing compares with the same truncated values. A host of 450 x
    // 600 pixels grows to 500 x 600 here and goes back to a width of 450 on closing.
    SavedHostWidth_ = static_cast<int>(host_->Width() / tx);
    SavedHostHeight_ = static_cast<int>(host_->Height() / ty);
    if (SavedHostWidth_ < 500 || SavedHostHeight_ < 400) {
        if (SavedHostWidth_ < 500)
            host_->SetWidth(500 * tx);
        if (SavedHostHeight_ < 400)
            host_->SetHeight(400 * ty);
        加载背景图();
        显示(0);
    }
    // Read after the host may have grown, so the panel is placed from the new right edge: a client
    // width of 500 puts its left side at 275.
    int W = static_cast<int>(host_->ScaleWidth());
    std::vector<QWidget *> controls = host_->Controls();
    // Indexed by position in Controls(); skipped controls stay false and are not shown on closing.
    // BeginLiveResize fills the same vector, so the two hidings must not overlap; a press that
    // picks a resize edge also closes the chooser.
    SavedVisible_.assign(controls.size(), false);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == this || forms::ControlName(controls[i]) == u"窗口1")
            continue;
        SavedVisible_[i] = forms::ControlVisible(controls[i]);
        if (SavedVisible_[i])
            forms::SetControlVisible(controls[i], false);
    }
    Move(W - 225, 25, kChooserWidth, kChooserPaletteHeight);
    SetChooserHeight(kChooserPaletteHeight);
    SetVisible(true);
    raise();
    SelectChooserPage(false);
}

void 窗口::ClosePictureChooser() {
    if (!ChooserOpen_)
        return;
    ChooserOpen_ = false;
    // Makes a thumbnail loop that is still waiting in DoEvents stop. The open flag alone would not
    // do: if the chooser were opened again meanwhile, the old loop would find it true.
    ++chooserFill_;
    SetVisible(false);
    std::vector<QWidget *> controls = host_->Controls();
    // Bounded by both lists, since the host's controls may have changed in number. Controls that
    // were hidden before opening stay hidden.
    for (std::size_t i = 0; i < controls.size() && i < SavedVisible_.size(); ++i)
        if (controls[i] != this && SavedVisible_[i])
            forms::SetControlVisible(controls[i], true);
    double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    if (static_cast<int>(host_->Width() / tx) != SavedHostWidth_)
        host_->SetWidth(SavedHostWidth_ * tx);
    if (static_cast<int>(host_->Height() / ty) != SavedHostHeight_)
        host_->SetHeight(SavedHostHeight_ * ty);
    RaiseChange(false);
}

// Switches pages. The flag is set first because the thumbnail loop, ComposeChooser and
// RepaintPictureChooser all read it to tell which page they serve.
void 窗口::SelectChooserPage(bool palette) {
    chooserPalette_ = palette;
    std::u16string folder = forms::App::Path();
    SetChooserHeight(kChooserPaletteHeight);
    if (!palette) {
        ChooserPage_ = 0;
        // These two must stay at positions 0 and 1: the thumbnail loop takes entries below 2 as
        // special. The texts also serve as the value that a pick hands to 背景.
        ChooserEntries_ = {u"透明桌面", u"桌面墙纸"};
        // With an error code the file calls do not throw for file-system errors. If the folder
        // cannot be made or opened, the loop does not run and just the two special choices are
        // offered.
        std::error_code ec;
        std::filesystem::path skin = std::filesystem::u8path(platform::kernel::LocalPath(folder + u"皮肤"));
        std::filesystem::path pictures =
            std::filesystem::u8path(platform::kernel::LocalPath(folder + u"皮肤/背景"));
        // The outer folder comes first, because create_directory makes one level and fails without
        // its parent.
        if (!std::filesystem::is_directory(skin, ec))
            std::filesystem::create_directory(skin, ec);
        if (!std::filesystem::is_directory(pictures, ec))
            std::filesystem::create_directory(pictures, ec);
        std::vector<std::u16string> names;
        for (std::filesystem::directory_iterator it(pictures, ec), end; !ec && it != end; it.increment(ec)) {
            if (chooserPalette_ || !ChooserOpen_)
                break;
            std::u16string name = runtime::FromUtf8(it->path().filename().string());
            if (name == u"." || name == u"..")
                continue;
            // plain files only, as a folder listing of files gives them: no folders, no hidden files
            if (name.front() == u'.' || !it->is_regular_file(ec))
                continue;
            // Compares the last three characters without regard to case: "a.jpg" gives JPG and is
            // taken, "a.jpeg" gives PEG and is left out.
            std::u16string ext = runtime::UpperCase(runtime::Right(name, 3));
            if (ext == u"BMP" || ext == u"JPG" || ext == u"GIF")
                names.push_back(name);
        }
        // listed in name order, as the file system of the calculator gave them
        std::sort(names.begin(), names.end(), [](const std::u16string &a, const std::u16string &b) {
            // Both names are upper-cased, so "b.bmp" comes before "C.bmp".
            return runtime::UpperCase(a) < runtime::UpperCase(b);
        });
        ChooserEntries_.insert(ChooserEntries_.end(), names.begin(), names.end());
        if (chooserPalette_ || !ChooserOpen_)
            return;
        SetChooserHeight(kChooserPictureHeight);
        DrawRect(chooserBase_.hDC, 0, 0, kChooserWidth + 1, kChooserPictureHeight + 1, kWhite, 5, 0);
        // The fill raises the counter once. If it was 4 and is now 5, no other fill began while
        // events were handled; if it is 6 or more, a later action took over and this one must not
        // repaint.
        const std::uint64_t before = chooserFill_;
        显示图片选择();
        // the host shows through behind the thumbnails once the page is filled
        if (!chooserPalette_ && ChooserOpen_ && chooserFill_ == before + 1)
            RepaintPictureChooser();
    } else {
        // Stops a thumbnail loop that is still running, so that it draws nothing more into the
        // base after the wipe below.
        ++chooserFill_;
        DrawRect(chooserBase_.hDC, 0, 0, kChooserWidth + 1, kChooserPictureHeight + 1, kWhite, 5, 0);
        SetChooserHeight(kChooserPaletteHeight);
        gdi::RECT p = PaletteRect();
        // Starts the frame on the first swatch, one pixel in from the palette's corner: with the
        // palette at (7, 32) this is (8, 33, 24, 50).
        shape1_ = {p.left + 1, p.top + 1, p.left + 1 + 16, p.top + 1 + 17};
        RepaintPictureChooser();
    }
}

// Fills the current page one thumbnail at a time and handles events between them, so the panel
// stays usable. Any click may therefore run in the middle of this method, and its state must be
// checked again after each wait.
void 窗口::显示图片选择() {
    // This run's own number; once the counter differs, the run is out of date.
    const std::uint64_t fill = ++chooserFill_;
    const std::int32_t page = ChooserPage_;
    pageCaption_ =
        ChooserPageCaption(page, ChooserPageCount(static_cast<std::int32_t>(ChooserEntries_.size())));
    // Shows the new caption before the first thumbnail has loaded.
    ComposeChooser();
    std::u16string folder = forms::App::Path() + u"皮肤/背景/";
    for (const ChooserCell &cell : ChooserCells(page, static_cast<std::int32_t>(ChooserEntries_.size()))) {
        // A QPointer turns null when its object is destroyed, so it can be tested after DoEvents
        // without touching a member.
        QPointer<窗口> alive(this);
        forms::DoEvents();
        if (!alive)
            return; // the host went away meanwhile
        // the palette was chosen, the chooser closed or another page started meanwhile
        if (chooserPalette_ || !ChooserOpen_ || fill != chooserFill_)
            return;
        // Looked up only after the checks, because a page switch during DoEvents may have replaced
        // the list.
        const std::u16string &entry = ChooserEntries_[static_cast<std::size_t>(cell.entry)];
        bool special = cell.entry < 2;
        // Both special choices show the desktop wallpaper; the name drawn over it tells them
        // apart.
        std::u16string file = special ? WallpaperFile() : folder + entry;
        gdi::Picture picture;
        std::string path = file.empty() ? std::string() : platform::kernel::LocalPathNoCase(file);
        if (!gdi::LoadPictureFile(path, picture)) {
            // The desktop's wallpaper may be of a kind this program cannot read: no thumbnail.
            // A picture of the skin folder that cannot be read ends the page here.
            if (!special) {
                // The counter is untouched here, so the caller still blends the host in behind the
                // thumbnails drawn so far.
                ComposeChooser();
                return;
            }
            picture = gdi::Picture{};
        }
        if (picture.handle) {
            gdi::HDC src = gdi::CreateCompatibleDC(chooserBase_.hDC);
            gdi::HBITMAP old = gdi::SelectObject(src, picture.handle);
            gdi::SIZE size = gdi::GetBitmapSize(picture.handle);
            // Stretched to the whole 67 x 41 cell, whatever the picture's proportions.
            gdi::StretchBlt(chooserBase_.hDC, cell.x, cell.y, 67, 41, src, 0, 0, size.cx, size.cy,
                            gdi::SRCCOPY);
            // The bitmap must be out of the DC before it can be deleted. It was loaded for this
            // cell only, so it is freed here.
            gdi::SelectObject(src, old);
            gdi::DeleteDC(src);
            gdi::DeleteObject(picture.handle);
        }
        if (special)
            DrawOutlinedText(chooserBase_.hDC, cell.x + 10, cell.y + 15, entry, kWhite, kGreyOutline, 9,
                             kFace, false, false, false, false, 0);
        ComposeChooser();
    }
    // Puts the frame on the first cell; the same values come out of ChooserMouseMove for index 0.
    shape1_ = {5, 32, 5 + 68, 32 + 42};
    ComposeChooser();
}

// Renews the see-through backdrop after the host's picture or the panel's place has changed. On
// the picture page the thumbnails are lifted out, the base is wiped white and mixed half and half
// with the host, and the thumbnails go back on top, so they stay opaque.
void 窗口::RepaintPictureChooser() {
    gdi::HDC base = chooserBase_.hDC;
    gdi::HDC hostDc = HostDC();
    int l = Left(), t = Top(), w = Width(), h = Height();
    if (!chooserPalette_) {
        MemoryDC temp;
        CreateMemoryDC(temp, base, kChooserWidth, kChooserPictureHeight);
        auto cells = ChooserCells(ChooserPage_, static_cast<std::int32_t>(ChooserEntries_.size()));
        for (const ChooserCell &c : cells)
            gdi::BitBlt(temp.hDC, c.x, c.y, 67, 41, base, c.x, c.y, gdi::SRCCOPY);
        DrawRect(base, 0, 0, kChooserWidth + 1, kChooserPictureHeight + 1, kWhite, 5, 0);
        // the host under the panel, shifted one pixel for the panel's border, clipped to the host
        int sx = l, sy = t, dx = -1, dy = -1, sw = w, sh = h;
        // What lies left of the host is cut from the source and the target moves by as much. With
        // the panel at -30, dx goes from -1 to 29, the width shrinks by 30 and the source starts
        // at 0.
        if (sx < 0) {
            dx -= sx;
            sw += sx;
            sx = 0;
        }
        if (sy < 0) {
            dy -= sy;
            sh += sy;
            sy = 0;
        }
        sw = std::min(sw, static_cast<int>(host_->ScaleWidth()) - sx);
        sh = std::min(sh, static_cast<int>(host_->ScaleHeight()) - sy);
        // A panel wholly outside the host leaves no width or height, and the backdrop stays white.
        if (sw > 0 && sh > 0)
            AlphaBlendCopy(base, dx, dy, sw, sh, hostDc, sx, sy, sw, sh, 50);
        for (const ChooserCell &c : cells)
            gdi::BitBlt(base, c.x, c.y, 67, 41, temp.hDC, c.x, c.y, gdi::SRCCOPY);
        FreeMemoryDC(temp);
    } else {
        AlphaBlendCopy(base, 0, 0, w, h, hostDc, l, t, w, h, 50);
    }
    // Drawn after the blend, which would otherwise cover it.
    DrawOutlinedText(base, 138, 10, u"可以拖动它...", kWhite, kGreyOutline, 9, kFace, false, false, false,
                     false, 0);
    ComposeChooser();
}

// Builds the visible panel from the base and lays buttons, labels and frames over it. These never
// enter the base, so moving the hover frame needs only this call.
void 窗口::ComposeChooser() {
    gdi::HDC dc = hDC();
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    int h = chooserPalette_ ? kChooserPaletteHeight : kChooserPictureHeight;
    gdi::BitBlt(dc, 0, 0, kChooserWidth, h, chooserBase_.hDC, 0, 0, gdi::SRCCOPY);
    // the option buttons 图形 and 纯色
    for (int i = 0; i < 2; ++i) {
        gdi::RECT r = OptionRect(i);
        int cx = r.left + 2, cy = r.top + 6;
        DrawRoundRect(dc, cx, cy, 11, 11, 11, 11, 1, 0, static_cast<std::int32_t>(gdi::RGB(90, 106, 128)),
                      kWhite);
        // True for button 0 on the picture page and button 1 on the palette page. The 5-pixel dot
        // sits 3 pixels in, the middle of the 11-pixel ring.
        if ((i == 1) == chooserPalette_)
            DrawRoundRect(dc, cx + 3, cy + 3, 5, 5, 5, 5, 1, 0,
                          static_cast<std::int32_t>(gdi::RGB(27, 92, 180)),
                          static_cast<std::int32_t>(gdi::RGB(27, 92, 180)));
        DrawOutlinedText(dc, r.left + 16, r.top + 5, i == 0 ? u"图形" : u"纯色", 0, kWhite, 9, kFace, false,
                         false, false, false, 0);
    }
    if (!chooserPalette_) {
        for (int i = 0; i < 3; ++i) {
            gdi::RECT r = LabelRect(i);
            const std::u16string text = i == 0 ? pageCaption_ : (i == 1 ? u"上一页" : u"下一页");
            DrawOutlinedText(dc, r.left, r.top + 2, text,
                             i == 0 ? 0 : static_cast<std::int32_t>(gdi::RGB(20, 70, 150)), kWhite, 9, kFace,
                             false, false, i != 0, false, 0);
        }
    } else {
        gdi::RECT p = PaletteRect();
        gdi::HDC pal = gdi::CreateCompatibleDC(dc);
        gdi::HBITMAP old = gdi::SelectObject(pal, palette_);
        gdi::BitBlt(dc, p.left, p.top, kPaletteWidth, kPaletteHeight, pal, 0, 0, gdi::SRCCOPY);
        // Taken out before the DC goes: palette_ lives as long as the control, and
        // ChooserMouseDown selects it into a DC of its own.
        gdi::SelectObject(pal, old);
        gdi::DeleteDC(pal);
    }
    // Shape1, the frame over the cell under the pointer
    FrameBox(dc, shape1_, gdi::RGB(255, 255, 255));
    gdi::RECT inner{shape1_.left + 1, shape1_.top + 1, shape1_.right - 1, shape1_.bottom - 1};
    FrameBox(dc, inner, gdi::RGB(27, 92, 180));
    // the panel's border
    FrameBox(dc, gdi::RECT{0, 0, kChooserWidth, h}, gdi::RGB(70, 86, 108));
    Refresh();
}

void 窗口::ChooserLabelClick(int index) {
    std::int32_t pages = ChooserPageCount(static_cast<std::int32_t>(ChooserEntries_.size()));
    if (index == 1) {
        if (ChooserPage_ <= 0)
            return;
        --ChooserPage_;
    } else if (index == 2) {
        // Pages count from 0, so with 3 pages the last is 2, and 3 - 1 > 2 stops the step.
        if (!(pages - 1 > ChooserPage_))
            return;
        ++ChooserPage_;
    } else {
        return;
    }
    // the cells of the old page go, the new page fills in
    DrawRect(chooserBase_.hDC, 0, 0, kChooserWidth + 1, kChooserPictureHeight + 1, kWhite, 5, 0);
    显示图片选择();
    RepaintPictureChooser();
}

void 窗口::ChooserMouseDown(int Button, float X, float Y) {
    if (!ChooserOpen_)
        return;
    // The default for presses on buttons and labels, which return early: moves with the button
    // held then neither drag the panel nor shift the frame.
    chooserPressOn_ = ChooserPressTarget::Control;
    if (Inside(OptionRect(0), X, Y)) {
        if (chooserPalette_)
            SelectChooserPage(false);
        return;
    }
    if (Inside(OptionRect(1), X, Y)) {
        if (!chooserPalette_)
            SelectChooserPage(true);
        return;
    }
    if (!chooserPalette_) {
        if (Inside(LabelRect(1), X, Y))
            return ChooserLabelClick(1);
        if (Inside(LabelRect(2), X, Y))
            return ChooserLabelClick(2);
        if (Inside(LabelRect(0), X, Y))
            return;
        chooserPressOn_ = ChooserPressTarget::Panel;
        std::int32_t entry =
            ChooserPressEntry(X, Y, ChooserPage_, static_cast<std::int32_t>(ChooserEntries_.size()));
        if (entry >= 0) {
            // Stores the choice, reloads the host's background and repaints the host, so the panel
            // must then take its backdrop afresh.
            背景(ChooserEntries_[static_cast<std::size_t>(entry)]);
            RepaintPictureChooser();
        }
    } else if (Inside(PaletteRect(), X, Y)) {
        chooserPressOn_ = ChooserPressTarget::Palette;
        gdi::RECT p = PaletteRect();
        if (auto cell = PaletteCellAt(X - p.left, Y - p.top)) {
            gdi::HDC pal = gdi::CreateCompatibleDC(hDC());
            gdi::HBITMAP old = gdi::SelectObject(pal, palette_);
            // Samples 5 pixels inside the swatch, clear of the black lines: column 3, row 2 is
            // read at (56, 41).
            gdi::COLORREF colour = gdi::GetPixel(pal, 17 * cell->column + 5, 18 * cell->row + 5);
            gdi::SelectObject(pal, old);
            gdi::DeleteDC(pal);
            // The colour is written as a decimal COLORREF, red in the low byte, so pure red
            // becomes 纯色：255.
            背景(u"纯色：" + runtime::DoubleToText(static_cast<double>(colour)));
            RepaintPictureChooser();
        }
        return;
    } else {
        chooserPressOn_ = ChooserPressTarget::Panel;
    }
    // The grip point for dragging, relative to the panel. Palette presses have returned already
    // and never set it.
    if (Button == 1)
        chooserPress_ = {static_cast<int>(RoundEven(X)), static_cast<int>(RoundEven(Y))};
}

void 窗口::ChooserMouseMove(int Button, float X, float Y) {
    if (!ChooserOpen_)
        return;
    // 上一页 and 下一页 show a pointing hand
    bool onPageLabel = !chooserPalette_ && (Inside(LabelRect(1), X, Y) || Inside(LabelRect(2), X, Y));
    if (onPageLabel)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // The moves go to what is under the pointer, or, while a button is held, to what was pressed.
    ChooserPressTarget target = chooserPressOn_;
    // With no button down, the target follows the pointer; otherwise the one set by the press
    // stays in force.
    if (Button == 0) {
        target = ChooserPressTarget::Panel;
        if (chooserPalette_ && Inside(PaletteRect(), X, Y))
            target = ChooserPressTarget::Palette;
        else if (Inside(OptionRect(0), X, Y) || Inside(OptionRect(1), X, Y))
            target = ChooserPressTarget::Control;
        else if (!chooserPalette_ && (onPageLabel || Inside(LabelRect(0), X, Y)))
            target = ChooserPressTarget::Control;
    }
    if (target == ChooserPressTarget::Control)
        return;
    if (target == ChooserPressTarget::Palette) {
        if (!chooserPalette_)
            return;
        gdi::RECT p = PaletteRect();
        if (auto cell = PaletteCellAt(X - p.left, Y - p.top)) {
            gdi::RECT r{p.left + 17 * cell->column + 1, p.top + 18 * cell->row + 1, 0, 0};
            r.right = r.left + 16;
            r.bottom = r.top + 17;
            // Composes only when the pointer enters another swatch, not on each move within one.
            if (!(r == shape1_)) {
                shape1_ = r;
                ComposeChooser();
            }
        }
        return;
    }
    std::int32_t entry = -1;
    if (!chooserPalette_)
        entry = ChooserHoverEntry(X, Y, ChooserPage_, static_cast<std::int32_t>(ChooserEntries_.size()));
    if (entry >= 0) {
        // A page holds 18 entries in rows of 3. Entry 22 on page 1 has index 4, so column 1, row
        // 1, and its frame starts at (74, 75).
        int index = entry - 18 * ChooserPage_;
        gdi::RECT r{(index % 3) * 69 + 5, (index / 3) * 43 + 32, 0, 0};
        r.right = r.left + 68;
        r.bottom = r.top + 42;
        if (!(r == shape1_)) {
            shape1_ = r;
            ComposeChooser();
        }
    } else if (Button == 1) {
        // X and Y are relative to the panel, so moving by the difference brings the grip point
        // back under the pointer: gripped at 100 and now at 110, a left side of 275 becomes 285.
        // The grip point itself needs no update.
        Move(Left() + X - chooserPress_.x, Top() + Y - chooserPress_.y);
        RepaintPictureChooser();
    }
}

} // namespace frame
