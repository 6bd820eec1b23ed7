// The pad's picture: paints the visible lines of the pad onto Picture1's surface as 显示 gives them
// (the background in the active or inactive colour, the window's skin blended over it, the band
// behind the cursor's line, the selection, the text in its colours with a white outline), and
// keeps what it painted, so that the next call repaints only the rows whose pixels can differ.
//
// The surface shows the same pixels as a paint from scratch would. What that rests on:
// - every input of the paint is compared with the last one: the size, the colours, the font, the
//   view, the token lists, and for each visible line its text, whether it holds the cursor and
//   the part of the selection on it; anything but a line's own inputs changing repaints all;
// - the rows a line's drawing reaches (its band, its text with the outline and glyphs that stand
//   out of the band) are measured by the drawing itself, through the surface's bounds (a drawing
//   clipped to nothing), so a changed line repaints exactly the rows its old and new drawings
//   reach, and within them the background and every line that reaches them, in their order;
// - the skin blended behind the text is kept and rebuilt for the rows where the window's surface
//   was drawn on since (the window's bounds), and any drawing on the pad's surface by others
//   repaints all.
#pragma once

#include "app/model/editor_model.h"
#include "app/model/token_lists.h"
#include "services/graphics.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

// What one paint draws from.
struct PadScene {
    platform::gdi::HDC surface; // Picture1's persistent surface
    platform::gdi::HDC window;  // the window's surface, the skin behind the pad at (4, 48)
    int width = 0, height = 0;  // Picture1's scale size in pixels
    std::int32_t background = 0;
    double transparency = 0; // EditorTransparency
    // The editor font of the record, in which every piece of text is drawn.
    double fontSize = 0;
    std::u16string fontName;
    bool bold = false, italic = false, underline = false, strikeout = false;
    // The font that widths are measured in (Picture1's own font).
    platform::gdi::LOGFONTA measureFont;
    EditorGeometry geometry;
    const EditorState *state = nullptr;
    const TokenLists *tokens = nullptr;
    const EditorModel *editor = nullptr; // measures text widths
};

class PadPicture {
  public:
    PadPicture() = default;
    ~PadPicture();
    PadPicture(const PadPicture &) = delete;
    PadPicture &operator=(const PadPicture &) = delete;

    // Paints the scene; returns the row ranges [first, end) of the surface that changed (the
    // whole height after a paint from scratch, nothing when nothing changed).
    std::vector<std::pair<int, int>> Paint(const PadScene &scene);
    // The next paint starts from scratch.
    void Forget() { valid_ = false; }
    // How many paints started from scratch and how many repainted in part (for tests and
    // benchmarks).
    int WholePaints() const { return wholePaints_; }
    int PartPaints() const { return partPaints_; }

  private:
    // The inputs of one line's drawing, besides those of the whole scene.
    struct LineKey {
        std::u16string text;
        bool cursor = false;
        int selection = 0; // which of the selection's cases applies to the line (0: none)
        std::int32_t startColumn = 0, endColumn = 0;
        bool operator==(const LineKey &) const = default;
    };
    struct Row {
        LineKey key;
        int top = 0, bottom = 0; // the rows its drawing reaches, [top, bottom)
        bool remeasure = false;  // changed: its next drawing tells its rows
    };
    // The inputs of the whole scene.
    struct SceneKey {
        std::int32_t surface = 0, window = 0;
        int width = 0, height = 0;
        std::int32_t background = 0;
        double transparency = 0;
        double fontSize = 0;
        std::u16string fontName;
        bool bold = false, italic = false, underline = false, strikeout = false;
        std::string measureFont;
        std::int32_t lineHeight = 0, textAreaWidth = 0;
        std::int32_t firstLine = 0, lastLine = 0, firstColumn = 0;
        std::vector<std::u16string> operators, names;
        bool operator==(const SceneKey &) const = default;
    };
    static SceneKey KeyOf(const PadScene &scene);
    static LineKey LineKeyOf(const PadScene &scene, std::int32_t line);
    // Line i's band, selection and text, as 显示 draws them.
    void DrawLine(const PadScene &scene, std::int32_t line) const;
    void StyleSegment(const PadScene &scene, std::u16string_view segment, int x, int y) const;
    // The widths of the first k characters of a text drawn lately, for k = 0 .. its length (-1:
    // not measured yet), in the measuring font of scene_ (Paint forgets them when it changes).
    std::vector<std::int32_t> &PrefixWidths(std::u16string_view text) const;
    // The rows line i's drawing reaches, measured with the surface clipped to nothing.
    std::pair<int, int> Reach(const PadScene &scene, std::int32_t line) const;
    // The skin blended over the background for the rows [top, bottom) of the kept copy.
    void Blend(const PadScene &scene, int top, int bottom);

    bool valid_ = false;
    int wholePaints_ = 0, partPaints_ = 0;
    SceneKey scene_;
    std::vector<Row> rows_; // the visible lines, from the first one
    图形操作::MemoryDC blended_{};
    int blendedWidth_ = 0, blendedHeight_ = 0;
    std::int32_t blendedBackground_ = -1;
    double blendedTransparency_ = -1;
    std::int32_t blendedWindow_ = 0;
    bool fontSelected_ = false; // the editor font is in the surface for the whole paint
    mutable std::unordered_map<std::u16string, std::vector<std::int32_t>> prefixWidths_;
};

} // namespace app
