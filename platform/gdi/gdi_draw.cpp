// Figures, pixels and block copies of the drawing layer. Rectangles, lines and every copy are own
// pixel loops, so their results are exact; ellipses and rounded rectangles go through an
// unantialiased QPainter.
#include "platform/gdi/gdi_internal.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

namespace platform::gdi {

using namespace detail;

namespace {

// What one drawing call works on: the DC, its writable pixels (null: draw nothing) and the
// objects selected into it.
struct Target {
    Dc *dc = nullptr;
    QImage *image = nullptr;
    PenData pen;
    BrushData brush;
    // Tests only that the handle named a DC. A null image is a separate case: the calls then
    // report success without drawing.
    bool ok() const { return dc != nullptr; }
};

// Copies the selected pen and brush into the target; if a handle isn't found, that member keeps
// its default. The DC and image stay as raw pointers, so callers take the table lock first and
// hold it while they use the target.
Target Open(HDC h) {
    Target t;
    t.dc = Find(h);
    if (!t.dc)
        return t;
    t.image = WritableSurface(*t.dc);
    if (Object *p = Find(HGDIOBJ(t.dc->pen), OBJ_PEN))
        t.pen = p->pen;
    if (Object *b = Find(HGDIOBJ(t.dc->brush), OBJ_BRUSH))
        t.brush = b->brush;
    return t;
}

// Tests surface bounds and clip for one pixel, so callers may pass coordinates that are negative
// or past the edge. The bounds test has to come first, because scanLine and the index rely on it.
void Put(Target &t, int x, int y, QRgb v) {
    if (!t.image || x < 0 || y < 0 || x >= t.image->width() || y >= t.image->height())
        return;
    if (!Visible(*t.dc, x, y))
        return;
    reinterpret_cast<QRgb *>(t.image->scanLine(y))[x] = v;
}

// QRect's right() and bottom() are the last pixels inside, hence the <= in both loops. An empty
// intersection has bottom below top or right before left, so nothing is written.
void Fill(Target &t, QRect r, QRgb v) {
    if (!t.image)
        return;
    r = r.intersected(t.image->rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            Put(t, x, y, v);
}

// Dash patterns of the cosmetic pens (on, off, on, off ...), in pixels.
std::vector<int> DashPattern(int style) {
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    // An empty pattern means an unbroken line: Dasher::next() then answers true for every pixel.
    default:
        return {};
    }
}

// Steps a dash pattern along a cosmetic line.
struct Dasher {
    std::vector<int> pattern;
    // index is the current run and left the pixels remaining in it. Runs with an even index are
    // drawn. Each pattern has an even number of entries, so wrapping to 0 goes from a gap back to
    // a dash.
    int index = 0, left = 0;
    explicit Dasher(int style) : pattern(DashPattern(style)) { left = pattern.empty() ? 0 : pattern[0]; }
    // Answers for the current pixel, then moves on. With PS_DOT, {3, 3}, three calls return true;
    // the third brings left to 0 and switches to run 1, so the next three return false.
    bool next() {
        if (pattern.empty())
            return true;
        bool on = index % 2 == 0;
        if (--left == 0) {
            index = (index + 1) % static_cast<int>(pattern.size());
            left = pattern[index];
        }
        return on;
    }
};

// Widths of 0 and 1 both count as one-pixel lines, whatever the style except PS_NULL.
bool Cosmetic(const PenData &p) {
    return p.width <= 1 && p.style != PS_NULL;
}

// A one-pixel line from (x0, y0) towards (x1, y1), the end point left out.
void CosmeticLine(Target &t, int x0, int y0, int x1, int y1, const PenData &pen) {
    QRgb v = ToQRgb(pen.colour);
    Dasher dash(pen.style == PS_INSIDEFRAME ? PS_SOLID : pen.style);
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Integer error stepping, with dy kept negative so that one err serves both axes. From (0, 0)
    // to (3, 1), err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1). A line whose ends are
    // equal draws nothing.
    int err = dx + dy;
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
        // The dash advances before Put tests bounds and clip, so hidden pixels use up the pattern
        // too and the visible dashes don't shift when the clip changes.
        if (dash.next())
            Put(t, x, y, v);
        // Both tests use the value from before either step, so one pass may move x and y together,
        // as a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A painter on the target with the DC's clip, no antialiasing.
struct Painter {
    QPainter p;
    // Needs a non-null image; both users return before this point when there is none.
    explicit Painter(Target &t) : p(t.image) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        if (t.dc->hasClip)
            p.setClipRegion(t.dc->clip);
    }
};

QPen QtPen(const PenData &pen) {
    if (pen.style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen q(QColor(ToQRgb(pen.colour)));
    q.setWidth(pen.width);
    q.setJoinStyle(Qt::MiterJoin);
    q.setCapStyle(Qt::FlatCap);
    // Dash styles are applied only up to width 1; thicker pens are stroked solid. Width 0 is Qt's
    // cosmetic pen, which stays one pixel wide.
    if (pen.width <= 1) {
        q.setWidth(0);
        switch (pen.style) {
        case PS_DASH:
            q.setStyle(Qt::DashLine);
            break;
        case PS_DOT:
            q.setStyle(Qt::DotLine);
            break;
        case PS_DASHDOT:
            q.setStyle(Qt::DashDotLine);
            break;
        case PS_DASHDOTDOT:
            q.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
    }
    return q;
}

// Accepts the corners in either order and treats right and bottom as exclusive. Box(10, 10, 0, 0)
// covers pixels 0 to 9 on both axes. Equal edges give a width or height of 0, which callers must
// test for.
QRect Box(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Ellipses and rounded rectangles: the inside is filled one pixel short on the right and
// bottom, the one-pixel outline runs on the figure's outer pixels.
BOOL Figure(HDC h, int left, int top, int right, int bottom, int cw, int ch, bool ellipse) {
    Lock lock(TableLock());
    Target t = Open(h);
    if (!t.ok())
        return FALSE;
    if (!t.image)
        return TRUE;
    QRect box = Box(left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    // Constructed after the lock, so it is destroyed, and finishes painting, before the lock is
    // released.
    Painter painter(t);
    QPainter &p = painter.p;
    // Corner sizes are full widths and heights, limited to the box and then halved into radii: a
    // corner width of 20 on a box 10 wide gives rx = 5.
    double rx = ellipse ? box.width() / 2.0 : std::min(cw, box.width()) / 2.0;
    double ry = ellipse ? box.height() / 2.0 : std::min(ch, box.height()) / 2.0;
    if (!t.brush.null) {
        QRect inside(box.left(), box.top(), box.width() - 1, box.height() - 1);
        // Right and bottom are passed as left + width and top + height, one past the last inside
        // pixel. For an ellipse in Box(0, 0, 10, 10) this passes 0, 0, 9, 9 with diameters of 10,
        // since the radii come from the full box.
        QRegion area =
            RoundedArea(inside.left(), inside.top(), inside.left() + inside.width(),
                        inside.top() + inside.height(), static_cast<int>(2 * rx), static_cast<int>(2 * ry));
        QColor c(ToQRgb(t.brush.colour));
        // The rectangles are filled through the painter rather than Fill, so the clip set in
        // Painter's constructor is what limits them.
        for (const QRect &r : area)
            p.fillRect(r, c);
    }
    if (t.pen.style != PS_NULL) {
        p.setPen(QtPen(t.pen));
        p.setBrush(Qt::NoBrush);
        int w = t.pen.width;
        if (w <= 1) {
            // Without antialiasing Qt draws a thin outline at left + width, one pixel beyond the
            // rectangle's own columns. Taking one off the size puts it on the last pixel of the
            // box.
            QRectF r(box.left(), box.top(), box.width() - 1, box.height() - 1);
            if (ellipse)
                p.drawEllipse(r);
            else
                p.drawRoundedRect(r, rx, ry);
        } else {
            // A stroke is centred on its path. PS_INSIDEFRAME moves the path inwards by half the
            // pen, 2 pixels for width 4, so the stroke's outer edge meets the box; other styles
            // spread to both sides of the edge.
            double inset = t.pen.style == PS_INSIDEFRAME ? w / 2.0 : 0.0;
            QRectF r = QRectF(box).adjusted(inset, inset, -inset, -inset);
            if (ellipse)
                p.drawEllipse(r);
            else
                p.drawRoundedRect(r, rx, ry);
        }
    }
    return TRUE;
}

// The result of a ternary raster operation on one pixel: bit k of the operation's index byte
// is the result for pattern bit (k >> 2), source bit ((k >> 1) & 1) and destination bit (k & 1).
QRgb Rop3(std::uint32_t rop, QRgb p, QRgb s, QRgb d) {
    // The index byte sits in bits 16 to 23 of the code. For SRCCOPY it is 0xCC, with bits 2, 3, 6
    // and 7 set: exactly those where the source bit is 1, so the result is the source.
    unsigned code = (rop >> 16) & 0xFF;
    std::uint32_t result = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code & (1u << k)))
            continue;
        // m has a 1 wherever the pattern, source and destination bits together spell k. Each bit
        // position matches just one k, so OR-ing the selected masks builds all 32 results at once.
        std::uint32_t m = ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        result |= m;
    }
    // The operation also ran on the alpha byte, so it is replaced here to keep the pixel opaque.
    return 0xFF000000u | (result & 0x00FFFFFFu);
}

// Compares the index bits for source 1 (2, 3, 6, 7), shifted down by two, with those for source 0
// (0, 1, 4, 5). If they agree, the source can't affect the result: PATCOPY's 0xF0 gives 0x30 on
// both sides, while SRCCOPY's 0xCC gives 0x33 against 0.
bool UsesSource(std::uint32_t rop) {
    unsigned code = (rop >> 16) & 0xFF;
    return ((code >> 2) & 0x33) != (code & 0x33);
}

// Maps the destination rectangle onto the source one, nearest pixel, mirroring on a sign change.
// A negative width runs from x leftwards: (x, -w) covers x - w + 1 .. x.
struct Mapping {
    int x = 0, y = 0, w = 0, h = 0;     // destination, normalised
    int sx = 0, sy = 0, sw = 0, sh = 0; // source, normalised
    bool flipX = false, flipY = false;
    Mapping(int dx, int dy, int dw, int dh, int srcX, int srcY, int srcW, int srcH) {
        // Must be worked out before the signs are removed below. Two negative widths cancel out,
        // so only differing signs mirror the picture.
        flipX = (dw < 0) != (srcW < 0);
        flipY = (dh < 0) != (srcH < 0);
        if (dw < 0) {
            // For dx = 10 and dw = -4 this gives x = 7 and w = 4, covering 7 to 10.
            dx += dw + 1;
            dw = -dw;
        }
        if (dh < 0) {
            dy += dh + 1;
            dh = -dh;
        }
        if (srcW < 0) {
            srcX += srcW + 1;
            srcW = -srcW;
        }
        if (srcH < 0) {
            srcY += srcH + 1;
            srcH = -srcH;
        }
        x = dx;
        y = dy;
        w = dw;
        h = dh;
        sx = srcX;
        sy = srcY;
        sw = srcW;
        sh = srcH;
    }
    // Takes the source pixel under the centre of destination column i. Stretching 2 columns to 4
    // reads 0, 0, 1, 1, or 1, 1, 0, 0 when flipped. The result stays below sw for i < w; w must
    // not be 0, and the 64-bit product avoids overflow.
    int srcCol(int i) const {
        long long j = (2LL * i + 1) * sw / (2LL * w);
        return sx + static_cast<int>(flipX ? sw - 1 - j : j);
    }
    int srcRow(int i) const {
        long long j = (2LL * i + 1) * sh / (2LL * h);
        return sy + static_cast<int>(flipY ? sh - 1 - j : j);
    }
};

// Runs op(dst pixel, src pixel) over the mapped rectangles; pixels whose source lies outside
// the source surface or whose destination is clipped are left alone.
template <class Op> BOOL Copy(HDC dest, const Mapping &m, HDC src, bool needSource, Op op) {
    // op gets the destination and source pixels and the target; it sets out and returns true to
    // write, or returns false to keep the destination. Without needSource, src is never looked up
    // and op sees a source of 0.
    Lock lock(TableLock());
    Target t = Open(dest);
    if (!t.ok())
        return FALSE;
    QImage source;
    QPoint origin;
    if (needSource) {
        Dc *s = Find(src);
        if (!s)
            return FALSE;
        // origin is the source coordinate of the image's first pixel, so it is subtracted from
        // each mapped row and column before indexing.
        source = ReadableImage(*s, QRect(m.sx, m.sy, m.sw, m.sh), origin);
        // Without the copy, rows and pixels already written could be read again as source when the
        // two areas overlap.
        if (s->kind == Dc::Memory && Surface(*s) == t.image && t.image) // same surface: read a copy
            source = t.image->copy();
    }
    // Comes after the handle lookups, so a bad handle still returns FALSE for an empty area. It
    // also keeps zero sizes away from the divisions in srcCol and srcRow.
    if (!t.image || m.w == 0 || m.h == 0)
        return TRUE;
    if (needSource && source.isNull())
        return TRUE;
    const int W = t.image->width(), H = t.image->height();
    // The source column of every destination column, worked out once.
    std::vector<int> columns(static_cast<std::size_t>(m.w));
    for (int j = 0; j < m.w; ++j)
        columns[static_cast<std::size_t>(j)] = needSource ? m.srcCol(j) : 0;
    const bool clipped = t.dc->hasClip;
    for (int i = 0; i < m.h; ++i) {
        int y = m.y + i;
        if (y < 0 || y >= H)
            continue;
        int sy = needSource ? m.srcRow(i) - origin.y() : 0;
        if (needSource && (sy < 0 || sy >= source.height()))
            continue;
        QRgb *row = reinterpret_cast<QRgb *>(t.image->scanLine(y));
        const QRgb *srow = needSource ? reinterpret_cast<const QRgb *>(source.constScanLine(sy)) : nullptr;
        // Limits the columns to the surface before the loop: with m.x = -3 it starts at j = 3,
        // which is x = 0. If nothing overlaps, to is not above from and the row is skipped.
        const int from = std::max(0, -m.x), to = std::min(m.w, W - m.x);
        for (int j = from; j < to; ++j) {
            const int x = m.x + j;
            if (clipped && !Visible(*t.dc, x, y))
                continue;
            QRgb s = 0;
            if (needSource) {
                const int sx = columns[static_cast<std::size_t>(j)] - origin.x();
                if (sx < 0 || sx >= source.width())
                    continue;
                s = srow[sx];
            }
            QRgb out;
            if (op(row[x], s, t, out))
                row[x] = out;
        }
    }
    return TRUE;
}

// Copies of the same size, a row at a time, within both surfaces and the clip.
template <class RowOp> BOOL PlainRows(HDC dest, const Mapping &m, HDC src, RowOp rowOp) {
    // Uses m.w and m.h for both rectangles and ignores the flip flags, so callers must make sure
    // that the sizes match and nothing is mirrored. rowOp gets the destination, the source and a
    // pixel count for each visible run.
    Lock lock(TableLock());
    Target t = Open(dest);
    Dc *s = Find(src);
    if (!t.ok() || !s)
        return FALSE;
    QPoint origin;
    QImage source = ReadableImage(*s, QRect(m.sx, m.sy, m.w, m.h), origin);
    if (!t.image || source.isNull())
        return TRUE;
    // Reading from a copy keeps overlapping moves correct, and lets PlainCopy use memcpy, which
    // doesn't allow overlapping memory.
    if (Surface(*s) == t.image)
        source = t.image->copy();
    QRect area(m.x, m.y, m.w, m.h);
    area &= t.image->rect();
    // Moves the source image's bounds into destination coordinates. With a 100-pixel-wide source
    // at origin 0, m.sx = 90, m.x = 5 and m.w = 20, the source ends at destination column 14, so
    // only columns 5 to 14 remain.
    area &= source.rect().translated(origin + QPoint(m.x - m.sx, m.y - m.sy));
    if (area.isEmpty())
        return TRUE;
    const QRegion visible = t.dc->hasClip ? t.dc->clip.intersected(area) : QRegion(area);
    for (const QRect &r : visible)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Undoes that shift, from destination coordinates back to image ones. The clipping
            // above guarantees that the row and the whole run lie inside the source.
            const QRgb *from =
                reinterpret_cast<const QRgb *>(source.constScanLine(y - m.y + m.sy - origin.y())) +
                (r.left() - m.x + m.sx - origin.x());
            QRgb *to = reinterpret_cast<QRgb *>(t.image->scanLine(y)) + r.left();
            rowOp(to, from, r.width());
        }
    return TRUE;
}

BOOL PlainCopy(HDC dest, const Mapping &m, HDC src) {
    return PlainRows(dest, m, src, [](QRgb *to, const QRgb *from, int n) {
        std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(QRgb));
    });
}

} // namespace

// ---- figures -------------------------------------------------------------------------------

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Lock lock(TableLock());
    Target t = Open(dc);
    if (!t.ok())
        return FALSE;
    if (!t.image)
        return TRUE;
    QRect box = Box(left, top, right, bottom);
    if (box.width() < 1 || box.height() < 1)
        return TRUE;
    if (t.pen.style == PS_NULL) {
        // With no outline the fill stops one pixel short on the right and bottom; a box one pixel
        // wide or high therefore paints nothing.
        if (!t.brush.null)
            Fill(t, QRect(box.left(), box.top(), box.width() - 1, box.height() - 1), ToQRgb(t.brush.colour));
        return TRUE;
    }
    int w = t.pen.width;
    QRect outer = box, inner;
    if (w <= 1) {
        inner = box.adjusted(1, 1, -1, -1);
    } else if (t.pen.style == PS_INSIDEFRAME) {
        inner = box.adjusted(w, w, -w, -w);
    } else {
        // Centres the band on the box edge. For w = 3, outer grows by 1 and inner shrinks by 2, so
        // the left band covers the edge column and one on either side.
        outer = box.adjusted(-(w - 1) / 2, -(w - 1) / 2, w / 2, w / 2);
        inner = box.adjusted(w / 2 + 1, w / 2 + 1, -(w / 2 + 1), -(w / 2 + 1));
    }
    // Brush and pen areas don't overlap. A box too small for its pen has an invalid inner and gets
    // no brush colour.
    if (!t.brush.null && inner.isValid())
        Fill(t, inner, ToQRgb(t.brush.colour));
    if (Cosmetic(t.pen) && t.pen.style != PS_SOLID && t.pen.style != PS_INSIDEFRAME) {
        int l = box.left(), tp = box.top(), r = box.right(), b = box.bottom();
        // Each leg leaves out its end point, which the next one draws as its start, so the corners
        // of a box larger than one pixel each way are drawn once. The dash pattern restarts on
        // every leg, and gaps show what was there before, since the fill stayed within inner.
        CosmeticLine(t, l, tp, r, tp, t.pen);
        CosmeticLine(t, r, tp, r, b, t.pen);
        CosmeticLine(t, r, b, l, b, t.pen);
        CosmeticLine(t, l, b, l, tp, t.pen);
        return TRUE;
    }
    QRgb v = ToQRgb(t.pen.colour);
    // When inner is invalid nothing is subtracted, and the pen colour covers all of outer.
    QRegion band = QRegion(outer).subtracted(inner.isValid() ? QRegion(inner) : QRegion());
    for (const QRect &r : band)
        Fill(t, r, v);
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return Figure(dc, left, top, right, bottom, cornerWidth, cornerHeight, false);
}

// The zero corner sizes are ignored: Figure takes the radii from the box when ellipse is true.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return Figure(dc, left, top, right, bottom, 0, 0, true);
}

BOOL FillRect(HDC dc, const RECT &rect, HBRUSH brush) {
    Lock lock(TableLock());
    Target t = Open(dc);
    Object *b = Find(brush, OBJ_BRUSH);
    if (!t.ok() || !b)
        return FALSE;
    // Uses the brush passed in, not the one selected in the DC. Unlike Rectangle, it doesn't swap
    // reversed edges: an empty or reversed rectangle, like a null brush, paints nothing and still
    // succeeds.
    if (!b->brush.null && rect.right > rect.left && rect.bottom > rect.top)
        Fill(t, QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
             ToQRgb(b->brush.colour));
    return TRUE;
}

BOOL FrameRect(HDC dc, const RECT &rect, HBRUSH brush) {
    Lock lock(TableLock());
    Target t = Open(dc);
    Object *b = Find(brush, OBJ_BRUSH);
    if (!t.ok() || !b)
        return FALSE;
    if (b->brush.null || rect.right <= rect.left || rect.bottom <= rect.top)
        return TRUE;
    QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // For a box one or two pixels wide or high the shrunken rectangle is empty, so the whole box
    // is filled as frame.
    QRegion band = QRegion(box).subtracted(QRegion(box.adjusted(1, 1, -1, -1)));
    for (const QRect &r : band)
        Fill(t, r, ToQRgb(b->brush.colour));
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT &rect) {
    Lock lock(TableLock());
    Target t = Open(dc);
    if (!t.ok())
        return FALSE;
    if (!t.image || rect.right <= rect.left || rect.bottom <= rect.top)
        return TRUE;
    auto flip = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= t.image->width() || y >= t.image->height() || !Visible(*t.dc, x, y))
            return;
        QRgb &p = reinterpret_cast<QRgb *>(t.image->scanLine(y))[x];
        // Inverts the colour bits and keeps the pixel opaque. Drawing the same rectangle a second
        // time restores the colours.
        p = 0xFF000000u | ((p ^ 0x00FFFFFFu) & 0x00FFFFFFu);
    };
    // Every other pixel of the frame, starting with the top left corner.
    const int l = rect.left, tp = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    auto dot = [&](int x, int y) {
        // Parity is counted from the rectangle's own corner, so a repeated call with the same
        // rectangle hits the same pixels.
        if (((x - l) + (y - tp)) % 2 == 0)
            flip(x, y);
    };
    for (int x = l; x <= r; ++x) {
        dot(x, tp);
        // In a rectangle one pixel high both edges are the same row, and a second flip would undo
        // the first. The r != l test below does the same for columns.
        if (b != tp)
            dot(x, b);
    }
    // Leaves out the first and last rows, whose corners the loop above has already handled.
    for (int y = tp + 1; y < b; ++y) {
        dot(l, y);
        if (r != l)
            dot(r, y);
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT *previous) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return FALSE;
    // The old position has to be stored before it is overwritten; previous may be null.
    if (previous)
        *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    Lock lock(TableLock());
    Target t = Open(dc);
    if (!t.ok())
        return FALSE;
    POINT from = t.dc->position;
    // The position moves even if nothing is drawn, for a null pen or a DC without pixels, so a
    // chain of LineTo calls stays connected.
    t.dc->position = POINT{x, y};
    if (!t.image || t.pen.style == PS_NULL)
        return TRUE;
    if (Cosmetic(t.pen)) {
        CosmeticLine(t, from.x, from.y, x, y, t.pen);
    } else {
        Painter painter(t);
        painter.p.setPen(QtPen(t.pen));
        painter.p.drawLine(QPoint(from.x, from.y), QPoint(x, y));
    }
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    Lock lock(TableLock());
    Target t = Open(dc);
    if (!t.ok())
        return CLR_INVALID;
    if (t.dc->kind == Dc::Null)
        return colour & 0xFFFFFFu;
    // Put would silently skip such a pixel; the tests are repeated here so that the caller gets
    // CLR_INVALID instead.
    if (!t.image || x < 0 || y < 0 || x >= t.image->width() || y >= t.image->height() ||
        !Visible(*t.dc, x, y))
        return CLR_INVALID;
    Put(t, x, y, ToQRgb(colour));
    return colour & 0xFFFFFFu;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return CLR_INVALID;
    const QImage *s = Surface(*d);
    // A screen DC is read by grabbing one pixel, whose position within the grab is found by
    // subtracting origin. Other kinds are read straight from their surface, after a bounds test;
    // the clip plays no part in reading.
    if (d->kind == Dc::Screen) {
        QPoint origin;
        const QImage grab = ReadableImage(*d, QRect(x, y, 1, 1), origin);
        if (grab.isNull())
            return CLR_INVALID;
        return FromQRgb(grab.pixel(x - origin.x(), y - origin.y()));
    }
    if (!s || x < 0 || y < 0 || x >= s->width() || y >= s->height())
        return CLR_INVALID;
    return FromQRgb(s->pixel(x, y));
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    Lock lock(TableLock());
    Target t = Open(dc);
    Object *r = Find(rgn, OBJ_REGION);
    Object *b = Find(brush, OBJ_BRUSH);
    if (!t.ok() || !r || !b)
        return FALSE;
    // The region's rectangles are used directly as surface coordinates, and Fill still applies the
    // surface bounds and the DC's clip.
    if (!b->brush.null)
        for (const QRect &part : r->region)
            Fill(t, part, ToQRgb(b->brush.colour));
    return TRUE;
}

// ---- block copies --------------------------------------------------------------------------

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, std::uint32_t rop) {
    // The same width and height go to both sides, so negative values never mirror: their signs
    // cancel in Mapping.
    return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, std::uint32_t rop) {
    Mapping m(x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    bool needSource = UsesSource(rop);
    // A source of zero size is an error only if the operation reads it.
    if (needSource && (m.sw == 0 || m.sh == 0))
        return FALSE;
    // Only an unscaled, unmirrored copy meets PlainRows' conditions; the rest goes pixel by pixel
    // through Copy.
    if (rop == SRCCOPY && m.w == m.sw && m.h == m.sh && !m.flipX && !m.flipY)
        return PlainCopy(dest, m, src);
    QRgb pattern = 0;
    bool nullPattern = true;
    {
        // Held just long enough to read the brush; Copy takes the lock itself. If dest isn't found
        // the defaults stay, and Copy returns FALSE.
        Lock lock(TableLock());
        Target t = Open(dest);
        if (t.ok()) {
            pattern = 0xFF000000u | ToQRgb(t.brush.colour);
            nullPattern = t.brush.null;
        }
    }
    return Copy(dest, m, src, needSource, [&](QRgb d, QRgb s, Target &, QRgb &out) {
        if (rop == SRCCOPY) {
            out = s;
            return true;
        }
        // The high half of the index byte holds the results for pattern bit 1, the low half those
        // for 0. Equal halves, as in 0x55, mean that the pattern has no effect, so such operations
        // still run with a hollow brush.
        if (nullPattern && (((rop >> 16) & 0xF0) >> 4) != ((rop >> 16) & 0x0F))
            return false; // a pattern operation with the hollow brush paints nothing
        out = Rop3(rop, pattern, s, d);
        return true;
    });
}

BOOL PatBlt(HDC dest, int x, int y, int width, int height, std::uint32_t rop) {
    // There is no source DC here. Refusing these codes also means that Copy never looks up the
    // empty handle passed below.
    if (UsesSource(rop))
        return FALSE;
    return StretchBlt(dest, x, y, width, height, HDC(), 0, 0, width, height, rop);
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    {
        Lock lock(TableLock());
        Dc *s = Find(src);
        if (!s || !Find(dest))
            return FALSE;
        // For a memory source the whole rectangle must lie within the bitmap, otherwise the call
        // fails before drawing. Other kinds skip this test, and the copy loops leave out pixels
        // that have no source.
        if (s->kind == Dc::Memory) {
            const QImage *img = Surface(*s);
            QRect bounds = img ? img->rect() : QRect();
            if (srcX < 0 || srcY < 0 || srcX + srcWidth > bounds.width() ||
                srcY + srcHeight > bounds.height())
                return FALSE;
        }
    }
    if (srcWidth == 0 || srcHeight == 0)
        return TRUE;
    const int a = blend.SourceConstantAlpha;
    Mapping m(x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    if (m.w == m.sw && m.h == m.sh) {
        // Each channel's two products, looked up instead of multiplied per pixel.
        int fromSource[256], fromDest[256];
        for (int v = 0; v < 256; ++v) {
            // The rounding term 127 is added in this table only, so each sum gets it once and
            // matches mix below. With a = 128, source 200 and destination 100, it is (25727 +
            // 12700) / 255 = 150.
            fromSource[v] = v * a + 127;
            fromDest[v] = v * (255 - a);
        }
        return PlainRows(dest, m, src, [&](QRgb *to, const QRgb *from, int n) {
            for (int i = 0; i < n; ++i) {
                const QRgb sv = from[i], dv = to[i];
                to[i] = qRgb((fromSource[qRed(sv)] + fromDest[qRed(dv)]) / 255,
                             (fromSource[qGreen(sv)] + fromDest[qGreen(dv)]) / 255,
                             (fromSource[qBlue(sv)] + fromDest[qBlue(dv)]) / 255);
            }
        });
    }
    return Copy(dest, m, src, true, [a](QRgb d, QRgb s, Target &, QRgb &out) {
        auto mix = [a](int sv, int dv) { return (sv * a + dv * (255 - a) + 127) / 255; };
        out = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
        return true;
    });
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, COLORREF transparent) {
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0)
        return FALSE;
    if (srcWidth == 0 || srcHeight == 0) {
        Lock lock(TableLock());
        // Nothing to copy, but both handles must still exist for the call to succeed.
        return Find(dest) && Find(src) ? TRUE : FALSE;
    }
    const QRgb key = ToQRgb(transparent) & 0x00FFFFFFu;
    Mapping m(x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    return Copy(dest, m, src, true, [key](QRgb, QRgb s, Target &, QRgb &out) {
        // The alpha byte is masked off both sides, so only the colour decides. Nearest-pixel
        // scaling never blends neighbours, so the key colour still matches exactly in a stretched
        // copy.
        if ((s & 0x00FFFFFFu) == key)
            return false;
        out = s;
        return true;
    });
}

} // namespace platform::gdi
