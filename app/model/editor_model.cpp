/*
 * Keeps the pad's view, cursor, selection and scroll bars consistent over an EditorState that
 * belongs to the caller. Pixel geometry is recomputed from the metrics on demand, and the cursor
 * and hit-test methods build on it. Scroll changes go through SetBar, which clamps the bar, copies
 * its value into FirstLine or FirstColumn and then tells the observer. The observer may call back
 * into the change handlers, so Suppress guards mark the model's own changes. Lines and columns
 * count from 1, while FirstColumn counts steps of 5 pixels from 0.
 */
#include "app/model/editor_model.h"

#include <algorithm>
#include <cmath>

#include "runtime/vb_runtime.h"

namespace app {

namespace {

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN and infinities give 0, and
// the clamp keeps the cast within int32_t.
int32_t Rounded(double v) {
    double r = runtime::RoundHalfEven(v);
    if (!std::isfinite(r))
        return 0;
    return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// Line returns a reference, so its out-of-range answer must be an object that outlives the call.
const std::u16string kEmpty;

} // namespace

// Sets SuppressScrollEvents for the duration of a programmatic change and restores it after.
class EditorModel::Suppress {
  public:
    // Guards nest: each restores the value it found, so an inner guard's end does not lift the
    // suppression of an outer one.
    explicit Suppress(EditorModel &m) : m_(m), previous_(m.SuppressScrollEvents) {
        m.SuppressScrollEvents = true;
    }
    ~Suppress() { m_.SuppressScrollEvents = previous_; }
    Suppress(const Suppress &) = delete;
    Suppress &operator=(const Suppress &) = delete;

  private:
    EditorModel &m_;
    bool previous_;
};

// Only references are kept, so the state and the metrics must outlive the model. The bars start at
// fixed values; StartUpScrollBars brings them in line with the stored view.
EditorModel::EditorModel(EditorState &state, const EditorMetrics &metrics)
    : state_(state), metrics_(metrics) {}

const std::u16string &EditorModel::Line(int32_t line) const {
    if (line < 1 || line > kPadLines)
        return kEmpty;
    return State().Lines[static_cast<std::size_t>(line)]; // through the const state: marks nothing
}

// --- geometry -------------------------------------------------------------------------------

EditorGeometry EditorModel::Geometry() const {
    EditorGeometry g;
    g.TextAreaWidth = Rounded(metrics_.ScaleWidth()) - 28;
    g.TextAreaHeight = Rounded(metrics_.ScaleHeight()) - 25;
    g.LineHeight = std::max(1, Rounded(metrics_.TextHeight(u"A") * 1.3));
    // Rounding counts a line that is at least about half visible: 414 / 20 = 20.7 gives 21. From
    // FirstLine 1 the last visible line is then 1 + 21 - 1 = 21.
    g.VisibleLines = Rounded(static_cast<double>(g.TextAreaHeight) / g.LineHeight);
    if (g.VisibleLines < kPadLines - state_.FirstLine)
        g.LastVisibleLine = state_.FirstLine + g.VisibleLines - 1;
    else
        g.LastVisibleLine = kPadLines;
    return g;
}

int32_t EditorModel::TextWidth(std::u16string_view text) const {
    return text.empty() ? 0 : Rounded(metrics_.TextWidth(text));
}

int32_t EditorModel::PrefixWidth(int32_t line, int32_t n) const {
    const std::u16string &text = Line(line);
    // Must come before the cast below: a negative n would become a huge length and measure the
    // whole line.
    if (n <= 0)
        return 0;
    return TextWidth(std::u16string_view(text).substr(0, static_cast<std::size_t>(n)));
}

int32_t EditorModel::CursorOffset() const {
    return PrefixWidth(state_.CursorLine, state_.CursorColumn - 1);
}

int32_t EditorModel::LastNonEmptyLine() const {
    for (int32_t k = kPadLines; k >= 1; --k)
        if (!State().Lines[static_cast<std::size_t>(k)].empty())
            return k;
    return 0;
}

int32_t EditorModel::LineUnderPoint(double y) const {
    // floor, not truncation, puts a point just above the surface on the line before FirstLine. The
    // later clamp keeps the cast and the addition in range; NaN ends up as 0.
    double whole = std::floor(y / Geometry().LineHeight);
    if (!std::isfinite(whole))
        return whole > 0 ? kPadLines + 1 : 0;
    return static_cast<int32_t>(std::clamp(whole, -1e6, 1e6)) + state_.FirstLine;
}

int32_t EditorModel::ColumnUnderPoint(int32_t line, double x) const {
    // The column is n + 1 for the longest leading part of n characters that is narrower than
    // p; prefix widths grow with n, so the longest such n is found by halving.
    const int32_t p = Rounded(x + 5.0 * state_.FirstColumn);
    // With characters 10 wide, a line of 4, FirstColumn 2 and x 15, p is 25. mid 2 (20) qualifies,
    // mid 3 (30) does not, so the result is column 3.
    int32_t low = 0; // a count known to qualify (0 stands for "none")
    // The cap leaves room for the + 1 in the halving and in the result.
    int32_t high = static_cast<int32_t>(std::min<std::size_t>(Line(line).size(), 0x7FFFFFFE));
    while (low < high) {
        // Rounded up, because with high = low + 1 a mid equal to low would never end the loop.
        int32_t mid = low + (high - low + 1) / 2;
        if (PrefixWidth(line, mid) < p)
            low = mid;
        else
            high = mid - 1;
    }
    return low + 1;
}

// --- the shared operations --------------------------------------------------------------------

void EditorModel::计算最大垂直滚动条() {
    const int32_t visible = Geometry().VisibleLines;
    Suppress guard(*this);
    int32_t last = LastNonEmptyLine();
    if (last == 0)
        return;
    // The first line that puts the last text line at the bottom: last 30 with 21 visible gives 10,
    // and 10 + 21 - 1 = 30.
    int32_t n = last - visible + 1;
    SetVScrollMaximum(n > 1 ? std::min(n, kPadLines) : 1);
}

void EditorModel::处理光标显示位置() {
    const EditorGeometry g = Geometry();
    EditorState &s = state_;

    // Above the view.
    if (s.CursorLine > 0 && s.CursorLine < s.FirstLine)
        SetVScrollValue(s.CursorLine);

    // Below the view: the cursor's line becomes the last visible one. Line 1000 does not scroll.
    if (s.CursorLine < kPadLines && s.CursorLine > g.LastVisibleLine) {
        int32_t t = std::clamp(s.CursorLine - g.VisibleLines + 1, 1, kPadLines);
        // The maximum is raised first, since SetBar would otherwise clamp the value below t.
        if (vscroll_.Maximum < t)
            SetVScrollMaximum(t);
        SetVScrollValue(t);
    }

    // Left and right of the view.
    const int32_t x = CursorOffset();
    if (static_cast<int64_t>(x) < 5 * static_cast<int64_t>(s.FirstColumn)) {
        // Rounds down so the cursor is not left of the view: x 12 gives step 2, which starts at
        // pixel 10.
        int32_t step = x / 5;
        if (hscroll_.Maximum < step)
            SetHScrollMaximum(step);
        SetHScrollValue(step);
    }
    if (static_cast<int64_t>(x) > 5 * static_cast<int64_t>(s.FirstColumn) + g.TextAreaWidth) {
        int32_t step = static_cast<int32_t>(std::floor((x - static_cast<double>(g.TextAreaWidth)) / 5));
        if (hscroll_.Maximum < step)
            SetHScrollMaximum(step);
        SetHScrollValue(step);
    }
}

void EditorModel::清除选取() {
    EditorState &s = state_;
    if (s.SelStartColumn < 1 || s.SelStartLine < 1 || s.SelStartLine > kPadLines)
        return;
    const int32_t startLine = s.SelStartLine;
    const int32_t endLine = std::clamp(s.SelEndLine, startLine, kPadLines);
    const std::size_t keep = static_cast<std::size_t>(s.SelStartColumn - 1);
    const std::size_t from = static_cast<std::size_t>(std::max(s.SelEndColumn, 1) - 1);

    std::u16string &first = s.Lines[static_cast<std::size_t>(startLine)];
    const std::u16string &last = s.Lines[static_cast<std::size_t>(endLine)];
    std::u16string joined = first.substr(0, std::min(keep, first.size()));
    if (from < last.size())
        joined.append(last, from);
    first = std::move(joined);

    const int32_t d = endLine - startLine;
    if (d >= 1) {
        for (int32_t k = startLine + 1; k <= kPadLines - d; ++k)
            s.Lines[static_cast<std::size_t>(k)] = std::move(s.Lines[static_cast<std::size_t>(k + d)]);
        for (int32_t k = kPadLines - d + 1; k <= kPadLines; ++k)
            s.Lines[static_cast<std::size_t>(k)].clear();
    }

    s.CursorColumn = s.SelStartColumn;
    s.CursorLine = startLine;
    s.ClearSelection();
    计算最大垂直滚动条();
}

std::u16string EditorModel::SelectedText() const {
    const EditorState &s = state_;
    if (!s.HasSelection())
        return {};
    auto from = [](const std::u16string &text, int32_t column) {
        std::size_t start = static_cast<std::size_t>(std::max(column, 1) - 1);
        return start < text.size() ? std::u16string_view(text).substr(start) : std::u16string_view();
    };
    auto before = [](const std::u16string &text, int32_t column) {
        std::size_t n = static_cast<std::size_t>(std::max(column - 1, 0));
        return std::u16string_view(text).substr(0, std::min(n, text.size()));
    };
    if (s.SelStartLine == s.SelEndLine) {
        if (s.SelEndColumn <= s.SelStartColumn)
            return {};
        std::u16string_view rest = from(Line(s.SelStartLine), s.SelStartColumn);
        // The end column is exclusive: columns 2 to 5 of "abcdef" give "bcd".
        return std::u16string(rest.substr(0, static_cast<std::size_t>(s.SelEndColumn - s.SelStartColumn)));
    }
    std::u16string text(from(Line(s.SelStartLine), s.SelStartColumn));
    const int32_t lastMiddle = std::min(s.SelEndLine - 1, kPadLines);
    for (int32_t k = std::max(s.SelStartLine + 1, 1); k <= lastMiddle; ++k) {
        text += u"\r\n";
        text += Line(k);
    }
    text += u"\r\n";
    text += before(Line(s.SelEndLine), s.SelEndColumn);
    return text;
}

// --- scroll bars ------------------------------------------------------------------------------

void EditorModel::SetBar(ScrollBarId id, ScrollBarState next, bool follow) {
    ScrollBarState &bar = id == ScrollBarId::Vertical ? vscroll_ : hscroll_;
    // Keeps Minimum <= Maximum, which std::clamp requires.
    next.Maximum = std::max(next.Maximum, next.Minimum);
    next.Value = std::clamp(next.Value, next.Minimum, next.Maximum);
    const bool valueChanged = next.Value != bar.Value;
    const bool changed = !(next == bar);
    bar = next;
    // Without follow, the view moves only if the clamp moved the value: lowering the maximum to 10
    // at value 25 sets FirstLine to 10. With follow, FirstLine is set even when the bar already
    // had that value.
    if (valueChanged || follow) {
        if (id == ScrollBarId::Vertical)
            state_.FirstLine = bar.Value;
        else
            state_.FirstColumn = bar.Value;
    }
    // The bar and state are already stored, so a callback from the window with the same value
    // finds no change and notifies no further.
    if (changed && observer_) {
        Suppress guard(*this);
        observer_->ScrollBarChanged(id, bar);
    }
}

void EditorModel::SetVScrollMaximum(int32_t maximum) {
    Suppress guard(*this);
    SetBar(ScrollBarId::Vertical, {vscroll_.Minimum, maximum, vscroll_.Value}, false);
}

void EditorModel::SetVScrollValue(int32_t value) {
    Suppress guard(*this);
    SetBar(ScrollBarId::Vertical, {vscroll_.Minimum, vscroll_.Maximum, value}, true);
}

void EditorModel::SetHScrollMaximum(int32_t maximum) {
    Suppress guard(*this);
    SetBar(ScrollBarId::Horizontal, {hscroll_.Minimum, maximum, hscroll_.Value}, false);
}

void EditorModel::SetHScrollValue(int32_t value) {
    Suppress guard(*this);
    SetBar(ScrollBarId::Horizontal, {hscroll_.Minimum, hscroll_.Maximum, value}, true);
}

bool EditorModel::VScrollChanged(int32_t value) {
    const bool redraw = !SuppressScrollEvents;
    SetBar(ScrollBarId::Vertical, {vscroll_.Minimum, vscroll_.Maximum, value}, true);
    return redraw;
}

bool EditorModel::HScrollChanged(int32_t value) {
    const bool redraw = !SuppressScrollEvents;
    SetBar(ScrollBarId::Horizontal, {hscroll_.Minimum, hscroll_.Maximum, value}, true);
    return redraw;
}

void EditorModel::StartUpScrollBars() {
    Suppress guard(*this);
    // Copied first, because the observer's callbacks during the maximum changes can overwrite
    // FirstLine and FirstColumn with the bars' current values.
    const int32_t firstLine = state_.FirstLine;
    const int32_t firstColumn = state_.FirstColumn;
    计算最大垂直滚动条();
    if (vscroll_.Maximum < firstLine)
        SetVScrollMaximum(firstLine);
    SetVScrollValue(firstLine);
    if (hscroll_.Maximum < firstColumn)
        SetHScrollMaximum(firstColumn);
    SetHScrollValue(firstColumn);
}

void EditorModel::ResetScrollBars() {
    Suppress guard(*this);
    SetBar(ScrollBarId::Vertical, {vscroll_.Minimum, 1, 1}, true);
    SetBar(ScrollBarId::Horizontal, {hscroll_.Minimum, 1, 0}, true);
}

} // namespace app
