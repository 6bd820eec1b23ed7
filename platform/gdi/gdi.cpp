// The drawing layer over QImage: the handle table, device contexts and their objects.
// Figures, text and copies are in gdi_draw.cpp, gdi_text.cpp and gdi_blit.cpp.
#include "platform/gdi/gdi_internal.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

namespace platform::gdi {
namespace detail {

// Keeps drawing objects and device contexts in one process-wide table keyed by integer id, and
// implements the calls that create, select, combine, measure and delete them. A handle call takes
// the table lock, turns the handle into a pointer with Find and works on that entry. A DC stores
// the ids of its selected objects, not pointers, so Surface looks its pixels up again on each use.
// Writers get their image from WritableSurface and report the touched area through AddBounds. The
// lock is recursive because calls that hold it enter others that take it again, as
// CreateCompatibleDC does with NewDc.
std::recursive_mutex &TableLock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {

// Objects and DCs draw ids from the one counter, so an id is present in at most one of the two
// maps. Starting at 0x1000 keeps ids clear of 0, the null handle, and of the small complexity
// codes that SelectObject returns as an id for a region. Ids are not reused after a deletion, so a
// stale handle fails its lookup instead of naming a newer object.
struct Table {
    std::unordered_map<std::int32_t, std::unique_ptr<Object>> objects;
    std::unordered_map<std::int32_t, std::unique_ptr<Dc>> dcs;
    std::int32_t next = 0x1000;
    // Indexed by StockObject value; the highest is DEFAULT_BITMAP, 21, hence 22 slots. Values with
    // no object, such as 9, stay 0 and so read as the null handle.
    std::int32_t stock[22] = {};

    // Runs while T() is still initialising its static table, so it must call the member Add
    // directly: AddObject would enter T() again before the table exists.
    Table() {
        auto brush = [&](int which, bool null, COLORREF c) {
            auto o = std::make_unique<Object>();
            o->kind = OBJ_BRUSH;
            o->stock = true;
            o->brush = BrushData{null, c};
            stock[which] = Add(std::move(o));
        };
        auto pen = [&](int which, int style, COLORREF c) {
            auto o = std::make_unique<Object>();
            o->kind = OBJ_PEN;
            o->stock = true;
            o->pen = PenData{style, 1, c};
            stock[which] = Add(std::move(o));
        };
        brush(WHITE_BRUSH, false, RGB(255, 255, 255));
        brush(LTGRAY_BRUSH, false, RGB(192, 192, 192));
        brush(GRAY_BRUSH, false, RGB(128, 128, 128));
        brush(DKGRAY_BRUSH, false, RGB(64, 64, 64));
        brush(BLACK_BRUSH, false, RGB(0, 0, 0));
        brush(NULL_BRUSH, true, 0);
        pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
        pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
        pen(NULL_PEN, PS_NULL, 0);
        // Negative heights are em heights in pixels, so these are a bold 16-pixel font and a
        // regular 12-pixel one.
        for (int which : {SYSTEM_FONT, DEFAULT_GUI_FONT}) {
            auto o = std::make_unique<Object>();
            o->kind = OBJ_FONT;
            o->stock = true;
            o->font.lfHeight = which == SYSTEM_FONT ? -16 : -12;
            o->font.lfWeight = which == SYSTEM_FONT ? 700 : 400;
            stock[which] = Add(std::move(o));
        }
        // The bitmap a new DC starts with. It can sit in many DCs at once, which is why
        // WritableSurface refuses a stock bitmap.
        auto bmp = std::make_unique<Object>();
        bmp->kind = OBJ_BITMAP;
        bmp->stock = true;
        bmp->image = QImage(1, 1, QImage::Format_RGB32);
        bmp->image.fill(0u);
        stock[DEFAULT_BITMAP] = Add(std::move(bmp));
    }
    // Takes ownership. The map holds unique_ptrs, so an object keeps its address when the map
    // grows, and pointers from Find survive later insertions.
    std::int32_t Add(std::unique_ptr<Object> o) {
        std::int32_t id = next++;
        o->id = id;
        objects.emplace(id, std::move(o));
        return id;
    }
};

// Built on first use. Callers hold TableLock while they use the reference.
Table &T() {
    static Table table;
    return table;
}

} // namespace

// Kind 0 accepts an object of any kind; otherwise a mismatch counts as a bad handle. The table
// keeps ownership, so the pointer is good until the object is erased.
Object *Find(HGDIOBJ h, int kind) {
    if (!h)
        return nullptr;
    auto &t = T();
    auto it = t.objects.find(h.id);
    if (it == t.objects.end())
        return nullptr;
    if (kind != 0 && it->second->kind != kind)
        return nullptr;
    return it->second.get();
}

Dc *Find(HDC h) {
    if (!h)
        return nullptr;
    auto &t = T();
    auto it = t.dcs.find(h.id);
    return it == t.dcs.end() ? nullptr : it->second.get();
}

std::int32_t AddObject(std::unique_ptr<Object> o) {
    return T().Add(std::move(o));
}

// Out-of-range values and unused slots both give 0, which becomes a null handle in the callers.
std::int32_t StockId(int which) {
    if (which < 0 || which >= 22)
        return 0;
    return T().stock[which];
}

// A null DC can have a bitmap selected, yet it still has no surface: the DC's kind is tested
// before its bitmap.
const QImage *Surface(const Dc &dc) {
    if (dc.kind != Dc::Memory)
        return nullptr;
    Object *b = Find(HGDIOBJ(dc.bitmap), OBJ_BITMAP);
    return b ? &b->image : nullptr;
}

QImage *WritableSurface(Dc &dc) {
    if (dc.kind != Dc::Memory)
        return nullptr;
    Object *b = Find(HGDIOBJ(dc.bitmap), OBJ_BITMAP);
    // The shared stock bitmap takes no drawing: a DC holding it draws nothing.
    return b && !b->stock ? &b->image : nullptr;
}

namespace {

// The screen's pixels in the part straight from the X server, in one request and one copy, where
// the screen is the whole of one X screen of 32-bit pixels in this machine's byte order (a single
// monitor at scale 1, the common case); a null image otherwise, for the toolkit's own grab.
QImage GrabX11Screen(const QScreen &screen, const QRect &part) {
    // Qt's coordinates must equal root window pixels for this path. A scale factor, a second
    // monitor or a screen not at the origin would make the part name the wrong pixels.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || QGuiApplication::screens().size() != 1 ||
        screen.devicePixelRatio() != 1.0 || screen.geometry().topLeft() != QPoint(0, 0))
        return QImage();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return QImage();
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_screen_t *root = xcb_setup_roots_iterator(setup).data;
    if (xcb_setup_roots_length(setup) != 1 || !root || root->root_depth != 24 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        root->width_in_pixels != screen.size().width() || root->height_in_pixels != screen.size().height())
        return QImage();
    // Depth 24 says how many bits carry colour, not how many are stored. The loop below treats a
    // pixel as one 32-bit word, so the server must store it in 32 bits with rows padded to 32.
    bool wordPixels = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24)
            wordPixels = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    // Stays false unless the root window's own visual is found with red, green and blue in the
    // places QRgb has them; other masks would swap channels.
    bool rgb = false;
    for (auto d = xcb_screen_allowed_depths_iterator(root); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == root->root_visual)
                rgb = v.data->red_mask == 0xFF0000u && v.data->green_mask == 0xFF00u &&
                      v.data->blue_mask == 0xFFu;
    if (!wordPixels || !rgb)
        return QImage();
    // Waits for the server. The part was already cut to the screen by ReadableImage, so the
    // narrowing casts work on on-screen values. The reply is malloc'ed memory that this function
    // owns until the image takes it over.
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, static_cast<std::int16_t>(part.x()),
                      static_cast<std::int16_t>(part.y()), static_cast<std::uint16_t>(part.width()),
                      static_cast<std::uint16_t>(part.height()), ~0u),
        nullptr);
    if (!reply)
        return QImage();
    const std::size_t pixels =
        static_cast<std::size_t>(part.width()) * static_cast<std::size_t>(part.height());
    // The loop and the image below trust the computed size, so the reply must hold exactly 4 bytes
    // a pixel: a 100 x 50 part needs 20000 bytes.
    if (reply->depth != 24 || static_cast<std::size_t>(xcb_get_image_data_length(reply)) != pixels * 4) {
        std::free(reply);
        return QImage();
    }
    // The top byte of each pixel is undefined: the image's pixels are opaque.
    auto *data = reinterpret_cast<QRgb *>(xcb_get_image_data(reply));
    for (std::size_t i = 0; i < pixels; ++i)
        data[i] |= 0xFF000000u;
    // The image uses the reply's memory without copying it. The cleanup function frees the reply
    // when the last QImage sharing these pixels goes, so it must not be freed here.
    return QImage(
        reinterpret_cast<uchar *>(data), part.width(), part.height(), part.width() * 4, QImage::Format_RGB32,
        [](void *r) { std::free(r); }, reply);
}

} // namespace

// Origin receives the surface position of the image's pixel (0, 0), and callers subtract it. For a
// screen read of 20 x 10 at (100, 50) it is (100, 50), so screen pixel (105, 52) is image pixel
// (5, 2). A memory DC ignores the needed rectangle and gives its whole image with origin (0, 0). A
// null image means there is nothing to read.
QImage ReadableImage(const Dc &dc, const QRect &needed, QPoint &origin) {
    origin = QPoint(0, 0);
    if (dc.kind == Dc::Memory) {
        const QImage *s = Surface(dc);
        return s ? *s : QImage();
    }
    if (dc.kind == Dc::Screen) {
        if (!QGuiApplication::instance())
            return QImage();
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return QImage();
        // Cut to the screen first: a request that starts at -5 yields a part starting at 0, and
        // the origin then tells the caller where the part really lies.
        const QRect part = needed.normalized() & QRect(QPoint(0, 0), screen->size());
        if (part.isEmpty())
            return QImage();
        origin = part.topLeft();
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            if (QImage image = GrabX11Screen(*screen, part); !image.isNull())
                return image;
        // Reached on other platforms and when the direct grab declined. The conversion gives the
        // same pixel format as the other paths.
        return screen->grabWindow(0, part.x(), part.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    return QImage();
}

// The two layouts hold red and blue at opposite ends: RGB(1, 2, 3) is 0x030201 and becomes
// 0xFF010203. The alpha is set to opaque here and dropped on the way back.
QRgb ToQRgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF FromQRgb(QRgb c) {
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Tests the clip region alone; the caller checks the surface's edges. With hasClip set, an empty
// region hides every pixel, while a cleared flag means no clipping.
bool Visible(const Dc &dc, int x, int y) {
    return !dc.hasClip || dc.clip.contains(QPoint(x, y));
}

// Grows the bounds to the smallest rectangle around the old and new areas, cut to the bitmap: 10 x
// 10 at (0, 0) joined with 5 x 5 at (20, 20) gives 25 x 25 at (0, 0). Does nothing while
// accumulation is off or the DC has no surface.
void AddBounds(Dc &dc, const QRect &r) {
    if (!dc.boundsOn)
        return;
    const QImage *image = Surface(dc);
    if (!image)
        return;
    dc.bounds |= r.normalized() & image->rect();
}

} // namespace detail

using namespace detail;

// ---- handles -------------------------------------------------------------------------------

int GetObjectType(HGDIOBJ obj) {
    // A DC's id passed as an object handle gives 0, since DCs live in their own map.
    Lock lock(TableLock());
    Object *o = Find(obj, 0);
    return o ? o->kind : 0;
}

int GetObjectType(HDC dc) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return 0;
    // Null and screen DCs both report OBJ_DC.
    return d->kind == Dc::Memory ? OBJ_MEMDC : OBJ_DC;
}

// ---- device contexts -----------------------------------------------------------------------

namespace {

// Fills the four selection slots with stock ids, so a slot names a valid object from the start and
// SelectObject has a previous object to return.
HDC NewDc(Dc::Kind kind) {
    Lock lock(TableLock());
    auto d = std::make_unique<Dc>();
    d->kind = kind;
    d->bitmap = StockId(DEFAULT_BITMAP);
    d->pen = StockId(BLACK_PEN);
    d->brush = StockId(WHITE_BRUSH);
    d->font = StockId(SYSTEM_FONT);
    auto &t = T();
    std::int32_t id = t.next++;
    d->id = id;
    t.dcs.emplace(id, std::move(d));
    return HDC(id);
}

// Scans the DCs; the caller holds the lock. Regions need no test because a DC keeps a copy of its
// clip region, not the id.
bool SelectedAnywhere(std::int32_t id) {
    for (auto &[_, d] : T().dcs)
        if (d->bitmap == id || d->pen == id || d->brush == id || d->font == id)
            return true;
    return false;
}

} // namespace

// The reference is only checked for being valid; nothing is taken from it.
HDC CreateCompatibleDC(HDC reference) {
    Lock lock(TableLock());
    if (reference && !Find(reference))
        return HDC();
    return NewDc(Dc::Memory);
}

HDC CreateNullDC() {
    return NewDc(Dc::Null);
}

// The choice is made once, at creation. ReadableImage checks for a screen again at each read.
HDC CreateScreenDC() {
    bool screen = QGuiApplication::instance() && QGuiApplication::primaryScreen() &&
                  QGuiApplication::platformName() != QLatin1String("offscreen");
    return NewDc(screen ? Dc::Screen : Dc::Null);
}

BOOL DeleteDC(HDC dc) {
    Lock lock(TableLock());
    if (!Find(dc))
        return FALSE;
    // Removes the DC but not the objects selected in it. Those can then be deleted or selected
    // elsewhere, as no slot holds them any more.
    T().dcs.erase(dc.id);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    Object *o = Find(obj, 0);
    if (!d || !o)
        return HGDIOBJ();
    std::int32_t *slot = nullptr;
    switch (o->kind) {
    case OBJ_BITMAP:
        if (d->kind != Dc::Memory && d->kind != Dc::Null)
            return HGDIOBJ();
        // A bitmap belongs to at most one DC at a time. Selecting it again into the DC that holds
        // it is allowed, and the stock bitmap is exempt because new DCs start with it.
        if (!o->stock && d->bitmap != o->id) {
            for (auto &[_, other] : T().dcs)
                if (other->bitmap == o->id)
                    return HGDIOBJ();
        }
        slot = &d->bitmap;
        break;
    case OBJ_PEN:
        slot = &d->pen;
        break;
    case OBJ_BRUSH:
        slot = &d->brush;
        break;
    case OBJ_FONT:
        slot = &d->font;
        break;
    case OBJ_REGION: {
        // The region is copied, so it may be changed or deleted afterwards without affecting the
        // DC. The returned id is a complexity code and must not be selected back as an object.
        d->hasClip = true;
        d->clip = o->region;
        return HGDIOBJ(o->region.isEmpty() ? NULLREGION
                                           : (o->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION));
    }
    default:
        return HGDIOBJ();
    }
    std::int32_t previous = *slot;
    *slot = o->id;
    // A newly selected bitmap counts as changed over its whole area. This must follow the slot's
    // update, because AddBounds finds the surface through the DC's current bitmap.
    if (o->kind == OBJ_BITMAP && previous != o->id)
        AddBounds(*d, QRect(0, 0, o->image.width(), o->image.height()));
    return HGDIOBJ(previous);
}

HGDIOBJ GetCurrentObject(HDC dc, int kind) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return HGDIOBJ();
    switch (kind) {
    case OBJ_BITMAP:
        return HGDIOBJ(d->bitmap);
    case OBJ_PEN:
        return HGDIOBJ(d->pen);
    case OBJ_BRUSH:
        return HGDIOBJ(d->brush);
    case OBJ_FONT:
        return HGDIOBJ(d->font);
    default:
        return HGDIOBJ();
    }
}

BOOL DeleteObject(HGDIOBJ obj) {
    Lock lock(TableLock());
    Object *o = Find(obj, 0);
    if (!o)
        return FALSE;
    // Tested before the selection check: stock objects are usually selected somewhere, and
    // deleting one must still report TRUE.
    if (o->stock)
        return TRUE;
    if (SelectedAnywhere(o->id))
        return FALSE;
    T().objects.erase(o->id);
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return RGN_ERROR;
    // Must come before Find, which gives null for a null handle and a bad one alike. A null region
    // removes clipping; a bad one is an error and leaves the clip as it was.
    if (!rgn) {
        d->hasClip = false;
        d->clip = QRegion();
        return SIMPLEREGION;
    }
    Object *o = Find(rgn, OBJ_REGION);
    if (!o)
        return RGN_ERROR;
    d->hasClip = true;
    d->clip = o->region;
    return o->region.isEmpty() ? NULLREGION : (o->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

unsigned SetBoundsRect(HDC dc, const RECT *rect, unsigned flags) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return 0;
    // Taken before any flag acts, so the caller gets the state as it was.
    const unsigned previous =
        (d->bounds.isEmpty() ? DCB_RESET : DCB_SET) | (d->boundsOn ? DCB_ENABLE : DCB_DISABLE);
    // Reset runs before accumulate, so passing both flags replaces the bounds with the rectangle.
    if (flags & DCB_RESET)
        d->bounds = QRect();
    // An explicit rectangle is added even while accumulation is off, and it isn't cut to the
    // bitmap. An empty or reversed one is ignored.
    if ((flags & DCB_ACCUMULATE) && rect && rect->right > rect->left && rect->bottom > rect->top)
        d->bounds |= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (flags & DCB_ENABLE)
        d->boundsOn = true;
    // Handled last, so disable wins when both flags are given.
    if (flags & DCB_DISABLE)
        d->boundsOn = false;
    return previous;
}

unsigned GetBoundsRect(HDC dc, RECT &rect, unsigned flags) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return 0;
    const QRect &b = d->bounds;
    // QRect's right() and bottom() are the last pixels inside, while RECT's edges lie just
    // outside, hence the + 1: 8 pixels from x = 2 have right() 9 and become right = 10. The reset
    // below must come after this, as b refers to the live bounds.
    rect = b.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    const unsigned state = (b.isEmpty() ? DCB_RESET : DCB_SET) | (d->boundsOn ? DCB_ENABLE : DCB_DISABLE);
    if (flags & DCB_RESET)
        d->bounds = QRect();
    return state;
}

int GetClipBox(HDC dc, RECT &rect) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d)
        return RGN_ERROR;
    // Stays empty for a null DC, even one with a clip region, so the result is NULLREGION and a
    // zero rectangle.
    QRegion area;
    if (d->kind == Dc::Screen) {
        QScreen *s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
        if (s)
            area = QRect(QPoint(0, 0), s->geometry().size());
    } else if (const QImage *image = Surface(*d)) {
        area = image->rect();
    }
    if (d->hasClip)
        area &= d->clip;
    const QRect box = area.boundingRect();
    rect = box.isEmpty() ? RECT{} : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    if (area.isEmpty())
        return NULLREGION;
    // Judged by the area, not by its box: two separate rectangles give one box but COMPLEXREGION.
    return area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetDeviceCaps(HDC dc, int index) {
    {
        // The DC only has to exist. The answers below don't depend on it, so the lock ends with
        // this block.
        Lock lock(TableLock());
        if (!Find(dc))
            return 0;
    }
    switch (index) {
    case HORZRES:
    case VERTRES: {
        QScreen *s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
        QSize size = s ? s->geometry().size() : QSize(1024, 768);
        return index == HORZRES ? size.width() : size.height();
    }
    case BITSPIXEL:
        return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

// ---- bitmaps -------------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
    Lock lock(TableLock());
    // A null reference is accepted, a bad one is not. The size limit is 32767 on each side, and an
    // allocation that fails shows as a null image below.
    if ((reference && !Find(reference)) || width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return HBITMAP();
    auto o = std::make_unique<Object>();
    o->kind = OBJ_BITMAP;
    o->image = QImage(width, height, QImage::Format_RGB32);
    if (o->image.isNull())
        return HBITMAP();
    // A new QImage holds undefined pixels, so it must be filled to start black.
    o->image.fill(qRgb(0, 0, 0));
    return HBITMAP(AddObject(std::move(o)));
}

HBITMAP CreateBitmapFromImage(const QImage &image) {
    if (image.isNull())
        return HBITMAP();
    Lock lock(TableLock());
    auto o = std::make_unique<Object>();
    o->kind = OBJ_BITMAP;
    // An image already in this format shares its pixels until one side is written through QImage,
    // which then makes its own copy.
    o->image = image.convertToFormat(QImage::Format_RGB32);
    return HBITMAP(AddObject(std::move(o)));
}

SIZE GetBitmapSize(HBITMAP bitmap) {
    Lock lock(TableLock());
    Object *o = Find(bitmap, OBJ_BITMAP);
    if (!o)
        return {};
    return {o->image.width(), o->image.height()};
}

const QImage *DcImage(HDC dc) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    return d ? Surface(*d) : nullptr;
}

QImage *DcImageForWriting(HDC dc) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    QImage *image = d ? WritableSurface(*d) : nullptr;
    // What the caller will write isn't known here, so the whole bitmap is counted as changed. A DC
    // holding the stock bitmap gets null and no bounds.
    if (image)
        AddBounds(*d, image->rect());
    return image;
}

const QImage *BitmapImage(HBITMAP bitmap) {
    Lock lock(TableLock());
    Object *o = Find(bitmap, OBJ_BITMAP);
    return o ? &o->image : nullptr;
}

QImage *BitmapImageForWriting(HBITMAP bitmap) {
    Lock lock(TableLock());
    Object *o = Find(bitmap, OBJ_BITMAP);
    // The write bypasses the DC, so the DC that holds the bitmap has its bounds grown here.
    if (o && !o->stock)
        for (auto &[_, d] : T().dcs)
            if (d->bitmap == o->id)
                AddBounds(*d, o->image.rect());
    return o ? &o->image : nullptr;
}

int GetDibRows24(HDC dc, int x, int y, int width, int height, std::string &buffer) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d || width <= 0 || height <= 0)
        return 0;
    QPoint origin;
    QImage image = ReadableImage(*d, QRect(x, y, width, height), origin);
    // Rounds the row's bytes up to a multiple of 4: width 5 needs 15 bytes and takes 16. The
    // assign below zeroes the buffer, padding included.
    const int stride = (width * 3 + 3) / 4 * 4;
    buffer.assign(static_cast<std::size_t>(stride) * height, '\0');
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Moves from surface to image coordinates. Positions outside the image read as black,
            // so a null DC, whose image is null, yields black rows and still returns the height.
            int px = x + c - origin.x(), py = y + r - origin.y();
            QRgb v = (px >= 0 && py >= 0 && px < image.width() && py < image.height()) ? image.pixel(px, py)
                                                                                       : qRgb(0, 0, 0);
            char *p = buffer.data() + static_cast<std::size_t>(r) * stride + c * 3;
            p[0] = static_cast<char>(qBlue(v));
            p[1] = static_cast<char>(qGreen(v));
            p[2] = static_cast<char>(qRed(v));
        }
    }
    return height;
}

int SetDibRows24(HDC dc, int x, int y, int width, int height, std::string_view buffer) {
    Lock lock(TableLock());
    Dc *d = Find(dc);
    if (!d || width <= 0 || height <= 0)
        return 0;
    const int stride = (width * 3 + 3) / 4 * 4;
    // Checked before the DC's kind, so a short buffer fails on a null DC too. The last row must
    // also carry its padding: 2 rows of width 5 need 32 bytes.
    if (buffer.size() < static_cast<std::size_t>(stride) * height)
        return 0;
    // Nothing to write on, but reported as success so that drawing code runs the same path without
    // a surface.
    if (d->kind == Dc::Null || d->kind == Dc::Screen)
        return height;
    QImage *image = WritableSurface(*d);
    if (!image)
        return 0;
    // Records the rectangle cut to the bitmap but not to the clip region, so the bounds can be
    // larger than what is really written.
    AddBounds(*d, QRect(x, y, width, height));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            int px = x + c, py = y + r;
            if (px < 0 || py < 0 || px >= image->width() || py >= image->height() || !Visible(*d, px, py))
                continue;
            const unsigned char *p = reinterpret_cast<const unsigned char *>(buffer.data()) +
                                     static_cast<std::size_t>(r) * stride + c * 3;
            image->setPixel(px, py, qRgb(p[2], p[1], p[0]));
        }
    }
    return height;
}

// ---- pens and brushes ----------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF colour) {
    // PS_NULL lies inside the range, so a pen that draws nothing can be made here as well as taken
    // from stock.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return HPEN();
    Lock lock(TableLock());
    auto o = std::make_unique<Object>();
    o->kind = OBJ_PEN;
    // Widths below 1, negative ones included, become 1. The mask drops the colour's unused top
    // byte.
    o->pen = PenData{style, width < 1 ? 1 : width, colour & 0xFFFFFFu};
    return HPEN(AddObject(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    Lock lock(TableLock());
    auto o = std::make_unique<Object>();
    o->kind = OBJ_BRUSH;
    o->brush = BrushData{false, colour & 0xFFFFFFu};
    return HBRUSH(AddObject(std::move(o)));
}

HGDIOBJ GetStockObject(int which) {
    Lock lock(TableLock());
    return HGDIOBJ(StockId(which));
}

// ---- regions -------------------------------------------------------------------------------

namespace {

// Accepts corners in any order: (10, 5, 2, 9) becomes 8 x 4 at (2, 5). Equal edges give an empty
// rectangle.
QRect Normalised(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

HRGN NewRegion(const QRegion &area) {
    Lock lock(TableLock());
    auto o = std::make_unique<Object>();
    o->kind = OBJ_REGION;
    o->region = area;
    return HRGN(AddObject(std::move(o)));
}

int Kind(const QRegion &r) {
    return r.isEmpty() ? NULLREGION : (r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

} // namespace

// Builds the shape as one span per pixel row, each inset equally on both sides. For a 10 x 10
// circle, a and b are 5. Row 0 has its centre 4.5 from the centre line, so half is 5 * sqrt(0.19),
// about 2.18, and the inset rounds to 3: four pixels are covered. Row 4 has an inset of 0 and
// covers all ten.
QRegion detail::RoundedArea(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    QRect box = Normalised(left, top, right, bottom);
    if (box.isEmpty())
        return QRegion();
    const int w = box.width(), h = box.height();
    // Half axes of the corner ellipse, limited to the box so that opposite corners can meet but
    // not overlap.
    double a = std::min(std::abs(cornerWidth), w) / 2.0;
    double b = std::min(std::abs(cornerHeight), h) / 2.0;
    // A corner less than 2 pixels wide or high can't round anything, so the plain box is used.
    if (a < 1 || b < 1)
        return QRegion(box);
    std::vector<QRect> rows;
    rows.reserve(static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        // distance of this row's centre from the nearest corner ellipse's centre line
        double cy = row + 0.5;
        // Stays 0 for rows between the top and bottom corners, which keep the full width.
        double dy = 0;
        if (cy < b)
            dy = b - cy;
        else if (cy > h - b)
            dy = cy - (h - b);
        int inset = 0;
        if (dy > 0) {
            double t = 1.0 - (dy * dy) / (b * b);
            double half = t > 0 ? a * std::sqrt(t) : 0;
            inset = static_cast<int>(std::lround(a - half));
        }
        // The insets from both sides meet, so the row has no pixels; an empty rectangle must not
        // enter the list.
        if (2 * inset >= w)
            continue;
        rows.emplace_back(box.left() + inset, box.top() + row, w - 2 * inset, 1);
    }
    QRegion area;
    // setRects needs its rectangles sorted from top to bottom without overlap, which the row loop
    // provides.
    area.setRects(rows.data(), static_cast<int>(rows.size()));
    return area;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return NewRegion(QRegion(Normalised(left, top, right, bottom)));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return NewRegion(RoundedArea(left, top, right, bottom, cornerWidth, cornerHeight));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    // Corners as large as the box leave no straight edges, which makes an ellipse. The abs calls
    // allow for corners given in any order.
    return NewRegion(RoundedArea(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top)));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    Lock lock(TableLock());
    Object *d = Find(dest, OBJ_REGION);
    Object *x = Find(a, OBJ_REGION);
    // Copying ignores b, so x stands in for it and the check below passes even when b is null.
    Object *y = mode == RGN_COPY ? x : Find(b, OBJ_REGION);
    if (!d || !x || !y)
        return RGN_ERROR;
    QRegion result;
    switch (mode) {
    case RGN_AND:
        result = x->region.intersected(y->region);
        break;
    case RGN_OR:
        result = x->region.united(y->region);
        break;
    case RGN_XOR:
        result = x->region.xored(y->region);
        break;
    case RGN_DIFF:
        result = x->region.subtracted(y->region);
        break;
    case RGN_COPY:
        result = x->region;
        break;
    default:
        return RGN_ERROR;
    }
    // Stored only after the result is complete, so dest may be the same region as a or b, and an
    // unknown mode leaves it unchanged.
    d->region = result;
    return Kind(result);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    Lock lock(TableLock());
    Object *o = Find(rgn, OBJ_REGION);
    if (!o)
        return RGN_ERROR;
    // Moves the region in place. A DC that already took it as its clip keeps its unmoved copy.
    o->region.translate(dx, dy);
    return Kind(o->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    Lock lock(TableLock());
    Object *o = Find(rgn, OBJ_REGION);
    return o && o->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Lock lock(TableLock());
    Object *x = Find(a, OBJ_REGION);
    Object *y = Find(b, OBJ_REGION);
    // Two bad handles don't compare equal; both regions must exist.
    return x && y && x->region == y->region ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, RECT &box) {
    Lock lock(TableLock());
    Object *o = Find(rgn, OBJ_REGION);
    if (!o)
        return RGN_ERROR;
    QRect r = o->region.boundingRect();
    box = r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return Kind(o->region);
}

QRegion RegionArea(HRGN rgn) {
    Lock lock(TableLock());
    Object *o = Find(rgn, OBJ_REGION);
    // Returned by value, so later changes to the region don't reach the caller's copy.
    return o ? o->region : QRegion();
}

// ---- pictures ------------------------------------------------------------------------------

int HiMetricToPixels(int hiMetric) {
    // 2540 units and 96 pixels both make one inch. nearbyint rounds halves to even in the default
    // rounding mode.
    return static_cast<int>(std::nearbyint(hiMetric * 96.0 / 2540.0));
}
int PixelsToHiMetric(int pixels) {
    // 100 pixels give 2645.83, rounded to 2646, and HiMetricToPixels turns that back into 100.
    return static_cast<int>(std::nearbyint(pixels * 2540.0 / 96.0));
}

BOOL LoadPictureFile(const std::string &utf8Path, Picture &picture) {
    // Cleared first, so a failed load leaves an empty picture and not the caller's old values. An
    // old handle held there is not deleted.
    picture = Picture{};
    if (utf8Path.empty())
        return TRUE;
    QImageReader reader(QString::fromUtf8(utf8Path.data(), static_cast<qsizetype>(utf8Path.size())));
    // The file's content decides the format, whatever its extension says. The format is asked for
    // before the read, while the reader still stands at the image.
    reader.setDecideFormatFromContent(true);
    QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return FALSE;
    if (image.hasAlphaChannel()) {
        // Transparent parts of a GIF or an icon show black, as an opaque bitmap of them would.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(qRgb(0, 0, 0));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QRgb p = image.pixel(x, y);
                // Alpha is a yes-or-no test, without blending: 128 and above copies the colour in
                // full, 127 and below leaves the black fill.
                if (qAlpha(p) >= 128)
                    opaque.setPixel(x, y, qRgb(qRed(p), qGreen(p), qBlue(p)));
            }
        image = opaque;
    }
    picture.type = format == "ico" ? PICTYPE_ICON : PICTYPE_BITMAP;
    // The handle passes to the caller, who must delete it. The sizes below come from the image's
    // pixels at 96 per inch, not from any resolution stored in the file.
    picture.handle = CreateBitmapFromImage(image);
    picture.widthHiMetric = PixelsToHiMetric(image.width());
    picture.heightHiMetric = PixelsToHiMetric(image.height());
    return picture.handle ? TRUE : FALSE;
}

} // namespace platform::gdi
