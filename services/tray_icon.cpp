/*
 * Shows an icon in the notification area and raises its mouse messages as events of the control.
 * While the icon is shown, the control's own window is subclassed: the shell posts the callback
 * message there, TrayWindowProc finds the control through the window's user data, and
 * RaiseTrayEvent picks the event. The setters keep the fields and, while inTray_ is set, the
 * shell's copy in step. Showing must install the window procedure before adding the icon, and
 * hiding undoes this in reverse order.
 */
#include "services/tray_icon.h"

#include "platform/forms/app.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"
#include "platform/user/sys_colors.h"

#include <cstring>

namespace services {

namespace gdi = platform::gdi;
namespace shell = platform::shell;
namespace user = platform::user;

namespace 状态栏显图标 {

// One variable for all controls of this type; Set显示图标 stores here the procedure that it replaces.
user::WNDPROC TrayOldWindowProc = nullptr;

user::LRESULT TrayWindowProc(user::HWND window, user::UINT message, user::WPARAM wParam,
                             user::LPARAM lParam) {
    if (message == kTrayCallbackMessage) {
        // The user data is set only after the procedure is installed, so it can still be null
        // here.
        if (auto *control = reinterpret_cast<栏显图标 *>(user::GetWindowLongA(window, user::GWL_USERDATA)))
            control->RaiseTrayEvent(lParam, wParam);
    }
    // Messages are passed on, the tray callback included. DefWindowProcA stands in for messages
    // that arrive while SetWindowLongA is still running and the old procedure is not yet stored.
    return user::CallWindowProcA(TrayOldWindowProc ? TrayOldWindowProc : &user::DefWindowProcA, window,
                                 message, wParam, lParam);
}

} // namespace 状态栏显图标

void FillTipField(std::u16string_view tip, char (&field)[64]) {
    std::memset(field, 0, sizeof field);
    const std::string ansi = runtime::ToAnsi(tip);
    // At most 63 bytes, never half of a double-byte character, then the NUL.
    std::size_t n = 0;
    while (n < ansi.size()) {
        const auto c = static_cast<unsigned char>(ansi[n]);
        // A lead byte takes its trail byte with it. With 40 double-byte characters, 31 fit (62
        // bytes); the next would reach 64, so the copy stops there and the cleared field supplies
        // the NUL.
        const std::size_t step = (c >= 0x81 && c <= 0xFE && n + 1 < ansi.size()) ? 2 : 1;
        if (n + step > 63)
            break;
        n += step;
    }
    std::memcpy(field, ansi.data(), n);
}

const char16_t *const 栏显图标::kPlaceholderTip = u"Tray Icon Control";

namespace {

// The design picture: a small calculator face, 32 x 32.
gdi::Picture MakeDesignPicture() {
    gdi::HDC dc = gdi::CreateCompatibleDC(gdi::HDC());
    gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 32, 32);
    gdi::HBITMAP old = gdi::SelectObject(dc, bitmap);
    gdi::HBRUSH body = gdi::CreateSolidBrush(gdi::RGB(70, 110, 170));
    gdi::HBRUSH screen = gdi::CreateSolidBrush(gdi::RGB(220, 235, 220));
    gdi::HBRUSH key = gdi::CreateSolidBrush(gdi::RGB(240, 240, 240));
    gdi::FillRect(dc, gdi::RECT{0, 0, 32, 32}, body);
    gdi::FillRect(dc, gdi::RECT{4, 4, 28, 11}, screen);
    // Nine keys of 6 x 4 pixels, 9 apart across and 6 down; the last one covers (22, 26) to (28,
    // 30).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            gdi::FillRect(dc, gdi::RECT{4 + col * 9, 14 + row * 6, 10 + col * 9, 18 + row * 6}, key);
    // The bitmap must leave the DC before the DC is deleted, because it lives on as the picture's
    // handle until the control's destructor deletes it.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(body);
    gdi::DeleteObject(screen);
    gdi::DeleteObject(key);
    gdi::DeleteDC(dc);
    gdi::Picture p;
    // Set图标 refuses any other type, so the default picture must be marked as an icon.
    p.type = gdi::PICTYPE_ICON;
    p.handle = bitmap;
    p.widthHiMetric = gdi::PixelsToHiMetric(32);
    p.heightHiMetric = gdi::PixelsToHiMetric(32);
    return p;
}

} // namespace

栏显图标::栏显图标(QWidget *host) : platform::forms::UserControl(host) {
    trayWindow_ = hWnd();
    designPicture_ = MakeDesignPicture();
    Resize = [this] {
        // 510 twips are 34 pixels at 15 twips per pixel: a 32-pixel icon with a one-pixel edge all
        // round.
        const double side = runtime::RoundHalfEven(510.0 / platform::forms::Screen::TwipsPerPixelX());
        if (Width() != side || Height() != side) {
            // Returns without drawing; the face is drawn by the call that finds the size already
            // right.
            Move(Left(), Top(), side, side);
            return;
        }
        DrawFace();
    };
    Resize();
}

栏显图标::~栏显图标() {
    // Hiding also puts the old window procedure back, so no later message reaches this object
    // through the user data.
    if (shown_)
        Set显示图标(false);
    // Only the picture made by the constructor is deleted; an icon handed in through Set图标 is not.
    if (designPicture_.handle)
        gdi::DeleteObject(designPicture_.handle);
}

void 栏显图标::DrawFace() {
    Cls();
    const gdi::HDC dc = hDC();
    const int w = static_cast<int>(ScaleWidth()), h = static_cast<int>(ScaleHeight());
    if (icon_.handle) {
        const gdi::SIZE s = gdi::GetBitmapSize(icon_.handle);
        PaintPicture(icon_, (w - s.cx) / 2, (h - s.cy) / 2);
    }
    // Raised soft outer edge: highlight at the top and left, dark shadow at the bottom and right.
    gdi::HPEN light = gdi::CreatePen(gdi::PS_SOLID, 1, user::GetSysColor(user::COLOR_BTNHIGHLIGHT));
    gdi::HPEN dark = gdi::CreatePen(gdi::PS_SOLID, 1, user::GetSysColor(user::COLOR_3DDKSHADOW));
    gdi::HPEN old = gdi::SelectObject(dc, light);
    gdi::MoveToEx(dc, 0, h - 1, nullptr);
    gdi::LineTo(dc, 0, 0);
    gdi::LineTo(dc, w - 1, 0);
    gdi::SelectObject(dc, dark);
    gdi::MoveToEx(dc, w - 1, 0, nullptr);
    gdi::LineTo(dc, w - 1, h - 1);
    // LineTo leaves out its end point, so the line runs to -1 to paint the pixel at x = 0.
    gdi::LineTo(dc, -1, h - 1);
    // The pens can be deleted only once neither is selected in the DC.
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(light);
    gdi::DeleteObject(dark);
    Refresh();
}

void 栏显图标::Set图标(const gdi::Picture &icon) {
    // Anything but an icon with a handle is ignored: the old icon stays and no change is reported.
    if (icon.type != gdi::PICTYPE_ICON || !icon.handle)
        return;
    if (inTray_) {
        shell::NOTIFYICONDATAA d;
        // The window and the id together name the icon to the shell, so they must be the pair used
        // when it was added; uFlags limits the change to the picture.
        d.hWnd = trayWindow_;
        d.uID = trayIconId_;
        d.uFlags = shell::NIF_ICON;
        d.hIcon = icon.handle;
        shell::Shell_NotifyIconA(shell::NIM_MODIFY, d);
    }
    icon_ = icon;
    DrawFace();
    PropertyChanged(u"图标");
}

void 栏显图标::Set提示(std::u16string_view tip) {
    if (inTray_) {
        shell::NOTIFYICONDATAA d;
        d.hWnd = trayWindow_;
        d.uID = trayIconId_;
        d.uFlags = shell::NIF_TIP;
        FillTipField(tip, d.szTip);
        shell::Shell_NotifyIconA(shell::NIM_MODIFY, d);
    }
    // The whole tip is kept, even where the shell got only its first 63 bytes.
    tip_ = std::u16string(tip);
    PropertyChanged(u"提示");
}

void 栏显图标::Set显示图标(bool show) {
    // Also protects the subclassing: installing twice would store TrayWindowProc as its own
    // predecessor, and it would then call itself without end.
    if (show == shown_)
        return;
    if (show) {
        状态栏显图标::TrayOldWindowProc = reinterpret_cast<user::WNDPROC>(user::SetWindowLongA(
            trayWindow_, user::GWL_WNDPROC, reinterpret_cast<user::LONG_PTR>(&状态栏显图标::TrayWindowProc)));
        user::SetWindowLongA(trayWindow_, user::GWL_USERDATA, reinterpret_cast<user::LONG_PTR>(this));
        AddTrayIcon(trayWindow_, trayIconId_, tip_, icon_);
        inTray_ = true;
    } else if (inTray_) {
        // The icon goes first, while its callback messages still have a procedure that understands
        // them.
        DeleteTrayIcon(trayWindow_, trayIconId_);
        user::SetWindowLongA(trayWindow_, user::GWL_WNDPROC,
                             reinterpret_cast<user::LONG_PTR>(状态栏显图标::TrayOldWindowProc));
        inTray_ = false;
    }
    shown_ = show;
    PropertyChanged(u"显示图标");
}

void 栏显图标::AddTrayIcon(user::HWND window, std::uint32_t id, const std::u16string &tip,
                           const gdi::Picture &icon) {
    shell::NOTIFYICONDATAA d;
    d.hWnd = window;
    d.uID = id;
    // Only what is present gets its flag, so an icon without a picture or tip can be added; the
    // callback message is set in every case.
    if (icon.handle) {
        d.hIcon = icon.handle;
        d.uFlags |= shell::NIF_ICON;
        icon_ = icon;
    }
    if (!tip.empty()) {
        FillTipField(tip, d.szTip);
        d.uFlags |= shell::NIF_TIP;
        tip_ = tip;
    }
    d.uCallbackMessage = 状态栏显图标::kTrayCallbackMessage;
    d.uFlags |= shell::NIF_MESSAGE;
    shell::Shell_NotifyIconA(shell::NIM_ADD, d);
}

void 栏显图标::DeleteTrayIcon(user::HWND window, std::uint32_t id) {
    shell::NOTIFYICONDATAA d;
    d.hWnd = window;
    d.uID = id;
    d.uFlags = 0;
    shell::Shell_NotifyIconA(shell::NIM_DELETE, d);
}

void 栏显图标::RaiseTrayEvent(user::LPARAM mouseMessage, user::WPARAM id) {
    const auto Id = static_cast<std::int32_t>(id);
    // Buttons are reported as 1 for left and 2 for right; messages not listed, such as those of
    // the middle button, raise nothing.
    switch (mouseMessage) {
    case user::WM_MOUSEMOVE:
        if (MouseMove)
            MouseMove(Id);
        break;
    case user::WM_LBUTTONDOWN:
        if (MouseDown)
            MouseDown(1, Id);
        break;
    case user::WM_LBUTTONUP:
        if (MouseUp)
            MouseUp(1, Id);
        break;
    case user::WM_LBUTTONDBLCLK:
        if (MouseDblClick)
            MouseDblClick(1, Id);
        break;
    case user::WM_RBUTTONDOWN:
        if (MouseDown)
            MouseDown(2, Id);
        break;
    case user::WM_RBUTTONUP:
        if (MouseUp)
            MouseUp(2, Id);
        break;
    case user::WM_RBUTTONDBLCLK:
        if (MouseDblClick)
            MouseDblClick(2, Id);
        break;
    default:
        break;
    }
}

void 栏显图标::InitProperties() {
    Set显示图标(false);
    Set图标(designPicture_);
    Set提示(kPlaceholderTip);
}

void 栏显图标::ReadProperties(const platform::forms::PropertyBag &bag) {
    // When this shows the icon, it is added with the picture and tip held so far; the two setters
    // below then update it in the tray.
    Set显示图标(bag.ReadProperty(u"显示图标", false));
    Set图标(bag.ReadProperty(u"图标", designPicture_));
    Set提示(bag.ReadProperty(u"提示", kPlaceholderTip));
}

void 栏显图标::WriteProperties(platform::forms::PropertyBag &bag) const {
    // The names must match those in ReadProperties, or the saved values are replaced by the
    // defaults on loading.
    bag.WriteProperty(u"显示图标", shown_);
    bag.WriteProperty(u"图标", icon_);
    bag.WriteProperty(u"提示", tip_);
}

} // namespace services
