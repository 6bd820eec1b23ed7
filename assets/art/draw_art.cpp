// Draws the calculator's frame pictures: the 229 x 137 skin strip of the window frame, the
// main window's toolbar strip (eleven items in three rows), the window icon and a few
// background pictures for 皮肤/背景/. Pure magenta, RGB(255, 0, 255), is the colour key.
//
//   draw_art <art-out-folder> <background-folder>
//
// Everything is drawn from code; the output is the same on every run (no randomness beyond a
// fixed-seed generator).
#include "draw_panel_art.h"
#include "draw_password_art.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// Paints soft shapes on transparent layers that pass through Flatten, and crisp glyphs and labels
// as white-on-black masks copied pixel by pixel, so a keyed strip holds opaque colours or the
// exact key colour. DrawSkinStrip and DrawToolbar place such cells at fixed coordinates taken from
// their tables. DrawIcon keeps real alpha and goes through Flatten only for its keyed copies; the
// background pictures are painted directly, without a key. main draws the pictures one after
// another and folds the results into the exit code. The drawing functions share no changing state,
// but text needs the application object to exist first.
const QRgb kKey = qRgb(255, 0, 255);

// A new QImage holds undefined pixels, so the fill is what makes untouched areas read as the key.
// The format has no alpha: a pixel here is either the key or a finished colour.
QImage Blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kKey);
    return img;
}

// Composites a drawing made with antialiasing onto a colour-keyed picture: pixels at least half
// covered are blended over the matte colour and become opaque; the rest stay the key colour.
void Flatten(QImage &dest, int x0, int y0, const QImage &argb, QColor matte) {
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            // pixel() hands back the stored value, which for the layers passed in is
            // premultiplied; the division by fa below relies on that.
            QRgb p = argb.pixel(x, y);
            int a = qAlpha(p);
            if (a < 110)
                continue;
            // premultiplied → straight, then over matte
            double fa = a / 255.0;
            // Example: alpha 204 gives fa 0.8; a stored channel of 80 is 100 straight, and over a
            // matte of 200 the result is 100 * 0.8 + 200 * 0.2 = 120.
            auto ch = [&](int c, int m) {
                double s = a ? c / fa : 0;
                return std::clamp(int(std::lround(s * fa + m * (1 - fa))), 0, 255);
            };
            int r = ch(qRed(p), matte.red()), g = ch(qGreen(p), matte.green()),
                b = ch(qBlue(p), matte.blue());
            // A drawn pixel that comes out as exactly the key colour would turn into a hole, so
            // its green is raised by one.
            if (r == 255 && g == 0 && b == 255)
                g = 1;
            dest.setPixel(x0 + x, y0 + y, qRgb(r, g, b));
        }
}

// Transparent canvas for antialiased shapes. Premultiplied is the format Flatten counts on; a
// layer converted to straight alpha for pixel work has to be converted back before it goes there.
QImage Layer(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Skin strip

// Caption-button states: backgrounds and glyph colours.
struct ButtonLook {
    QColor fill, border, glyph, outline; // outline: invalid for none
};

// Paints one state's box into the cell whose top-left corner is (x, y). Pixels outside the rounded
// corners stay key-coloured, because the layer is transparent there and Flatten skips them.
void DrawButtonBackground(QImage &strip, int x, int y, int w, const ButtonLook &look) {
    // A rounded box 2 pixels in from the column's sides, rows 1..17 of the 19.
    QImage layer = Layer(w, 19);
    {
        // The painter lives in its own block so that it has finished with the layer before Flatten
        // reads it.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The half-pixel offsets centre the 1-pixel pen on pixel centres, which keeps the straight
        // sides sharp under antialiasing. For w = 27 the box runs from 2.5 to 24.5, and the pen
        // covers columns 2 to 24.
        QRectF r(2.5, 1.5, w - 5, 15);
        QLinearGradient g(0, 1, 0, 17);
        g.setColorAt(0, look.fill.lighter(112));
        g.setColorAt(1, look.fill.darker(106));
        p.setBrush(g);
        p.setPen(QPen(look.border, 1));
        p.drawRoundedRect(r, 3.5, 3.5);
    }
    Flatten(strip, x, y, layer, look.fill);
}

using GlyphPainter = std::function<void(QPainter &, double cx, double cy)>;

// A glyph drawn crisp (no antialiasing) in the glyph colour, with an optional one-pixel outline
// around it.
void DrawGlyph(QImage &strip, int x, int y, int w, const ButtonLook &look, const GlyphPainter &draw,
               int shift) {
    // The glyph is painted white on black first and then read back as a yes/no mask. That lets the
    // outline be worked out from the finished shape, whatever calls the glyph function made.
    QImage mask(w, 19, QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Square caps make a line include its end points; the glyph functions count on that for
        // their pixel coordinates.
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // The glyph functions cut the centre to whole pixels: a 27-wide column gives 13.5, so they
        // work from 13. A shift of 1 moves the glyph one pixel right and down.
        draw(p, w / 2.0 + shift, 9 + shift);
    }
    // Positions outside the cell count as not set, so the neighbour search below can run over the
    // edge without a bounds check of its own.
    auto on = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < w && py < 19 && qRed(mask.pixel(px, py)) > 128;
    };
    for (int py = 0; py < 19; ++py)
        for (int px = 0; px < w; ++px) {
            if (on(px, py)) {
                strip.setPixel(x + px, y + py, look.glyph.rgb());
            } else if (look.outline.isValid()) {
                // The search looks at the eight surrounding pixels and stops at the first hit.
                // Pixels that are neither glyph nor outline are left as they were, so the key
                // shows through around the glyph.
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        if ((dx || dy) && on(px + dx, py + dy))
                            near = true;
                if (near)
                    strip.setPixel(x + px, y + py, look.outline.rgb());
            }
        }
}

// Takes doubles so that glyph and caller coordinates need no casts.
void Line(QPainter &p, double x1, double y1, double x2, double y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// The glyphs, centred on (cx, cy) of their column.
void GlyphShirt(QPainter &p, double cx, double cy) {
    // The shape spans x to x + 12 and y to y + 10, so starting 6 left and 5 above puts it in the
    // middle. In a 27-wide column it covers pixels 7 to 19, with 7 free on both sides.
    int x = int(cx) - 6, y = int(cy) - 5;
    QPolygon shirt;
    shirt << QPoint(x + 3, y) << QPoint(x + 5, y + 1) << QPoint(x + 7, y + 1) << QPoint(x + 9, y)
          << QPoint(x + 12, y + 2) << QPoint(x + 11, y + 5) << QPoint(x + 9, y + 4) << QPoint(x + 9, y + 10)
          << QPoint(x + 3, y + 10) << QPoint(x + 3, y + 4) << QPoint(x + 1, y + 5) << QPoint(x, y + 2);
    p.drawPolygon(shirt);
}

void GlyphPinLevel(QPainter &p, double cx, double cy) {
    int x = int(cx) - 6, y = int(cy);
    // needle to the left, body, head plate on the right
    Line(p, x, y, x + 4, y);
    // With a 1-pixel pen, drawRect(…, 4, 4) covers 5 x 5 pixels, here x + 5 to x + 9, so the head
    // plate at x + 10 touches the body.
    p.drawRect(x + 5, y - 2, 4, 4);
    Line(p, x + 10, y - 4, x + 10, y + 4);
    Line(p, x + 11, y - 4, x + 11, y + 4);
}

void GlyphPinTilted(QPainter &p, double cx, double cy) {
    int x = int(cx) - 5, y = int(cy) + 5;
    // needle pointing down-left, body and head up-right
    Line(p, x, y, x + 3, y - 3);
    QPolygon body;
    body << QPoint(x + 4, y - 6) << QPoint(x + 7, y - 9) << QPoint(x + 10, y - 6) << QPoint(x + 7, y - 3);
    p.drawPolygon(body);
    // Two parallel diagonals, one pixel apart, give the head plate the same double thickness as in
    // the level pin.
    Line(p, x + 6, y - 11, x + 12, y - 5);
    Line(p, x + 7, y - 11, x + 12, y - 6);
}

void GlyphMenu(QPainter &p, double cx, double cy) {
    int x = int(cx) - 6, y = int(cy) - 5;
    p.drawRect(x, y, 12, 10);
    // Doubles the top border so that it reads as a title bar. The arrow below it narrows by one
    // pixel at both ends per row: 7, 5, then 3 pixels wide.
    Line(p, x, y + 1, x + 12, y + 1);
    // arrow pointing down inside
    for (int i = 0; i < 3; ++i)
        Line(p, x + 3 + i, y + 4 + i, x + 9 - i, y + 4 + i);
}

void GlyphMinimise(QPainter &p, double cx, double cy) {
    int x = int(cx) - 5, y = int(cy) + 3;
    // fillRect ignores the painter's pen, so white is named here; DrawGlyph's mask would not
    // register a dark colour.
    p.fillRect(x, y, 11, 2, Qt::white);
}

void GlyphMaximise(QPainter &p, double cx, double cy) {
    int x = int(cx) - 5, y = int(cy) - 5;
    p.drawRect(x, y, 10, 9);
    Line(p, x, y + 1, x + 10, y + 1);
}

void GlyphRestore(QPainter &p, double cx, double cy) {
    // Only the visible parts of the back window are drawn: its left side stops at y + 2, above the
    // front window's top at y + 3, and its lower edge starts at x + 8, right of the front window's
    // side at x + 7. Moving one window means adjusting these ends too.
    int x = int(cx) - 5, y = int(cy) - 5;
    // back window
    Line(p, x + 3, y, x + 10, y);
    Line(p, x + 3, y + 1, x + 10, y + 1);
    Line(p, x + 10, y, x + 10, y + 6);
    Line(p, x + 3, y, x + 3, y + 2);
    Line(p, x + 8, y + 6, x + 10, y + 6);
    // front window
    p.drawRect(x, y + 3, 7, 6);
    Line(p, x, y + 4, x + 7, y + 4);
}

void GlyphClose(QPainter &p, double cx, double cy) {
    int x = int(cx) - 4, y = int(cy) - 4;
    for (int i = 0; i <= 8; ++i) {
        p.drawPoint(x + i, y + i);
        p.drawPoint(x + 8 - i, y + i);
        // A second pixel per row thickens both strokes. The last row goes without it, since at i =
        // 8 it would fall on x + 9 and x - 1, outside the 9 x 9 shape.
        if (i < 8) {
            p.drawPoint(x + i + 1, y + i);
            p.drawPoint(x + 7 - i, y + i);
        }
    }
}

// Rows 0 to 113 hold three states of 38 rows, a background of 19 above a glyph of 19; rows 114 to
// 136 hold the frame parts. The positions are a fixed layout, so a changed column or row also
// moves what a reader of the strip has to look up.
QImage DrawSkinStrip() {
    QImage strip = Blank(229, 137);

    const ButtonLook normal{QColor(0x5f, 0x76, 0x90), QColor(0x46, 0x58, 0x6d), Qt::white,
                            QColor(0x3a, 0x4a, 0x5c)};
    // The default QColor() is invalid, which DrawGlyph takes as no outline. The hover and pressed
    // fills are pale and their glyphs dark, unlike the white glyph of the normal state.
    const ButtonLook hover{QColor(0xdf, 0xec, 0xfa), QColor(0x6f, 0x9f, 0xd8), QColor(0x1b, 0x5c, 0xb4),
                           QColor()};
    const ButtonLook pressed{QColor(0xb4, 0xcf, 0xee), QColor(0x3d, 0x74, 0xbd), QColor(0x12, 0x45, 0x90),
                             QColor()};
    const ButtonLook closeNormal{QColor(0x6a, 0x78, 0x8c), QColor(0x4a, 0x56, 0x68), Qt::white,
                                 QColor(0x3a, 0x46, 0x56)};
    const ButtonLook closeHover{QColor(0xe2, 0x4c, 0x4c), QColor(0xa8, 0x24, 0x24), QColor(0x1b, 0x3c, 0x8c),
                                QColor(0xf6, 0xd0, 0xd0)};
    const ButtonLook closePressed{QColor(0xbc, 0x30, 0x30), QColor(0x84, 0x18, 0x18),
                                  QColor(0x12, 0x2c, 0x6e), QColor(0xf0, 0xc0, 0xc0)};

    // x and w are the column's place in the strip, glyph paints its symbol, and close picks the
    // red set of looks.
    struct Column {
        int x, w;
        GlyphPainter glyph;
        bool close;
    };
    // The columns join without gaps: six of 27 reach 162, the 40-wide close column reaches 202,
    // and the last 27 end at 229, the strip's width. A new column needs a wider strip as well.
    const Column columns[] = {
        {0, 27, GlyphShirt, false},     {27, 27, GlyphPinLevel, false},   {54, 27, GlyphMenu, false},
        {81, 27, GlyphMinimise, false}, {108, 27, GlyphMaximise, false},  {135, 27, GlyphRestore, false},
        {162, 40, GlyphClose, true},    {202, 27, GlyphPinTilted, false},
    };
    for (const Column &c : columns) {
        const ButtonLook looks[3] = {c.close ? closeNormal : normal, c.close ? closeHover : hover,
                                     c.close ? closePressed : pressed};
        for (int state = 0; state < 3; ++state) {
            // State 0 starts at row 0, state 1 at 38, state 2 at 76; the last glyph row ends at
            // 113, just above the frame parts.
            int y = 38 * state;
            DrawButtonBackground(strip, c.x, y, c.w, looks[state]);
            // Background and glyph stay in separate cells, so the glyph cell keeps the key colour
            // around the symbol. The pressed state shifts its glyph by one pixel.
            DrawGlyph(strip, c.x, y + 19, c.w, looks[state], c.glyph, state == 2 ? 1 : 0);
        }
    }

    // Frame parts, rows 114..136.
    const QRgb outer = qRgb(0x3c, 0x4b, 0x5e); // outer border line
    const QRgb inner = qRgb(0x9a, 0xac, 0xc2); // inner border line
    const QRgb dark = qRgb(0x6a, 0x7f, 0x98);  // separator shadow
    const QRgb light = qRgb(0xf4, 0xf7, 0xfb); // separator light
    // Writes one pixel at strip coordinates. The corner tiles take columns 0 to 2 and 31 to 33, in
    // rows 114 to 116 and 134 to 136.
    auto px = [&](int x, int y, QRgb c) { strip.setPixel(x, y, c); };
    // The corners are copied as they are (no colour key): every pixel is opaque. The outermost
    // pixel lies outside the window's rounded region.
    // top-left corner (0,114) 3x3
    px(0, 114, outer);
    px(1, 114, outer);
    px(2, 114, outer);
    px(0, 115, outer);
    px(1, 115, inner);
    px(2, 115, inner);
    px(0, 116, outer);
    px(1, 116, inner);
    px(2, 116, inner);
    // top-right corner (31,114)
    px(31, 114, outer);
    px(32, 114, outer);
    px(33, 114, outer);
    px(31, 115, inner);
    px(32, 115, inner);
    px(33, 115, outer);
    px(31, 116, inner);
    px(32, 116, inner);
    px(33, 116, outer);
    // bottom-left corner (0,134)
    px(0, 134, outer);
    px(1, 134, inner);
    px(2, 134, inner);
    px(0, 135, outer);
    px(1, 135, inner);
    px(2, 135, inner);
    px(0, 136, outer);
    px(1, 136, outer);
    px(2, 136, outer);
    // bottom-right corner (31,134)
    px(31, 134, inner);
    px(32, 134, inner);
    px(33, 134, outer);
    px(31, 135, inner);
    px(32, 135, inner);
    px(33, 135, outer);
    px(31, 136, outer);
    px(32, 136, outer);
    px(33, 136, outer);
    // edges
    px(3, 114, outer);
    // The order of the two lines mirrors from side to side: the outer colour lies on the outside,
    // so the top pair runs outer then inner and the bottom pair inner then outer.
    px(3, 115, inner); // top
    px(3, 135, inner);
    px(3, 136, outer); // bottom
    px(0, 117, outer);
    px(1, 117, inner); // left
    px(32, 117, inner);
    px(33, 117, outer); // right
    // separators: caption (34,114..115), tips bar (34,115..116)
    px(34, 114, dark);
    // This light pixel belongs to both separators: the caption's is dark over light, the tips
    // bar's light over dark. Changing it changes both.
    px(34, 115, light);
    px(34, 116, dark);
    // size grip (22,125) 9x8: three diagonal ridges
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 9; ++c) {
            // Equal column plus row means the same diagonal. In the bottom row, c = 0 gives 7
            // (dark), c = 1 gives 8 (white) and c = 2 gives 9, which stays the key colour; then
            // the pattern repeats from 10.
            int d = c + r;
            if (d == 7 || d == 10 || d == 13)
                px(22 + c, 125 + r, qRgb(0x4e, 0x5e, 0x72));
            else if (d == 8 || d == 11 || d == 14)
                px(22 + c, 125 + r, qRgb(0xff, 0xff, 0xff));
        }
    return strip;
}

// ---------------------------------------------------------------------------------------------
// Toolbar strip

constexpr int kRow = 18;

// start and width are the item's columns in the strip, the same in the three rows. An empty label
// means the icon stands alone and is centred; icon paints into the 16 x 16 box it is given.
struct ToolItem {
    int start, width;
    QString label;
    std::function<void(QPainter &, QRectF box)> icon;
};

// Coordinates here and in the other icons are taken from the box's edges, so an icon moves with
// its box. Many of the inner offsets are fixed pixel counts that assume a 16 x 16 box.
void IconOpen(QPainter &p, QRectF b) {
    QPainterPath back;
    back.moveTo(b.left() + 1.5, b.top() + 3.5);
    back.lineTo(b.left() + 6, b.top() + 3.5);
    back.lineTo(b.left() + 7.5, b.top() + 5);
    back.lineTo(b.right() - 2.5, b.top() + 5);
    back.lineTo(b.right() - 2.5, b.bottom() - 2.5);
    back.lineTo(b.left() + 1.5, b.bottom() - 2.5);
    back.closeSubpath();
    p.setBrush(QColor(0xe8, 0xb8, 0x4a));
    p.setPen(QPen(QColor(0x9a, 0x6c, 0x14), 1));
    p.drawPath(back);
    // The front is painted over the back and keeps the pen set above, so both share one outline
    // colour.
    QPolygonF front;
    front << QPointF(b.left() + 3.5, b.top() + 8) << QPointF(b.right() - 0.5, b.top() + 8)
          << QPointF(b.right() - 3, b.bottom() - 2.5) << QPointF(b.left() + 1.5, b.bottom() - 2.5);
    p.setBrush(QColor(0xf8, 0xd8, 0x7a));
    p.drawPolygon(front);
}

void IconSave(QPainter &p, QRectF b) {
    // The parts below are placed from this body, not from the box. The 8-wide light areas start
    // 2.5 in, which leaves 2.5 on the other side of the 13-wide body.
    QRectF d(b.left() + 1.5, b.top() + 1.5, 13, 13);
    p.setBrush(QColor(0x3f, 0x6f, 0xb6));
    p.setPen(QPen(QColor(0x23, 0x44, 0x7a), 1));
    p.drawRoundedRect(d, 1.5, 1.5);
    p.setBrush(QColor(0xf2, 0xf6, 0xfb));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(d.left() + 2.5, d.top() + 0.5, 8, 5));
    p.setBrush(QColor(0x23, 0x44, 0x7a));
    p.drawRect(QRectF(d.left() + 7.5, d.top() + 1.5, 2, 3));
    p.setBrush(QColor(0xd8, 0xe2, 0xee));
    p.drawRect(QRectF(d.left() + 2.5, d.top() + 8, 8, 4.5));
}

void IconClear(QPainter &p, QRectF b) {
    // an eraser, tilted
    p.save();
    // From here the origin is just below the box's centre and the axes are turned, so the two
    // halves can be plain rectangles that meet at x = 1. Without the restore() below, the ground
    // line would be tilted as well.
    p.translate(b.center() + QPointF(0, 1));
    p.rotate(-35);
    p.setPen(QPen(QColor(0x7a, 0x2a, 0x3a), 1));
    p.setBrush(QColor(0xf0, 0x84, 0x96));
    p.drawRoundedRect(QRectF(-7, -3.5, 8, 7), 1.2, 1.2);
    p.setBrush(QColor(0xe8, 0xee, 0xf6));
    p.setPen(QPen(QColor(0x54, 0x64, 0x7a), 1));
    p.drawRoundedRect(QRectF(1, -3.5, 6, 7), 1.2, 1.2);
    p.restore();
    p.setPen(QPen(QColor(0x54, 0x64, 0x7a), 1));
    p.drawLine(QPointF(b.left() + 1, b.bottom() - 1.5), QPointF(b.right() - 1, b.bottom() - 1.5));
}

void CurvedArrow(QPainter &p, QRectF b, bool mirror) {
    p.save();
    if (mirror) {
        // Translate and scale together map x to left + right - x, a flip about the box's own
        // middle. For a box from 2 to 18, x = 6 lands on 14. Scaling alone would flip about x = 0
        // and throw the arrow out of the cell.
        p.translate(b.left() + b.right(), 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(b.left() + 4, b.top() + 6);
    arc.cubicTo(b.left() + 9, b.top() + 2, b.right() - 1, b.top() + 5, b.right() - 2, b.bottom() - 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2a, 0x62, 0xb0), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    QPolygonF head;
    head << QPointF(b.left() + 0.5, b.top() + 7.5) << QPointF(b.left() + 7, b.top() + 2)
         << QPointF(b.left() + 7.5, b.top() + 10);
    // The head is filled without a pen; the arc's 2.2-wide pen would otherwise fatten it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x62, 0xb0));
    p.drawPolygon(head);
    p.restore();
}
void IconUndo(QPainter &p, QRectF b) {
    CurvedArrow(p, b, false);
}
void IconRedo(QPainter &p, QRectF b) {
    CurvedArrow(p, b, true);
}

void IconEdit(QPainter &p, QRectF b) {
    // a page with a pencil
    p.setPen(QPen(QColor(0x5a, 0x6a, 0x80), 1));
    p.setBrush(QColor(0xfb, 0xfc, 0xfe));
    p.drawRect(QRectF(b.left() + 1.5, b.top() + 1.5, 10, 13));
    p.setPen(QPen(QColor(0xa0, 0xae, 0xc0), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(b.left() + 3.5, b.top() + 4.5 + 2.5 * i),
                   QPointF(b.left() + 9.5, b.top() + 4.5 + 2.5 * i));
    p.save();
    // The pencil is drawn upright around this point and turned by 45 degrees clockwise. Its tip at
    // (0, 5) ends up about 3.5 left and 3.5 below, which is (7.5, 12.5) in the box, on the page.
    p.translate(b.left() + 11, b.top() + 9);
    p.rotate(45);
    p.setPen(QPen(QColor(0x7a, 0x4a, 0x10), 1));
    p.setBrush(QColor(0xf0, 0xb0, 0x30));
    p.drawRect(QRectF(-1.8, -7, 3.6, 9));
    QPolygonF tip;
    tip << QPointF(-1.8, 2) << QPointF(1.8, 2) << QPointF(0, 5);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawPolygon(tip);
    p.restore();
}

void IconKeypad(QPainter &p, QRectF b) {
    p.setPen(QPen(QColor(0x3a, 0x4a, 0x60), 1));
    p.setBrush(QColor(0x6a, 0x80, 0x9c));
    // The keys below fit inside this body: the last column ends at 2.5 + 3 * 3.2 + 2.2 = 14.3 and
    // the last row at 4.5 + 2 * 2.8 + 1.8 = 11.9, against body edges of 15.5 and 13.5.
    p.drawRoundedRect(QRectF(b.left() + 0.5, b.top() + 2.5, 15, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(b.left() + 2.5 + 3.2 * c, b.top() + 4.5 + 2.8 * r, 2.2, 1.8));
}

void Magnifier(QPainter &p, QRectF b, bool plus) {
    QPointF c(b.left() + 6.5, b.top() + 6.5);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first so that the lens covers its inner end. It starts about 4.95 from the
    // centre, just inside the radius of 5, so no gap shows.
    p.drawLine(c + QPointF(3.5, 3.5), c + QPointF(8, 8));
    p.setPen(QPen(QColor(0x34, 0x50, 0x78), 1.4));
    p.setBrush(QColor(0xe4, 0xf0, 0xfc));
    p.drawEllipse(c, 5, 5);
    p.setPen(QPen(QColor(0x1b, 0x5c, 0xb4), 1.6));
    // The horizontal stroke serves both signs; the vertical one turns the minus into a plus.
    p.drawLine(c + QPointF(-2.5, 0), c + QPointF(2.5, 0));
    if (plus)
        p.drawLine(c + QPointF(0, -2.5), c + QPointF(0, 2.5));
}
void IconZoomIn(QPainter &p, QRectF b) {
    Magnifier(p, b, true);
}
void IconZoomOut(QPainter &p, QRectF b) {
    Magnifier(p, b, false);
}

void IconSettings(QPainter &p, QRectF b) {
    QPointF c = b.center();
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth tops at radius 7.2 and gaps at 5.4.
    for (int i = 0; i < teeth * 2; ++i) {
        double a = M_PI * i / teeth;
        double r = (i % 2 == 0) ? 7.2 : 5.4;
        // A step reaches 11.25 degrees to both sides of its angle, so it ends at the angle where
        // the next one begins. The line between them then changes only the radius, which makes the
        // straight flank of a tooth.
        double a1 = a - M_PI / teeth / 2, a2 = a + M_PI / teeth / 2;
        QPointF p1 = c + QPointF(r * std::cos(a1), r * std::sin(a1));
        QPointF p2 = c + QPointF(r * std::cos(a2), r * std::sin(a2));
        if (i == 0)
            gear.moveTo(p1);
        else
            gear.lineTo(p1);
        gear.lineTo(p2);
    }
    gear.closeSubpath();
    // Under the odd-even rule a point inside both outlines counts as outside, so this circle
    // becomes the hub's hole, where the layer stays transparent.
    gear.addEllipse(c, 2.3, 2.3);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(0x3c, 0x4c, 0x62), 1));
    p.setBrush(QColor(0x8a, 0x9c, 0xb4));
    p.drawPath(gear);
}

void IconHelp(QPainter &p, QRectF b) {
    QPointF c = b.center();
    p.setPen(QPen(QColor(0x1a, 0x4c, 0x98), 1));
    p.setBrush(QColor(0x3a, 0x7c, 0xd0));
    p.drawEllipse(c, 7, 7);
    // Qt substitutes another family where this one is not installed, so the look of the text
    // depends on the fonts of the machine that runs the tool.
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(c.x() - 7, c.y() - 7.5, 14, 14), Qt::AlignCenter, "?");
}

// The order is the row order of the toolbar strip: DrawToolbar casts the row number to this type.
enum class ToolState { Normal, Hot, Disabled };

QImage Desaturate(const QImage &argb) {
    // Straight alpha is needed here: in premultiplied form a half-transparent edge would already
    // be darkened, and lifting it to grey would give a wrong tone.
    QImage out = argb.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QRgb p = out.pixel(x, y);
            int g = qGray(p);
            // Squeezes the grey scale into 150 to 220: black becomes 150, 128 becomes 185 and
            // white 220. Alpha is kept, so the shape does not change.
            g = 150 + g * 70 / 255; // pale grey
            out.setPixel(x, y, qRgba(g, g, g, qAlpha(p)));
        }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A 1-pixel outline around what an item's slice of one row shows: every key-coloured pixel of
// the slice next to a drawn one (beside, above, below or diagonally) takes the given colour.
void Outline(QImage &strip, int row, const ToolItem &it, QRgb colour) {
    const int top = row * kRow;
    // Limited to the item's own columns and row: a neighbouring item or another state's row does
    // not count as drawn, and the outline does not spill into them.
    auto drawn = [&](int x, int y) {
        return x >= it.start && x < it.start + it.width && y >= top && y < top + kRow &&
               strip.pixel(x, y) != kKey;
    };
    // The ring is collected first and coloured afterwards. Painted on the spot, a new outline
    // pixel would count as drawn for the next one and the colour would spread across the slice.
    std::vector<QPoint> ring;
    for (int y = top; y < top + kRow; ++y)
        for (int x = it.start; x < it.start + it.width; ++x) {
            if (drawn(x, y))
                continue;
            bool next = false;
            for (int dy = -1; dy <= 1 && !next; ++dy)
                for (int dx = -1; dx <= 1 && !next; ++dx)
                    next = drawn(x + dx, y + dy);
            if (next)
                ring.push_back(QPoint(x, y));
        }
    for (const QPoint &p : ring)
        strip.setPixel(p, colour);
}

QImage DrawToolbar() {
    // The slices do not overlap and leave small key-coloured gaps. Start plus width of the last
    // one is 424, inside the strip's 426; a longer label needs a wider slice and a shift of those
    // after it.
    const ToolItem items[] = {
        {1, 23, "", IconOpen},           {26, 23, "", IconSave},      {50, 43, "清空", IconClear},
        {95, 45, "撤消", IconUndo},      {141, 43, "重做", IconRedo}, {186, 46, "编辑", IconEdit},
        {235, 47, "键盘", IconKeypad},   {284, 24, "", IconZoomIn},   {308, 24, "", IconZoomOut},
        {334, 43, "设置", IconSettings}, {378, 46, "帮助", IconHelp},
    };
    const int width = 426;
    QImage strip = Blank(width, kRow * 3);
    for (int row = 0; row < 3; ++row) {
        ToolState state = ToolState(row);
        for (const ToolItem &it : items) {
            QImage layer = Layer(it.width, kRow);
            {
                QPainter p(&layer);
                p.setRenderHint(QPainter::Antialiasing, true);
                // A 23-wide item without a label puts the icon at 3. With a label the icon takes
                // columns 2 to 17 and the text starts at 19.
                int iconX = it.label.isEmpty() ? (it.width - 16) / 2 : 2;
                it.icon(p, QRectF(iconX, 1, 16, 16));
            }
            if (state == ToolState::Disabled)
                layer = Desaturate(layer);
            if (state == ToolState::Hot) {
                // a little brighter
                QImage hot = layer.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < hot.height(); ++y)
                    for (int x = 0; x < hot.width(); ++x) {
                        QRgb p = hot.pixel(x, y);
                        // Moves a channel a fifth of the way to white: 155 becomes 175, and 255
                        // stays. This too works on straight alpha, hence the conversions around
                        // it.
                        auto up = [](int c) { return std::min(255, c + (255 - c) / 5); };
                        hot.setPixel(x, y, qRgba(up(qRed(p)), up(qGreen(p)), up(qBlue(p)), qAlpha(p)));
                    }
                layer = hot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
            // The icon goes down before the label, and both before the outline, since Outline
            // works from the pixels already in the strip. Soft edges are blended over this pale
            // matte because the strip cannot hold partial alpha.
            Flatten(strip, it.start, row * kRow, layer, QColor(0xec, 0xf0, 0xf5));
            if (!it.label.isEmpty()) {
                // The label, crisp, beside the icon.
                QImage text(it.width, kRow, QImage::Format_RGB32);
                text.fill(Qt::black);
                {
                    QPainter p(&text);
                    QFont f("WenQuanYi Micro Hei");
                    f.setPixelSize(12);
                    // Smoothed text would have grey edges that the threshold below cuts unevenly;
                    // without antialiasing the strokes keep the shape the font gives at this size.
                    f.setStyleStrategy(QFont::NoAntialias);
                    p.setFont(f);
                    p.setPen(Qt::white);
                    p.drawText(QRect(19, 0, it.width - 19, kRow), Qt::AlignVCenter | Qt::AlignLeft, it.label);
                }
                QRgb colour = state == ToolState::Disabled ? qRgb(0x7c, 0x82, 0x8a)
                              : state == ToolState::Hot    ? qRgb(0x0e, 0x3e, 0x8a)
                                                           : qRgb(0x1c, 0x28, 0x38);
                for (int y = 0; y < kRow; ++y)
                    for (int x = 0; x < it.width; ++x)
                        if (qRed(text.pixel(x, y)) > 128)
                            strip.setPixel(it.start + x, row * kRow + y, colour);
            }
            // The normal row is drawn straight onto the window's background, which may be dark
            // or light: a light outline keeps its labels and icons readable on both. The
            // disabled row is drawn over the normal one, so it covers the same outline, in a
            // paler light.
            if (state == ToolState::Normal)
                Outline(strip, row, it, qRgb(0xf0, 0xf3, 0xf7));
            // The hot row gets no outline at all.
            if (state == ToolState::Disabled)
                Outline(strip, row, it, qRgb(0xdc, 0xe0, 0xe5));
        }
    }
    return strip;
}

// ---------------------------------------------------------------------------------------------
// Window icon: a small calculator.

QImage DrawIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The drawing below is laid out on a 32 x 32 grid; size 16 halves it, line widths included.
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient body(0, 2, 0, 30);
    body.setColorAt(0, QColor(0x6e, 0x88, 0xa6));
    body.setColorAt(1, QColor(0x44, 0x58, 0x72));
    p.setPen(QPen(QColor(0x2c, 0x3a, 0x4c), 1.2));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4.5, 1.5, 23, 29), 4, 4);
    QLinearGradient screen(0, 5, 0, 12);
    screen.setColorAt(0, QColor(0xe8, 0xf6, 0xe4));
    screen.setColorAt(1, QColor(0xc4, 0xe2, 0xbe));
    p.setPen(QPen(QColor(0x2c, 0x3a, 0x4c), 0.8));
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(7.5, 4.5, 17, 7), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2c, 0x3a, 0x4c));
    p.drawRect(QRectF(15, 7, 7, 2.2));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // The lower two keys of the last column are orange. The grid ends at 8 + 2 * 5.8 + 4.2
            // = 23.8 across and 14 + 3 * 3.9 + 2.8 = 28.5 down, inside the body.
            QColor key = (c == 2 && r >= 2) ? QColor(0xf0, 0x9a, 0x3a) : QColor(0xf2, 0xf5, 0xf9);
            p.setBrush(key);
            p.drawRoundedRect(QRectF(8 + 5.8 * c, 14 + 3.9 * r, 4.2, 2.8), 0.8, 0.8);
        }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Background pictures

QImage Sky() {
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(0x8c, 0xb8, 0xe4));
    g.setColorAt(0.7, QColor(0xcc, 0xe2, 0xf6));
    g.setColorAt(1, QColor(0xee, 0xf5, 0xfc));
    p.fillRect(img.rect(), g);
    // The fixed seed makes the numbers repeat. They are drawn in a set order, so one more or one
    // fewer u(rng) changes the clouds that follow. The standard fixes the output of mt19937 but
    // not that of the distribution, so another standard library may give a different sky.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    for (int cloud = 0; cloud < 9; ++cloud) {
        double cx = u(rng) * 800, cy = 60 + u(rng) * 380, s = 40 + u(rng) * 50;
        for (int puff = 0; puff < 7; ++puff) {
            // Puffs scatter far more sideways than up and down, which makes the cloud flat. With s
            // = 60 they lie within 78 pixels left or right and 18 above or below, with radii from
            // 30 to 66.
            double px = cx + (u(rng) - 0.5) * s * 2.6, py = cy + (u(rng) - 0.5) * s * 0.6;
            double r = s * (0.5 + u(rng) * 0.6);
            // The gradient has the same centre and radius as the ellipse and reaches zero alpha at
            // the rim, so no edge shows. Overlapping puffs add up to a whiter middle.
            QRadialGradient rg(px, py, r);
            rg.setColorAt(0, QColor(255, 255, 255, 150));
            rg.setColorAt(0.6, QColor(255, 255, 255, 70));
            rg.setColorAt(1, QColor(255, 255, 255, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(rg);
            p.drawEllipse(QPointF(px, py), r, r);
        }
    }
    return img;
}

QImage Dawn() {
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(0xb8, 0xa8, 0xd8));
    g.setColorAt(0.55, QColor(0xf4, 0xc8, 0xb4));
    g.setColorAt(1, QColor(0xfc, 0xe8, 0xc8));
    p.fillRect(img.rect(), g);
    // Painted before the hills, which then cover the lower part of the glow.
    QRadialGradient sun(560, 380, 220);
    sun.setColorAt(0, QColor(255, 250, 220, 220));
    sun.setColorAt(0.25, QColor(255, 236, 190, 120));
    sun.setColorAt(1, QColor(255, 230, 190, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(560, 380), 220, 220);
    // distant hills
    QColor hills[] = {QColor(0xc8, 0xa8, 0xc0), QColor(0xb0, 0x94, 0xb4), QColor(0x98, 0x80, 0xa6)};
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath path;
        // Layers run from back to front, a later one starting 55 lower and covering the one
        // before. The waves add at most 44, so the lowest ridge stays at 584 or above, clear of
        // the bottom edge at 600 that closes the shape.
        double base = 430 + layer * 55;
        path.moveTo(0, 600);
        for (int x = 0; x <= 800; x += 10)
            path.lineTo(x, base - 30 * std::sin(x / (90.0 + layer * 30) + layer) -
                               14 * std::sin(x / 37.0 + layer * 2));
        path.lineTo(800, 600);
        path.closeSubpath();
        p.setBrush(hills[layer]);
        p.drawPath(path);
    }
    return img;
}

QImage Weave() {
    // a 48 x 48 tile: soft blue-grey basket weave
    QImage img(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // Four cells of 12 fit across the tile, an even number, so the alternating pattern
            // also carries on where two tiles meet.
            int cellX = x / 12, cellY = y / 12;
            bool horizontal = (cellX + cellY) % 2 == 0;
            int t = horizontal ? y % 12 : x % 12;
            // The shade is lowest at a strand's edges and highest in its middle. For t = 0 it is
            // about 0.02, giving base 222 and the colour (212, 218, 228); for t = 5 about 0.98,
            // giving 237 and (227, 233, 243).
            double shade = 0.5 - 0.5 * std::cos((t + 0.5) / 12.0 * 2 * M_PI);
            int base = 222 + int(shade * 16);
            img.setPixel(x, y, qRgb(base - 10, base - 4, base + 6 > 255 ? 255 : base + 6));
        }
    return img;
}

QImage Leaf() {
    // a 64 x 64 tile: pale green paper with faint diagonal lines
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 64 is a multiple of 16, so the diagonals continue from one tile into the next; a
            // tile size that is not would break them at the seams.
            int d = (x + y) % 16;
            int g = d == 0 ? 226 : 236;
            img.setPixel(x, y, qRgb(g - 14, g, g - 18));
        }
    return img;
}

QImage InkHills() {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(img.rect(), QColor(0xf6, 0xf3, 0xec));
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int layer = 0; layer < 4; ++layer) {
        QPainterPath path;
        // The ridge rises up to 70 above its base and dips up to 10 below it. The last base is
        // 415, so the lowest point is 425, above the bottom at 480.
        double base = 250 + layer * 55;
        // A random phase per layer keeps the ridges from lining up. The abs() in the loop matters:
        // pow() of a negative number with exponent 1.6 is not a number. An exponent above 1 also
        // rounds the valleys, where abs(sin) alone would leave sharp corners.
        double phase = u(rng) * 6;
        path.moveTo(0, 480);
        for (int x = 0; x <= 640; x += 8)
            path.lineTo(x, base - 60 * std::pow(std::abs(std::sin(x / 140.0 + phase)), 1.6) -
                               10 * std::sin(x / 23.0 + layer));
        path.lineTo(640, 480);
        path.closeSubpath();
        // The grey falls from 214 at the back to 136 at the front, so nearer hills look darker.
        int g = 214 - layer * 26;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(g, g + 4, g + 2));
        p.drawPath(path);
    }
    return img;
}

// Written paths go to standard output and failures to standard error, so the two can be told
// apart. A quality of -1 leaves the choice to Qt.
bool Save(const QImage &img, const QString &path, const char *format, int quality = -1) {
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    // Tested before QGuiApplication gets argc and argv, so Qt's own options count too: adding
    // "-platform offscreen" makes five and ends in the usage line.
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_art <art-out-folder> <background-folder>\n");
        return 2;
    }
    // Has to exist before the toolbar is drawn, since fonts and text need it even when the target
    // is a QImage.
    QGuiApplication app(argc, argv);
    QString out = QString::fromLocal8Bit(argv[1]), bg = QString::fromLocal8Bit(argv[2]);
    // Creates missing parent folders too, and an existing folder is fine. One that cannot be made
    // shows up as failed saves below.
    QDir().mkpath(out);
    QDir().mkpath(bg);
    bool ok = true;
    // &= evaluates its right side even when ok is already false, so one failed picture does not
    // stop the rest. Writing ok = ok && Save(...) would skip them. BMP keeps the key colour exact,
    // which a lossy format would not.
    ok &= Save(DrawSkinStrip(), out + "/skin_strip.bmp", "BMP");
    ok &= Save(DrawToolbar(), out + "/main_toolbar.bmp", "BMP");
    ok &= Save(DrawIcon(32), out + "/window_icon.png", "PNG");
    ok &= Save(DrawIcon(16), out + "/window_icon_16.png", "PNG");
    // The caption draws the icon colour-keyed: its transparent part in the key colour, its
    // soft edge blended over a caption blue-grey.
    for (int size : {16, 32}) {
        QImage keyed = Blank(size, size);
        // Pixels with alpha below Flatten's limit stay key-coloured, so the keyed copies have a
        // harder edge than the PNG icons.
        Flatten(keyed, 0, 0, DrawIcon(size), QColor(0x8f, 0xa4, 0xbc));
        ok &= Save(keyed, out + (size == 16 ? "/window_icon_key_16.bmp" : "/window_icon_key.bmp"), "BMP");
    }
    ok &= DrawPasswordArt(out);
    ok &= DrawPanelArt(out);
    // These pictures carry no key colour, so lossy JPG does for the large ones. The two small
    // tiles are written as BMP, which keeps their faint patterns and seams exact.
    ok &= Save(Sky(), bg + "/sky.jpg", "JPG", 88);
    ok &= Save(Dawn(), bg + "/dawn.jpg", "JPG", 88);
    ok &= Save(InkHills(), bg + "/ink_hills.jpg", "JPG", 88);
    ok &= Save(Weave(), bg + "/weave.bmp", "BMP");
    ok &= Save(Leaf(), bg + "/leaf.bmp", "BMP");
    return ok ? 0 : 1;
}
