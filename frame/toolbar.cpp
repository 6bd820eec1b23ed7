// The frame's toolbar: the items as text, the current-item members, the drawing in its normal,
// highlighted, pressed, checked and disabled states, and its mouse handling.
#include "frame/skin_frame.h"

namespace frame {

namespace gdi = platform::gdi;
using namespace 图形操作;

namespace {
// Magenta is the colour key of the toolbar picture: TransparentCopy gets it for every copy out of
// that picture, so pixels of exactly this colour leave what is underneath visible.
constexpr std::int32_t kKey = static_cast<std::int32_t>(gdi::RGB(255, 0, 255));
}

// Replaces the toolbar picture with a copy whose bitmap the frame owns; the caller keeps its own
// handle. The sizes that DrawToolbar and ToolbarHit work with are then derived anew.
void 窗口::工具列图(const gdi::Picture &picture) {
    if (工具列图_.handle)
        gdi::DeleteObject(工具列图_.handle);
    工具列图_ = picture;
    if (picture.handle) {
        const QImage *image = gdi::BitmapImage(picture.handle);
        // The other fields came over with the assignment above, but the caller's handle must not
        // stay in the member, or the next assignment would delete a bitmap the frame doesn't own.
        // Without an image behind it the handle becomes null.
        工具列图_.handle = image ? gdi::CreateBitmapFromImage(*image) : gdi::HBITMAP{};
    }
    MarkChanged(u"Images");
    ToolbarImageWidth_ = gdi::HiMetricToPixels(工具列图_.widthHiMetric);
    // The picture stacks its rows: normal at y 0, highlighted at R and disabled at 2R. Hence the
    // row height is derived from the whole height instead of being the height itself.
    ToolbarRowHeight_ = ToolbarRowHeightFor(gdi::HiMetricToPixels(工具列图_.heightHiMetric));
    DrawToolbar(0, false);
}

void 窗口::工具列配置(std::u16string_view v) {
    工具列配置_ = std::u16string(v);
    MarkChanged(u"工具栏");
    ParseConfig();
    DrawToolbar(0, false);
}

// Turns the text into items and makes the first one current. Empty text sets the count to 0, which
// is what the mouse handlers and RebuildToolbarConfig test before they do anything.
void 窗口::ParseConfig() {
    if (工具列配置_.empty()) {
        工具列总数_ = 0;
        工具列ID_ = 0;
        return;
    }
    auto items = ParseToolbarConfig(工具列配置_);
    if (!items)
        return; // a malformed item: the items stay as they were
    ToolbarItems_ = std::move(*items);
    工具列总数_ = static_cast<std::int32_t>(ToolbarItems_.size());
    // Item numbers start at 1, so number 1 is ToolbarItems_[0]; 0 stands for no item.
    工具列ID_ = 1;
}

// The way back from ParseConfig: after an item changed in memory, the text is built again from the
// items so that the stored property agrees with them.
void 窗口::RebuildToolbarConfig() {
    if (工具列总数_ == 0)
        return;
    工具列配置_ = BuildToolbarConfig(ToolbarItems_);
    MarkChanged(u"工具栏");
    DrawToolbar(0, false);
}

void 窗口::工具列总数(std::int32_t v) {
    if (v == 工具列总数_ || v < 1)
        return;
    工具列总数_ = v;
    // The current item may not lie beyond the new end: with 5 items and item 5 current, a count of
    // 3 makes item 3 current.
    if (v < 工具列ID_)
        工具列ID_ = v;
    ToolbarItems_.resize(static_cast<std::size_t>(v));
    RebuildToolbarConfig();
}

void 窗口::工具列ID(std::int32_t v) {
    if (v == 工具列ID_)
        return;
    // Only the upper end is clamped: with 4 items, 9 selects item 4. For a number below 1 the item
    // getters return their zero value and the item setters do nothing.
    工具列ID_ = std::min(v, 工具列总数_);
}

#define FRAME_ITEM_MEMBER(Name, Field, Type, Zero)                                                           \
    Type 窗口::Name() const {                                                                                \
        if (工具列ID_ < 1 || 工具列ID_ > static_cast<std::int32_t>(ToolbarItems_.size()))                    \
            return Zero;                                                                                     \
        return ToolbarItems_[static_cast<std::size_t>(工具列ID_ - 1)].Field;                                 \
    }
FRAME_ITEM_MEMBER(工具栏开始, 开始, std::int32_t, 0)
FRAME_ITEM_MEMBER(工具栏宽度, 宽度, std::int32_t, 0)
FRAME_ITEM_MEMBER(工具栏有效, 有效, bool, false)
FRAME_ITEM_MEMBER(工具栏选中, 选中, bool, false)
FRAME_ITEM_MEMBER(工具栏凹凸, 凹凸, bool, false)
FRAME_ITEM_MEMBER(工具栏说明, 说明, std::u16string, std::u16string())
#undef FRAME_ITEM_MEMBER

namespace {
// Writes one field of the current item and returns true only for a real change. The setters below
// rebuild the text and redraw on true alone, so an equal value or a missing item costs nothing.
template <typename T, typename V>
bool SetField(std::vector<ToolbarItem> &items, std::int32_t id, T ToolbarItem::*field, const V &value) {
    if (id < 1 || id > static_cast<std::int32_t>(items.size()))
        return false;
    T &slot = items[static_cast<std::size_t>(id - 1)].*field;
    if (slot == value)
        return false;
    slot = value;
    return true;
}
} // namespace

void 窗口::工具栏开始(std::int32_t v) {
    if (SetField(ToolbarItems_, 工具列ID_, &ToolbarItem::开始, v))
        RebuildToolbarConfig();
}
void 窗口::工具栏宽度(std::int32_t v) {
    if (SetField(ToolbarItems_, 工具列ID_, &ToolbarItem::宽度, v))
        RebuildToolbarConfig();
}
void 窗口::工具栏有效(bool v) {
    if (SetField(ToolbarItems_, 工具列ID_, &ToolbarItem::有效, v))
        RebuildToolbarConfig();
}
void 窗口::工具栏选中(bool v) {
    if (SetField(ToolbarItems_, 工具列ID_, &ToolbarItem::选中, v))
        RebuildToolbarConfig();
}
void 窗口::工具栏凹凸(bool v) {
    if (SetField(ToolbarItems_, 工具列ID_, &ToolbarItem::凹凸, v))
        RebuildToolbarConfig();
}
void 窗口::工具栏说明(std::u16string_view v) {
    if (SetField(ToolbarItems_, 工具列ID_, &ToolbarItem::说明, std::u16string(v)))
        RebuildToolbarConfig();
}

// Repaints the whole strip from back to front: background, normal row, disabled items, checked
// items, then the one highlighted item. Item 0 highlights none, and pressed has an effect only on
// an enabled item.
void 窗口::DrawToolbar(std::int32_t item, bool pressed) {
    gdi::HDC dc = HostDC();
    gdi::HDC bb = BackgroundBuffer_.hDC;
    int W = static_cast<int>(host_->ScaleWidth());
    int R = ToolbarRowHeight_;
    gdi::HDC pic = gdi::CreateCompatibleDC(dc);
    gdi::HBITMAP old = gdi::SelectObject(pic, 工具列图_.handle);
    // Restoring the background first wipes the previous highlight; with the toolbar hidden this is
    // the whole job.
    gdi::BitBlt(dc, 3, 26, W - 6, R + 10, bb, 3, 26, gdi::SRCCOPY);
    if (显示工具栏_) {
        TransparentCopy(dc, 6, 28, ToolbarImageWidth_, R, pic, 0, 0, ToolbarImageWidth_, R, kKey);
        // Disabled items are copied from the third row over the normal ones: with rows 24 pixels
        // high, from y 48.
        for (const ToolbarItem &it : ToolbarItems_)
            if (!it.有效)
                TransparentCopy(dc, it.开始 + 6, 28, it.宽度, R, pic, it.开始, 2 * R, it.宽度, R, kKey);
        for (const ToolbarItem &it : ToolbarItems_) {
            if (!(it.有效 && it.选中))
                continue;
            DrawRoundRect(dc, it.开始 + 4, 26, it.宽度 + 4, R + 5, 6, 6, 1, 0,
                          static_cast<std::int32_t>(gdi::RGB(51, 153, 254)), 0);
            // The blend lays background pixels over the plate just drawn. The item's picture
            // follows afterwards so that it is not blended too.
            AlphaBlendCopy(dc, it.开始 + 4, 26, it.宽度 + 4, R + 4, bb, it.开始 + 4, 29, it.宽度 + 4, R + 4,
                           60);
            TransparentCopy(dc, it.开始 + 7, 29, it.宽度, R, pic, it.开始, 0, it.宽度, R, kKey);
        }
        if (item >= 1 && item <= static_cast<std::int32_t>(ToolbarItems_.size())) {
            const ToolbarItem &it = ToolbarItems_[static_cast<std::size_t>(item - 1)];
            if (it.有效) {
                gdi::COLORREF fill = it.选中 ? gdi::RGB(128, 255, 128) : gdi::RGB(199, 227, 255);
                DrawRoundRect(dc, it.开始 + 4, 26, it.宽度 + 4, R + 5, 6, 6, 1, 0,
                              static_cast<std::int32_t>(gdi::RGB(51, 153, 254)),
                              static_cast<std::int32_t>(fill));
                AlphaBlendCopy(dc, it.开始 + 4, 26, it.宽度 + 4, R + 4, bb, it.开始 + 4, 29, it.宽度 + 4,
                               R + 4, 70);
                // A checked item looks sunk even under a resting pointer; sunk means one pixel
                // right and down, (7, 29) instead of (6, 28).
                bool sunk = pressed || it.选中;
                TransparentCopy(dc, it.开始 + (sunk ? 7 : 6), sunk ? 29 : 28, it.宽度, R, pic, it.开始, R,
                                it.宽度, R, kKey);
            }
        }
    }
    // GDI can't delete a bitmap that is still selected into a device context, so it is deselected
    // here for a later 工具列图 call to delete.
    gdi::SelectObject(pic, old);
    gdi::DeleteDC(pic);
    host_->Refresh();
}

void 窗口::ToolbarMouseDown(double x, double y) {
    if (ToolbarItems_.empty() || 工具列总数_ == 0)
        return;
    std::int32_t hit = ToolbarHit(ToolbarItems_, ToolbarRowHeight_, x, y);
    // A press on an enabled item is also the pointer arriving on it: X sends no move when a
    // pop-up menu opened from the toolbar closes, so the item under a pointer that stayed put
    // would otherwise not be the hovered one and the click would be lost.
    if (hit > 0 && hit != ToolbarHover_ && ToolbarItems_[static_cast<std::size_t>(hit - 1)].有效)
        ToolbarMouseMove(x, y);
    // A disabled item that was not hovered fails this test and draws nothing. Off all items both
    // numbers are 0, and the strip is redrawn without a highlight.
    if (hit == ToolbarHover_)
        DrawToolbar(hit, true);
}

void 窗口::ToolbarMouseMove(double x, double y) {
    if (ToolbarItems_.empty() || 工具列总数_ == 0)
        return;
    std::int32_t hit = ToolbarHit(ToolbarItems_, ToolbarRowHeight_, x, y);
    // Redrawing only when the item changes keeps a pointer moving within one item from repainting
    // the strip on every move.
    if (hit != ToolbarHover_) {
        ToolbarHover_ = hit;
        DrawToolbar(hit, false);
        // Moving onto empty ground gives 0: the highlight goes, but no event is raised.
        if (hit > 0) {
            if (on工具栏移动)
                on工具栏移动(hit);
            timer2_.SetEnabled(true);
        }
    } else if (hit > 0) {
        timer2_.SetEnabled(true);
    }
}

void 窗口::ToolbarMouseUp(double x, double y) {
    if (ToolbarItems_.empty() || 工具列总数_ == 0)
        return;
    std::int32_t hit = ToolbarHit(ToolbarItems_, ToolbarRowHeight_, x, y);
    // A click counts only if the release lands on the hovered item; a release elsewhere just
    // highlights what is under the pointer.
    if (hit > 0 && hit == ToolbarHover_) {
        ToolbarItem &it = ToolbarItems_[static_cast<std::size_t>(hit - 1)];
        // The toggle comes before the drawing and the event, so a click handler already reads the
        // new 选中.
        if (it.凹凸)
            it.选中 = !it.选中;
        DrawToolbar(ToolbarHover_, false);
        if (it.有效 && 允许操作_ && on工具栏单击)
            on工具栏单击(ToolbarHover_);
    } else {
        DrawToolbar(hit, false);
    }
    if (ToolbarHover_ > 0)
        timer2_.SetEnabled(true);
}

// Polls for the pointer leaving the host. While it is over the host the timer keeps running; once
// it has left, the timer stops itself and the highlight is cleared.
void 窗口::Timer2Tick() {
    if (PointerOverHost())
        return;
    timer2_.SetEnabled(false);
    ToolbarHover_ = 0;
    DrawToolbar(0, false);
}

} // namespace frame
