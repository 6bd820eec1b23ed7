// Internals of the drawing layer shared by its source files: the handle table and the records
// behind each handle. Not for use outside platform/gdi.
#pragma once

#include "platform/gdi/gdi.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::gdi::detail {

struct PenData {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};
struct BrushData {
    bool null = false;
    COLORREF colour = 0xFFFFFF;
};

struct Object {
    std::int32_t id = 0;
    int kind = 0;
    bool stock = false;
    QImage image;    // bitmap
    PenData pen;     // pen
    BrushData brush; // brush
    LOGFONTA font;   // font
    QRegion region;  // region
};

struct Dc {
    enum Kind { Memory, Null, Screen };
    std::int32_t id = 0;
    Kind kind = Memory;
    std::int32_t bitmap = 0, pen = 0, brush = 0, font = 0;
    COLORREF text = 0, background = 0xFFFFFF;
    int bkMode = OPAQUE;
    POINT position;
    bool hasClip = false;
    QRegion clip;
};

using Lock = std::lock_guard<std::recursive_mutex>;
std::recursive_mutex &TableLock();

Object *Find(HGDIOBJ h, int kind);
Dc *Find(HDC h);
std::int32_t AddObject(std::unique_ptr<Object> o);
std::int32_t StockId(int which);

// The selected bitmap's pixels of a memory DC; null for other DCs and for the stock bitmap.
const QImage *Surface(const Dc &dc);
QImage *WritableSurface(Dc &dc);
// A copy of what a DC shows, for reading as a copy's source: a memory DC's whole surface, or of
// the screen only the part within `needed` (DC coordinates), grabbed now. `origin` is where the
// image's top-left pixel lies in the DC.
QImage ReadableImage(const Dc &dc, const QRect &needed, QPoint &origin);
// Whether (x, y) passes the DC's clip region.
bool Visible(const Dc &dc, int x, int y);

QRgb ToQRgb(COLORREF c);
COLORREF FromQRgb(QRgb c);
QRegion RoundedArea(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);

// The Qt font for a font description (face resolved, no antialiasing).
QFont QtFont(const LOGFONTA &lf);

} // namespace platform::gdi::detail
