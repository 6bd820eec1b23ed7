// A framed window on a real X server, driven with xdotool: caption drag, live resize from the
// grip, the pin, maximise, minimise and close, the settings kept across runs, and the
// see-through background that keeps the window's own translucency. Leaves a screenshot of the
// framed window in the build folder (frame-screenshot.png). The see-through background of a
// window over the program's other windows shows what lies under the program, and waits for
// what lay under the windows to be painted again.
#include "../frame_fixture.h"

#include "platform/user/user.h"
#include "services/window_ops.h"
#include "support/steps.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace frame_test;
namespace user = platform::user;
using test_support::Exposed;
using test_support::GrabScreen;
using test_support::RunTool;
using test_support::Steps;
using test_support::WaitFor;

namespace {

QStringList Args(std::initializer_list<QString> list) {
    return QStringList(list);
}
QString N(int v) {
    return QString::number(v);
}
bool ButtonDown() {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

// The pixels of the screen's area that are not dark.
int BrightPixels(const QImage &screen, const QRect &area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = screen.pixel(x, y);
            n += qRed(c) + qGreen(c) + qBlue(c) >= 60;
        }
    return n;
}

// A press-and-drag with real input: the button goes down at from, and once the program has taken
// the press the pointer moves through each point of path, each time until arrived() holds for
// it; then the button comes up.
bool Drag(QPoint from, const std::vector<std::pair<QPoint, std::function<bool()>>> &path) {
    Steps steps;
    steps.Xdotool({"mousemove", N(from.x()), N(from.y())})
        .Xdotool({"mousedown", "1"})
        .WaitUntil(ButtonDown, "the press taken");
    for (const auto &[to, arrived] : path)
        steps.Xdotool({"mousemove", N(to.x()), N(to.y())})
            .WaitUntil(arrived, "the window following the pointer to " + std::to_string(to.x()) + "," +
                                    std::to_string(to.y()));
    steps.Xdotool({"mouseup", "1"}).WaitUntil([] { return !ButtonDown(); }, "the release taken");
    return test_support::RunSteps(steps);
}

// A window of another client that repaints itself some time after it has been uncovered, as a
// window manager's frame or a slow program does. Its background is none, so until it has
// painted, the X server leaves there the pixels of whatever covered it.
class LateWindow {
  public:
    LateWindow(QRect area, std::uint32_t rgb, int delayMs) : rgb_(rgb), delayMs_(delayMs) {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        win_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, win_, screen->root, area.x(), area.y(), area.width(),
                          area.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        gc_ = xcb_generate_id(c_);
        xcb_create_gc(c_, gc_, win_, 0, nullptr);
        xcb_map_window(c_, win_);
        xcb_flush(c_);
        size_ = area.size();
        thread_ = std::thread([this] { Run(); });
    }
    ~LateWindow() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (win_)
            xcb_destroy_window(c_, win_);
        xcb_flush(c_);
        xcb_disconnect(c_);
    }
    bool Ok() const { return win_ != 0; }
    void SetColour(std::uint32_t rgb) { rgb_ = rgb; }
    int Paints() const { return paints_; }

  private:
    void Run() {
        while (!stop_) {
            xcb_generic_event_t *e = xcb_poll_for_event(c_);
            if (!e) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const bool expose = (e->response_type & 0x7f) == XCB_EXPOSE;
            free(e);
            if (!expose)
                continue;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            const std::uint32_t colour = rgb_;
            xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(size_.width()),
                                      static_cast<std::uint16_t>(size_.height())};
            xcb_poly_fill_rectangle(c_, win_, gc_, 1, &all);
            xcb_flush(c_);
            ++paints_;
        }
    }
    xcb_connection_t *c_ = nullptr;
    xcb_window_t win_ = 0;
    xcb_gcontext_t gc_ = 0;
    QSize size_;
    std::atomic<std::uint32_t> rgb_;
    const int delayMs_;
    std::atomic<int> paints_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class FrameX11 : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        QDir().mkpath(dir_.path() + "/皮肤/背景");
        QFile::copy(QString(VEXILO_SOURCE_DIR) + "/assets/run/皮肤/背景/sky.jpg", PicturePath("sky.jpg"));
    }
    // A host dressed like the main window: every button but the menu, the toolbar, an icon.
    void MakeMainLikeHost(int x, int y, int w, int h) {
        forms::PropertyBag bag;
        bag.WriteProperty(u"菜单s", false);
        bag.WriteProperty(u"最小窗口W", std::int32_t{400});
        bag.WriteProperty(u"最小窗口H", std::int32_t{200});
        bag.WriteProperty(u"工具栏", std::u16string(frame::kMainToolbarConfig));
        bag.WriteProperty(u"Images", frame::MainToolbarPicture());
        bag.WriteProperty(u"提示栏内容", std::u16string(u"就绪：输入表达式后按回车计算"));
        MakeHost(w, h, bag, false);
        host_->SetIcon(frame::WindowIconPicture(true));
        double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
        host_->Move(x * tx, y * ty, w * tx, h * ty);
        host_->Show();
        ASSERT_TRUE(WaitFor([this] { return Exposed(*host_); }));
        frame_->显示();
        // the caption and the toolbar on the screen
        ASSERT_TRUE(
            WaitFor([x, y, w] { return BrightPixels(GrabScreen(), QRect(x + 50, y, w - 100, 60)) > 500; }));
    }
    QPoint Origin() const { return host_->geometry().topLeft(); }
    // A click at a point of the window's client area, with real input.
    void ClickAt(int cx, int cy) {
        QPoint o = Origin();
        ASSERT_TRUE(test_support::Xdotool(Args({"mousemove", N(o.x() + cx), N(o.y() + cy), "click", "1"})));
    }
};

TEST_F(FrameX11, DragResizePinMaximiseMinimiseCloseAndKeepTheChoices) {
    WriteIni(u"背景", u"sky.jpg");
    MakeMainLikeHost(100, 100, 520, 360);
    ASSERT_EQ(Origin(), QPoint(100, 100));
    QString shot = QString(VEXILO_RUN_DIR) + "/../frame-screenshot.png";
    RunTool("import", Args({"-window", "root", "-crop", "720x560+0+0", shot}));
    EXPECT_TRUE(QFile::exists(shot));

    // the caption drag
    ASSERT_TRUE(Drag({300, 110}, {{{350, 130}, [this] { return Origin() == QPoint(150, 120); }},
                                  {{400, 160}, [this] { return Origin() == QPoint(200, 150); }}}));
    EXPECT_EQ(Origin(), QPoint(200, 150));

    // the live resize from the grip
    std::vector<bool> changes;
    frame_->on窗口改变 = [&](bool &start) { changes.push_back(start); };
    QPoint o = Origin();
    int gx = o.x() + 520 - 6, gy = o.y() + 360 - 6;
    ASSERT_TRUE(Drag({gx, gy}, {{{gx + 20, gy + 10}, [this] { return W() == 540 && H() == 370; }},
                                {{gx + 50, gy + 40}, [this] { return W() == 570 && H() == 400; }}}));
    EXPECT_TRUE(WaitFor([&] { return changes.size() >= 2; }));
    EXPECT_EQ(W(), 570);
    EXPECT_EQ(H(), 400);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(user::WindowRegion(host_->hWnd()).boundingRect(), QRect(0, 0, 571, 401));

    // the skin button opens the chooser over the host; a press on the host closes it
    ClickAt(W() - 140, 10);
    EXPECT_TRUE(WaitFor([this] { return frame_->ChooserOpen(); }));
    EXPECT_EQ(frame_->ChooserEntries().size(), 3u);
    QPoint c = Origin();
    RunTool("import",
            Args({"-window", "root", "-crop", QString("%1x%2+%3+%4").arg(W()).arg(H()).arg(c.x()).arg(c.y()),
                  QString(VEXILO_RUN_DIR) + "/../frame-chooser-screenshot.png"}));
    ClickAt(100, 200);
    EXPECT_TRUE(WaitFor([this] { return !frame_->ChooserOpen(); }));
    EXPECT_EQ(W(), 570);

    // the pin: slot 4 of this host (close, maximise, minimise, pin, skin)
    ClickAt(W() - 112, 10);
    EXPECT_TRUE(WaitFor([this] { return frame_->TopmostOn(); }));
    EXPECT_TRUE(user::IsTopmost(host_->hWnd()));
    EXPECT_EQ(ReadIni(u"置顶"), u"1");

    // maximise and restore (the two clicks far enough apart not to make a double click)
    ClickAt(W() - 64, 10);
    EXPECT_TRUE(WaitFor([this] { return host_->WindowState() == 2; }));
    ClickAt(W() - 52, 10);
    EXPECT_TRUE(WaitFor([this] { return host_->WindowState() == 0; }));

    // minimise
    int clicked = 0;
    frame_->on窗口按钮单击 = [&](std::int32_t b) { clicked = b; };
    ClickAt(W() - 85, 10);
    EXPECT_TRUE(WaitFor([&] { return clicked != 0 && host_->WindowState() == 1; }));
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(host_->WindowState(), 1);
    host_->SetWindowState(0);
    host_->Show();
    ASSERT_TRUE(WaitFor([this] { return Exposed(*host_); }));
    frame_->显示();

    // close
    ClickAt(W() - 25, 10);
    EXPECT_TRUE(WaitFor([this] { return !host_->Loaded(); }));
    EXPECT_FALSE(host_->isVisible());

    // the next run keeps the background and the pin
    host_.reset();
    MakeMainLikeHost(100, 100, 520, 360);
    EXPECT_EQ(frame_->背景(), u"sky.jpg");
    EXPECT_TRUE(frame_->TopmostOn());
}

TEST_F(FrameX11, SeeThroughBackgroundKeepsTheWindowsTranslucency) {
    WriteIni(u"背景", u"透明桌面");
    MakeHost(420, 300, {}, false);
    user::HWND hwnd = host_->hWnd();
    host_->Show();
    ASSERT_TRUE(WaitFor([this] { return Exposed(*host_); }));
    services::窗口操作::SetWindowTransparency(hwnd, 20, -1, false);
    frame_->显示(); // builds the background: a copy of the screen under the window
    std::uint8_t alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 204);
    // the copy shows the screen, not the window itself: the root window's black behind it
    gdi::COLORREF under = gdi::GetPixel(frame_->BackgroundBuffer().hDC, 200, 150);
    EXPECT_LT(R(under) + G(under) + B(under), 60);
    // and the window's own shape is back
    EXPECT_EQ(user::WindowRegion(hwnd).boundingRect(), QRect(0, 0, 421, 301));
    // a caption drag copies again and keeps the translucency too
    QPoint o = Origin();
    ASSERT_TRUE(
        Drag(o + QPoint(200, 10), {{o + QPoint(260, 40), [&] { return Origin() == o + QPoint(60, 30); }}}));
    EXPECT_EQ(Origin(), o + QPoint(60, 30));
    alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 204);
    // without a translucency of its own the window ends opaque again
    services::窗口操作::ClearWindowTransparency(hwnd, false);
    frame_->加载背景图();
    EXPECT_EQ(user::GetWindowLongA(hwnd, user::GWL_EXSTYLE) & user::WS_EX_LAYERED, 0);
}

// A second framed window over the first (the parameter window over the main window), and a
// plain window of the program between them: the upper one's see-through background is the
// screen under the program (the root window's black here), not the windows below it, and every
// window gets its shape and translucency back after the copy.
TEST_F(FrameX11, SeeThroughBackgroundLeavesOutTheProgramsOwnWindows) {
    WriteIni(u"背景", u"透明桌面");
    MakeMainLikeHost(100, 100, 520, 360); // the lower window: caption, buttons, toolbar
    user::HWND lowerWnd = host_->hWnd();
    services::窗口操作::SetWindowTransparency(lowerWnd, 20, -1, false);
    const QRegion lowerShape = user::WindowRegion(lowerWnd);
    ASSERT_FALSE(lowerShape.isEmpty());

    forms::Form plain; // white, without a shape of its own
    plain.SetHasCaption(false);
    plain.SetBackColor(0xFFFFFF);
    double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
    plain.Move(330 * tx, 180 * ty, 100 * tx, 50 * ty);
    plain.Show();
    const QRect lowerRect(100, 100, 520, 360), plainRect(330, 180, 100, 50), upperRect(150, 60, 300, 200);

    // what the upper window would see through if the program's windows were copied
    ASSERT_TRUE(WaitFor([&] { return Exposed(plain) && BrightPixels(GrabScreen(), plainRect) > 4000; }));
    QImage before = GrabScreen();
    ASSERT_GT(BrightPixels(before, QRect(150, 100, 300, 60)), 500); // the caption and the toolbar
    ASSERT_GT(BrightPixels(before, plainRect), 4000);

    forms::Form upperHost;
    upperHost.SetHasCaption(false);
    upperHost.SetCaption(u"上层窗口");
    upperHost.Move(upperRect.x() * tx, upperRect.y() * ty, upperRect.width() * tx, upperRect.height() * ty);
    auto *upper = new frame::窗口(&upperHost);
    upper->ReadProperties({});
    upperHost.Resize = [upper] { upper->显示(); };
    upperHost.Show();
    ASSERT_TRUE(WaitFor([&] { return Exposed(upperHost); }));
    user::HWND upperWnd = upperHost.hWnd();
    ASSERT_EQ(upperHost.geometry(), upperRect);
    upper->加载背景图(); // the copy, with everything on the screen
    upper->显示(0);

    // below the caption tint (rows 0 to 23), no pixel of the windows under it
    const gdi::HDC bb = upper->BackgroundBuffer().hDC;
    int shown = 0;
    for (int y = 24; y < upperRect.height(); ++y)
        for (int x = 0; x < upperRect.width(); ++x) {
            QPoint p = upperRect.topLeft() + QPoint(x, y);
            if (!lowerRect.contains(p) && !plainRect.contains(p))
                continue;
            gdi::COLORREF c = gdi::GetPixel(bb, x, y);
            if (R(c) + G(c) + B(c) >= 60)
                ++shown;
        }
    EXPECT_EQ(shown, 0);

    // the shapes and translucencies are as they were
    EXPECT_EQ(user::WindowRegion(lowerWnd), lowerShape);
    EXPECT_EQ(user::WindowRegion(upperWnd).boundingRect(), QRect(0, 0, 301, 201));
    EXPECT_TRUE(user::WindowRegion(plain.hWnd()).isEmpty());
    EXPECT_TRUE(plain.mask().isEmpty());
    std::uint8_t alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(lowerWnd, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 204);
    EXPECT_EQ(user::GetWindowLongA(upperWnd, user::GWL_EXSTYLE) & user::WS_EX_LAYERED, 0);
    EXPECT_EQ(user::GetWindowLongA(plain.hWnd(), user::GWL_EXSTYLE) & user::WS_EX_LAYERED, 0);
    // and on the screen: the lower window's caption beside the upper one, the plain window's
    // white beside it as well
    const QRect lowerCaption(460, 100, 150, 22), plainMoved(470, 300, 100, 50);
    EXPECT_TRUE(WaitFor([&] { return BrightPixels(GrabScreen(), lowerCaption) > 200; }))
        << BrightPixels(GrabScreen(), lowerCaption);
    plain.Move(470 * tx, 300 * ty);
    EXPECT_TRUE(WaitFor([&] { return BrightPixels(GrabScreen(), plainMoved) > 4900; }))
        << BrightPixels(GrabScreen(), plainMoved);
}

// The see-through background over another program's window that repaints what the framed
// window uncovers only 20 ms later: the copy holds that window's new paint, none of the framed
// window's own pixels (here a white box in its middle, like the pad's text and cursor band).
TEST_F(FrameX11, SeeThroughBackgroundWaitsForWhatLayUnderTheWindow) {
    constexpr std::uint32_t kBlue = 0x2040A0, kGreen = 0x30C050;
    LateWindow under(QRect(60, 60, 520, 400), kBlue, 20);
    ASSERT_TRUE(under.Ok());
    ASSERT_TRUE(WaitFor([&] { return under.Paints() > 0; }));

    WriteIni(u"背景", u"透明桌面");
    MakeHost(420, 300, {}, false);
    host_->Show();
    ASSERT_TRUE(WaitFor([this] { return Exposed(*host_); }));
    frame_->显示();
    gdi::PatBlt(host_->hDC(), 100, 80, 220, 120, gdi::WHITENESS);
    host_->Refresh();
    // the box is on the screen
    ASSERT_TRUE(WaitFor([] { return test_support::ScreenPixel(300, 250) == 0xffffffu; }));

    under.SetColour(kGreen);
    const int paints = under.Paints();
    frame_->加载背景图();
    EXPECT_GT(under.Paints(), paints);
    // below the caption tint the copy is the other window's new paint
    const gdi::HDC bb = frame_->BackgroundBuffer().hDC;
    int other = 0;
    for (int y = 24; y < 300; y += 2)
        for (int x = 0; x < 420; x += 2)
            other += gdi::GetPixel(bb, x, y) != gdi::RGB(0x30, 0xC0, 0x50);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(user::WindowRegion(host_->hWnd()).boundingRect(), QRect(0, 0, 421, 301));
}

} // namespace
