// A framed window on a real X server, driven with xdotool: caption drag, live resize from the
// grip, the pin, maximise, minimise and close, the settings kept across runs, and the
// see-through background that keeps the window's own translucency. Leaves a screenshot of the
// framed window in the build folder (frame-screenshot.png).
#include "../frame_fixture.h"

#include "platform/user/user.h"
#include "services/window_ops.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

using namespace frame_test;
namespace user = platform::user;

namespace {

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Runs xdotool (or another tool) while the event loop keeps running.
bool RunTool(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(5);
    }
    Settle(150);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList Args(std::initializer_list<QString> list) { return QStringList(list); }
QString N(int v) { return QString::number(v); }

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
        Settle(400);
        frame_->显示();
        Settle(200);
    }
    QPoint Origin() const { return host_->geometry().topLeft(); }
    // A click at a point of the window's client area, with real input.
    void ClickAt(int cx, int cy) {
        QPoint o = Origin();
        ASSERT_TRUE(RunTool("xdotool", Args({"mousemove", N(o.x() + cx), N(o.y() + cy), "sleep", "0.15", "click", "1"})));
        Settle(150);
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
    ASSERT_TRUE(RunTool("xdotool", Args({"mousemove", "300", "110", "sleep", "0.2", "mousedown", "1", "sleep", "0.2",
                                     "mousemove", "350", "130", "sleep", "0.2", "mousemove", "400", "160", "sleep",
                                     "0.2", "mouseup", "1"})));
    Settle(300);
    EXPECT_EQ(Origin(), QPoint(200, 150));

    // the live resize from the grip
    std::vector<bool> changes;
    frame_->on窗口改变 = [&](bool &start) { changes.push_back(start); };
    QPoint o = Origin();
    int gx = o.x() + 520 - 6, gy = o.y() + 360 - 6;
    ASSERT_TRUE(RunTool("xdotool", Args({"mousemove", N(gx), N(gy), "sleep", "0.2", "mousedown", "1", "sleep", "0.2",
                                     "mousemove", N(gx + 20), N(gy + 10), "sleep", "0.2", "mousemove", N(gx + 50),
                                     N(gy + 40), "sleep", "0.2", "mouseup", "1"})));
    Settle(300);
    EXPECT_EQ(W(), 570);
    EXPECT_EQ(H(), 400);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(user::WindowRegion(host_->hWnd()).boundingRect(), QRect(0, 0, 571, 401));

    // the skin button opens the chooser over the host; a press on the host closes it
    ClickAt(W() - 140, 10);
    Settle(300);
    EXPECT_TRUE(frame_->ChooserOpen());
    EXPECT_EQ(frame_->ChooserEntries().size(), 3u);
    QPoint c = Origin();
    RunTool("import", Args({"-window", "root", "-crop", QString("%1x%2+%3+%4").arg(W()).arg(H()).arg(c.x()).arg(c.y()),
                            QString(VEXILO_RUN_DIR) + "/../frame-chooser-screenshot.png"}));
    ClickAt(100, 200);
    EXPECT_FALSE(frame_->ChooserOpen());
    EXPECT_EQ(W(), 570);

    // the pin: slot 4 of this host (close, maximise, minimise, pin, skin)
    ClickAt(W() - 112, 10);
    EXPECT_TRUE(frame_->TopmostOn());
    EXPECT_TRUE(user::IsTopmost(host_->hWnd()));
    EXPECT_EQ(ReadIni(u"置顶"), u"1");

    // maximise and restore
    ClickAt(W() - 58, 10);
    Settle(300);
    EXPECT_EQ(host_->WindowState(), 2);
    ClickAt(W() - 58, 10);
    Settle(300);
    EXPECT_EQ(host_->WindowState(), 0);

    // minimise
    int clicked = 0;
    frame_->on窗口按钮单击 = [&](std::int32_t b) { clicked = b; };
    ClickAt(W() - 85, 10);
    Settle(300);
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(host_->WindowState(), 1);
    host_->SetWindowState(0);
    host_->Show();
    Settle(400);
    frame_->显示();

    // close
    ClickAt(W() - 25, 10);
    Settle(200);
    EXPECT_FALSE(host_->Loaded());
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
    Settle(300);
    services::窗口操作::SetWindowTransparency(hwnd, 20, -1, false);
    frame_->显示(); // builds the background: a copy of the screen under the window
    Settle(100);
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
    ASSERT_TRUE(RunTool("xdotool", Args({"mousemove", N(o.x() + 200), N(o.y() + 10), "sleep", "0.2", "mousedown", "1",
                                     "sleep", "0.2", "mousemove", N(o.x() + 260), N(o.y() + 40), "sleep", "0.2",
                                     "mouseup", "1"})));
    Settle(300);
    EXPECT_EQ(Origin(), o + QPoint(60, 30));
    alpha = 0;
    ASSERT_TRUE(user::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 204);
    // without a translucency of its own the window ends opaque again
    services::窗口操作::ClearWindowTransparency(hwnd, false);
    frame_->加载背景图();
    EXPECT_EQ(user::GetWindowLongA(hwnd, user::GWL_EXSTYLE) & user::WS_EX_LAYERED, 0);
}

} // namespace
