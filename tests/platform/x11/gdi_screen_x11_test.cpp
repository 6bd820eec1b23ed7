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
    QWidget corner; // at the screen's top-left corner
    corner.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    corner.setAutoFillBackground(true);
    p.setColor(QPalette::Window, QColor(200, 30, 90));
    corner.setPalette(p);
    corner.setGeometry(0, 0, 20, 20);
    corner.show();
    // the window's green and the corner's red on the screen
    ASSERT_TRUE(test_support::WaitFor([&w] {
        return test_support::ScreenPixel(w.x() + 20, w.y() + 10) == (qRgb(12, 200, 34) & 0xffffffu) &&
               test_support::ScreenPixel(1, 2) == (qRgb(200, 30, 90) & 0xffffffu);
    }));

    HDC screen = CreateScreenDC();
    ASSERT_EQ(GetObjectType(screen), OBJ_DC);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 10, 10);
    HBITMAP old = SelectObject(mem, bmp);
    ASSERT_EQ(BitBlt(mem, 0, 0, 10, 10, screen, w.x() + 20, w.y() + 10, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(mem, 5, 5), RGB(12, 200, 34));
    EXPECT_EQ(GetPixel(screen, w.x() + 20, w.y() + 10), RGB(12, 200, 34));
    // A copy that reaches beyond the screen takes the part on the screen and leaves the rest.
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, 10, 10};
    FillRect(mem, all, white);
    DeleteObject(white);
    ASSERT_EQ(BitBlt(mem, 0, 0, 10, 10, screen, -5, -4, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(mem, 2, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 6, 6), RGB(200, 30, 90));
    RECT box;
    EXPECT_EQ(GetClipBox(screen, box), SIMPLEREGION);
    EXPECT_EQ(box.right - box.left, GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(box.bottom - box.top, GetDeviceCaps(screen, VERTRES));
    // Drawing on the screen DC draws nothing.
    EXPECT_EQ(Rectangle(screen, 0, 0, 2000, 2000), TRUE);
    EXPECT_EQ(GetPixel(screen, w.x() + 20, w.y() + 10), RGB(12, 200, 34));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    DeleteDC(screen);
}
