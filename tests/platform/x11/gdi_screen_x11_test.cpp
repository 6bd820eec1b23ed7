// The screen DC on a real X server: a copy from it reads what the screen shows, and drawing on
// it leaves the screen alone.
#include "platform/gdi/gdi.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform::gdi;

TEST(GdiScreenX11, CopyFromTheScreenReadsAShownWindow) {
    QWidget w;
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, QColor(12, 200, 34));
    w.setPalette(p);
    w.setGeometry(50, 60, 80, 40);
    w.show();
    // the window's green on the screen
    ASSERT_TRUE(test_support::WaitFor([&w] {
        return test_support::ScreenPixel(w.x() + 20, w.y() + 10) == (qRgb(12, 200, 34) & 0xffffffu);
    }));

    HDC screen = CreateScreenDC();
    ASSERT_EQ(GetObjectType(screen), OBJ_DC);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 10);
    HBITMAP old = SelectObject(mem, bmp);
    ASSERT_EQ(BitBlt(mem, 0, 0, 10, 10, screen, w.x() + 20, w.y() + 10, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(mem, 5, 5), RGB(12, 200, 34));
    EXPECT_EQ(GetPixel(screen, w.x() + 20, w.y() + 10), RGB(12, 200, 34));
    // Drawing on the screen DC draws nothing.
    EXPECT_EQ(Rectangle(screen, 0, 0, 2000, 2000), TRUE);
    EXPECT_EQ(GetPixel(screen, w.x() + 20, w.y() + 10), RGB(12, 200, 34));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteDC(screen);
}
