// The skinned frame control: properties, painting, background skins, caption buttons, dragging,
// live resize, window region and the toolbar. The picture chooser is in picture_chooser.cpp.
#include "frame/skin_frame.h"

#include "frame/frame_tips.h"
#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "platform/user/message_box.h"
#include "platform/user/sys_colors.h"
#include "services/ini_file.h"
#include "services/registry_read.h"
#include "services/window_ops.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace frame {

namespace gdi = platform::gdi;
namespace user = platform::user;
namespace forms = platform::forms;
using namespace 图形操作;
using services::操作INI文件的函数::ReadIniString;
using services::操作INI文件的函数::WriteIniString;
using services::窗口操作::ClearWindowTransparency;
using services::窗口操作::DragWindow;
using services::窗口操作::SetWindowTopmost;
using services::窗口操作::SetWindowTransparency;

namespace {

constexpr std::int32_t kKey = static_cast<std::int32_t>(gdi::RGB(255, 0, 255));
constexpr char16_t kFace[] = u"宋体";

gdi::POINT CursorPosition() {
    gdi::POINT p;
    user::GetCursorPos(p);
    return p;
}

// A picture of the frame's resources as a bitmap.
gdi::Picture LoadResource(const char *path, int type) {
    gdi::Picture picture;
    gdi::LoadPictureFile(path, picture);
    if (picture.handle)
        picture.type = type;
    return picture;
}

// Writes one key of the skin settings file. When the write fails, the frame goes on with its
// choice in memory for this run, and the user is told once per run, by the first framed window
// that meets the failure.
void WriteSkinSetting(user::HWND owner, std::u16string_view caption, const std::u16string &file,
                      std::u16string_view key, std::u16string_view value) {
    static bool told = false;
    if (WriteIniString(file, u"设置", key, value) != 0 || told)
        return;
    told = true;
    user::MessageBoxW(owner, u"无法保存皮肤设置文件：" + file + u"\n更改只在本次运行中有效。", caption,
                      user::MB_OK | user::MB_ICONWARNING);
}

bool FileExists(const std::string &utf8) {
    std::error_code ec;
    return !utf8.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(utf8), ec);
}

// What the desktop copy changes of one window, to give it back as it was.
struct SetAside {
    user::HWND hwnd;
    bool masked = false; // shape cut to nothing for the copy
    QRegion shape;       // the shape it had; empty for none
    bool layered = false;
    gdi::COLORREF key = 0;
    std::uint8_t alpha = 255;
    user::DWORD flags = 0;
};

SetAside SetAsideState(user::HWND hwnd, bool mask) {
    SetAside w;
    w.hwnd = hwnd;
    w.masked = mask;
    w.shape = user::WindowRegion(hwnd);
    w.layered = (user::GetWindowLongA(hwnd, user::GWL_EXSTYLE) & user::WS_EX_LAYERED) != 0;
    if (w.layered)
        user::GetLayeredWindowAttributes(hwnd, &w.key, &w.alpha, &w.flags);
    return w;
}

gdi::HRGN RegionOf(const QRegion &area) {
    gdi::HRGN region = gdi::CreateRectRgn(0, 0, 0, 0);
    for (const QRect &r : area) {
        gdi::HRGN part = gdi::CreateRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        gdi::CombineRgn(region, region, part, gdi::RGN_OR);
        gdi::DeleteObject(part);
    }
    return region;
}

void GiveBack(const SetAside &w) {
    if (w.masked)
        user::SetWindowRgn(w.hwnd, w.shape.isEmpty() ? gdi::HRGN{} : RegionOf(w.shape), gdi::TRUE);
    if (w.layered)
        user::SetLayeredWindowAttributes(w.hwnd, w.key, w.alpha, w.flags);
    else
        ClearWindowTransparency(w.hwnd, false);
}

// How long a desktop copy waits at most for the screen under the program's windows to show.
constexpr std::uint32_t kExposeWaitMs = 150;
// How long the host must stay in one place before the see-through background is copied again
// there: longer than one step of a window slide, so a slide is followed by one copy.
constexpr std::int32_t kPlaceSettleMs = 100;

// Whether a copy of the screen (placed at `at` in `copy`) still shows the windows that were over
// it when `shown` was copied: most of its pixels are those of `shown`.
bool StillShown(const QImage &shown, const QImage &copy, QPoint at, int w, int h) {
    long long same = 0, all = 0;
    for (int y = 0; y < h; ++y) {
        if (y >= shown.height() || y + at.y() >= copy.height())
            break;
        const QRgb *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(copy.constScanLine(y + at.y())) + at.x();
        const int n = std::min({w, static_cast<int>(shown.width()), copy.width() - at.x()});
        for (int x = 0; x < n; ++x)
            same += (a[x] & 0xffffff) == (b[x] & 0xffffff);
        all += std::max(n, 0);
    }
    return all > 0 && same * 2 > all;
}

// The program's top-level windows on the screen (shown, not minimised) whose rectangle meets
// the given screen rectangle.
std::vector<user::HWND> ProgramWindowsOver(const gdi::RECT &area) {
    std::vector<user::HWND> found;
    for (user::HWND window : user::TopLevelWindows(true)) {
        if (!user::IsWindowVisible(window) || user::IsIconic(window))
            continue;
        gdi::RECT r{};
        if (!user::GetWindowRect(window, r) || r.right <= r.left || r.bottom <= r.top)
            continue;
        if (r.left >= area.right || area.left >= r.right || r.top >= area.bottom || area.top >= r.bottom)
            continue; // they do not meet
        found.push_back(window);
    }
    return found;
}

} // namespace

const char16_t *const kPropertyKeys[] = {
    u"提示栏内容", u"最小窗口W",   u"最小窗口H", u"皮肤s",      u"最小s",    u"最大s",  u"菜单s",  u"置顶s",
    u"调节大小s",  u"提示栏允许s", u"允许操作",  u"显示工具栏", u"允许皮肤", u"工具栏", u"Images", nullptr};

gdi::HBITMAP LoadSkinStrip() {
    return LoadResource(":/frame/skin_strip.bmp", gdi::PICTYPE_BITMAP).handle;
}

gdi::Picture MainToolbarPicture() {
    return LoadResource(":/frame/main_toolbar.bmp", gdi::PICTYPE_BITMAP);
}

gdi::Picture WindowIconPicture(bool small) {
    return LoadResource(small ? ":/frame/window_icon_key_16.bmp" : ":/frame/window_icon_key.bmp",
                        gdi::PICTYPE_ICON);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

窗口::窗口(forms::Form *host) : forms::UserControl(host), host_(host) {
    SetName(u"窗口1");
    SetVisible(false);
    skinStrip_ = LoadSkinStrip();
    timer1_.SetEnabled(false);
    timer1_.SetInterval(10);
    timer1_.OnTimer = [this] { Timer1Tick(); };
    timer2_.SetEnabled(false);
    timer2_.SetInterval(10);
    timer2_.OnTimer = [this] { Timer2Tick(); };
    placeTimer_.SetEnabled(false);
    placeTimer_.SetInterval(kPlaceSettleMs);
    placeTimer_.OnTimer = [this] { PlaceSettled(); };
    MouseDown = [this](std::int16_t &b, std::int16_t &, float &x, float &y) { ChooserMouseDown(b, x, y); };
    MouseMove = [this](std::int16_t &b, std::int16_t &, float &x, float &y) { ChooserMouseMove(b, x, y); };
    // The palette picture: 12 x 7 swatches of 17 x 18 pixels, separated by black lines.
    gdi::HDC screen;
    gdi::HDC pal = gdi::CreateCompatibleDC(screen);
    palette_ = gdi::CreateCompatibleBitmap(screen, kPaletteWidth, kPaletteHeight);
    gdi::HBITMAP old = gdi::SelectObject(pal, palette_);
    DrawRect(pal, 0, 0, kPaletteWidth + 1, kPaletteHeight + 1, 0, 5, 0);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 12; ++c) {
            std::uint32_t rgb = kPaletteRgb[r][c];
            auto colour =
                static_cast<std::int32_t>(gdi::RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            DrawRect(pal, 17 * c + 1, 18 * r + 1, 17 * c + 18, 18 * r + 19, colour, 5, 0);
        }
    gdi::SelectObject(pal, old);
    gdi::DeleteDC(pal);
}

窗口::~窗口() {
    timer1_.SetEnabled(false);
    timer2_.SetEnabled(false);
    placeTimer_.SetEnabled(false);
    FreeMemoryDC(BackgroundBuffer_);
    FreeMemoryDC(FrameSnapshot_);
    FreeMemoryDC(chooserBase_);
    gdi::DeleteObject(skinStrip_);
    gdi::DeleteObject(palette_);
    if (工具列图_.handle)
        gdi::DeleteObject(工具列图_.handle);
}

user::HWND 窗口::HostWnd() const {
    return host_->hWnd();
}
gdi::HDC 窗口::HostDC() const {
    return host_->hDC();
}

std::u16string 窗口::IniFile() const {
    return forms::App::Path() + u"皮肤/配置.INI";
}

void 窗口::RaiseChange(bool start) {
    bool value = start;
    if (on窗口改变)
        on窗口改变(value);
}

// The window system often tells the new size of a window before its new place (a maximise or a
// restore by the window manager), so a copy taken at the resize may lie under the old place; and
// a window moved by the program or the window manager shows what lay under it before. Each move
// restarts the wait; when the host has settled elsewhere than the copy was taken, the copy is
// taken again and the host repainted over it, as after a caption drag.
void 窗口::HostMoved() {
    if (背景_ != u"透明桌面")
        return;
    placeTimer_.SetEnabled(false);
    placeTimer_.SetEnabled(true);
}

void 窗口::PlaceSettled() {
    placeTimer_.SetEnabled(false);
    if (背景_ != u"透明桌面" || dragging_ || LiveResizing_ || ChooserOpen_ || !host_->Visible() ||
        host_->WindowState() == 1)
        return;
    gdi::RECT now;
    if (!user::GetWindowRect(HostWnd(), now) || now == copiedUnder_)
        return;
    加载背景图();
    显示(0);
    RaiseChange(false);
}

// ---------------------------------------------------------------------------------------------
// Persisted settings

void 窗口::ReadProperties(const forms::PropertyBag &bag) {
    提示栏_ = bag.ReadProperty(u"提示栏内容", u"提示栏内容");
    最小窗口W_ = bag.ReadProperty(u"最小窗口W", std::int32_t{100});
    最小窗口H_ = bag.ReadProperty(u"最小窗口H", std::int32_t{50});
    switches_.按钮皮肤 = bag.ReadProperty(u"皮肤s", true);
    switches_.按钮最小 = bag.ReadProperty(u"最小s", true);
    switches_.按钮最大 = bag.ReadProperty(u"最大s", true);
    switches_.按钮菜单 = bag.ReadProperty(u"菜单s", true);
    switches_.按钮置顶 = bag.ReadProperty(u"置顶s", true);
    调节大小_ = bag.ReadProperty(u"调节大小s", true);
    提示栏允许_ = bag.ReadProperty(u"提示栏允许s", true);
    允许操作_ = bag.ReadProperty(u"允许操作", true);
    显示工具栏_ = bag.ReadProperty(u"显示工具栏", true);
    允许皮肤_ = bag.ReadProperty(u"允许皮肤", true);
    工具列配置_ = bag.ReadProperty(u"工具栏", u"");
    if (!工具列配置_.empty()) {
        auto items = ParseToolbarConfig(工具列配置_);
        if (!items)
            return; // a malformed item ends the reading of the remaining settings
        ToolbarItems_ = std::move(*items);
        工具列总数_ = static_cast<std::int32_t>(ToolbarItems_.size());
        工具列ID_ = 1;
    } else {
        工具列总数_ = 0;
        工具列ID_ = 0;
    }
    if (工具列图_.handle)
        gdi::DeleteObject(工具列图_.handle);
    工具列图_ = bag.ReadProperty(u"Images", gdi::Picture{});
    if (工具列图_.handle) {
        // the bag keeps its own picture: the control draws from a copy
        const QImage *image = gdi::BitmapImage(工具列图_.handle);
        工具列图_.handle = image ? gdi::CreateBitmapFromImage(*image) : gdi::HBITMAP{};
    }
    ToolbarImageWidth_ = gdi::HiMetricToPixels(工具列图_.widthHiMetric);
    ToolbarRowHeight_ = ToolbarRowHeightFor(gdi::HiMetricToPixels(工具列图_.heightHiMetric));
    if (允许皮肤_)
        背景_ = ReadIniString(IniFile(), u"设置", u"背景", u"透明桌面");
    else
        背景_ = u"";
    TopmostOn_ = ReadIniString(IniFile(), u"设置", u"置顶", u"0") == u"1";
    SetWindowTopmost(HostWnd(), TopmostOn_);
    窗口名_ = host_->Caption();
}

void 窗口::WriteProperties(forms::PropertyBag &bag) const {
    bag.WriteProperty(u"提示栏内容", 提示栏_);
    bag.WriteProperty(u"皮肤s", switches_.按钮皮肤);
    bag.WriteProperty(u"最小s", switches_.按钮最小);
    bag.WriteProperty(u"最大s", switches_.按钮最大);
    bag.WriteProperty(u"调节大小s", 调节大小_);
    bag.WriteProperty(u"提示栏允许s", 提示栏允许_);
    bag.WriteProperty(u"背景", 背景_);
    bag.WriteProperty(u"工具栏", 工具列配置_);
    bag.WriteProperty(u"菜单s", switches_.按钮菜单);
    bag.WriteProperty(u"置顶s", switches_.按钮置顶);
    bag.WriteProperty(u"允许操作", 允许操作_);
    bag.WriteProperty(u"显示工具栏", 显示工具栏_);
    bag.WriteProperty(u"最小窗口W", 最小窗口W_);
    bag.WriteProperty(u"最小窗口H", 最小窗口H_);
    bag.WriteProperty(u"允许皮肤", 允许皮肤_);
    // the bag gets a picture of its own
    gdi::Picture images = 工具列图_;
    if (const QImage *image = gdi::BitmapImage(工具列图_.handle))
        images.handle = gdi::CreateBitmapFromImage(*image);
    bag.WriteProperty(u"Images", images);
}

void 窗口::MarkChanged(std::u16string_view key) {
    PropertyChanged(key);
}

// ---------------------------------------------------------------------------------------------
// Simple members

user::HWND 窗口::hWnd() const {
    return const_cast<窗口 *>(this)->Surface::hWnd();
}
gdi::HDC 窗口::hDc() const {
    return const_cast<窗口 *>(this)->Surface::hDC();
}

void 窗口::按钮皮肤(bool v) {
    switches_.按钮皮肤 = v;
    MarkChanged(u"皮肤s");
    显示(0);
}
void 窗口::按钮最小(bool v) {
    switches_.按钮最小 = v;
    MarkChanged(u"最小s");
    显示(0);
}
void 窗口::按钮最大(bool v) {
    switches_.按钮最大 = v;
    MarkChanged(u"最大s");
    显示(0);
}
void 窗口::按钮菜单(bool v) {
    switches_.按钮菜单 = v;
    MarkChanged(u"菜单s");
    显示(0);
}
void 窗口::按钮置顶(bool v) {
    switches_.按钮置顶 = v;
    MarkChanged(u"置顶s");
    显示(0);
}
void 窗口::调节大小(bool v) {
    调节大小_ = v;
    MarkChanged(u"调节大小s");
    显示(0);
}
void 窗口::提示栏允许(bool v) {
    提示栏允许_ = v;
    MarkChanged(u"提示栏允许s");
    显示(0);
}
void 窗口::提示栏(std::u16string_view v) {
    提示栏_ = std::u16string(v);
    MarkChanged(u"提示栏内容");
    显示提示栏();
}
void 窗口::允许操作(bool v) {
    允许操作_ = v;
    MarkChanged(u"允许操作");
}
void 窗口::允许皮肤(bool v) {
    允许皮肤_ = v;
    MarkChanged(u"允许皮肤");
}
void 窗口::显示工具栏(bool v) {
    显示工具栏_ = v;
    MarkChanged(u"显示工具栏");
    DrawToolbar(0, false);
}
void 窗口::最小窗口W(std::int32_t v) {
    最小窗口W_ = v;
    MarkChanged(u"最小窗口W");
}
void 窗口::最小窗口H(std::int32_t v) {
    最小窗口H_ = v;
    MarkChanged(u"最小窗口H");
}
void 窗口::窗口名(std::u16string_view v) {
    窗口名_ = std::u16string(v);
    显示(0);
}

void 窗口::背景(std::u16string_view v) {
    背景_ = std::u16string(v);
    WriteSkinSetting(HostWnd(), host_->Caption(), IniFile(), u"背景", 背景_);
    加载背景图();
    显示(0);
}

// ---------------------------------------------------------------------------------------------
// Painting

void 窗口::显示(std::int32_t mode) {
    if (mode == 0 && (host_->WindowState() == 1 || !host_->Visible()))
        return;
    ++frameDrawings_; // whatever the bar showed may be drawn over
    int W = static_cast<int>(host_->ScaleWidth()), H = static_cast<int>(host_->ScaleHeight());
    if (LiveResizing_)
        裁剪窗口();
    else if (BackgroundBuffer_.Width != W || BackgroundBuffer_.Height != H)
        加载背景图();
    W = static_cast<int>(host_->ScaleWidth());
    H = static_cast<int>(host_->ScaleHeight());
    gdi::HDC dc = HostDC();
    // the host's text is drawn without a box behind it (the form's transparent font)
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::HDC bb = BackgroundBuffer_.hDC;
    gdi::HDC strip = gdi::CreateCompatibleDC(dc);
    gdi::HBITMAP oldStrip = gdi::SelectObject(strip, skinStrip_);
    bool hasIcon = host_->Icon().widthHiMetric > 0 && host_->Icon().handle;
    int titleX = hasIcon ? 25 : 8;

    if (mode == 0) {
        if (LiveResizing_)
            AlphaBlendCopy(dc, 0, 0, W, H, bb, 0, 0, BackgroundBuffer_.Width, BackgroundBuffer_.Height, 40);
        else
            gdi::BitBlt(dc, 0, 0, W, H, bb, 0, 0, gdi::SRCCOPY);
        // corners (plain copies) and edges
        gdi::BitBlt(dc, 0, 0, 3, 3, strip, 0, 114, gdi::SRCCOPY);
        gdi::BitBlt(dc, 0, H - 3, 3, 3, strip, 0, 134, gdi::SRCCOPY);
        gdi::BitBlt(dc, W - 3, 0, 3, 3, strip, 31, 114, gdi::SRCCOPY);
        gdi::BitBlt(dc, W - 3, H - 3, 3, 3, strip, 31, 134, gdi::SRCCOPY);
        gdi::StretchBlt(dc, 3, 0, W - 6, 2, strip, 3, 114, 1, 2, gdi::SRCCOPY);
        gdi::StretchBlt(dc, 3, H - 2, W - 6, 2, strip, 3, 135, 1, 2, gdi::SRCCOPY);
        gdi::StretchBlt(dc, 0, 3, 2, H - 6, strip, 0, 117, 2, 1, gdi::SRCCOPY);
        gdi::StretchBlt(dc, W - 2, 3, 2, H - 6, strip, 32, 117, 2, 1, gdi::SRCCOPY);
        if (调节大小_)
            TransparentCopy(dc, W - 12, H - 12, 9, 8, strip, 22, 125, 9, 8, kKey);
        gdi::StretchBlt(dc, 2, 22, W - 4, 2, strip, 34, 114, 1, 2, gdi::SRCCOPY);
        if (提示栏允许_)
            gdi::StretchBlt(dc, 2, H - 22, W - 4, 2, strip, 34, 115, 1, 2, gdi::SRCCOPY);
        DrawOutlinedText(dc, titleX, 8, 窗口名_, 0, static_cast<std::int32_t>(gdi::RGB(254, 254, 254)), 9,
                         kFace, false, false, false, false, 0);
        if (!LiveResizing_) {
            AlphaBlendCopy(dc, 2, 22, W - 4, 2, bb, 2, 22, W - 4, 2, 50);
            if (提示栏允许_)
                AlphaBlendCopy(dc, 2, H - 22, W - 4, 2, bb, 2, H - 22, W - 4, 2, 50);
            AlphaBlendCopy(dc, 0, 0, W, H, bb, 0, 0, W, H, 70);
        }
        DrawTextAt(dc, titleX, 8, 窗口名_, 0, -1, 9, kFace, false, false, false, false, 0);
        CaptionButtons(mode, W, strip);
    } else if (mode == 1 || mode == 2) {
        int width = ButtonStripWidth(switches_);
        gdi::BitBlt(dc, W - width - 5, 1, width, 19, bb, W - width - 5, 1, gdi::SRCCOPY);
        CaptionButtons(mode, W, strip);
    } else if (mode == 3) {
        gdi::BitBlt(dc, 6, H - 20, W - 8, 18, bb, 6, H - 20, gdi::SRCCOPY);
        if (调节大小_) {
            TransparentCopy(dc, W - 12, H - 12, 9, 8, strip, 22, 125, 9, 8, kKey);
            AlphaBlendCopy(dc, W - 12, H - 12, 9, 8, bb, W - 12, H - 12, 9, 8, 50);
        }
    }
    gdi::SelectObject(strip, oldStrip);
    gdi::DeleteDC(strip);

    if (mode == 0 && !LiveResizing_) {
        CreateMemoryDC(FrameSnapshot_, dc, W, H);
        gdi::BitBlt(FrameSnapshot_.hDC, 0, 0, W, H, dc, 0, 0, gdi::SRCCOPY);
        显示提示栏();
        DrawToolbar(0, false);
    }
    if (hasIcon) {
        // The icon's transparent part is the colour key.
        gdi::HDC icon = gdi::CreateCompatibleDC(dc);
        gdi::HBITMAP oldIcon = gdi::SelectObject(icon, host_->Icon().handle);
        gdi::SIZE size = gdi::GetBitmapSize(host_->Icon().handle);
        TransparentCopy(dc, 5, 5, 16, 16, icon, 0, 0, size.cx, size.cy, kKey);
        gdi::SelectObject(icon, oldIcon);
        gdi::DeleteDC(icon);
    }
    host_->Refresh();
}

void 窗口::CaptionButtons(int mode, int W, gdi::HDC strip) {
    gdi::HDC dc = HostDC();
    gdi::HDC bb = BackgroundBuffer_.hDC;
    for (const ButtonPlace &b : ButtonPlaces(switches_, W, host_->WindowState(), TopmostOn_)) {
        int row = HoverButton_ != b.id ? 0 : (mode == 2 ? 76 : 38);
        TransparentCopy(dc, b.x, 1, b.width, 19, strip, b.column, row, b.width, 19, kKey);
        if (b.id == kClose || !LiveResizing_)
            AlphaBlendCopy(dc, b.x, 1, b.width, 19, bb, b.x, 1, b.width, 19, 50);
        TransparentCopy(dc, b.x, 1, b.width, 19, strip, b.column, row + 19, b.width, 19, kKey);
    }
}

void 窗口::显示提示栏() {
    if (!提示栏允许_)
        return;
    if (!FrameSnapshot_.hDC)
        return;
    gdi::HDC dc = HostDC();
    // The bar already shows this text on this frame (a key sets the tips when it goes down and
    // again after it changed the pad, most often to the same text).
    const BarShown now{提示栏_, dc, FrameSnapshot_.hDC, frameDrawings_};
    if (barShown_ == now)
        return;
    barShown_ = now;
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    int y = FrameSnapshot_.Height - 20;
    gdi::BitBlt(dc, 0, y, FrameSnapshot_.Width, 20, FrameSnapshot_.hDC, 0, y, gdi::SRCCOPY);
    DrawOutlinedText(dc, 8, FrameSnapshot_.Height - 18, 提示栏_, 0,
                     static_cast<std::int32_t>(gdi::RGB(200, 200, 200)), 9, kFace, false, false, false, false,
                     0);
    // Only the bar changed: the host shows it with whatever else the events being handled change.
    host_->InvalidateArea(0, y, FrameSnapshot_.Width, 20);
}

// ---------------------------------------------------------------------------------------------
// Background

void 窗口::加载背景图() {
    裁剪窗口();
    int W = static_cast<int>(host_->ScaleWidth()), H = static_cast<int>(host_->ScaleHeight());
    CreateMemoryDC(BackgroundBuffer_, gdi::HDC{}, W, H);
    RemoveAllTips();
    AddTips();
    FillBackground(W, H);
    // caption tint: the top 24 rows half and half with the active-caption colour (the copy
    // keeps only those rows)
    MemoryDC temp;
    const int tinted = std::min(H, 24);
    CreateMemoryDC(temp, gdi::HDC{}, W, tinted);
    gdi::BitBlt(temp.hDC, 0, 0, W, tinted, BackgroundBuffer_.hDC, 0, 0, gdi::SRCCOPY);
    DrawRect(BackgroundBuffer_.hDC, 0, 0, W, 24,
             static_cast<std::int32_t>(user::GetSysColor(user::COLOR_ACTIVECAPTION)), 5, 0);
    AlphaBlendCopy(BackgroundBuffer_.hDC, 0, 0, W, 24, temp.hDC, 0, 0, W, 24, 50);
    FreeMemoryDC(temp);
}

void 窗口::FillBackground(int W, int H) {
    gdi::HDC bb = BackgroundBuffer_.hDC;
    BackgroundChoice choice = ParseBackground(背景_);
    switch (choice.kind) {
    case BackgroundKind::Plain: {
        std::uint32_t back = host_->BackColor();
        gdi::COLORREF fill = (back & 0x80000000u) ? user::GetSysColor(user::COLOR_BTNFACE) : back;
        DrawRect(bb, 0, 0, W, H, static_cast<std::int32_t>(fill), 5, 0);
        DrawRect(bb, 0, 0, W, 25, static_cast<std::int32_t>(user::GetSysColor(user::COLOR_ACTIVECAPTION)), 5,
                 0);
        return;
    }
    case BackgroundKind::Desktop:
        CopyDesktop(W, H);
        return;
    case BackgroundKind::Wallpaper:
        FillPicture(
            services::读写注册表::ReadRegString(u"HKEY_CURRENT_USER\\Control Panel\\Desktop", u"Wallpaper"),
            W, H);
        return;
    case BackgroundKind::Solid:
        DrawRect(bb, 0, 0, W, H, static_cast<std::int32_t>(choice.colour), 5, 0);
        return;
    case BackgroundKind::Picture:
        FillPicture(ResolvePictureFile(choice.file, forms::App::Path() + u"皮肤/背景/"), W, H);
        return;
    }
}

bool 窗口::FillPicture(const std::u16string &file, int W, int H) {
    gdi::HDC bb = BackgroundBuffer_.hDC;
    std::string path = platform::kernel::LocalPathNoCase(file);
    if (!FileExists(path))
        path.clear();
    gdi::Picture picture;
    // A file that exists but is no picture is taken as a missing one.
    if (!gdi::LoadPictureFile(path, picture))
        picture = gdi::Picture{};
    int pw = gdi::HiMetricToPixels(picture.widthHiMetric), ph = gdi::HiMetricToPixels(picture.heightHiMetric);
    if (pw < 1 || ph < 1 || !picture.handle) {
        DrawRect(bb, 0, 0, W, H, static_cast<std::int32_t>(user::GetSysColor(user::COLOR_BACKGROUND)), 5, 0);
        if (picture.handle)
            gdi::DeleteObject(picture.handle);
        return false;
    }
    gdi::HDC src = gdi::CreateCompatibleDC(HostDC());
    gdi::HBITMAP old = gdi::SelectObject(src, picture.handle);
    if (TilesPicture(pw, ph)) {
        int lastJ = TileLastIndex(W, pw), lastI = TileLastIndex(H, ph);
        for (int j = 0; j <= lastJ; ++j)
            for (int i = 0; i <= lastI; ++i)
                gdi::BitBlt(bb, pw * j, ph * i, pw, ph, src, 0, 0, gdi::SRCCOPY);
    } else {
        gdi::BLENDFUNCTION blend;
        blend.SourceConstantAlpha = 255;
        gdi::AlphaBlend(bb, 0, 0, W, H, src, 0, 0, pw, ph, blend);
    }
    gdi::SelectObject(src, old);
    gdi::DeleteDC(src);
    gdi::DeleteObject(picture.handle);
    return true;
}

void 窗口::CopyDesktop(int W, int H) {
    // The desktop here is the screen under the program: the program's own windows over the host's
    // rectangle, the host among them, are taken out of the screen's picture while it is copied
    // (their shapes cut to nothing, and nearly transparent as well where a compositor shows window
    // opacity), then each gets back its shape and translucency as they were.
    gdi::HDC screen = gdi::CreateScreenDC();
    gdi::RECT screenBox;
    if (gdi::GetClipBox(screen, screenBox) == gdi::NULLREGION) { // no screen to copy
        gdi::DeleteDC(screen);
        FillPicture(u"", W, H);
        return;
    }
    user::HWND hwnd = HostWnd();
    gdi::RECT rect;
    user::GetWindowRect(hwnd, rect);
    copiedUnder_ = rect;
    std::vector<SetAside> windows;
    windows.push_back(SetAsideState(hwnd, host_->isVisible()));
    for (user::HWND other : ProgramWindowsOver(rect))
        if (!(other == hwnd))
            windows.push_back(SetAsideState(other, true));
    int sx = rect.left, sy = rect.top;
    int dx = 0, dy = 0, w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (sx < 0) {
        dx = -sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy = -sy;
        h += sy;
        sy = 0;
    }
    // What the windows showed there, to know when the screen no longer shows it. A host that has
    // not been painted yet shows nothing of its own, unless a window manager's frame around it is
    // on the screen already: at the first start the host grows to its minimum width while the
    // manager takes it on, and the frame shows its own colour in the strip the host grows into
    // until the manager has cut the frame to the host's cut shape as well.
    const bool framed = user::IsWindowFramed(hwnd) && user::IsWindowOnScreen(hwnd);
    const bool wait = (windows.front().masked && (FrameSnapshot_.hDC || framed)) || windows.size() > 1;
    MemoryDC shown;
    if (wait) {
        CreateMemoryDC(shown, gdi::HDC{}, std::max(w, 1), std::max(h, 1));
        gdi::BitBlt(shown.hDC, 0, 0, w, h, screen, sx, sy, gdi::SRCCOPY);
    }
    for (const SetAside &aside : windows) {
        SetWindowTransparency(aside.hwnd, 99, -1, false);
        // a shape of one pixel outside the window: nothing of the window shows
        if (aside.masked)
            user::SetWindowRgn(aside.hwnd, gdi::CreateRectRgn(-1, -1, 0, 0), gdi::TRUE);
    }
    // Every copy of the screen is a round trip to the display server, which takes the cut shapes
    // in first. What lay under the windows may still not be painted then: a window manager's frame
    // keeps the window's pixels until the manager has cut the frame as well, and other programs
    // repaint what was uncovered in their own time. Copy again until the screen there no longer
    // shows the windows, for a short time at most.
    gdi::BitBlt(BackgroundBuffer_.hDC, dx, dy, w, h, screen, sx, sy, gdi::SRCCOPY);
    bool stillShown = false;
    if (wait) {
        const std::uint32_t start = platform::kernel::GetTickCount();
        while ((stillShown = StillShown(*gdi::DcImage(shown.hDC), *gdi::DcImage(BackgroundBuffer_.hDC),
                                        QPoint(dx, dy), w, h)) &&
               platform::kernel::GetTickCount() - start < kExposeWaitMs) {
            platform::kernel::Sleep(5);
            gdi::BitBlt(BackgroundBuffer_.hDC, dx, dy, w, h, screen, sx, sy, gdi::SRCCOPY);
        }
        FreeMemoryDC(shown);
    }
    gdi::DeleteDC(screen);
    for (const SetAside &aside : windows)
        GiveBack(aside);
    // A copy that may still hold the windows (a busy window manager cuts its frames late) is
    // taken once more when the host has settled; not again while the copies go on so.
    if (!stillShown) {
        copyRetried_ = false;
    } else if (!copyRetried_) {
        copyRetried_ = true;
        copiedUnder_ = gdi::RECT{};
        HostMoved();
    }
}

void 窗口::AddTips() {
    user::HWND hwnd = HostWnd();
    int W = static_cast<int>(host_->ScaleWidth());
    AddTip(hwnd, u"关闭", W - 45, 1, W - 5, 20);
    int x = W - 72;
    const std::pair<bool, std::int32_t> order[] = {{switches_.按钮最大, kMaximise},
                                                   {switches_.按钮最小, kMinimise},
                                                   {switches_.按钮菜单, kMenu},
                                                   {switches_.按钮置顶, kTopmost},
                                                   {switches_.按钮皮肤, kSkin}};
    for (auto [shown, id] : order) {
        if (!shown)
            continue;
        AddTip(hwnd, ButtonTipText(id), x, 1, x + 27, 20);
        x -= 27;
    }
    AddTip(hwnd, 窗口名_, 0, 0, 20, 20);
    for (const ToolbarItem &it : ToolbarItems_)
        AddTip(hwnd, it.说明, it.开始 + 3, 25, it.开始 + it.宽度 + 3, ToolbarRowHeight_ + 27);
}

// ---------------------------------------------------------------------------------------------
// Window region and mouse

void 窗口::裁剪窗口() {
    double twx = forms::Screen::TwipsPerPixelX(), twy = forms::Screen::TwipsPerPixelY();
    ClipGrowth g = ClipWindowGrowth(host_->ScaleWidth(), host_->ScaleHeight(), host_->Width(),
                                    host_->Height(), twx, twy, 最小窗口W_, 最小窗口H_);
    if (g.newWidthTwips)
        host_->SetWidth(*g.newWidthTwips);
    if (g.newHeightTwips)
        host_->SetHeight(*g.newHeightTwips);
    // the region of the size after the growth
    RegionRect r = ClipRegionRect(host_->ScaleWidth(), host_->ScaleHeight(), g.bx, g.by);
    user::SetWindowRgn(HostWnd(), gdi::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, 4, 4), gdi::TRUE);
}

bool 窗口::PointerOverHost() const {
    return user::WindowFromPoint(CursorPosition()) == HostWnd();
}

void 窗口::处理鼠标按下(std::int16_t &Button, std::int16_t &, float &X, float &Y) {
    double W = host_->ScaleWidth(), H = host_->ScaleHeight();
    if (X > 5 && X < 20 && Y > 5 && Y < 20) {
        if (on图标单击)
            on图标单击();
        return;
    }
    if (InToolbarZone(W, ToolbarRowHeight_, X, Y) && 允许操作_)
        ToolbarMouseDown(X - 4, Y - 25);
    std::int32_t hit = CaptionHit(ButtonSlots(switches_), W, X, Y, true);
    if (hit != 0 && hit == HoverButton_)
        显示(2);
    if (Y < 22 && hit == 0 && X > 20 && Y > 3 && X < W - 8) {
        dragging_ = true;
        DragWindow(HostWnd());
        dragging_ = false;
        if (背景_ == u"透明桌面") {
            加载背景图();
            显示(0);
            RaiseChange(false);
        }
    }
    if (Button == 1 && 调节大小_ && 允许操作_) {
        PressPoint_ = CursorPosition();
        ResizeEdge_ = ResizeEdgeAt(W, H, X, Y);
    }
    if (ChooserOpen_)
        ClosePictureChooser();
}

void 窗口::处理鼠标移动(std::int16_t &Button, std::int16_t &, float &X, float &Y) {
    if (!LiveResizing_) {
        double W = host_->ScaleWidth(), H = host_->ScaleHeight();
        if (InToolbarZone(W, ToolbarRowHeight_, X, Y) && 允许操作_) {
            ToolbarMouseMove(X - 4, Y - 25);
        } else if (ToolbarHover_ > 0) {
            ToolbarHover_ = 0;
            DrawToolbar(0, false);
        }
        std::int32_t hit = CaptionHit(ButtonSlots(switches_), W, X, Y, false);
        if (hit != HoverButton_) {
            HoverButton_ = hit;
            显示(1);
        }
        if (HoverButton_ > 0) {
            if (on窗口按钮移动)
                on窗口按钮移动(HoverButton_);
            timer1_.SetEnabled(true);
        }
        if (调节大小_ && 允许操作_) {
            int pointer = SizingPointerAt(W, H, X, Y);
            host_->SetMousePointer(pointer);
            if (pointer != 0)
                timer1_.SetEnabled(true);
        } else {
            host_->SetMousePointer(0);
        }
        if (Y > H - 20 && X < W - 20)
            HoverButton_ = kTipsZone;
    }
    if (ResizeEdge_ > 0 && 调节大小_ && host_->WindowState() == 0 && Button == 1) {
        gdi::POINT c = CursorPosition();
        TwipRect cur{host_->Left(), host_->Top(), host_->Width(), host_->Height()};
        if (!LiveResizing_)
            BeginLiveResize();
        ResizeStep step = LiveResizeStep(ResizeEdge_, cur, c.x - PressPoint_.x, c.y - PressPoint_.y,
                                         forms::Screen::TwipsPerPixelX(), forms::Screen::TwipsPerPixelY(),
                                         最小窗口W_, 最小窗口H_);
        if (step.takeX)
            PressPoint_.x = c.x;
        if (step.takeY)
            PressPoint_.y = c.y;
        host_->Move(step.rect.left, step.rect.top, step.rect.width, step.rect.height);
        显示(0);
    }
}

void 窗口::处理鼠标释放(std::int16_t &, std::int16_t &, float &X, float &Y) {
    if (ChooserOpen_) {
        ClosePictureChooser();
        return;
    }
    if (LiveResizing_)
        EndLiveResize();
    ResizeEdge_ = 0;
    double W = host_->ScaleWidth(), H = host_->ScaleHeight();
    if (InToolbarZone(W, ToolbarRowHeight_, X, Y) && 允许操作_)
        ToolbarMouseUp(X - 4, Y - 25);
    std::int32_t hit = CaptionHit(ButtonSlots(switches_), W, X, Y, false);
    if (hit > 0 && hit == HoverButton_) {
        if (允许操作_ && on窗口按钮单击)
            on窗口按钮单击(hit);
        显示(1);
        switch (hit) {
        case kClose:
            timer1_.SetEnabled(false);
            timer2_.SetEnabled(false);
            host_->Unload(); // the host may be gone now: touch nothing more
            return;
        case kMaximise:
            host_->SetWindowState(host_->WindowState() == 2 ? 0 : 2);
            break;
        case kMinimise:
            显示(1);
            host_->SetWindowState(1);
            break;
        case kSkin:
            OpenPictureChooser();
            break;
        case kMenu:
            break;
        case kTopmost:
            TopmostOn_ = !TopmostOn_;
            显示(2);
            WriteSkinSetting(HostWnd(), host_->Caption(), IniFile(), u"置顶", TopmostOn_ ? u"1" : u"0");
            SetWindowTopmost(HostWnd(), TopmostOn_);
            break;
        default:
            break;
        }
    }
    if (HoverButton_ > 0)
        timer1_.SetEnabled(true);
    if (Y > H - 20 && X < W - 20 && HoverButton_ == kTipsZone && 允许操作_ && on状态栏单击)
        on状态栏单击(X, static_cast<float>(Y - (H - 20)));
}

void 窗口::Timer1Tick() {
    if (PointerOverHost())
        return;
    timer1_.SetEnabled(false);
    if (host_->MousePointer() == 8) {
        host_->SetMousePointer(0);
    } else {
        HoverButton_ = 0;
        显示(1);
    }
}

void 窗口::BeginLiveResize() {
    RaiseChange(true);
    LiveResizing_ = true;
    std::vector<QWidget *> controls = host_->Controls();
    SavedVisible_.assign(controls.size(), false);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SavedVisible_[i] = forms::ControlVisible(controls[i]);
        if (SavedVisible_[i])
            forms::SetControlVisible(controls[i], false);
    }
}

void 窗口::EndLiveResize() {
    LiveResizing_ = false;
    host_->SetMousePointer(0);
    std::vector<QWidget *> controls = host_->Controls();
    for (std::size_t i = 0; i < controls.size() && i < SavedVisible_.size(); ++i)
        if (SavedVisible_[i])
            forms::SetControlVisible(controls[i], true);
    加载背景图();
    显示(0);
    RaiseChange(false);
}

} // namespace frame
