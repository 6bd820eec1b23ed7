// The calculation pad as a model: the geometry by which lines and columns map to pixels, the two
// scroll bars and how they follow the pad, and the shared operations the editing commands build
// on (the vertical scroll limit, keeping the cursor in view, deleting the selection and the text
// of the selection). The model works on an EditorState it does not own (the settings record's)
// and measures text through EditorMetrics, which the window implements over its editor font and
// tests implement with fixed widths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/settings_record.h"

namespace app {

// What the model needs to know of the editor surface. All values in pixels.
class EditorMetrics {
  public:
    virtual ~EditorMetrics() = default;
    // The surface's scale width and height.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    // The width and height of a text in the editor font; the model rounds them (halves to even).
    virtual double TextWidth(std::u16string_view text) const = 0;
    virtual double TextHeight(std::u16string_view text) const = 0;
};

// The geometry of the pad, computed afresh from the surface and font at every call.
struct EditorGeometry {
    int32_t TextAreaWidth = 0;   // scale width - 28
    int32_t TextAreaHeight = 0;  // scale height - 25
    int32_t LineHeight = 1;      // height of "A" x 1.3, rounded (at least 1)
    int32_t VisibleLines = 0;    // TextAreaHeight / LineHeight, rounded
    int32_t LastVisibleLine = 1; // last line drawn, at most 1000
};

// A scroll bar as the program sees it: the window mirrors it onto its own bar.
struct ScrollBarState {
    int32_t Minimum = 0;
    int32_t Maximum = 0;
    int32_t Value = 0;
    bool operator==(const ScrollBarState &) const = default;
};

enum class ScrollBarId { Vertical, Horizontal };

// Told of every change the model makes to a scroll bar, while SuppressScrollEvents is set, so the
// window can mirror it without its own change handler redrawing.
class ScrollBarObserver {
  public:
    virtual ~ScrollBarObserver() = default;
    virtual void ScrollBarChanged(ScrollBarId bar, const ScrollBarState &state) = 0;
};

class EditorModel {
  public:
    EditorModel(EditorState &state, const EditorMetrics &metrics);

    EditorState &State() { return state_; }
    const EditorState &State() const { return state_; }
    const EditorMetrics &Metrics() const { return metrics_; }

    void SetScrollBarObserver(ScrollBarObserver *observer) { observer_ = observer; }

    // --- geometry -------------------------------------------------------------------------
    EditorGeometry Geometry() const;
    // The width of a text in the editor font, in whole pixels (rounded, halves to even).
    int32_t TextWidth(std::u16string_view text) const;
    // The width of the first n characters of pad line `line` (all of it when n is longer).
    int32_t PrefixWidth(int32_t line, int32_t n) const;
    // The cursor's offset from its line's start: the width of the first CursorColumn - 1
    // characters of the cursor's line.
    int32_t CursorOffset() const;
    // The number of the last non-empty line, 0 when every line is empty.
    int32_t LastNonEmptyLine() const;

    // Hit-testing. The line under a point: the whole part of y / LineHeight plus FirstLine (may
    // lie outside 1..1000; callers clamp). The column under a point on a line: the cursor lands
    // before the character under the point (the left margin of the drawn text not subtracted).
    int32_t LineUnderPoint(double y) const;
    int32_t ColumnUnderPoint(int32_t line, double x) const;

    // --- the shared operations ------------------------------------------------------------
    // 计算最大垂直滚动条: the vertical maximum from the last non-empty line (unchanged when the
    // pad is empty).
    void 计算最大垂直滚动条();
    // 处理光标显示位置: scrolls so that the cursor is visible. Does not redraw.
    void 处理光标显示位置();
    // 清除选取: deletes the selected text (narrow test), moves the cursor to the selection's
    // start, clears the selection and recomputes the vertical maximum. Neither redraws nor takes
    // an undo snapshot.
    void 清除选取();
    // The text of a present selection: lines joined by CR LF. Empty without a selection.
    std::u16string SelectedText() const;

    // --- scroll bars ----------------------------------------------------------------------
    // VScroll1: minimum 1, maximum 998, value 1 at start. HScroll1: minimum 0, maximum 10, value 0.
    const ScrollBarState &VScroll() const { return vscroll_; }
    const ScrollBarState &HScroll() const { return hscroll_; }
    // Programmatic changes, made under SuppressScrollEvents. A maximum below the value moves the
    // value down to it; a value is kept within the bar's range. Whenever the model sets a bar's
    // value, FirstLine (or FirstColumn) follows it, as the bar's change handler does.
    void SetVScrollMaximum(int32_t maximum);
    void SetVScrollValue(int32_t value);
    void SetHScrollMaximum(int32_t maximum);
    void SetHScrollValue(int32_t value);
    // The bars' change and scroll handlers (the user moved a bar, the wheel turned): store the
    // value (kept within the range) into FirstLine or FirstColumn. True when the window should
    // redraw and hand the focus back to the pad (SuppressScrollEvents is not set).
    bool VScrollChanged(int32_t value);
    bool HScrollChanged(int32_t value);
    // The mouse wheel: moves the vertical bar's value by delta lines (the change handler runs).
    bool ScrollLines(int32_t delta) { return VScrollChanged(vscroll_.Value + delta); }

    // Start-up: the vertical maximum, then each bar's maximum raised to the stored FirstLine or
    // FirstColumn when needed and its value set from it.
    void StartUpScrollBars();
    // The view reset of clearing the pad: vertical maximum 1 and value 1, horizontal maximum 1
    // and value 0 (FirstLine 1, FirstColumn 0).
    void ResetScrollBars();

    // SuppressScrollEvents, the window-level flag: while set, the change handlers only record the
    // value. The model sets it around its own changes and restores it afterwards.
    bool SuppressScrollEvents = false;

  private:
    class Suppress;
    void SetBar(ScrollBarId id, ScrollBarState next, bool follow);
    const std::u16string &Line(int32_t line) const;

    EditorState &state_;
    const EditorMetrics &metrics_;
    ScrollBarObserver *observer_ = nullptr;
    ScrollBarState vscroll_{1, 998, 1};
    ScrollBarState hscroll_{0, 10, 0};
};

} // namespace app
