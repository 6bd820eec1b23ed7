// 显示: the pad's drawing. Every call brings c_.Picture1's surface to what a paint of the whole
// visible part of the pad gives (the background in the active or inactive colour, the window's
// skin blended over it, the band behind the cursor's line, the selection, the text in its colours
// with a white outline; PadPicture repaints only the rows that can differ and the window shows
// only those), then sets the horizontal limit and places the caret.
#include "app/form1.h"

#include "runtime/vb_runtime.h"
#include "services/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace app {

namespace gdi = platform::gdi;
namespace text = runtime;

namespace {

constexpr std::int32_t kActiveBackground = 0xFFFFFF;
constexpr std::int32_t kInactiveBackground = 0xE0E0E0;

} // namespace

// ---- the model's measures --------------------------------------------------------------------

double PadMetrics::ScaleWidth() const {
    return surface_ ? surface_->ScaleWidth() : 0;
}
double PadMetrics::ScaleHeight() const {
    return surface_ ? surface_->ScaleHeight() : 0;
}

PadMetrics::~PadMetrics() {
    if (measure_)
        gdi::DeleteDC(measure_);
}

// Texts are measured in Picture1's own font on a device context of their own, so that the font
// the pad is being drawn in at that moment does not matter.
gdi::HDC PadMetrics::Measuring() const {
    if (!measure_)
        measure_ = gdi::CreateCompatibleDC(gdi::HDC());
    surface_->hDC(); // makes the surface and its font
    gdi::SelectObject(measure_, surface_->FontHandle());
    return measure_;
}

double PadMetrics::TextWidth(std::u16string_view s) const {
    if (!surface_ || s.empty())
        return 0;
    gdi::SIZE size;
    gdi::GetTextExtentPoint32W(Measuring(), s, size);
    return size.cx;
}

double PadMetrics::TextHeight(std::u16string_view s) const {
    if (!surface_)
        return 0;
    gdi::SIZE size;
    gdi::GetTextExtentPoint32W(Measuring(), s.empty() ? std::u16string_view(u"A") : s, size);
    return size.cy;
}

// ---- 显示 -------------------------------------------------------------------------------------

void Form1::显示() {
    if (!c_.Picture1)
        return;
    const EditorGeometry g = Editor.Geometry();
    const gdi::HDC dc = c_.Picture1->hDC();
    const int sw = static_cast<int>(c_.Picture1->ScaleWidth()),
              sh = static_cast<int>(c_.Picture1->ScaleHeight());

    // Background, then the skin of the window behind the pad, the cursor's band and the lines:
    // repainted where they can differ from what the surface shows.
    const std::uint32_t background = IsActive ? kActiveBackground : kInactiveBackground;
    if (c_.Picture1->BackColor() != background)
        c_.Picture1->SetBackColor(background);
    PadScene scene;
    scene.surface = dc;
    scene.window = hDC();
    scene.width = sw;
    scene.height = sh;
    scene.background = static_cast<std::int32_t>(background);
    scene.transparency = Settings.EditorTransparency;
    scene.fontSize = static_cast<double>(Settings.EditorFontSize);
    scene.fontName = Settings.EditorFontName;
    scene.bold = Settings.EditorFontBold;
    scene.italic = Settings.EditorFontItalic;
    scene.underline = Settings.EditorFontUnderline;
    scene.strikeout = Settings.EditorFontStrikethru;
    gdi::GetObjectFont(c_.Picture1->FontHandle(), scene.measureFont);
    scene.geometry = g;
    scene.state = &Settings;
    scene.tokens = &Tokens;
    scene.editor = &Editor;
    for (const auto &[top, bottom] : picture_.Paint(scene))
        c_.Picture1->update(0, top, sw, bottom - top);

    // The widest visible line decides the horizontal limit. A line is measured again only when
    // its text or the font changed since it was last measured.
    const std::int32_t first = std::clamp<std::int32_t>(Settings.FirstLine, 1, kPadLines);
    const std::int32_t last = std::clamp<std::int32_t>(g.LastVisibleLine, 1, kPadLines);
    const std::string_view font(reinterpret_cast<const char *>(&scene.measureFont), sizeof scene.measureFont);
    if (measuredFont_ != font) {
        measuredFont_.assign(font);
        measured_.assign(kPadLines + 1, MeasuredLine{});
    }
    auto widthOf = [&](std::int32_t i) {
        MeasuredLine &m = measured_[static_cast<std::size_t>(i)];
        const std::u16string &text = std::as_const(Settings.Lines)[i]; // read only: marks no line
        if (!m.valid || m.text != text) {
            m.text = text;
            m.width = Editor.TextWidth(m.text);
            m.valid = true;
        }
        return m.width;
    };
    std::int32_t widest = widthOf(first);
    for (std::int32_t i = first; i <= last; ++i)
        widest = std::max(widest, widthOf(i));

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

    if (c_.Picture1->isVisible())
        FocusPad();
}

} // namespace app
