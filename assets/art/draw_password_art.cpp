// Draws the password dialog's pictures: the progress bar's strip and the drawn button's hand
// pointer. Everything is drawn from code; the output is the same on every run.
#include "draw_password_art.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The progress bar's face, RGB(199, 227, 255): the dots are copied onto it without a colour
// key, so the corners around each disc carry it.
const QColor kFace(199, 227, 255);

QColor Mix(QColor a, QColor b, double t) {
    auto ch = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

void Column(QImage &img, int x, int y0, int n, QColor top, QColor bottom) {
    for (int i = 0; i < n; ++i)
        img.setPixelColor(x, y0 + i, Mix(top, bottom, n > 1 ? static_cast<double>(i) / (n - 1) : 0));
}

void Disc(QImage &img, int x0, QColor light, QColor mid, QColor rim) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(x0 + 4.2, 3.8, 6.0);
    g.setColorAt(0, light);
    g.setColorAt(0.55, mid);
    g.setColorAt(1, rim);
    p.setPen(QPen(rim.darker(115), 0.8));
    p.setBrush(g);
    p.drawEllipse(QRectF(x0 + 0.9, 0.9, 9.2, 9.2));
}

// The strip, 38 x 17:
//   (0, 0, 1, 17)   the trough's edge: grey, light at the top, darker downwards
//   (1, 0, 1, 17)   the trough's inside: light grey between a darker top and bottom line
//   (3, 0, 11, 15)  the bar: pale green in the upper half, saturated green below
//   (16, 0, 11, 11) the lit dot; (27, 0, 11, 11) the idle dot
QImage ProgressStrip() {
    QImage img(38, 17, QImage::Format_RGB32);
    img.fill(kFace);
    Column(img, 0, 0, 17, QColor(196, 200, 206), QColor(118, 122, 130));
    img.setPixelColor(1, 0, QColor(150, 154, 160));
    Column(img, 1, 1, 15, QColor(232, 234, 236), QColor(250, 250, 250));
    img.setPixelColor(1, 16, QColor(206, 208, 212));
    for (int x = 3; x < 14; ++x) {
        Column(img, x, 0, 7, QColor(222, 248, 214), QColor(164, 226, 150));
        Column(img, x, 7, 8, QColor(58, 184, 50), QColor(26, 136, 30));
    }
    Disc(img, 16, QColor(200, 255, 190), QColor(40, 200, 40), QColor(18, 120, 24));
    Disc(img, 27, QColor(244, 255, 240), QColor(196, 236, 190), QColor(150, 200, 146));
    return img;
}

// The hand pointer, 32 x 32: "X" black, "o" white, the rest the colour key. The tip of the
// pointing finger is at (6, 0), the pointer's hot spot.
QImage HandPointer() {
    static const char *const rows[] = {
        "     XXX",
        "    XoooX",
        "    XoooX",
        "    XoooX",
        "    XoooX",
        "    XoooX",
        "    XoooXXXX",
        "    XoooXoooX",
        "    XoooXoooXXXX",
        "    XoooXoooXoooX",
        "    XoooXoooXoooXXX",
        "    XoooXoooXoooXooX",
        " XX XoooXoooXoooXooX",
        "XooXXooooooooooooooX",
        "XoooXooooooooooooooX",
        "XooooooooooooooooooX",
        " XoooooooooooooooooX",
        " XoooooooooooooooooX",
        "  XooooooooooooooooX",
        "   XoooooooooooooooX",
        "    XooooooooooooooX",
        "    XooooooooooooooX",
        "    XXXXXXXXXXXXXXXX",
    };
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; row[x]; ++x) {
            if (row[x] == 'X')
                img.setPixel(x, y, qRgb(0, 0, 0));
            else if (row[x] == 'o')
                img.setPixel(x, y, qRgb(255, 255, 255));
        }
        ++y;
    }
    return img;
}

bool SaveBmp(const QImage &img, const QString &path) {
    if (!img.save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

bool DrawPasswordArt(const QString &outFolder) {
    bool ok = SaveBmp(ProgressStrip(), outFolder + "/progress_strip.bmp");
    ok &= SaveBmp(HandPointer(), outFolder + "/hand_pointer.bmp");
    return ok;
}
