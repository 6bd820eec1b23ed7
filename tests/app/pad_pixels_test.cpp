// The pad's pixels against its drawing from scratch: after every step a user takes (typing,
// moving, selecting, scrolling, the window going to the background, another skin, another font,
// another size) Picture1's surface must hold exactly what the pad's drawing gives when it is done
// from the start in its plainest form: the background filled, the skin blended over it, then for
// every visible line the band, the selection and each piece of text in a font made for that piece,
// each outline as eight writes around the text. The window repaints only what changed, so the
// steps also check that they were repainted in part where that is possible.
#include "tests/app/form1_input_fixture.h"

#include "platform/gdi/gdi.h"
#include "runtime/vb_runtime.h"
#include "services/graphics.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <functional>
#include <string>

namespace {

namespace forms = platform::forms;
namespace gdi = platform::gdi;
namespace graphics = 图形操作;
using form1_input_test::Form1InputTest;

// Runs three rounds, so that events posted while earlier ones are handled get their turn before
// the pixels are compared.
void Pump() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// ---- the pad drawn from scratch ------------------------------------------------------------

constexpr std::int32_t kNone = -1;

// Draws on a surface the caller owns and borrows the form for its settings, window surface and
// editor. Line height and text widths come from that same editor, so the comparison covers what is
// painted and in which order, not how text is measured.
struct Reference {
    app::Form1 &f;
    gdi::HDC dc;
    int right;

    const app::EditorModel &editor() const { return Inside(f).Editor(); }
    // Makes the font from the settings and selects it into dc. The returned pair has to go to
    // RestoreFont once the piece is drawn, or the next piece would find this font still selected.
    graphics::FontPair Font() const {
        const app::SettingsRecord &s = f.Settings;
        return graphics::SelectNewFont(dc, s.EditorFontSize, s.EditorFontName, s.EditorFontBold,
                                       s.EditorFontItalic, s.EditorFontUnderline, s.EditorFontStrikethru, 0);
    }
    // A piece of text in its own font, the outline as eight writes around it.
    void Outlined(int x, int y, std::u16string_view text, std::int32_t colour, std::int32_t outline) const {
        text = Visible(x, text);
        if (text.empty() || x >= right)
            return;
        const graphics::FontPair fonts = Font();
        const std::string ansi = runtime::ToAnsi(text);
        if (outline != kNone) {
            const gdi::COLORREF previous = gdi::SetTextColor(dc, static_cast<gdi::COLORREF>(outline));
            // The eight neighbours of (x, y) are written first and the text itself last, so the
            // letters lie on top of their outline.
            for (auto [dx, dy] :
                 {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
                gdi::TextOutA(dc, x + dx, y + dy, ansi);
            gdi::SetTextColor(dc, previous);
        }
        const gdi::COLORREF previous = gdi::SetTextColor(dc, static_cast<gdi::COLORREF>(colour));
        gdi::TextOutA(dc, x, y, ansi);
        gdi::SetTextColor(dc, previous);
        graphics::RestoreFont(dc, fonts);
    }
    // White text on the selection's box, the box as wide as the text in the piece's font.
    void Selected(int x, int y, std::u16string_view text) const {
        text = Visible(x, text);
        if (text.empty())
            return;
        const graphics::FontPair fonts = Font();
        const std::string ansi = runtime::ToAnsi(text);
        const gdi::COLORREF previous = gdi::SetTextColor(dc, 0xFFFFFF);
        gdi::SIZE extent;
        // Measured after Font() has selected the piece's font, because the extent depends on the
        // font in dc.
        gdi::GetTextExtentPoint32A(dc, ansi, extent);
        graphics::DrawRect(dc, x, y, x + extent.cx, y + extent.cy,
                           static_cast<std::int32_t>(gdi::RGB(0, 112, 158)), gdi::PS_NULL, 0);
        gdi::TextOutA(dc, x, y, ansi);
        gdi::SetTextColor(dc, previous);
        graphics::RestoreFont(dc, fonts);
    }
    // Whatever lies wholly past the right edge (and its margin) is left out, as the window does.
    std::u16string_view Visible(int x, std::u16string_view s) const {
        if (x >= right)
            return {};
        std::size_t n = s.size();
        // Up to 8 characters are kept whole. A longer text loses its last character as long as the
        // rest without it still ends past right, so the character that crosses the edge stays.
        // With right 500, x 480 and twelve characters 10 wide, n falls from 12 to 3: two
        // characters end at 500, which is not past it.
        if (n > 8)
            while (n > 1 && x + editor().TextWidth(s.substr(0, n - 1)) > right)
                --n;
        return s.substr(0, n);
    }
    // Columns count from 1, and a from below 1 is taken as 1. A start past the end or a length of
    // 0 or less gives an empty piece, and a length past the end stops there: from "abcdef", 3 and
    // 2 give "cd", 6 and 9 give "f".
    std::u16string_view Cut(std::u16string_view s, int from, int length) const {
        const std::size_t start = from <= 1 ? 0 : static_cast<std::size_t>(from - 1);
        if (start >= s.size() || length <= 0)
            return {};
        return s.substr(start, static_cast<std::size_t>(length));
    }
    std::u16string_view Head(std::u16string_view s, int n) const { return Cut(s, 1, n); }
    std::u16string_view From(std::u16string_view s, int from) const {
        return Cut(s, from, static_cast<int>(s.size()));
    }

    // Paints s in layers: black up to and including "=", dark green after it, then operators and
    // function names again in their own colours. A layer's white outline covers the edges of
    // letters already there, so the order of the layers shows in the pixels.
    void Style(std::u16string_view s, int x, int y) const {
        // The search runs on this upper-case, narrowed copy while the pieces are cut from s, so
        // both must hold their characters at the same positions.
        std::u16string upper = runtime::UpperCase(runtime::NarrowFullWidth(std::u16string(s)));
        const std::size_t e = runtime::InStr(1, upper, u"=");
        if (e == 0) {
            Outlined(x, y, s, 0x000000, 0xFFFFFF);
        } else {
            Outlined(x, y, Head(s, static_cast<int>(e)), 0x000000, 0xFFFFFF);
            // For "12+sin30=12.5" e is 9: the nine characters "12+sin30=" are black, and "12.5",
            // from column 10, starts where they end.
            Outlined(x + editor().TextWidth(Head(s, static_cast<int>(e))), y,
                     From(s, static_cast<int>(e) + 1), 0x004000, 0xFFFFFF);
            // Cutting the copy after "=" keeps the token search out of the result, so a minus sign
            // there stays green.
            upper.resize(e);
        }
        auto colourAll = [&](const std::vector<std::u16string> &tokens, std::int32_t colour) {
            // An empty token ends its loop at once. The next search starts one character after the
            // last hit, not after the whole token, so overlapping hits are painted too.
            for (const std::u16string &token : tokens)
                for (std::size_t at = runtime::InStr(1, upper, token); !token.empty() && at != 0;
                     at = runtime::InStr(at + 1, upper, token))
                    Outlined(x + editor().TextWidth(Head(s, static_cast<int>(at) - 1)), y,
                             Cut(s, static_cast<int>(at), static_cast<int>(token.size())), colour, 0xFFFFFF);
        };
        // Operators go first and names second, so where the two overlap the name's colour ends on
        // top.
        colourAll(Inside(f).Tokens().OperatorTokens, static_cast<std::int32_t>(gdi::RGB(0, 0, 255)));
        colourAll(Inside(f).Tokens().FunctionNames, static_cast<std::int32_t>(gdi::RGB(255, 0, 255)));
    }

    // The whole pad, in the steps and the order of its drawing.
    void Draw(int width, int height) const {
        const app::SettingsRecord &s = f.Settings;
        const app::EditorGeometry g = editor().Geometry();
        // The skin is taken from the form's own surface, where the pad's upper left corner lies at
        // (4, 48); both blends below use that offset.
        const gdi::HDC window = f.hDC();
        const double transparency = s.EditorTransparency;
        gdi::SetBkMode(dc, gdi::TRANSPARENT);
        const gdi::HBRUSH back = gdi::CreateSolidBrush(Inside(f).IsActive() ? 0xFFFFFF : 0xE0E0E0);
        gdi::FillRect(dc, gdi::RECT{0, 0, width, height}, back);
        gdi::DeleteObject(back);
        graphics::AlphaBlendCopy(dc, 0, 0, width, height, window, 4, 48, width, height, transparency);
        const int first = std::clamp(s.FirstLine, 1, app::kPadLines);
        const int last = std::clamp(g.LastVisibleLine, 1, app::kPadLines);
        // Scrolling moves the text 5 pixels per column: FirstColumn 0 starts it at 3, FirstColumn
        // 37 at 3 - 185 = -182.
        const int x0 = 3 - 5 * s.FirstColumn;
        // ec is the first column after the selection: sc 3 and ec 5 on "12+sin30" give "12", the
        // selected "+s" and the rest "in30". Equal columns on one line select nothing.
        const int a = s.SelStartLine, b = s.SelEndLine, sc = s.SelStartColumn, ec = s.SelEndColumn;
        for (int i = first; i <= last; ++i) {
            const int top = (i - s.FirstLine) * g.LineHeight, y = top + 3;
            const std::u16string &line = s.Lines[static_cast<std::size_t>(i)];
            // The filled band covers the skin blended in before, so the skin is blended over it
            // once more, from the window rows under this line (top + 48). The text has to come
            // later, or the band would hide it.
            if (i == s.CursorLine) {
                graphics::DrawRect(dc, 0, top, g.TextAreaWidth + 25, top + g.LineHeight,
                                   static_cast<std::int32_t>(gdi::RGB(233, 243, 250)), gdi::PS_SOLID,
                                   static_cast<std::int32_t>(gdi::RGB(59, 151, 211)));
                graphics::AlphaBlendCopy(dc, 0, top, g.TextAreaWidth + 25, g.LineHeight, window, 4, top + 48,
                                         g.TextAreaWidth + 25, g.LineHeight, transparency);
            }
            // The text before the selection is drawn plain first and styled last, after the box,
            // so its outline can reach one pixel onto the box. The text after the selection stays
            // plain black.
            if (a == i && b == i) {
                Outlined(x0, y, Head(line, sc - 1), 0, kNone);
                Selected(x0 + editor().TextWidth(Head(line, sc - 1)), y, Cut(line, sc, ec - sc));
                Outlined(x0 + editor().TextWidth(Head(line, ec - 1)), y, From(line, ec), 0, kNone);
                if (sc > 1)
                    Style(Head(line, sc - 1), x0, y);
            } else if (a == i && b > i) {
                Outlined(x0, y, Head(line, sc - 1), 0, kNone);
                Selected(x0 + editor().TextWidth(Head(line, sc - 1)), y, From(line, sc));
                if (sc > 1)
                    Style(Head(line, sc - 1), x0, y);
            } else if (a < i && i < b) {
                // An empty line inside the selection gets no box, because Selected returns on
                // empty text.
                Selected(x0, y, line);
            } else if (b == i && a < i) {
                Selected(x0, y, Head(line, ec - 1));
                const int d = editor().TextWidth(Head(line, ec - 1));
                Outlined(x0 + d, y, From(line, ec), 0, kNone);
                // Unlike the one-line case, the text after the selection is styled here.
                if (!From(line, ec).empty())
                    Style(From(line, ec), x0 + d, y);
            } else if (!line.empty()) {
                Style(line, x0, y);
            }
        }
    }
};

// ---- the steps -----------------------------------------------------------------------------

// A line of 234 characters with numbers, operators, names and a result.
std::u16string LongLine(int i) {
    // Starts with 9 characters, adds the 24-character formula until at least 215 are there (9 + 9
    // * 24 = 225), cuts to 215 and appends 21 more. The last cut, from 236 to 234, drops two
    // digits of the result. The first digit follows i, so neighbouring lines differ.
    std::u16string line = std::u16string(1, static_cast<char16_t>(u'1' + i % 9)) + u"2345.678";
    while (line.size() < 215)
        line += u"+sin(30)*Sqr(2)-pi/7^2×E";
    line.resize(215);
    line += u"=98765.43210987654321";
    return line.substr(0, 234);
}

class PadPixels : public Form1InputTest {
  protected:
    void SetUp() override {
        Form1InputTest::SetUp();
        form->Show();
        // With Timer2 stopped, none of its ticks can come between a step and its comparison.
        Inside(*form).Controls().Timer2.SetEnabled(false);
        Pump();
        // Move takes twips, 15 to a pixel, so the window becomes 640 by 430 pixels.
        form->Move(form->Left(), form->Top(), 640 * 15, 430 * 15);
        Pump();
        app::SettingsRecord &s = form->Settings;
        s.EditorTransparency = 50;
        Inside(*form).IsActive() = true;
        std::vector<std::u16string> lines;
        for (int i = 1; i <= 40; ++i)
            lines.push_back(LongLine(i));
        lines[2] = u"12+sin30=12.5";
        lines[3] = u"计算器：7＋8×2=23";
        lines[4] = u"";
        lines[5] = u"2e3*(1+2)";
        SetPad(lines);
        PlaceCursor(10, 3);
        s.FirstLine = 1;
        s.FirstColumn = 0;
        form->显示();
        Pump();
    }

    // Picture1's surface against the pad drawn from scratch on a surface of its own.
    std::string Difference() {
        forms::PictureBox &pad = *Inside(*form).Controls().Picture1;
        const int w = static_cast<int>(pad.ScaleWidth()), h = static_cast<int>(pad.ScaleHeight());
        const gdi::HDC dc = gdi::CreateCompatibleDC(gdi::HDC());
        const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, w, h);
        const gdi::HBITMAP old = gdi::SelectObject(dc, bitmap);
        const app::EditorGeometry g = Inside(*form).Editor().Geometry();
        // The limit lies a line height and 2 pixels past the pad's width, so a piece that starts
        // just outside the edge is still drawn.
        Reference{*form, dc, w + g.LineHeight + 2}.Draw(w, h);
        const QImage expected = *gdi::DcImage(dc);
        const QImage shown = gdi::DcImage(pad.hDC())->copy(0, 0, w, h);
        std::string out;
        int differing = 0;
        // The scan goes row by row. The counter stands behind &&, so it moves only where colours
        // differ, and the place is written once: three differing pixels could give "first at
        // 12,40, 3 pixels". Without a difference the text stays empty, which is what Run expects.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                    out = "first at " + std::to_string(x) + "," + std::to_string(y);
        if (differing)
            out += ", " + std::to_string(differing) + " pixels";
        // A bitmap should not be deleted while it is selected into a surface, so the old one goes
        // back first.
        gdi::SelectObject(dc, old);
        gdi::DeleteObject(bitmap);
        gdi::DeleteDC(dc);
        return out;
    }
    void SetSkin(const std::u16string &choice) {
        form->窗口1().背景(choice);
        Pump();
        form->显示();
    }

    // Whether the step repaints the pad from scratch, or only what changed, or either (a change
    // that reaches every line).
    enum Repaint { Whole, InPart, Either };
    struct Step {
        std::string what;
        std::function<void()> act;
        Repaint repaint;
    };
    // The steps share one form and build on each other: a step starts from the text, cursor and
    // scroll position its predecessor left, so moving or removing one changes what the later ones
    // test.
    void Run(const std::vector<Step> &steps) {
        // The skin shows through the pad where no text is: on the empty fourth line.
        const int lh = Inside(*form).Editor().Geometry().LineHeight;
        // If no skin showed here, both drawings could agree on a plain background and the blending
        // would go untested.
        EXPECT_NE(gdi::GetPixel(Inside(*form).Controls().Picture1->hDC(), 300, 3 * lh + lh / 2), 0xFFFFFFu);
        EXPECT_EQ(Difference(), "") << "the first paint";
        const app::PadPicture &picture = Inside(*form).Picture();
        for (const Step &step : steps) {
            const int whole = picture.WholePaints(), part = picture.PartPaints();
            step.act();
            Pump();
            EXPECT_EQ(Difference(), "") << step.what;
            if (step.repaint == Whole) {
                EXPECT_GT(picture.WholePaints(), whole) << step.what;
            }
            // The whole-paint counter must stand still and the partial one must move, even for a
            // redraw after which nothing changed.
            if (step.repaint == InPart) {
                EXPECT_EQ(picture.WholePaints(), whole) << step.what;
                EXPECT_GT(picture.PartPaints(), part) << step.what;
            }
        }
    }
    void Redraw() { form->显示(); }
};

TEST_F(PadPixels, TypingMovingAndSelectingRepaintTheirLinesAsFromScratch) {
    app::SettingsRecord &s = form->Settings;
    Run({
        {"a digit typed into a long line", [&] { Type("7"); }, InPart},
        {"an operator typed", [&] { Type("+"); }, InPart},
        {"a name typed, coloured as it completes", [&] { Type("sin"); }, InPart},
        {"backspace", [&] { Key(Qt::Key_Backspace); }, InPart},
        {"the cursor to the next line: the band moves", [&] { Key(Qt::Key_Down); }, InPart},
        {"the cursor two lines up",
         [&] {
             Key(Qt::Key_Up);
             Key(Qt::Key_Up);
         },
         InPart},
        {"a selection on one line",
         [&] {
             for (int i = 0; i < 6; ++i)
                 Key(Qt::Key_Right, Qt::ShiftModifier);
         },
         InPart},
        {"the selection over three lines",
         [&] {
             // Now the first, middle and last line of a selection are drawn, which takes three
             // different branches of the reference.
             Key(Qt::Key_Down, Qt::ShiftModifier);
             Key(Qt::Key_Down, Qt::ShiftModifier);
         },
         InPart},
        {"typing over the selection", [&] { Type("5"); }, InPart},
        {"a selection from the end of one line into the next",
         [&] {
             PlaceCursor(1, 6);
             s.Select(200, 6, 12, 7);
             Redraw();
         },
         InPart},
        {"Enter on a line",
         [&] {
             PlaceCursor(5, 9);
             Key(Qt::Key_Return);
         },
         Either},
        {"an empty line typed on",
         [&] {
             PlaceCursor(1, 5);
             Type("1+1");
         },
         InPart},
        {"a line of dashes away from the cursor, drawn over a few rows only",
         [&] {
             s.Lines[3] = u"------";
             Redraw();
         },
         InPart},
        {"the dashes replaced by characters that reach higher and lower",
         [&] {
             s.Lines[3] = u"国g|^_国";
             Redraw();
         },
         InPart},
        {"and back to dashes",
         [&] {
             s.Lines[3] = u"------";
             Redraw();
         },
         InPart},
        {"the tips bar changes outside the pad",
         [&] {
             // The window changes here, but not under the pad, so this must not cost a whole
             // repaint.
             form->窗口1().提示栏(u"一条提示");
             Redraw();
         },
         InPart},
        {"nothing changed", [&] { Redraw(); }, InPart},
    });
}

TEST_F(PadPixels, ScrollingTheWindowAndItsStateRepaintAsFromScratch) {
    app::SettingsRecord &s = form->Settings;
    Run({
        {"scrolled 37 columns",
         [&] {
             s.FirstColumn = 37;
             Redraw();
         },
         Whole},
        {"typed while scrolled",
         [&] {
             PlaceCursor(60, 8);
             Redraw();
             Type("9");
         },
         InPart},
        {"scrolled down a page", [&] { Inside(*form).Controls().VScroll1->SetValue(15); }, Whole},
        {"typed there",
         [&] {
             PlaceCursor(60, 17);
             Redraw();
             Type("*");
         },
         InPart},
        {"the program in the background",
         [&] {
             // The fill goes from white to 0xE0E0E0, which reaches the background of the whole
             // pad.
             Inside(*form).IsActive() = false;
             Redraw();
         },
         Whole},
        {"typed in the background", [&] { Type("4"); }, InPart},
        {"another editor transparency",
         [&] {
             s.EditorTransparency = 20;
             Redraw();
         },
         Whole},
        {"no transparency at all",
         [&] {
             s.EditorTransparency = 100;
             Redraw();
         },
         Whole},
        {"a larger window",
         [&] {
             // No Redraw here: the resize has to bring about the repaint by itself.
             form->Move(form->Left(), form->Top(), 720 * 15, 480 * 15);
             Pump();
         },
         Whole},
        {"typed after the resize", [&] { Type("3"); }, InPart},
        {"a small font, whose text reaches past its band",
         [&] {
             // The size is set in both places: the reference makes its font from the settings,
             // while Picture1 has a font size of its own.
             s.EditorFontSize = 9;
             Inside(*form).Controls().Picture1->SetFontSize(9);
             Redraw();
         },
         Whole},
        {"typed in the small font", [&] { Type("+2"); }, InPart},
        {"the line below, in the small font",
         [&] {
             Key(Qt::Key_Down);
             Type("(1)");
         },
         InPart},
        {"a large font",
         [&] {
             s.EditorFontSize = 24;
             Inside(*form).Controls().Picture1->SetFontSize(24);
             Redraw();
         },
         Whole},
        {"typed in the large font",
         [&] {
             // Counted from FirstLine, so that the cursor is in view although fewer lines fit in
             // the large font.
             PlaceCursor(40, s.FirstLine + 2);
             Redraw();
             Type("pi");
         },
         InPart},
    });
}

TEST_F(PadPixels, EveryKindOfSkinShowsAsFromScratch) {
    // Pictures in the skin folder: one small enough to be tiled, one stretched.
    const QString skins = QString::fromStdString((Folder() / "皮肤" / "背景").string());
    ASSERT_TRUE(QDir().mkpath(skins));
    QImage tile(40, 30, QImage::Format_RGB32);
    // The colours change from pixel to pixel and stay within a byte (39 * 6 = 234, 29 * 8 = 232),
    // so a skin shifted by one pixel shows up in the comparison.
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    ASSERT_TRUE(tile.save(skins + "/tile.bmp"));
    ASSERT_TRUE(tile.scaled(400, 320).save(skins + "/big.bmp"));
    std::vector<Step> steps;
    for (const std::u16string &skin :
         {std::u16string(u"纯色：255"), std::u16string(u"tile.bmp"), std::u16string(u"big.bmp"),
          std::u16string(u""), std::u16string(u"桌面墙纸"), std::u16string(u"透明桌面")}) {
        const std::string name = runtime::ToUtf8(skin.empty() ? u"(the window's colour)" : skin);
        // skin is captured by value because the steps run after this loop has ended.
        steps.push_back({"the skin " + name, [this, skin] { SetSkin(skin); }, Either});
        steps.push_back({"typed on the skin " + name, [this] { Type("8"); }, InPart});
        steps.push_back({"the cursor moved on the skin " + name, [this] { Key(Qt::Key_Down); }, InPart});
    }
    // One chain for all six skins: the cursor goes down a line after each, so the next "8" is
    // typed on another line.
    Run(steps);
}

// Drawing on the pad or on the window under it by anyone else is seen at the next redraw.
TEST_F(PadPixels, DrawingByOthersIsSeenAtTheNextRedraw) {
    const gdi::HDC pad = Inside(*form).Controls().Picture1->hDC();
    Run({
        {"a box drawn on the pad itself",
         [&] {
             // The box covers pixels the pad did not paint itself. Repainting changed lines alone
             // could leave it standing, so a whole paint is required.
             graphics::DrawRect(pad, 30, 30, 90, 60, 0x123456, gdi::PS_SOLID, 0);
             Redraw();
         },
         Whole},
        {"a box drawn on the window under the pad",
         [&] {
             // Less the offset (4, 48), the box lies at 96 to 296 across and 102 to 122 down in
             // the pad. The reference blends from the same window, so it shows the box too.
             graphics::DrawRect(form->hDC(), 100, 150, 300, 170, 0x00FF00, gdi::PS_SOLID, 0);
             Redraw();
         },
         InPart},
        {"the pad's surface cleared",
         [&] {
             Inside(*form).Controls().Picture1->Cls();
             Redraw();
         },
         Whole},
    });
}

} // namespace
