// Fonts and text of the drawing layer: face resolution to an installed font, unantialiased
// glyphs, TextOut anchored at the top left, measuring and DrawText's layout.
#include "platform/gdi/gdi_internal.h"
#include "runtime/codepage.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gdi {

using namespace detail;

namespace {

const QString kCjkFace = QStringLiteral("WenQuanYi Micro Hei");

QString FaceOf(const LOGFONTA &lf) {
    std::size_t n = strnlen(lf.lfFaceName, LF_FACESIZE);
    std::u16string u = runtime::FromAnsi(std::string_view(lf.lfFaceName, n));
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

QString ResolveFace(const QString &face) {
    static std::unordered_map<std::u16string, QString> cache;
    std::u16string key(reinterpret_cast<const char16_t *>(face.utf16()),
                       static_cast<std::size_t>(face.size()));
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    QString resolved = kCjkFace;
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        resolved = face;
    if (!QFontDatabase::hasFamily(resolved))
        resolved = QString(); // let Qt pick its default; text still draws
    cache.emplace(key, resolved);
    return resolved;
}

bool HaveGui() {
    return QGuiApplication::instance() != nullptr;
}

QString ToQString(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// A font description resolved once: the Qt font and its metrics. Kept by description, so that a
// font made anew for each call (the drawing routines make one per call) finds the resolved one.
struct ResolvedFont {
    explicit ResolvedFont(const QFont &f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
    // Texts already rendered in this font: the rows of pixels their glyphs cover, relative to
    // the top left, for writing without a painter.
    struct Span {
        int dy, x0, x1; // row, first and one-past-last column
    };
    struct Glyphs {
        std::vector<Span> ink;
        QRect box; // around the ink, relative to the top left; empty when there is none
        // The one-pixel ring around the ink (the pixels that text written at the eight
        // neighbours covers and the text itself does not), made when first asked for.
        bool ringMade = false;
        std::vector<Span> ring;
    };
    std::unordered_map<QString, Glyphs> stamps;
    // Widths of texts already measured in this font.
    std::unordered_map<QString, int> widths;
    int width(const QString &s) {
        auto it = widths.find(s);
        if (it != widths.end())
            return it->second;
        if (widths.size() >= 8192)
            widths.clear();
        return widths.emplace(s, metrics.horizontalAdvance(s)).first->second;
    }
};

// What makes two descriptions give the same Qt font (the escapement is applied when writing).
std::string FontKey(const LOGFONTA &lf) {
    std::string key;
    const std::int32_t numbers[] = {lf.lfHeight, lf.lfWidth, lf.lfWeight};
    key.append(reinterpret_cast<const char *>(numbers), sizeof numbers);
    key.push_back(static_cast<char>(lf.lfItalic));
    key.push_back(static_cast<char>(lf.lfUnderline));
    key.push_back(static_cast<char>(lf.lfStrikeOut));
    key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return key;
}

// Only with the GUI running (HaveGui). The cache is never destroyed: fonts must not be released
// after the application object is gone, at the program's exit.
const ResolvedFont &Resolve(const LOGFONTA &lf) {
    static auto *cache = new std::unordered_map<std::string, std::unique_ptr<ResolvedFont>>;
    std::string key = FontKey(lf);
    auto it = cache->find(key);
    if (it != cache->end())
        return *it->second;
    if (cache->size() >= 512) // many sizes or faces over a long run: start again
        cache->clear();
    return *cache->emplace(std::move(key), std::make_unique<ResolvedFont>(QtFont(lf))).first->second;
}

struct TextTarget {
    Dc *dc = nullptr;
    const ResolvedFont *resolved = nullptr;
    int escapement = 0;
    const QFont &font() const { return resolved->font; }
    const QFontMetrics &metrics() const { return resolved->metrics; }
    int width(const QString &s) const { return const_cast<ResolvedFont *>(resolved)->width(s); }
};

// Finds the DC and resolves its font; false for a bad DC or without the GUI.
bool OpenText(HDC h, TextTarget &t) {
    t.dc = Find(h);
    if (!t.dc || !HaveGui())
        return false;
    Object *f = Find(HGDIOBJ(t.dc->font), OBJ_FONT);
    static const LOGFONTA kDefault{};
    t.resolved = &Resolve(f ? f->font : kDefault);
    t.escapement = f ? f->font.lfEscapement : 0;
    return true;
}

} // namespace

namespace detail {

QFont QtFont(const LOGFONTA &lf) {
    QFont font;
    if (!HaveGui())
        return font;
    QString family = ResolveFace(FaceOf(lf));
    if (!family.isEmpty())
        font.setFamily(family);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    font.setWeight(lf.lfWeight >= 700 ? QFont::Bold : (lf.lfWeight >= 600 ? QFont::DemiBold : QFont::Normal));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    int h = lf.lfHeight;
    if (h < 0) {
        font.setPixelSize(-h);
    } else if (h == 0) {
        font.setPixelSize(12);
    } else {
        // A positive height is the cell height: the largest character height whose cell fits.
        int px = h;
        font.setPixelSize(px);
        while (px > 1 && QFontMetrics(font).height() > h)
            font.setPixelSize(--px);
    }
    if (lf.lfWidth > 0) {
        QFontMetrics m(font);
        int average = m.averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(lf.lfWidth * 100 / average, 1, 4000));
    }
    return font;
}

} // namespace detail

// ---- fonts ---------------------------------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA &description) {
    Lock lock(TableLock());
    auto o = std::make_unique<Object>();
    o->kind = OBJ_FONT;
    o->font = description;
    o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
    return HFONT(AddObject(std::move(o)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, bool italic,
                  bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision,
                  int quality, int pitchAndFamily, std::string_view ansiFace) {
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = static_cast<std::uint8_t>(charSet);
    lf.lfOutPrecision = static_cast<std::uint8_t>(outPrecision);
    lf.lfClipPrecision = static_cast<std::uint8_t>(clipPrecision);
    lf.lfQuality = static_cast<std::uint8_t>(quality);
    lf.lfPitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    std::memcpy(lf.lfFaceName, ansiFace.data(), std::min<std::size_t>(ansiFace.size(), LF_FACESIZE - 1));
    return CreateFontIndirectA(lf);
}

BOOL GetObjectFont(HFONT font, LOGFONTA &description) {
    Lock lock(TableLock());
    Object *o = Find(font, OBJ_FONT);
    if (!o)
        return FALSE;
    description = o->font;
    return TRUE;
}

QFont QtFontOf(HFONT font) {
    Lock lock(TableLock());
    Object *o = Find(font, OBJ_FONT);
    return QtFont(o ? o->font : LOGFONTA{});
}

// ---- text state ----------------------------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF previous = d->text;
    d->text = colour & 0xFFFFFFu;
    return previous;
}

COLORREF GetTextColor(HDC dc) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    return d ? d->text : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return CLR_INVALID;
    COLORREF previous = d->background;
    d->background = colour & 0xFFFFFFu;
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    return d ? d->background : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = d->bkMode;
    d->bkMode = mode;
    return previous;
}

int GetBkMode(HDC dc) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    return d ? d->bkMode : 0;
}

// ---- text ----------------------------------------------------------------------------------

namespace {

// The largest canvas kept for the next text, in pixels (4 MB).
constexpr std::size_t kKeptCanvas = std::size_t{1} << 20;

// The pixels the glyphs of a text cover in the target's font, rendered once: the text is
// written unantialiased, so each pixel is either the text colour or untouched.
ResolvedFont::Glyphs &Stamp(const TextTarget &t, const QString &s) {
    auto &stamps = const_cast<ResolvedFont *>(t.resolved)->stamps;
    auto it = stamps.find(s);
    if (it != stamps.end())
        return it->second;
    if (stamps.size() >= 4096)
        stamps.clear();
    const QFontMetrics &m = t.metrics();
    const int margin = m.height() + 2; // room for bearings and overhangs on every side
    const int width = t.width(s) + 2 * margin, height = m.height() + 2 * margin;
    // The canvas lies over a buffer kept for the next texts: a long line needs a canvas of
    // megabytes, which would be new memory for every text.
    thread_local std::vector<QRgb> buffer;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (buffer.size() < pixels)
        buffer = std::vector<QRgb>(pixels); // transparent
    else
        std::fill_n(buffer.data(), pixels, QRgb(0));
    QImage canvas(reinterpret_cast<uchar *>(buffer.data()), width, height, width * 4,
                  QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(t.font());
        p.setPen(Qt::white);
        p.drawText(QPoint(margin, margin + m.ascent()), s);
    }
    ResolvedFont::Glyphs glyphs;
    int left = width, right = 0, top = height, bottom = 0; // the ink's box, in the canvas
    for (int y = 0; y < height; ++y) {
        const QRgb *row = buffer.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            // Most of the canvas is empty: eight pixels at a time while none of them is ink.
            while (x + 8 <= width && ((row[x] | row[x + 1] | row[x + 2] | row[x + 3] | row[x + 4] |
                                       row[x + 5] | row[x + 6] | row[x + 7]) >>
                                      24) == 0)
                x += 8;
            if (x == width)
                break;
            if (qAlpha(row[x]) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && qAlpha(row[x]) != 0)
                ++x;
            glyphs.ink.push_back({y - margin, from - margin, x - margin});
            left = std::min(left, from);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (!glyphs.ink.empty())
        glyphs.box = QRect(left - margin, top - margin, right - left, bottom - top);
    if (pixels > kKeptCanvas)
        std::vector<QRgb>().swap(buffer);
    return stamps.emplace(s, std::move(glyphs)).first->second;
}

// The ring of one pixel around the ink: the union of the ink moved to each of the eight
// neighbouring positions, less the ink.
const std::vector<ResolvedFont::Span> &Ring(ResolvedFont::Glyphs &g) {
    if (g.ringMade)
        return g.ring;
    g.ringMade = true;
    if (g.ink.empty())
        return g.ring;
    // A grid one pixel larger than the ink's box on every side.
    const int left = g.box.left() - 1, top = g.box.top() - 1;
    const int w = g.box.width() + 2, h = g.box.height() + 2;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(w) * h), wide(ink.size());
    for (const ResolvedFont::Span &span : g.ink)
        for (int x = span.x0; x < span.x1; ++x)
            ink[static_cast<std::size_t>(span.dy - top) * w + (x - left)] = 1;
    // Widened by one pixel to each side, row by row, then taken from the row above and below.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * w + c;
            wide[i] = ink[i] | (c > 0 ? ink[i - 1] : 0) | (c + 1 < w ? ink[i + 1] : 0);
        }
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w;) {
            auto covered = [&](int cc) {
                const std::size_t i = static_cast<std::size_t>(r) * w + cc;
                const bool near = wide[i] || (r > 0 && wide[i - w]) || (r + 1 < h && wide[i + w]);
                return near && !ink[i];
            };
            if (!covered(c)) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < w && covered(c))
                ++c;
            g.ring.push_back({r + top, from + left, c + left});
        }
    }
    return g.ring;
}

// The pixels that plain text may be written on: the surface within a clip region of at most one
// rectangle (an empty region: none).
QRect PlainArea(const Dc &dc, const QImage &image) {
    return dc.hasClip ? dc.clip.boundingRect() & image.rect() : image.rect();
}

// Sets the pixels of the spans, placed at (x, y), within the area.
void PutSpans(QImage &image, const QRect &area, int x, int y, const std::vector<ResolvedFont::Span> &spans,
              QRgb ink) {
    if (area.isEmpty())
        return;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int left = area.left(), right = area.right() + 1, top = area.top(), bottom = area.bottom() + 1;
    for (const ResolvedFont::Span &span : spans) {
        const int row = y + span.dy;
        if (row < top || row >= bottom)
            continue;
        const int x0 = std::max(left, x + span.x0), x1 = std::min(right, x + span.x1);
        if (x0 >= x1)
            continue;
        auto *line = reinterpret_cast<QRgb *>(bits + row * stride);
        std::fill(line + x0, line + x1, ink);
    }
}

// Writes plain text (no angle, underline or strike-out, a clip of at most one rectangle) straight
// into the pixels; with an outline colour, first the ring around it in that colour.
void WritePlain(Dc &dc, QImage &image, const TextTarget &t, int x, int y, const QString &s,
                std::optional<QRgb> outline = std::nullopt) {
    const QRect area = PlainArea(dc, image);
    if (dc.bkMode == OPAQUE) {
        const QRect box(x, y, t.width(s), t.metrics().height());
        AddBounds(dc, box);
        const QRect fill = box & area;
        if (!fill.isEmpty()) {
            uchar *bits = image.bits();
            const qsizetype stride = image.bytesPerLine();
            const QRgb back = ToQRgb(dc.background);
            for (int row = fill.top(); row <= fill.bottom(); ++row) {
                auto *line = reinterpret_cast<QRgb *>(bits + row * stride);
                std::fill(line + fill.left(), line + fill.right() + 1, back);
            }
        }
    }
    ResolvedFont::Glyphs &g = Stamp(t, s);
    if (g.box.isEmpty())
        return;
    if (outline) {
        AddBounds(dc, g.box.translated(x, y).adjusted(-1, -1, 1, 1));
        PutSpans(image, area, x, y, Ring(g), *outline);
    } else {
        AddBounds(dc, g.box.translated(x, y));
    }
    PutSpans(image, area, x, y, g.ink, ToQRgb(dc.text));
}

// What a text written through a painter may cover: its cell with room for overhangs on every
// side, turned about (x, y) by the escapement.
QRect PaintedBox(const TextTarget &t, int x, int y, const QString &s, int escapement) {
    const int margin = t.metrics().height() + 2;
    const QRect cell(-margin, -margin, t.width(s) + 2 * margin, t.metrics().height() + 2 * margin);
    QTransform turn;
    turn.translate(x, y);
    if (escapement != 0)
        turn.rotate(-escapement / 10.0);
    return turn.mapRect(cell);
}

bool Plain(const Dc &dc, const QImage &image, const TextTarget &t, int escapement, int underlinedIndex) {
    return escapement == 0 && underlinedIndex < 0 && (!dc.hasClip || dc.clip.rectCount() <= 1) &&
           !t.font().underline() && !t.font().strikeOut() && image.format() == QImage::Format_RGB32;
}

// Writes one run of text at (x, y), top left; underlinedIndex marks one character for DrawText's
// access key (-1 none).
void Write(Dc &dc, const TextTarget &t, int x, int y, const QString &s, int escapement,
           int underlinedIndex = -1) {
    QImage *image = WritableSurface(dc);
    if (!image || s.isEmpty())
        return;
    if (Plain(dc, *image, t, escapement, underlinedIndex)) {
        WritePlain(dc, *image, t, x, y, s);
        return;
    }
    AddBounds(dc, PaintedBox(t, x, y, s, escapement));
    QPainter p(image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (dc.hasClip)
        p.setClipRegion(dc.clip);
    p.setFont(t.font());
    const QFontMetrics &m = t.metrics();
    p.translate(x, y);
    if (escapement != 0)
        p.rotate(-escapement / 10.0);
    if (dc.bkMode == OPAQUE)
        p.fillRect(QRect(0, 0, t.width(s), m.height()), QColor(ToQRgb(dc.background)));
    p.setPen(QColor(ToQRgb(dc.text)));
    p.drawText(QPoint(0, m.ascent()), s);
    if (underlinedIndex >= 0 && underlinedIndex < s.size()) {
        int from = m.horizontalAdvance(s.left(underlinedIndex));
        int to = m.horizontalAdvance(s.left(underlinedIndex + 1));
        int uy = m.ascent() + std::max(1, m.underlinePos());
        p.fillRect(QRect(from, uy, to - from, std::max(1, m.lineWidth())), QColor(ToQRgb(dc.text)));
    }
}

// Text with its outline: plain text in one pass over the pixels, anything else (an opaque
// background, which each of the nine writes fills anew) as the nine writes.
void WriteOutlined(Dc &dc, const TextTarget &t, int x, int y, const QString &s, COLORREF outline) {
    QImage *image = WritableSurface(dc);
    if (!image || s.isEmpty())
        return;
    if (dc.bkMode != OPAQUE && Plain(dc, *image, t, t.escapement, -1)) {
        WritePlain(dc, *image, t, x, y, s, ToQRgb(outline));
        return;
    }
    const COLORREF text = dc.text;
    dc.text = outline & 0xFFFFFFu;
    static constexpr int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                          {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    for (const auto &d : kAround)
        Write(dc, t, x + d[0], y + d[1], s, t.escapement);
    dc.text = text;
    Write(dc, t, x, y, s, t.escapement);
}

BOOL Extent(HDC dc, const QString &s, SIZE &size) {
    Lock lock(TableLock());
    TextTarget t;
    if (!OpenText(dc, t)) {
        size = {};
        return FALSE;
    }
    size = {t.width(s), t.metrics().height()};
    return TRUE;
}

BOOL Out(HDC dc, int x, int y, const QString &s) {
    Lock lock(TableLock());
    TextTarget t;
    if (!OpenText(dc, t))
        return FALSE;
    Write(*t.dc, t, x, y, s, t.escapement);
    return TRUE;
}

} // namespace

BOOL TextOutA(HDC dc, int x, int y, std::string_view ansi) {
    return Out(dc, x, y, ToQString(runtime::FromAnsi(ansi)));
}

BOOL TextOutW(HDC dc, int x, int y, std::u16string_view s) {
    return Out(dc, x, y, ToQString(s));
}

namespace {

BOOL OutOutlined(HDC dc, int x, int y, const QString &s, COLORREF outline) {
    Lock lock(TableLock());
    TextTarget t;
    if (!OpenText(dc, t))
        return FALSE;
    WriteOutlined(*t.dc, t, x, y, s, outline);
    return TRUE;
}

} // namespace

BOOL TextOutOutlinedA(HDC dc, int x, int y, std::string_view ansi, COLORREF outline) {
    return OutOutlined(dc, x, y, ToQString(runtime::FromAnsi(ansi)), outline);
}

BOOL TextOutOutlinedW(HDC dc, int x, int y, std::u16string_view s, COLORREF outline) {
    return OutOutlined(dc, x, y, ToQString(s), outline);
}

BOOL GetTextExtentPoint32A(HDC dc, std::string_view ansi, SIZE &size) {
    return Extent(dc, ToQString(runtime::FromAnsi(ansi)), size);
}

BOOL GetTextExtentPoint32W(HDC dc, std::u16string_view s, SIZE &size) {
    return Extent(dc, ToQString(s), size);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA &metrics) {
    Lock lock(TableLock());
    TextTarget t;
    if (!OpenText(dc, t))
        return FALSE;
    const QFontMetrics &m = t.metrics();
    metrics.tmAscent = m.ascent();
    metrics.tmDescent = m.descent();
    metrics.tmHeight = m.height();
    metrics.tmInternalLeading = std::max(0, m.height() - t.font().pixelSize());
    metrics.tmExternalLeading = std::max(0, m.leading());
    metrics.tmAveCharWidth = m.averageCharWidth();
    metrics.tmMaxCharWidth = m.maxWidth();
    metrics.tmWeight = t.font().bold() ? 700 : 400;
    return TRUE;
}

// ---- DrawText ------------------------------------------------------------------------------

namespace {

struct Line {
    QString text;
    int keyIndex = -1; // the access key's position in text
};

// Removes the "&" prefixes: "&x" marks x, "&&" is "&".
Line StripPrefix(const QString &s, bool noPrefix) {
    Line out;
    if (noPrefix) {
        out.text = s;
        return out;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&' && out.keyIndex < 0)
                out.keyIndex = static_cast<int>(out.text.size());
        } else if (s[i] == u'&') {
            continue;
        }
        out.text += s[i];
    }
    return out;
}

bool Wide(QChar c) {
    return c.unicode() >= 0x2E80;
}

// Greedy word wrapping: breaks at blanks and between wide (CJK) characters. A word wider than
// the line stays whole on a line of its own (and is clipped), as the platform did it.
std::vector<Line> Wrap(const Line &line, const QFontMetrics &m, int width) {
    std::vector<Line> out;
    const QString &s = line.text;
    auto breakAfter = [&](qsizetype i) {
        return s[i] == u' ' || Wide(s[i]) || (i + 1 < s.size() && Wide(s[i + 1]));
    };
    qsizetype start = 0;
    while (start < s.size()) {
        qsizetype lastBreak = -1, i = start;
        while (i < s.size()) {
            if (i > start && m.horizontalAdvance(s.mid(start, i - start + 1)) > width && s[i] != u' ')
                break;
            if (breakAfter(i))
                lastBreak = i;
            ++i;
        }
        qsizetype end = i;
        if (i < s.size()) {
            if (lastBreak >= start) {
                end = lastBreak + 1;
            } else {
                while (end < s.size() && !breakAfter(end))
                    ++end; // the long word goes whole
                end = std::min(end + 1, s.size());
            }
        }
        Line part;
        part.text = s.mid(start, end - start);
        if (line.keyIndex >= start && line.keyIndex < end)
            part.keyIndex = static_cast<int>(line.keyIndex - start);
        while (part.text.endsWith(u' '))
            part.text.chop(1);
        out.push_back(part);
        start = end;
        while (start < s.size() && s[start] == u' ')
            ++start;
    }
    if (out.empty())
        out.push_back(Line{});
    return out;
}

int Layout(HDC dc, const QString &s, RECT &rect, unsigned format) {
    Lock lock(TableLock());
    TextTarget t;
    if (!OpenText(dc, t))
        return 0;
    const QFontMetrics &m = t.metrics();
    const bool single = format & DT_SINGLELINE;
    const bool noPrefix = format & DT_NOPREFIX;
    std::vector<Line> lines;
    if (single) {
        QString flat = s;
        flat.replace(u'\r', u' ').replace(u'\n', u' ');
        lines.push_back(StripPrefix(flat, noPrefix));
    } else {
        QString normal = s;
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        for (const QString &piece : normal.split(u'\n')) {
            Line l = StripPrefix(piece, noPrefix);
            if (format & DT_WORDBREAK) {
                for (Line &w : Wrap(l, m, std::max(1, rect.right - rect.left)))
                    lines.push_back(w);
            } else {
                lines.push_back(l);
            }
        }
    }
    const int lineHeight = m.height();
    const int height = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const Line &l : lines)
        widest = std::max(widest, m.horizontalAdvance(l.text));
    if (format & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }
    int top = rect.top;
    if (single && (format & DT_VCENTER))
        top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect.bottom - lineHeight;
    QRegion savedClip = t.dc->clip;
    bool savedHas = t.dc->hasClip;
    if (!(format & DT_NOCLIP)) {
        QRegion box(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
        t.dc->clip = savedHas ? savedClip.intersected(box) : box;
        t.dc->hasClip = true;
    }
    int y = top;
    for (const Line &l : lines) {
        int w = m.horizontalAdvance(l.text);
        int x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (rect.right - rect.left - w) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - w;
        int savedMode = t.dc->bkMode;
        Write(*t.dc, t, x, y, l.text, 0, l.keyIndex);
        t.dc->bkMode = savedMode;
        y += lineHeight;
    }
    t.dc->clip = savedClip;
    t.dc->hasClip = savedHas;
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect.top + lineHeight;
    return height;
}

} // namespace

int DrawTextA(HDC dc, std::string_view ansi, RECT &rect, unsigned format) {
    return Layout(dc, ToQString(runtime::FromAnsi(ansi)), rect, format);
}

int DrawTextW(HDC dc, std::u16string_view s, RECT &rect, unsigned format) {
    return Layout(dc, ToQString(s), rect, format);
}

} // namespace platform::gdi
