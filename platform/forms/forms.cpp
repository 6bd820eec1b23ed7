/*
 * Backs VB-style forms, picture boxes and user controls with Qt widgets. Drawing goes to a memory
 * bitmap selected into a device context, which EnsureSurface creates and grows on demand and
 * paintEvent copies to the screen. Qt events and Windows-style messages end in optional handlers;
 * each is copied before its call, so replacing it or destroying the widget from inside leaves the
 * running callable intact. Where the widget is used after a handler, a QPointer often tells
 * whether it still exists. LoadForm runs Load before a form is shown, and unloading runs
 * QueryUnload and then UnloadEvent, either of which can cancel.
 */
#include "platform/forms/forms.h"

#include "platform/forms/app.h"
#include "platform/forms/forms_internal.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"
#include "platform/user/sys_colors.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QKeySequence>

#include <algorithm>
#include <cmath>

namespace platform::forms {

namespace {

// Move, PaintPicture and RebuildFont all convert to whole pixels through this one helper, so equal
// values land on equal pixels.
int Round(double v) {
    return static_cast<int>(runtime::RoundHalfEven(v));
}

// Other buttons map to 0; the mouse event is still raised for them, with no button named.
std::int16_t ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return vbLeftButton;
    case Qt::RightButton:
        return vbRightButton;
    case Qt::MiddleButton:
        return vbMiddleButton;
    default:
        return 0;
    }
}

// Non-owning. The Form destructor and RunUnload clear it, so Form::event does not call Deactivate
// on a form that is gone or unloaded.
Form *g_activeForm = nullptr;

} // namespace

// ---- Surface -------------------------------------------------------------------------------

Surface::Surface(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    // Qt does not erase the background for an opaque widget. That works because EnsureSurface
    // keeps the bitmap at least as large as the widget, so paintEvent covers all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without this attribute Qt sends no composed text to inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking makes Qt report moves with no button held, which MouseMove handlers then see as
    // button 0.
    setMouseTracking(true);
}

// GDI objects should not be deleted while selected into a DC, so the stock bitmap and font go back
// in first, then the DC is deleted, and only then the surface's own bitmap and font.
Surface::~Surface() {
    if (dc_) {
        if (stockBitmap_)
            gdi::SelectObject(dc_, stockBitmap_);
        if (stockFont_)
            gdi::SelectObject(dc_, stockFont_);
        gdi::DeleteDC(dc_);
    }
    if (bitmap_)
        gdi::DeleteObject(bitmap_);
    if (font_)
        gdi::DeleteObject(font_);
    delete iconCursor_;
}

user::HWND Surface::hWnd() {
    return user::WindowHandle(this);
}

gdi::HDC Surface::hDC() {
    EnsureSurface();
    return dc_;
}

std::u16string Surface::Name() const {
    return objectName().toStdU16String();
}
void Surface::SetName(std::u16string_view name) {
    setObjectName(QString::fromStdU16String(std::u16string(name)));
}

// Must run before anything uses dc_ or its bitmap. The bitmap only grows: shrinking the widget
// keeps the larger one, so drawing outside the visible part survives until the widget is enlarged
// again.
void Surface::EnsureSurface() {
    if (!dc_) {
        dc_ = gdi::CreateCompatibleDC(gdi::HDC());
        gdi::SetBkColor(dc_, user::TranslateColor(backColor_));
        gdi::SetBkMode(dc_, gdi::TRANSPARENT); // the framework drew text transparently (FontTransparent)
        RebuildFont();
    }
    const int w = std::max(1, width()), h = std::max(1, height());
    const gdi::SIZE have = bitmap_ ? gdi::GetBitmapSize(bitmap_) : gdi::SIZE{0, 0};
    if (have.cx >= w && have.cy >= h)
        return;
    // Each dimension takes the larger of old and needed, so nothing already drawn is cropped. A
    // 300x200 bitmap for a 200x400 widget becomes 300x400.
    const int nw = std::max(w, have.cx), nh = std::max(h, have.cy);
    gdi::HBITMAP fresh = gdi::CreateCompatibleBitmap(dc_, nw, nh);
    if (QImage *img = gdi::BitmapImageForWriting(fresh)) {
        const gdi::COLORREF c = user::TranslateColor(backColor_);
        // Filling with the back colour before copying the old pixels to the top left gives the
        // newly added area a defined colour.
        img->fill(QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c)));
        if (bitmap_)
            if (const QImage *old = gdi::BitmapImage(bitmap_)) {
                QPainter p(img);
                p.drawImage(0, 0, *old);
            }
    }
    gdi::HBITMAP previous = gdi::SelectObject(dc_, fresh);
    // Only the first selection returns the DC's stock bitmap; later ones return our own previous
    // bitmap. The destructor needs the stock one.
    if (!stockBitmap_)
        stockBitmap_ = previous;
    if (bitmap_)
        gdi::DeleteObject(bitmap_);
    bitmap_ = fresh;
}

// Before the DC exists the setters only store their values, and EnsureSurface calls this once it
// has created the DC.
void Surface::RebuildFont() {
    if (!dc_)
        return;
    // A negative height asks GDI for character height rather than cell height. Points are
    // converted at a fixed 96 dpi: 9 points gives 9 * 96 / 72 = 12, passed as -12.
    const int height = -Round(fontSize_ * 96.0 / 72.0);
    gdi::HFONT f =
        gdi::CreateFontA(height, 0, 0, 0, fontBold_ ? 700 : 400, fontItalic_, fontUnderline_, fontStrikethru_,
                         134 /* GB2312 */, 0, 0, 0, 0, runtime::ToAnsi(fontName_));
    // The new font is selected before the old one is deleted, so the DC never holds a deleted
    // font.
    gdi::HFONT previous = gdi::SelectObject(dc_, f);
    if (!stockFont_)
        stockFont_ = previous;
    if (font_)
        gdi::DeleteObject(font_);
    font_ = f;
}

void Surface::SetFontName(std::u16string_view name) {
    fontName_ = std::u16string(name);
    RebuildFont();
}
void Surface::SetFontSize(double points) {
    fontSize_ = points;
    RebuildFont();
}
void Surface::SetFontBold(bool on) {
    fontBold_ = on;
    RebuildFont();
}
void Surface::SetFontItalic(bool on) {
    fontItalic_ = on;
    RebuildFont();
}
void Surface::SetFontUnderline(bool on) {
    fontUnderline_ = on;
    RebuildFont();
}
void Surface::SetFontStrikethru(bool on) {
    fontStrikethru_ = on;
    RebuildFont();
}

void Surface::Cls() {
    EnsureSurface();
    if (QImage *img = gdi::DcImageForWriting(dc_)) {
        const gdi::COLORREF c = user::TranslateColor(backColor_);
        img->fill(QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c)));
    }
    // update() only schedules a paint, so several drawing calls can share one; Refresh uses
    // repaint() to paint at once.
    update();
}

void Surface::Refresh() {
    repaint();
}

void Surface::SetBackColor(std::uint32_t oleColor) {
    backColor_ = oleColor;
    if (dc_)
        gdi::SetBkColor(dc_, user::TranslateColor(oleColor));
    Cls(); // the framework cleared the surface when BackColor changed
}

// The text colour lives in the DC, not in a field. It reads as 0 until the DC exists, and
// afterwards as the translated colour rather than the value passed to SetForeColor.
std::uint32_t Surface::ForeColor() const {
    return dc_ ? gdi::GetTextColor(dc_) : 0;
}

void Surface::SetForeColor(std::uint32_t oleColor) {
    // The DC is the only store for this colour, so it has to exist first.
    EnsureSurface();
    gdi::SetTextColor(dc_, user::TranslateColor(oleColor));
}

// Modes other than twips and pixels are ignored and the previous mode stays in force.
void Surface::SetScaleMode(int mode) {
    if (mode == vbTwips || mode == vbPixels)
        scaleMode_ = mode;
}

// Units per pixel inside this surface: multiply to turn pixels into units, divide to go back.
// ScaleWidth, mouse coordinates and PaintPicture use it, whereas the surface's own position and
// size use UnitsPerPixelX.
double Surface::ScaleUnitsX() const {
    return scaleMode_ == vbTwips ? Screen::TwipsPerPixelX() : 1.0;
}
double Surface::ScaleUnitsY() const {
    return scaleMode_ == vbTwips ? Screen::TwipsPerPixelY() : 1.0;
}

double Surface::ScaleWidth() const {
    return width() * ScaleUnitsX();
}
double Surface::ScaleHeight() const {
    return height() * ScaleUnitsY();
}

// Position and size are measured in the container's units: twips for a top-level window, otherwise
// whatever the parent uses. The flag passed to the helper selects the vertical axis.
double Surface::UnitsPerPixelX() const {
    return isWindow() ? Screen::TwipsPerPixelX() : detail::UnitsPerPixelOf(parentWidget(), false);
}
double Surface::UnitsPerPixelY() const {
    return isWindow() ? Screen::TwipsPerPixelY() : detail::UnitsPerPixelOf(parentWidget(), true);
}

// For a window, position and size include the frame and title bar; for a child they are the plain
// widget geometry.
double Surface::Left() const {
    return (isWindow() ? frameGeometry().x() : x()) * UnitsPerPixelX();
}
double Surface::Top() const {
    return (isWindow() ? frameGeometry().y() : y()) * UnitsPerPixelY();
}
double Surface::Width() const {
    return (isWindow() ? frameGeometry().width() : width()) * UnitsPerPixelX();
}
double Surface::Height() const {
    return (isWindow() ? frameGeometry().height() : height()) * UnitsPerPixelY();
}
void Surface::SetLeft(double v) {
    Move(v);
}
void Surface::SetTop(double v) {
    Move(Left(), v);
}
void Surface::SetWidth(double v) {
    Move(Left(), Top(), v);
}
void Surface::SetHeight(double v) {
    Move(Left(), Top(), Width(), v);
}

// Omitted arguments are filled from the current geometry, which lets SetLeft, SetTop, SetWidth and
// SetHeight each change one value. At 15 units per pixel, a left of 1500 becomes pixel 100.
void Surface::Move(double left, std::optional<double> top, std::optional<double> width,
                   std::optional<double> height) {
    const double ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
    const int x = Round(left / ux);
    const int y = Round(top.value_or(Top()) / uy);
    const int w = Round(width.value_or(Width()) / ux);
    const int h = Round(height.value_or(Height()) / uy);
    const QSize before = size();
    if (isWindow()) {
        // Callers give the outer size but Qt resizes the client area, so the frame is subtracted.
        // An outer width of 400 with a 16 pixel frame gives a client width of 384, and the result
        // is clamped at 0.
        const QSize extra = frameGeometry().size() - size();
        move(x, y);
        const QSize client(std::max(0, w - extra.width()), std::max(0, h - extra.height()));
        const auto *form = qobject_cast<const Form *>(this);
        if (form && form->BorderStyle() == vbFormFixedDialog)
            setFixedSize(client); // only code resizes a fixed dialog
        else
            resize(client);
    } else {
        setGeometry(x, y, std::max(0, w), std::max(0, h));
    }
    // The framework raised Resize also for a window that is not shown; Qt keeps that event until
    // the window is shown.
    if (!isVisible() && size() != before && testAttribute(Qt::WA_PendingResizeEvent)) {
        // Clearing the flag before sending the event by hand keeps Qt from delivering the same
        // resize again when the window is shown.
        setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent e(size(), before);
        QCoreApplication::sendEvent(this, &e);
    }
}

void Surface::SetMousePointer(int pointer) {
    mousePointer_ = pointer;
    if (pointer == vbDefault)
        unsetCursor();
    else if (pointer == vbCustom && iconCursor_)
        setCursor(*iconCursor_);
    else
        setCursor(QCursor(detail::CursorShapeOf(pointer)));
}

// Builds a cursor owned by this surface. A picture with no readable image leaves iconCursor_ null,
// and a custom pointer then falls back to CursorShapeOf.
void Surface::SetMouseIcon(const gdi::Picture &icon, gdi::POINT hotSpot) {
    mouseIcon_ = icon;
    delete iconCursor_;
    iconCursor_ = nullptr;
    if (const QImage *img = icon.handle ? gdi::BitmapImage(icon.handle) : nullptr) {
        QImage argb = img->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(argb.scanLine(y));
            // Pixels of exactly 0xFF00FF, whatever their alpha, become fully transparent; this is
            // the colour key of the icon image.
            for (int x = 0; x < argb.width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                    row[x] = 0;
        }
        iconCursor_ = new QCursor(QPixmap::fromImage(argb), hotSpot.x, hotSpot.y);
    }
    // Reapplies the current pointer so that a new icon takes effect at once if the custom pointer
    // is already chosen.
    SetMousePointer(mousePointer_);
}

// Copies the picture into the surface bitmap, stretching when the source and destination sizes
// differ. A picture without a handle draws nothing.
void Surface::PaintPicture(const gdi::Picture &picture, double x, double y, std::optional<double> width,
                           std::optional<double> height, std::optional<double> srcX,
                           std::optional<double> srcY, std::optional<double> srcWidth,
                           std::optional<double> srcHeight) {
    if (!picture.handle)
        return;
    EnsureSurface();
    const gdi::SIZE size = gdi::GetBitmapSize(picture.handle);
    gdi::HDC src = gdi::CreateCompatibleDC(dc_);
    gdi::HBITMAP old = gdi::SelectObject(src, picture.handle);
    // Coordinates in the surface's scale.
    const double ux = ScaleUnitsX(), uy = ScaleUnitsY();
    // Source coordinates are in the surface's scale too, not in picture pixels. At 15 units per
    // pixel, srcX 150 is column 10, and a 100 pixel wide picture with no srcWidth then supplies
    // the remaining 90 columns.
    const int sx = Round(srcX.value_or(0) / ux), sy = Round(srcY.value_or(0) / uy);
    const int sw = srcWidth ? Round(*srcWidth / ux) : size.cx - sx;
    const int sh = srcHeight ? Round(*srcHeight / uy) : size.cy - sy;
    // Without a destination size the source size is used, so the picture is drawn unscaled.
    const int dw = width ? Round(*width / ux) : sw, dh = height ? Round(*height / uy) : sh;
    gdi::StretchBlt(dc_, Round(x / ux), Round(y / uy), dw, dh, src, sx, sy, sw, sh, gdi::SRCCOPY);
    // The caller's bitmap must be deselected before the temporary DC is deleted; it is not ours to
    // delete.
    gdi::SelectObject(src, old);
    gdi::DeleteDC(src);
    update();
}

// Lists direct children only, leaving out nested controls and child widgets that are windows of
// their own, such as owned forms.
std::vector<QWidget *> Surface::Controls() const {
    std::vector<QWidget *> out;
    for (QObject *o : children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
            out.push_back(w);
    return out;
}

// Returns the key code as the handler left it; keyPressEvent takes 0 as consumed. Only the local
// is read after the call, so this holds even if the handler destroyed the surface.
std::int16_t Surface::RaiseKeyDown(std::int16_t keyCode, std::int16_t shift) {
    if (KeyDown) {
        auto handler = KeyDown;
        handler(keyCode, shift);
    }
    return keyCode;
}

std::int16_t Surface::RaiseKeyPress(std::int16_t keyAscii) {
    if (KeyPress) {
        auto handler = KeyPress;
        handler(keyAscii);
    }
    return keyAscii;
}

// Raises the same handlers as the Qt events, but from a Windows message. Returns true for each
// message listed here, even when no handler is set, and false for the rest. A key-down message
// raises no KeyPress; that needs its own WM_CHAR.
bool Surface::HandleDefaultMessage(user::UINT message, user::WPARAM wParam, user::LPARAM lParam,
                                   user::LRESULT &result) {
    result = 0;
    const std::int16_t shift = ShiftOf(static_cast<int>(QGuiApplication::keyboardModifiers()));
    switch (message) {
    case user::WM_KEYDOWN:
        RaiseKeyDown(static_cast<std::int16_t>(wParam), shift);
        return true;
    case user::WM_KEYUP:
        if (KeyUp) {
            std::int16_t k = static_cast<std::int16_t>(wParam), s = shift;
            auto handler = KeyUp;
            handler(k, s);
        }
        return true;
    case user::WM_CHAR:
        RaiseKeyPress(static_cast<std::int16_t>(wParam));
        return true;
    case user::WM_LBUTTONDOWN:
    case user::WM_RBUTTONDOWN:
    case user::WM_MBUTTONDOWN:
    case user::WM_LBUTTONUP:
    case user::WM_RBUTTONUP:
    case user::WM_MBUTTONUP:
    case user::WM_MOUSEMOVE: {
        std::int16_t button = 0;
        // Points at the handler to raise, MouseMove unless the inner switch picks another. It is
        // dereferenced only after button, shift and coordinates are ready.
        auto *handler = &MouseMove;
        switch (message) {
        case user::WM_LBUTTONDOWN:
            button = vbLeftButton;
            handler = &MouseDown;
            break;
        case user::WM_RBUTTONDOWN:
            button = vbRightButton;
            handler = &MouseDown;
            break;
        case user::WM_MBUTTONDOWN:
            button = vbMiddleButton;
            handler = &MouseDown;
            break;
        case user::WM_LBUTTONUP:
            button = vbLeftButton;
            handler = &MouseUp;
            break;
        case user::WM_RBUTTONUP:
            button = vbRightButton;
            handler = &MouseUp;
            break;
        case user::WM_MBUTTONUP:
            button = vbMiddleButton;
            handler = &MouseUp;
            break;
        default:
            // A move reports all held buttons as a mask, while press and release report just the
            // button that changed.
            if (wParam & user::MK_LBUTTON)
                button |= vbLeftButton;
            if (wParam & user::MK_RBUTTON)
                button |= vbRightButton;
            if (wParam & user::MK_MBUTTON)
                button |= vbMiddleButton;
            break;
        }
        std::int16_t s = 0;
        if (wParam & user::MK_SHIFT)
            s |= vbShiftMask;
        if (wParam & user::MK_CONTROL)
            s |= vbCtrlMask;
        // Each coordinate is a signed 16-bit half of lParam. The cast keeps positions left of or
        // above the surface negative: 0xFFFB is -5, not 65531.
        float x = static_cast<float>(
            static_cast<std::int16_t>(user::LOWORD(static_cast<std::uintptr_t>(lParam))) * ScaleUnitsX());
        float y = static_cast<float>(
            static_cast<std::int16_t>(user::HIWORD(static_cast<std::uintptr_t>(lParam))) * ScaleUnitsY());
        if (*handler) {
            auto h = *handler;
            h(button, s, x, y);
        }
        return true;
    }
    default:
        return false;
    }
}

void Surface::paintEvent(QPaintEvent *) {
    EnsureSurface();
    // With autoRedraw_ on, the bitmap is the lasting picture and Paint is not raised. Otherwise
    // the handler draws into the bitmap first, and the result is copied to the screen below.
    if (!autoRedraw_ && Paint) {
        auto handler = Paint;
        handler();
    }
    QPainter p(this);
    if (const QImage *img = gdi::DcImage(dc_))
        p.drawImage(0, 0, *img);
}

void Surface::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The bitmap is grown before the handler runs, so a Resize handler can draw over the whole new
    // area.
    EnsureSurface();
    if (Resize) {
        auto handler = Resize;
        handler();
    }
}

void Surface::RaiseMouse(std::function<void(std::int16_t &, std::int16_t &, float &, float &)> &handler,
                         std::int16_t button, QMouseEvent *event) {
    if (!handler)
        return;
    std::int16_t b = button;
    std::int16_t s = ShiftOf(static_cast<int>(event->modifiers()));
    float x = static_cast<float>(event->position().x() * ScaleUnitsX());
    float y = static_cast<float>(event->position().y() * ScaleUnitsY());
    auto h = handler;
    h(b, s, x, y);
}

void Surface::mousePressEvent(QMouseEvent *event) {
    pressedInside_ = true;
    pendingDblClick_ = false;
    event->accept();
    RaiseMouse(MouseDown, ButtonOf(event->button()), event);
}

// Qt sends this in place of the second press, so MouseDown is not raised for it. The flag makes
// the following release raise MouseUp without a second Click.
void Surface::mouseDoubleClickEvent(QMouseEvent *event) {
    pressedInside_ = true;
    pendingDblClick_ = true;
    event->accept();
    if (DblClick) {
        auto handler = DblClick;
        handler();
    }
}

void Surface::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    RaiseMouse(MouseMove, ButtonsOf(static_cast<int>(event->buttons())), event);
}

void Surface::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Click needs a left release inside the surface after a press that was not a double click. It
    // is worked out before MouseUp, while the flags still describe this press and before a handler
    // can change the widget.
    const bool click = event->button() == Qt::LeftButton && pressedInside_ && !pendingDblClick_ &&
                       rect().contains(event->position().toPoint());
    pressedInside_ = false;
    pendingDblClick_ = false;
    QPointer<Surface> guard(this);
    RaiseMouse(MouseUp, ButtonOf(event->button()), event);
    if (guard && click && Click) {
        auto handler = Click;
        handler();
    }
}

// One Qt event can yield KeyDown and then several KeyPress calls. A key without a code skips
// KeyDown, but its characters are still delivered.
void Surface::keyPressEvent(QKeyEvent *event) {
    event->accept();
    QPointer<Surface> guard(this);
    const std::int16_t code = KeyCodeOf(*event);
    if (code != 0) {
        const std::int16_t after = RaiseKeyDown(code, ShiftOf(static_cast<int>(event->modifiers())));
        if (after == 0)
            return; // consumed: no character
    }
    for (std::int16_t c : KeyPressCodesOf(*event)) {
        // KeyDown or an earlier KeyPress may have destroyed the surface, so this is checked before
        // every character.
        if (!guard)
            return;
        RaiseKeyPress(c);
    }
}

void Surface::keyReleaseEvent(QKeyEvent *event) {
    event->accept();
    // Auto-repeat thus gives repeated KeyDown calls and a single KeyUp when the key is really
    // released.
    if (event->isAutoRepeat())
        return; // Qt's release of each auto-repeat
    const std::int16_t code = KeyCodeOf(*event);
    if (code == 0 || !KeyUp)
        return;
    std::int16_t k = code, s = ShiftOf(static_cast<int>(event->modifiers()));
    auto handler = KeyUp;
    handler(k, s);
}

// Only committed text is turned into KeyPress calls; text still being composed is not reported.
void Surface::inputMethodEvent(QInputMethodEvent *event) {
    event->accept();
    QPointer<Surface> guard(this);
    for (std::int16_t c : KeyPressCodesOfText(event->commitString().toStdU16String())) {
        if (!guard)
            return;
        RaiseKeyPress(c);
    }
}

void Surface::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    if (GotFocus) {
        auto handler = GotFocus;
        handler();
    }
}

void Surface::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    if (LostFocus) {
        auto handler = LostFocus;
        handler();
    }
}

// ---- Form ----------------------------------------------------------------------------------

Form::Form(QWidget *parent) : Surface(parent, Qt::Window) {}

Form::~Form() {
    if (g_activeForm == this)
        g_activeForm = nullptr;
}

std::u16string Form::Caption() const {
    return windowTitle().toStdU16String();
}
void Form::SetCaption(std::u16string_view caption) {
    setWindowTitle(QString::fromStdU16String(std::u16string(caption)));
}

bool Form::HasCaption() const {
    return !windowFlags().testFlag(Qt::FramelessWindowHint);
}

void Form::SetHasCaption(bool on) {
    if (HasCaption() == on)
        return;
    // Qt hides a window when its flags change, so visibility is noted first and restored
    // afterwards. SetBorderStyle does the same.
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, !on);
    if (visible)
        show();
}

void Form::SetBorderStyle(int style) {
    // Any style other than the fixed dialog is treated as sizable.
    style = style == vbFormFixedDialog ? vbFormFixedDialog : vbFormSizable;
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    const bool visible = isVisible();
    const bool fixed = style == vbFormFixedDialog;
    // The customize hint turns off Qt's default decorations, so title, system menu and close
    // button must be asked for one by one. The minimize and maximize buttons are dropped.
    setWindowFlag(Qt::CustomizeWindowHint, fixed);
    setWindowFlag(Qt::WindowTitleHint, fixed);
    setWindowFlag(Qt::WindowSystemMenuHint, fixed);
    setWindowFlag(Qt::WindowCloseButtonHint, fixed);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, !fixed);
    if (fixed) {
        setFixedSize(size());
    } else {
        // setFixedSize pinned both the minimum and maximum, so both have to be released before the
        // form can be resized again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (visible)
        show();
}

void Form::SetIcon(const gdi::Picture &icon) {
    icon_ = icon;
    const QImage *img = icon.handle ? gdi::BitmapImage(icon.handle) : nullptr;
    setWindowIcon(img ? QIcon(QPixmap::fromImage(*img)) : QIcon());
}

// Minimized is tested first because a window minimized from the maximized state can carry both
// flags.
int Form::WindowState() const {
    if (isMinimized())
        return 1;
    if (isMaximized())
        return 2;
    return 0;
}

void Form::SetWindowState(int state) {
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == 1)
        s |= Qt::WindowMinimized;
    else if (state == 2)
        s |= Qt::WindowMaximized;
    setWindowState(s);
}

void Form::LoadForm() {
    if (loaded_)
        return;
    // Set before the handler runs, so a Load handler that calls Show or LoadForm does not start
    // Load again.
    loaded_ = true;
    if (Load) {
        auto handler = Load;
        handler();
    }
}

// Both show() and hide() pass through here. The first successful show sends one Resize after the
// window is visible, even though old and new size are equal.
void Form::setVisible(bool visible) {
    const bool firstShow = visible && !shownOnce_;
    // Qt would deliver a pending Resize before the window is visible; the framework raised it
    // once the form was displayed.
    if (firstShow)
        setAttribute(Qt::WA_PendingResizeEvent, false);
    Surface::setVisible(visible);
    if (firstShow && isVisible()) {
        shownOnce_ = true;
        QResizeEvent e(size(), size());
        QCoreApplication::sendEvent(this, &e);
    }
}

// Loads the form if needed and shows it. A modal call returns only once the form is hidden or
// destroyed.
void Form::Show(bool modal, Form *owner) {
    QPointer<Form> guard(this);
    LoadForm();
    // The Load handler may have destroyed or unloaded the form; either way it must not be shown.
    if (!guard || !loaded_)
        return;
    if (owner && owner != this)
        user::SetWindowOwner(hWnd(), owner->hWnd());
    // Modality has to be set before show(), as Qt does not apply it to a window already visible.
    if (modal)
        setWindowModality(Qt::ApplicationModal);
    const bool wasVisible = isVisible();
    show();
    if (wasVisible) {
        raise();
        activateWindow();
    }
    if (modal) {
        // A nested event loop: events keep being handled while the caller waits, and the wait flag
        // makes it sleep when there are none.
        while (guard && guard->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (guard)
            setWindowModality(Qt::NonModal);
    }
}

// Returns false when a handler sets cancel, and true when the form was unloaded or was destroyed
// by a handler. Callers therefore check their own guard before touching the form.
bool Form::RunUnload(std::int16_t mode) {
    QPointer<Form> guard(this);
    std::int16_t cancel = 0;
    if (QueryUnload) {
        auto handler = QueryUnload;
        handler(cancel, mode);
    }
    if (!guard)
        return true;
    if (cancel)
        return false;
    if (UnloadEvent) {
        auto handler = UnloadEvent;
        handler(cancel);
    }
    if (!guard)
        return true;
    if (cancel)
        return false;
    // Once cleared, the next Show runs Load again on the same object.
    loaded_ = false;
    if (g_activeForm == this)
        g_activeForm = nullptr;
    return true;
}

bool Form::Unload() {
    // A handler that calls Unload during unloading gets true at once instead of starting the
    // sequence again.
    if (unloading_)
        return true;
    if (!loaded_) {
        hide();
        return true;
    }
    QPointer<Form> guard(this);
    unloading_ = true;
    const bool done = RunUnload(vbFormCode);
    if (!guard)
        return done;
    unloading_ = false;
    if (!done)
        return false;
    hide();
    // Deletion waits for the event loop because callers further up the stack may still be using
    // the form.
    if (deleteOnUnload_)
        deleteLater();
    return true;
}

// Closing the window follows the same path as Unload but passes a different mode to QueryUnload.
// Accepting the event makes Qt hide the window, while ignoring it keeps the form open after a
// cancel.
void Form::closeEvent(QCloseEvent *event) {
    if (unloading_ || !loaded_) {
        event->accept();
        return;
    }
    QPointer<Form> guard(this);
    unloading_ = true;
    const bool done = RunUnload(vbFormControlMenu);
    if (!guard)
        return;
    unloading_ = false;
    if (!done) {
        event->ignore();
        return;
    }
    event->accept();
    if (deleteOnUnload_)
        deleteLater();
}

void Form::changeEvent(QEvent *event) {
    Surface::changeEvent(event);
    // Minimizing or restoring may not change the widget size, so a state change raises Resize by
    // itself.
    if (event->type() == QEvent::WindowStateChange && Resize) {
        auto handler = Resize;
        handler();
    }
}

bool Form::event(QEvent *event) {
    // Coming back to the form that was last active, for example from another application, raises
    // neither Deactivate nor Activate.
    if (event->type() == QEvent::WindowActivate && g_activeForm != this) {
        QPointer<Form> guard(this);
        if (Form *previous = g_activeForm; previous && previous->Deactivate) {
            auto handler = previous->Deactivate;
            handler();
        }
        if (!guard)
            return true;
        // The old form's Deactivate runs first, while it is still recorded as active; the guard
        // covers a handler that destroys the form being activated.
        g_activeForm = this;
        if (Activate) {
            auto handler = Activate;
            handler();
        }
        if (!guard)
            return true;
    }
    return Surface::event(event);
}

void Form::moveEvent(QMoveEvent *event) {
    Surface::moveEvent(event);
    user::NoteWindowMoved(hWnd(), {event->pos().x(), event->pos().y()},
                          event->spontaneous() ? user::TRUE : user::FALSE);
    // HostMoved may destroy sibling controls, so the list holds QPointers and skips those that
    // have gone.
    std::vector<QPointer<UserControl>> controls;
    for (QWidget *child : Controls())
        if (auto *control = qobject_cast<UserControl *>(child))
            controls.emplace_back(control);
    for (const QPointer<UserControl> &control : controls)
        if (control)
            control->HostMoved();
}

// ---- PictureBox, UserControl ---------------------------------------------------------------

PictureBox::PictureBox(QWidget *parent) : Surface(parent) {
    // Going through the setter also creates and fills the bitmap, because SetBackColor ends in
    // Cls.
    SetBackColor(0x8000000F);
}

UserControl::UserControl(QWidget *parent) : Surface(parent) {}

// Replaces the whole set of keys. The old shortcuts are deleted first, since two shortcuts on one
// key are ambiguous to Qt and neither fires normally.
void UserControl::SetAccessKeys(std::u16string_view keys) {
    accessKeys_ = std::u16string(keys);
    for (QShortcut *s : shortcuts_)
        delete s;
    shortcuts_.clear();
    for (char16_t ch : accessKeys_) {
        const QChar c(ch);
        if (c.isSpace())
            continue;
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + c.toUpper()), this);
        // Window context lets the key work while focus is on another control of the same window.
        shortcut->setContext(Qt::WindowShortcut);
        // The shortcut uses upper case and the handler's code comes from lower case: for F, Alt+F
        // is registered and the code of f is passed.
        const char16_t key = c.toLower().unicode();
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            std::int16_t code = runtime::AnsiCode(key);
            if (AccessKeyPress) {
                auto handler = AccessKeyPress;
                handler(code);
            }
        });
        shortcuts_.push_back(shortcut);
    }
}

void UserControl::showEvent(QShowEvent *event) {
    Surface::showEvent(event);
    if (ShowEvent) {
        auto handler = ShowEvent;
        handler();
    }
}

void UserControl::hideEvent(QHideEvent *event) {
    Surface::hideEvent(event);
    if (HideEvent) {
        auto handler = HideEvent;
        handler();
    }
}

// Reports the control's own setting: a control not hidden itself counts as visible even while its
// form is not shown, where isVisible() would say false. Null gives false.
bool ControlVisible(const QWidget *control) {
    return control && !control->isHidden();
}
void SetControlVisible(QWidget *control, bool on) {
    if (control)
        control->setVisible(on);
}
std::u16string ControlName(const QWidget *control) {
    return control ? control->objectName().toStdU16String() : std::u16string();
}

} // namespace platform::forms
