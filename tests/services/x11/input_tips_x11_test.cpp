// Simulated clicks and tips on a real X server: the pointer really moves and comes back, the
// click reaches our window, and a tip shows while the pointer rests over its rectangle.
#include "services/balloon_tips.h"
#include "services/simulated_input.h"

#include "platform/comdlg/tooltip.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

using namespace services;
namespace user = platform::user;

namespace {
void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Target : public QWidget {
  public:
    int presses = 0, releases = 0;
    Qt::MouseButtons heldAtPress; // the buttons the window system reports held

  protected:
    void mousePressEvent(QMouseEvent *) override {
        ++presses;
        heldAtPress = QGuiApplication::mouseButtons();
    }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};
} // namespace

TEST(SimulatedInputX11, ClickReachesOurWindowAndThePointerReturns) {
    Target w;
    w.setGeometry(200, 200, 100, 80);
    w.show();
    Pump(300);
    QCursor::setPos(10, 10);
    Pump(100);
    模拟鼠标::ClickAtPoint(w.geometry().center().x(), w.geometry().center().y(), 1, 3);
    Pump(200);
    EXPECT_EQ(w.presses, 1);
    EXPECT_EQ(w.releases, 1);
    EXPECT_TRUE(user::SynthesisesRealInput());
    EXPECT_EQ(w.heldAtPress, Qt::LeftButton) << "real input: the window system holds the button";
    std::int32_t x = 0, y = 0;
    模拟鼠标::GetCursorPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
}

TEST(SimulatedInputX11, ClickReachesAnotherProgramsWindow) {
    const QString xev = QStandardPaths::findExecutable(QStringLiteral("xev"));
    if (xev.isEmpty()) GTEST_SKIP() << "xev (x11-utils) is not installed";
    QProcess other;
    other.start(xev, {QStringLiteral("-geometry"), QStringLiteral("200x150+500+400"), QStringLiteral("-event"),
                      QStringLiteral("button"), QStringLiteral("-event"), QStringLiteral("structure")});
    ASSERT_TRUE(other.waitForStarted(5000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains("MapNotify") && t.elapsed() < 5000) {
        other.waitForReadyRead(100);
        out += other.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("MapNotify")) << out.toStdString();
    Pump(200);
    QCursor::setPos(20, 20);
    Pump(100);
    for (int button : {1, 2, 4}) // left, right, and a button that sends nothing
        模拟鼠标::ClickAtPoint(600, 475, button, 3);
    t.restart();
    while (out.count("ButtonRelease") < 2 && t.elapsed() < 3000) {
        other.waitForReadyRead(100);
        out += other.readAllStandardOutput();
    }
    Pump(200);
    out += other.readAllStandardOutput();
    other.kill();
    other.waitForFinished(3000);
    EXPECT_EQ(out.count("ButtonPress"), 2) << out.toStdString();
    EXPECT_EQ(out.count("ButtonRelease"), 2);
    EXPECT_TRUE(out.contains("button 1")) << "left";
    EXPECT_TRUE(out.contains("button 3")) << "right (X numbers it 3)";
    std::int32_t x = 0, y = 0;
    模拟鼠标::GetCursorPosition(x, y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
}

TEST(BalloonTipsX11, TheTipShowsWhileThePointerRestsOverItsRectangle) {
    QWidget w;
    w.setGeometry(300, 300, 120, 60);
    w.show();
    Pump(300);
    const user::HWND h = user::WindowHandle(&w);
    气泡提示::AddBalloonTip(h, u"关闭", u"", 0, 0, false, -1, -1, 2000, 50, 0, 0, 40, 30);
    const std::vector<user::HWND> tips = platform::comdlg::TooltipWindows();
    ASSERT_EQ(tips.size(), 1u);
    QCursor::setPos(w.mapToGlobal(QPoint(10, 10)));
    Pump(400);
    EXPECT_TRUE(platform::comdlg::GetTooltipState(tips[0])->showing);
    QCursor::setPos(w.mapToGlobal(QPoint(100, 50))); // outside the rectangle
    Pump(300);
    EXPECT_FALSE(platform::comdlg::GetTooltipState(tips[0])->showing);
    气泡提示::RemoveAllBalloonTips();
}
