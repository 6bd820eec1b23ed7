#include "app/pad_picture.h"

#include "runtime/vb_runtime.h"

#include <algorithm>
#include <cstring>

namespace app {

namespace gdi = platform::gdi;
namespace text = runtime;

namespace {

constexpr std::int32_t kBandFill = static_cast<std::int32_t>(gdi::RGB(233, 243, 250));
constexpr std::int32_t kBandBorder = static_cast<std::int32_t>(gdi::RGB(59, 151, 211));
constexpr std::int32_t kSelectionBox = static_cast<std::int32_t>(gdi::RGB(0, 112, 158));
constexpr std::int32_t kSelectedText = static_cast<std::int32_t>(gdi::RGB(255, 255, 255));
constexpr std::int32_t kExpressionText = 0x000000;
constexpr std::int32_t kResultText = 0x004000;
constexpr std::int32_t kOperatorText = static_cast<std::int32_t>(gdi::RGB(0, 0, 255));
constexpr std::int32_t kNameText = static_cast<std::int32_t>(gdi::RGB(255, 0, 255));
constexpr std::int32_t kOutline = static_cast<std::int32_t>(gdi::RGB(255, 255, 255));
constexpr std::int32_t kNone = -1;

// The first n characters (none for n below 1).
std::u16string_view Head(std::u16string_view s, std::int32_t n) {
    if (n <= 0)
        return {};
    return s.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), s.size()));
}
// The characters from the 1-based position on (start below 1 counts as 1).
std::u16string_view From(std::u16string_view s, std::int32_t start) {
    const std::size_t i = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
    return i >= s.size() ? std::u16string_view() : s.substr(i);
}
// length characters from the 1-based position (none for a length below 1).
std::u16string_view Part(std::u16string_view s, std::int32_t start, std::int32_t length) {
    if (length <= 0)
        return {};
    return Head(From(s, start), length);
}

// The fewest of a text's first characters whose width, written from x, reaches past the right
// edge, where all n of them do (widthBefore(k): the width of the first k). The search starts where
// the text's mean character width puts the edge and widens its steps from there until the edge
// lies between two counts: a line of even widths takes three or four measurements, not eight.
template <class Width> std::size_t FewestPast(std::size_t n, int x, int right, const Width &widthBefore) {
    auto past = [&](std::size_t k) { return x + widthBefore(k) > right; };
    std::size_t lo = 1, hi = n; // past(hi) holds, and fails for every count below lo
    const long long room = std::max(0, right - x), whole = std::max(1, widthBefore(n));
    const std::size_t guess =
        std::clamp<std::size_t>(static_cast<std::size_t>(room * static_cast<long long>(n) / whole), lo, hi);
    if (past(guess)) {
        hi = guess;
        for (std::size_t step = 1; hi > lo; step *= 2) {
            const std::size_t k = hi > lo + step ? hi - step : lo;
            if (!past(k)) {
                lo = k + 1;
                break;
            }
            hi = k;
        }
    } else {
        lo = guess + 1;
        for (std::size_t step = 1; lo < hi; step *= 2) {
            const std::size_t k = std::min(hi - 1, lo + step - 1);
            if (past(k)) {
                hi = k;
                break;
            }
            lo = k + 1;
        }
    }
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (past(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The pieces of text of one paint, all in the editor font that the surface holds for the paint.
// What lies wholly beyond the surface's right edge is not drawn (the surface would clip it
// anyway): a long piece is cut after the last character that starts within the edge plus a
// margin for overhangs and the outline.
struct Painter {
    gdi::HDC dc;
    const EditorModel &model;
    int right; // the surface's width plus the margin

    std::u16string_view Visible(int x, std::u16string_view s) const {
        if (x >= right)
            return {};
        if (s.size() <= 8 || x + model.TextWidth(s) <= right)
            return s;
        // The fewest characters whose width reaches past the edge: all of them start within it.
        return s.substr(0, FewestPast(s.size(), x, right,
                                      [&](std::size_t k) { return model.TextWidth(s.substr(0, k)); }));
    }
    // A piece already cut to what can show.
    void Draw(int x, int y, std::u16string_view s, std::int32_t colour, std::int32_t outline) const {
        if (s.empty() || x >= right)
            return;
        图形操作::DrawOutlinedTextInSelectedFont(dc, x, y, s, colour, outline);
    }
    void Outlined(int x, int y, std::u16string_view s, std::int32_t colour, std::int32_t outline) const {
        Draw(x, y, Visible(x, s), colour, outline);
    }
    void Plain(int x, int y, std::u16string_view s) const { Outlined(x, y, s, kExpressionText, kNone); }
    void Selected(int x, int y, std::u16string_view s) const {
        s = Visible(x, s);
        if (s.empty())
            return;
        图形操作::DrawTextInSelectedFont(dc, x, y, s, kSelectedText, kSelectionBox);
    }
};

// The painter of the pad's text, drawing up to one line height past the surface's right edge.
Painter PadPainter(const PadScene &scene) {
    return Painter{scene.surface, *scene.editor, scene.width + scene.geometry.LineHeight + 2};
}

std::int32_t FirstShown(const PadScene &scene) {
    return std::clamp<std::int32_t>(scene.state->FirstLine, 1, kPadLines);
}
std::int32_t LastShown(const PadScene &scene) {
    return std::clamp<std::int32_t>(scene.geometry.LastVisibleLine, 1, kPadLines);
}

std::pair<int, int> RowsOf(const gdi::RECT &r) {
    return r.bottom > r.top && r.right > r.left ? std::pair<int, int>{r.top, r.bottom}
                                                : std::pair<int, int>{0, 0};
}

// The ranges sorted, empty ones left out and overlapping or touching ones joined.
std::vector<std::pair<int, int>> Merged(std::vector<std::pair<int, int>> ranges) {
    std::erase_if(ranges, [](const std::pair<int, int> &r) { return r.second <= r.first; });
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto &r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

} // namespace

PadPicture::~PadPicture() {
    图形操作::FreeMemoryDC(blended_);
}

PadPicture::SceneKey PadPicture::KeyOf(const PadScene &s) {
    SceneKey k;
    k.surface = s.surface.id;
    k.window = s.window.id;
    k.width = s.width;
    k.height = s.height;
    k.background = s.background;
    k.transparency = s.transparency;
    k.fontSize = s.fontSize;
    k.fontName = s.fontName;
    k.bold = s.bold;
    k.italic = s.italic;
    k.underline = s.underline;
    k.strikeout = s.strikeout;
    k.measureFont.assign(reinterpret_cast<const char *>(&s.measureFont), sizeof s.measureFont);
    k.lineHeight = s.geometry.LineHeight;
    k.textAreaWidth = s.geometry.TextAreaWidth;
    k.firstLine = s.state->FirstLine;
    k.lastLine = LastShown(s);
    k.firstColumn = s.state->FirstColumn;
    k.operators = s.tokens->OperatorTokens;
    k.names = s.tokens->FunctionNames;
    return k;
}

PadPicture::LineKey PadPicture::LineKeyOf(const PadScene &s, std::int32_t i) {
    const EditorState &st = *s.state;
    LineKey k;
    k.text = st.Lines[static_cast<std::size_t>(i)];
    k.cursor = i == st.CursorLine;
    const std::int32_t a = st.SelStartLine, b = st.SelEndLine;
    if (a == i && b == i) {
        k.selection = 1;
        k.startColumn = st.SelStartColumn;
        k.endColumn = st.SelEndColumn;
    } else if (a == i && b > i) {
        k.selection = 2;
        k.startColumn = st.SelStartColumn;
    } else if (a < i && i < b) {
        k.selection = 3;
    } else if (b == i && a < i) {
        k.selection = 4;
        k.endColumn = st.SelEndColumn;
    }
    return k;
}

std::vector<std::int32_t> &PadPicture::PrefixWidths(std::u16string_view text) const {
    if (prefixWidths_.size() >= 512)
        prefixWidths_.clear();
    std::vector<std::int32_t> &widths = prefixWidths_[std::u16string(text)];
    if (widths.empty())
        widths.assign(text.size() + 1, -1);
    return widths;
}

void PadPicture::StyleSegment(const PadScene &scene, std::u16string_view s, int x, int y) const {
    const EditorModel &editor = *scene.editor;
    const int margin = scene.geometry.LineHeight + 2;
    const Painter paint = PadPainter(scene);
    // The width of the first k characters, each measured once for this text (the same text is
    // drawn again when its line is repainted, and measured for its reach first).
    std::vector<std::int32_t> &prefix = PrefixWidths(s);
    auto widthBefore = [&](std::size_t k) {
        if (prefix[k] < 0)
            prefix[k] = k == 0 ? 0 : editor.TextWidth(s.substr(0, k));
        return prefix[k];
    };
    // The characters that start within the right edge: the fewest whose width reaches past it.
    std::size_t shown = s.size();
    if (shown > 8 && x + widthBefore(shown) > paint.right)
        shown = FewestPast(shown, x, paint.right, widthBefore);
    const std::u16string_view visible = s.substr(0, shown);
    // The colouring works on the narrowed, upper-cased text, which keeps every position.
    std::u16string upper = text::UpperCase(text::NarrowFullWidth(std::u16string(s)));
    const std::size_t e = text::InStr(1, upper, u"=");
    if (e == 0) {
        paint.Draw(x, y, visible, kExpressionText, kOutline);
    } else {
        paint.Draw(x, y, Head(visible, static_cast<std::int32_t>(e)), kExpressionText, kOutline);
        if (e < shown)
            paint.Draw(x + widthBefore(e), y, visible.substr(e), kResultText, kOutline);
        upper.resize(e);
    }
    // Later drawings lie over earlier ones: names over operators over the black. Occurrences that
    // start beyond the right edge, or end before the left one, are not drawn.
    auto colourAll = [&](const std::vector<std::u16string> &tokens, std::int32_t colour) {
        for (const std::u16string &token : tokens) {
            if (token.empty())
                continue;
            for (std::size_t at = text::InStr(1, upper, token); at != 0;
                 at = text::InStr(at + 1, upper, token)) {
                // From the first character past the edge on, every occurrence starts past it.
                if (at - 1 >= shown)
                    break;
                const int left = x + widthBefore(at - 1);
                if (left >= paint.right)
                    break;
                // No width is negative: only a text that starts left of the edge can end there.
                const std::size_t end = std::min(s.size(), at - 1 + token.size());
                if (x + margin < 0 && x + widthBefore(end) + margin < 0)
                    continue;
                paint.Draw(left, y,
                           Part(s, static_cast<std::int32_t>(at), static_cast<std::int32_t>(token.size())),
                           colour, kOutline);
            }
        }
    };
    colourAll(scene.tokens->OperatorTokens, kOperatorText);
    colourAll(scene.tokens->FunctionNames, kNameText);
}

void PadPicture::DrawLine(const PadScene &scene, std::int32_t i) const {
    const EditorState &st = *scene.state;
    const EditorModel &editor = *scene.editor;
    const EditorGeometry &g = scene.geometry;
    const gdi::HDC dc = scene.surface;
    const Painter paint = PadPainter(scene);
    const int x0 = 3 - 5 * st.FirstColumn;
    const std::int32_t a = st.SelStartLine, b = st.SelEndLine;
    const std::int32_t sc = st.SelStartColumn, ec = st.SelEndColumn;
    const int top = (i - st.FirstLine) * g.LineHeight;
    const int y = top + 3;
    const std::u16string &line = st.Lines[static_cast<std::size_t>(i)];
    if (i == st.CursorLine) {
        图形操作::DrawRect(dc, 0, top, g.TextAreaWidth + 25, top + g.LineHeight, kBandFill, gdi::PS_SOLID,
                           kBandBorder);
        图形操作::AlphaBlendCopy(dc, 0, top, g.TextAreaWidth + 25, g.LineHeight, scene.window, 4, top + 48,
                                 g.TextAreaWidth + 25, g.LineHeight, scene.transparency);
    }
    // The selection, and the segment S that gets the colours, at offset d from x0.
    std::u16string_view segment;
    bool styled = true;
    int d = 0;
    if (a == i && b == i) {
        const std::u16string_view before = Head(line, sc - 1);
        paint.Plain(x0, y, before);
        paint.Selected(x0 + editor.TextWidth(before), y, Part(line, sc, ec - sc));
        paint.Plain(x0 + editor.TextWidth(Head(line, ec - 1)), y, From(line, ec));
        segment = before;
    } else if (a == i && b > i) {
        const std::u16string_view before = Head(line, sc - 1);
        paint.Plain(x0, y, before);
        paint.Selected(x0 + editor.TextWidth(before), y, From(line, sc));
        segment = before;
    } else if (a < i && i < b) {
        paint.Selected(x0, y, line);
        styled = false;
    } else if (b == i && a < i) {
        const std::u16string_view selected = Head(line, ec - 1);
        paint.Selected(x0, y, selected);
        d = editor.TextWidth(selected);
        const std::u16string_view rest = From(line, ec);
        paint.Plain(x0 + d, y, rest);
        segment = rest;
    } else {
        segment = line;
    }
    if (styled && !segment.empty())
        StyleSegment(scene, segment, x0 + d, y);
}

std::pair<int, int> PadPicture::Reach(const PadScene &scene, std::int32_t line) const {
    const gdi::HRGN nothing = gdi::CreateRectRgn(0, 0, 0, 0);
    gdi::SelectClipRgn(scene.surface, nothing);
    gdi::DeleteObject(nothing);
    gdi::SetBoundsRect(scene.surface, nullptr, gdi::DCB_RESET);
    DrawLine(scene, line);
    gdi::RECT reach;
    gdi::GetBoundsRect(scene.surface, reach, gdi::DCB_RESET);
    gdi::SelectClipRgn(scene.surface, gdi::HRGN());
    return RowsOf(reach);
}

void PadPicture::Blend(const PadScene &scene, int top, int bottom) {
    if (bottom <= top)
        return;
    const gdi::HDC dc = blended_.hDC;
    const gdi::HBRUSH brush = gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(scene.background) & 0xFFFFFFu);
    gdi::FillRect(dc, gdi::RECT{0, top, scene.width, bottom}, brush);
    gdi::DeleteObject(brush);
    // The blend of the whole pad takes place only when the window's surface holds the whole
    // rectangle under the pad; a part of it is blended on the same condition.
    const gdi::SIZE window =
        gdi::GetBitmapSize(gdi::HBITMAP(gdi::GetCurrentObject(scene.window, gdi::OBJ_BITMAP)));
    if (4 + scene.width > window.cx || 48 + scene.height > window.cy)
        return;
    图形操作::AlphaBlendCopy(dc, 0, top, scene.width, bottom - top, scene.window, 4, 48 + top, scene.width,
                             bottom - top, scene.transparency);
}

std::vector<std::pair<int, int>> PadPicture::Paint(const PadScene &scene) {
    const gdi::HDC dc = scene.surface;
    const int w = scene.width, h = scene.height;
    gdi::SetBkMode(dc, gdi::TRANSPARENT);

    // What was drawn on the window's surface and on the pad's since the last paint.
    gdi::RECT windowDrawn, padDrawn;
    const unsigned windowState = gdi::GetBoundsRect(scene.window, windowDrawn, gdi::DCB_RESET);
    const unsigned padState = gdi::GetBoundsRect(dc, padDrawn, gdi::DCB_RESET);
    const bool windowTracked = (windowState & gdi::DCB_ENABLE) != 0;
    const bool padTracked = (padState & gdi::DCB_ENABLE) != 0;
    if (!windowTracked)
        gdi::SetBoundsRect(scene.window, nullptr, gdi::DCB_ENABLE | gdi::DCB_RESET);
    if (!padTracked)
        gdi::SetBoundsRect(dc, nullptr, gdi::DCB_ENABLE | gdi::DCB_RESET);

    SceneKey key = KeyOf(scene);
    if (key.measureFont != scene_.measureFont)
        prefixWidths_.clear(); // measured in another font
    bool whole = !valid_ || !padTracked || (padState & gdi::DCB_SET) == gdi::DCB_SET || !(key == scene_);
    std::vector<std::pair<int, int>> dirty;

    // The skin blended over the background, kept between paints.
    const bool blendKept = blended_.hDC && windowTracked && blendedWidth_ == w && blendedHeight_ == h &&
                           blendedBackground_ == scene.background &&
                           blendedTransparency_ == scene.transparency && blendedWindow_ == scene.window.id;
    if (!blendKept) {
        图形操作::CreateMemoryDC(blended_, dc, std::max(1, w), std::max(1, h));
        blendedWidth_ = w;
        blendedHeight_ = h;
        blendedBackground_ = scene.background;
        blendedTransparency_ = scene.transparency;
        blendedWindow_ = scene.window.id;
        Blend(scene, 0, h);
        whole = true;
    } else if ((windowState & gdi::DCB_SET) == gdi::DCB_SET && windowDrawn.left < 4 + w &&
               windowDrawn.right > 4) {
        const int top = std::max(0, windowDrawn.top - 48), bottom = std::min(h, windowDrawn.bottom - 48);
        if (top < bottom) {
            Blend(scene, top, bottom);
            dirty.emplace_back(top, bottom);
        }
    }

    const 图形操作::FontPair fonts = 图形操作::SelectNewFont(
        dc, scene.fontSize, scene.fontName, scene.bold, scene.italic, scene.underline, scene.strikeout, 0);
    const std::int32_t first = FirstShown(scene), last = LastShown(scene);
    if (whole) {
        gdi::SelectClipRgn(dc, gdi::HRGN());
        gdi::BitBlt(dc, 0, 0, w, h, blended_.hDC, 0, 0, gdi::SRCCOPY);
        rows_.clear();
        for (std::int32_t i = first; i <= last; ++i) {
            gdi::SetBoundsRect(dc, nullptr, gdi::DCB_RESET);
            DrawLine(scene, i);
            gdi::RECT reach;
            gdi::GetBoundsRect(dc, reach, gdi::DCB_RESET);
            const auto [top, bottom] = RowsOf(reach);
            rows_.push_back(Row{LineKeyOf(scene, i), top, bottom});
        }
        dirty.assign(1, {0, h});
    } else {
        // The lines whose drawing changed: the rows of their old drawing, and of their new one,
        // which a line's own drawing there tells (its drawing counts in full, clipped or not);
        // a line that drew nothing before is measured first.
        std::vector<std::size_t> changed;
        for (std::int32_t i = first; i <= last; ++i) {
            Row &row = rows_[static_cast<std::size_t>(i - first)];
            LineKey now = LineKeyOf(scene, i);
            if (now == row.key)
                continue;
            row.key = std::move(now);
            if (row.top < row.bottom) {
                dirty.emplace_back(row.top, row.bottom);
                row.remeasure = true;
                changed.push_back(static_cast<std::size_t>(i - first));
            } else {
                std::tie(row.top, row.bottom) = Reach(scene, i);
                dirty.emplace_back(row.top, row.bottom);
            }
        }
        // Repaints disjoint ranges within the surface, each as a whole paint paints it there.
        auto repaint = [&](std::vector<std::pair<int, int>> ranges) {
            for (auto &[top, bottom] : ranges) {
                top = std::clamp(top, 0, h);
                bottom = std::clamp(bottom, 0, h);
            }
            ranges = Merged(std::move(ranges));
            for (const auto &[top, bottom] : ranges) {
                const gdi::HRGN band = gdi::CreateRectRgn(0, top, w, bottom);
                gdi::SelectClipRgn(dc, band);
                gdi::DeleteObject(band);
                gdi::BitBlt(dc, 0, top, w, bottom - top, blended_.hDC, 0, top, gdi::SRCCOPY);
                for (std::int32_t i = first; i <= last; ++i) {
                    Row &row = rows_[static_cast<std::size_t>(i - first)];
                    if (row.top >= bottom || row.bottom <= top)
                        continue;
                    if (!row.remeasure) {
                        DrawLine(scene, i);
                        continue;
                    }
                    gdi::SetBoundsRect(dc, nullptr, gdi::DCB_RESET);
                    DrawLine(scene, i);
                    gdi::RECT reach;
                    gdi::GetBoundsRect(dc, reach, gdi::DCB_RESET);
                    std::tie(row.top, row.bottom) = RowsOf(reach);
                    row.remeasure = false;
                }
            }
            return ranges;
        };
        // A changed line's old rows were repainted with it; rows its new drawing reaches beyond
        // them are repainted after.
        dirty = repaint(std::move(dirty));
        std::vector<std::pair<int, int>> beyond;
        for (std::size_t k : changed) {
            Row &row = rows_[k];
            if (row.remeasure) { // not drawn: none of its old rows lay within the surface
                std::tie(row.top, row.bottom) = Reach(scene, first + static_cast<std::int32_t>(k));
                row.remeasure = false;
            }
            int from = row.top;
            for (const auto &[top, bottom] : dirty) {
                if (from < top && from < row.bottom)
                    beyond.emplace_back(from, std::min(top, row.bottom));
                if (bottom > from)
                    from = std::max(from, bottom);
            }
            if (from < row.bottom)
                beyond.emplace_back(from, row.bottom);
        }
        if (!beyond.empty()) {
            for (const auto &r : repaint(std::move(beyond)))
                dirty.push_back(r);
            dirty = Merged(std::move(dirty));
        }
        gdi::SelectClipRgn(dc, gdi::HRGN());
    }
    图形操作::RestoreFont(dc, fonts);
    gdi::RECT ignored;
    gdi::GetBoundsRect(dc, ignored, gdi::DCB_RESET); // its own drawing
    valid_ = true;
    ++(whole ? wholePaints_ : partPaints_);
    scene_ = std::move(key);
    return dirty;
}

} // namespace app
