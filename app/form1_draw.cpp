// 显示: the pad's drawing. Every call paints the whole visible part of the pad afresh onto
// c_.Picture1's surface: the background in the active or inactive colour, the window's skin blended
// over it, the band behind the cursor's line, the selection, the text in its colours with a white
// outline, and then places the caret.
#include "app/form1.h"

#include "runtime/vb_runtime.h"
#include "services/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace app {

namespace gdi = platform::gdi;
namespace text = runtime;

namespace {

constexpr std::int32_t kActiveBackground = 0xFFFFFF;
constexpr std::int32_t kInactiveBackground = 0xE0E0E0;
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

// The pieces of text of one call, all in the record's editor font. What lies wholly beyond the
// surface's right edge is not drawn (the surface would clip it anyway): a long piece is cut after
// the last character that starts within the edge plus a margin for overhangs and the outline.
struct Painter {
    gdi::HDC dc;
    double size;
    std::u16string_view face;
    bool bold, italic, underline, strikeout;
    const EditorModel &model;
    int right; // the surface's width plus the margin

    std::u16string_view Visible(int x, std::u16string_view s) const {
        if (x >= right)
            return {};
        if (s.size() <= 8 || x + model.TextWidth(s) <= right)
            return s;
        // The fewest characters whose width reaches past the edge: all of them start within it.
        std::size_t lo = 1, hi = s.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (x + model.TextWidth(s.substr(0, mid)) > right)
                hi = mid;
            else
                lo = mid + 1;
        }
        return s.substr(0, lo);
    }
    // A piece already cut to what can show.
    void Draw(int x, int y, std::u16string_view s, std::int32_t colour, std::int32_t outline) const {
        if (s.empty() || x >= right)
            return;
        图形操作::DrawOutlinedText(dc, x, y, s, colour, outline, size, face, bold, italic, underline,
                                   strikeout, 0);
    }
    void Outlined(int x, int y, std::u16string_view s, std::int32_t colour, std::int32_t outline) const {
        Draw(x, y, Visible(x, s), colour, outline);
    }
    void Plain(int x, int y, std::u16string_view s) const { Outlined(x, y, s, kExpressionText, kNone); }
    void Selected(int x, int y, std::u16string_view s) const {
        s = Visible(x, s);
        if (s.empty())
            return;
        图形操作::DrawTextAt(dc, x, y, s, kSelectedText, kSelectionBox, size, face, bold, italic, underline,
                             strikeout, 0);
    }
};

// The painter of the pad's text in the editor font, drawing up to one line height past the
// surface's right edge.
Painter PadPainter(gdi::HDC dc, const SettingsRecord &settings, const EditorModel &model, int surfaceWidth) {
    return Painter{dc,
                   static_cast<double>(settings.EditorFontSize),
                   settings.EditorFontName,
                   settings.EditorFontBold,
                   settings.EditorFontItalic,
                   settings.EditorFontUnderline,
                   settings.EditorFontStrikethru,
                   model,
                   surfaceWidth + model.Geometry().LineHeight + 2};
}

} // namespace

// ---- the model's measures --------------------------------------------------------------------

double PadMetrics::ScaleWidth() const {
    return surface_ ? surface_->ScaleWidth() : 0;
}
double PadMetrics::ScaleHeight() const {
    return surface_ ? surface_->ScaleHeight() : 0;
}

double PadMetrics::TextWidth(std::u16string_view s) const {
    if (!surface_ || s.empty())
        return 0;
    gdi::SIZE size;
    gdi::GetTextExtentPoint32W(surface_->hDC(), s, size);
    return size.cx;
}

double PadMetrics::TextHeight(std::u16string_view s) const {
    if (!surface_)
        return 0;
    gdi::SIZE size;
    gdi::GetTextExtentPoint32W(surface_->hDC(), s.empty() ? std::u16string_view(u"A") : s, size);
    return size.cy;
}

// ---- 显示 -------------------------------------------------------------------------------------

void Form1::StyleSegment(gdi::HDC dc, const std::u16string &segment, int x, int y) {
    const int margin = Editor.Geometry().LineHeight + 2;
    const Painter paint = PadPainter(dc, Settings, Editor, static_cast<int>(c_.Picture1->ScaleWidth()));
    const std::u16string_view s = segment;
    // The width of the first k characters, each measured once.
    std::vector<std::int32_t> prefix(s.size() + 1, -1);
    auto widthBefore = [&](std::size_t k) {
        if (prefix[k] < 0)
            prefix[k] = k == 0 ? 0 : Editor.TextWidth(s.substr(0, k));
        return prefix[k];
    };
    // The characters that start within the right edge: the fewest whose width reaches past it.
    std::size_t shown = s.size();
    if (shown > 8 && x + widthBefore(shown) > paint.right) {
        std::size_t lo = 1, hi = shown;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (x + widthBefore(mid) > paint.right)
                hi = mid;
            else
                lo = mid + 1;
        }
        shown = lo;
    }
    const std::u16string_view visible = s.substr(0, shown);
    // The colouring works on the narrowed, upper-cased text, which keeps every position.
    std::u16string upper = text::UpperCase(text::NarrowFullWidth(segment));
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
                const int left = x + widthBefore(at - 1);
                if (left >= paint.right)
                    break;
                const std::size_t end = std::min(s.size(), at - 1 + token.size());
                if (x + widthBefore(end) + margin < 0)
                    continue;
                paint.Draw(left, y,
                           Part(s, static_cast<std::int32_t>(at), static_cast<std::int32_t>(token.size())),
                           colour, kOutline);
            }
        }
    };
    colourAll(Tokens.OperatorTokens, kOperatorText);
    colourAll(Tokens.FunctionNames, kNameText);
}

void Form1::显示() {
    if (!c_.Picture1)
        return;
    const EditorGeometry g = Editor.Geometry();
    const gdi::HDC dc = c_.Picture1->hDC();
    const gdi::HDC window = hDC();
    const int sw = static_cast<int>(c_.Picture1->ScaleWidth()),
              sh = static_cast<int>(c_.Picture1->ScaleHeight());
    const double transparency = Settings.EditorTransparency;

    // Background, then the skin of the window behind the pad.
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    c_.Picture1->SetBackColor(static_cast<std::uint32_t>(IsActive ? kActiveBackground : kInactiveBackground));
    图形操作::AlphaBlendCopy(dc, 0, 0, sw, sh, window, 4, 48, sw, sh, transparency);

    const Painter paint = PadPainter(dc, Settings, Editor, sw);
    const std::int32_t first = std::clamp<std::int32_t>(Settings.FirstLine, 1, kPadLines);
    const std::int32_t last = std::clamp<std::int32_t>(g.LastVisibleLine, 1, kPadLines);

    // The widest visible line decides the horizontal limit.
    std::int32_t widest = Editor.TextWidth(Settings.Lines[first]);
    for (std::int32_t i = first; i <= last; ++i)
        widest = std::max(widest, Editor.TextWidth(Settings.Lines[i]));

    const int x0 = 3 - 5 * Settings.FirstColumn;
    const std::int32_t a = Settings.SelStartLine, b = Settings.SelEndLine;
    const std::int32_t sc = Settings.SelStartColumn, ec = Settings.SelEndColumn;
    for (std::int32_t i = first; i <= last; ++i) {
        const int top = (i - Settings.FirstLine) * g.LineHeight;
        const int y = top + 3;
        const std::u16string &line = Settings.Lines[i];
        if (i == Settings.CursorLine) {
            图形操作::DrawRect(dc, 0, top, g.TextAreaWidth + 25, top + g.LineHeight, kBandFill, gdi::PS_SOLID,
                               kBandBorder);
            图形操作::AlphaBlendCopy(dc, 0, top, g.TextAreaWidth + 25, g.LineHeight, window, 4, top + 48,
                                     g.TextAreaWidth + 25, g.LineHeight, transparency);
        }
        // The selection, and the segment S that gets the colours, at offset d from x0.
        std::u16string segment;
        bool styled = true;
        int d = 0;
        if (a == i && b == i) {
            const std::u16string_view before = Head(line, sc - 1);
            paint.Plain(x0, y, before);
            paint.Selected(x0 + Editor.TextWidth(before), y, Part(line, sc, ec - sc));
            paint.Plain(x0 + Editor.TextWidth(Head(line, ec - 1)), y, From(line, ec));
            segment = before;
        } else if (a == i && b > i) {
            const std::u16string_view before = Head(line, sc - 1);
            paint.Plain(x0, y, before);
            paint.Selected(x0 + Editor.TextWidth(before), y, From(line, sc));
            segment = before;
        } else if (a < i && i < b) {
            paint.Selected(x0, y, line);
            styled = false;
        } else if (b == i && a < i) {
            const std::u16string_view selected = Head(line, ec - 1);
            paint.Selected(x0, y, selected);
            d = Editor.TextWidth(selected);
            const std::u16string_view rest = From(line, ec);
            paint.Plain(x0 + d, y, rest);
            segment = rest;
        } else {
            segment = line;
        }
        if (styled && !segment.empty())
            StyleSegment(dc, segment, x0 + d, y);
    }

    // The horizontal limit follows the widest visible line.
    Editor.SetHScrollMaximum(std::max<std::int32_t>(
        1, static_cast<std::int32_t>(text::RoundHalfEven((widest - g.TextAreaWidth) / 5.0))));

    if (Settings.CursorLine < 1)
        Settings.CursorLine = 1;
    if (Settings.CursorColumn < 1)
        Settings.CursorColumn = 1;
    const int caretX = Editor.CursorOffset() - 5 * Settings.FirstColumn + 2;
    const int caretY = (Settings.CursorLine - Settings.FirstLine) * g.LineHeight;
    c_.Line1->SetLine(caretX, caretY, caretX, caretY + g.LineHeight);

    c_.Picture1->update();
    if (c_.Picture1->isVisible())
        FocusPad();
}

} // namespace app
