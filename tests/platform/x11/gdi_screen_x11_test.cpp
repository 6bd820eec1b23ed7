// The screen DC on a real X server: a copy from it reads what the screen shows, and drawing on
// it leaves the screen alone.
#include "platform/gdi/gdi.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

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

// The screen is read straight from the X server where it can be: the pixels are the toolkit's
// grab of the same part, over a picture of many colours and at the screen's edges.
TEST(GdiScreenX11, ACopyOfTheScreenHasThePixelsOfTheToolkitsGrab) {
    QImage picture(160, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x * y) % 256));
    class Picture : public QWidget {
      public:
        explicit Picture(const QImage &image) : image_(image) {}
        void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, image_); }
        QImage image_;
    } w(picture);
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w.setGeometry(0, 30, 160, 90);
    w.show();
    ASSERT_TRUE(test_support::WaitFor([&] {
        return test_support::ScreenPixel(10, 30 + 20) == (picture.pixel(10, 20) & 0xffffffu) &&
               test_support::ScreenPixel(150, 30 + 80) == (picture.pixel(150, 80) & 0xffffffu);
    }));
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect parts[] = {{0, 20, 170, 110}, {-20, -10, 100, 80}, {screen->size().width() - 40, 0, 80, 30}};
    HDC screenDc = CreateScreenDC();
    for (const QRect &part : parts) {
        SCOPED_TRACE(std::to_string(part.x()) + "," + std::to_string(part.y()));
        const QRect shown = part & QRect(QPoint(0, 0), screen->size());
        const QImage grab = screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        HDC mem = CreateCompatibleDC(screenDc);
        HBITMAP bmp = CreateCompatibleBitmap(screenDc, part.width(), part.height());
        HBITMAP old = SelectObject(mem, bmp);
        ASSERT_EQ(BitBlt(mem, 0, 0, part.width(), part.height(), screenDc, part.x(), part.y(), SRCCOPY),
                  TRUE);
        const QImage copy = DcImage(mem)->copy(shown.translated(-part.topLeft()));
        EXPECT_TRUE(copy == grab);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    DeleteDC(screenDc);
}
