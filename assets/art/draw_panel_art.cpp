// Draws the pictures of the panel and the dialogs: the text input dialog's 72 x 72 picture, the
// about box's 380 x 202 background and the panel's page buttons (35 x 21, a picture each for the
// normal and the selected look). Part of the draw_art program, whose main calls
// DrawPanelArt with the art output folder.
#include "draw_panel_art.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>

namespace {

QImage Layer(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

bool SaveArt(const QImage &img, const QString &path) {
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A small calculator body with a display and a grid of keys, in the frame icon's colours.
void Calculator(QPainter &p, QRectF box) {
    const double u = box.width() / 23.0; // the icon's proportions: 23 x 29
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0, QColor(0x6e, 0x88, 0xa6));
    body.setColorAt(1, QColor(0x44, 0x58, 0x72));
    p.setPen(QPen(QColor(0x2c, 0x3a, 0x4c), 0.9 * u));
    p.setBrush(body);
    p.drawRoundedRect(box, 3.5 * u, 3.5 * u);
    const QRectF screen(box.left() + 2.5 * u, box.top() + 2.8 * u, 18 * u, 7 * u);
    QLinearGradient glass(screen.topLeft(), screen.bottomLeft());
    glass.setColorAt(0, QColor(0xe8, 0xf6, 0xe4));
    glass.setColorAt(1, QColor(0xc4, 0xe2, 0xbe));
    p.setPen(QPen(QColor(0x2c, 0x3a, 0x4c), 0.6 * u));
    p.setBrush(glass);
    p.drawRoundedRect(screen, 1.2 * u, 1.2 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2c, 0x3a, 0x4c));
    p.drawRect(QRectF(screen.right() - 9 * u, screen.top() + 2.6 * u, 7.5 * u, 2 * u));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            p.setBrush((c == 2 && r >= 2) ? QColor(0xf0, 0x9a, 0x3a) : QColor(0xf2, 0xf5, 0xf9));
            p.drawRoundedRect(QRectF(box.left() + 3.3 * u + 5.8 * c * u, box.top() + 12.5 * u + 3.9 * r * u,
                                     4.4 * u, 2.9 * u),
                              0.8 * u, 0.8 * u);
        }
}

// ---------------------------------------------------------------------------------------------
// The text input dialog: a writing card with a text line and a pencil over it, on the dialog's
// button-face grey (the picture is the background of the dialog's corner, copied as it is).

QImage DrawInputPicture() {
    QImage img(72, 72, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The card, slightly turned, with a soft shadow.
    p.save();
    p.translate(36, 38);
    p.rotate(-6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(QRectF(-25, -19, 52, 42), 5, 5);
    QLinearGradient paper(0, -22, 0, 22);
    paper.setColorAt(0, QColor(0xff, 0xff, 0xff));
    paper.setColorAt(1, QColor(0xe6, 0xee, 0xf7));
    p.setPen(QPen(QColor(0x5a, 0x72, 0x90), 1.4));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(-27, -22, 52, 42), 5, 5);
    // The title band and the text box on the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6e, 0x88, 0xa6));
    p.drawRoundedRect(QRectF(-27, -22, 52, 10), 5, 5);
    p.drawRect(QRectF(-27, -16, 52, 4));
    p.setPen(QPen(QColor(0x44, 0x58, 0x72), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-21, -4, 40, 12));
    // Typed text and the caret.
    p.setPen(QPen(QColor(0x2c, 0x3a, 0x4c), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-17, 2), QPointF(-3, 2));
    p.setPen(QPen(QColor(0xd0, 0x40, 0x30), 1.6));
    p.drawLine(QPointF(1, -1.5), QPointF(1, 5.5));
    // Two buttons under the box.
    p.setPen(QPen(QColor(0x5a, 0x72, 0x90), 1));
    p.setBrush(QColor(0xdd, 0xe6, 0xf0));
    p.drawRoundedRect(QRectF(-19, 11, 15, 6), 2, 2);
    p.drawRoundedRect(QRectF(1, 11, 15, 6), 2, 2);
    p.restore();
    // The pencil, from the top right down onto the caret.
    p.save();
    p.translate(44, 36);
    p.rotate(-42);
    QLinearGradient wood(0, -4, 0, 4);
    wood.setColorAt(0, QColor(0xff, 0xd2, 0x5a));
    wood.setColorAt(1, QColor(0xe0, 0x9a, 0x20));
    p.setPen(QPen(QColor(0x7a, 0x50, 0x10), 1));
    p.setBrush(wood);
    p.drawRect(QRectF(6, -4, 24, 8));
    p.setBrush(QColor(0xe8, 0x8a, 0x9a));
    p.drawRoundedRect(QRectF(30, -4, 5, 8), 1.5, 1.5);
    p.setBrush(QColor(0xb8, 0xbc, 0xc4));
    p.drawRect(QRectF(27, -4, 3, 8));
    QPainterPath tip;
    tip.moveTo(6, -4);
    tip.lineTo(-4, 0);
    tip.lineTo(6, 4);
    tip.closeSubpath();
    p.setBrush(QColor(0xf6, 0xdc, 0xb0));
    p.drawPath(tip);
    QPainterPath lead;
    lead.moveTo(-0.5, -1.4);
    lead.lineTo(-4, 0);
    lead.lineTo(-0.5, 1.4);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawPath(lead);
    p.restore();
    return img;
}

// ---------------------------------------------------------------------------------------------
// The about box: a pale sky with a few faint figures of arithmetic and the calculator at the top
// right. The title, version, contact text, studio name and buttons stand on its left and bottom,
// so those parts stay calm.

QImage DrawAboutBackground() {
    QImage img(380, 202, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient sky(0, 0, 0, 202);
    sky.setColorAt(0, QColor(0xdc, 0xe8, 0xf6));
    sky.setColorAt(0.55, QColor(0xf2, 0xf6, 0xfb));
    sky.setColorAt(1, QColor(0xe4, 0xea, 0xf2));
    p.fillRect(img.rect(), sky);
    // A glow behind the calculator.
    QRadialGradient glow(QPointF(336, 62), 70);
    glow.setColorAt(0, QColor(255, 255, 255, 220));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(336, 62), 70, 70);
    // Faint figures along the right side.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x6e, 0x88, 0xa6, 46));
    const struct {
        double x, y;
        const char *text;
    } figures[] = {{256, 84, "+"}, {268, 128, "×"}, {352, 136, "÷"}, {300, 150, "="}, {240, 40, "π"}};
    for (const auto &f : figures)
        p.drawText(QPointF(f.x, f.y), QString::fromUtf8(f.text));
    // The calculator, a little turned.
    p.save();
    p.translate(336, 62);
    p.rotate(8);
    p.setBrush(QColor(0, 0, 0, 36));
    p.drawRoundedRect(QRectF(-20, -24, 46, 58), 7, 7);
    Calculator(p, QRectF(-23, -29, 46, 58));
    p.restore();
    // A thin rule above the button row and a light band under it.
    p.setPen(QPen(QColor(0xa8, 0xb8, 0xcc), 1));
    p.drawLine(QPointF(8, 168.5), QPointF(372, 168.5));
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 1));
    p.drawLine(QPointF(8, 169.5), QPointF(372, 169.5));
    return img;
}

// ---------------------------------------------------------------------------------------------
// The page buttons: rounded tabs, pale in the normal look; selected, blue and pressed in, lighter
// towards the bottom, with a stronger border.

QImage DrawPageButton(bool selected) {
    QImage img = Layer(35, 21);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box(0.5, 0.5, 34, 20);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, selected ? QColor(0xa8, 0xc4, 0xe6) : QColor(0xfa, 0xfc, 0xff));
    g.setColorAt(1, selected ? QColor(0xd2, 0xe2, 0xf4) : QColor(0xd6, 0xe0, 0xec));
    p.setPen(QPen(selected ? QColor(0x2c, 0x5a, 0x9a) : QColor(0x8a, 0x9c, 0xb4), 1));
    p.setBrush(g);
    p.drawRoundedRect(box, 4, 4);
    // A light line under the top edge; inside the pressed look a shadow instead.
    p.setPen(QPen(selected ? QColor(0x2c, 0x3a, 0x4c, 90) : QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(4, 2), QPointF(31, 2));
    return img;
}

} // namespace

bool DrawPanelArt(const QString &out) {
    bool ok = true;
    ok &= SaveArt(DrawInputPicture(), out + "/input_picture.png");
    ok &= SaveArt(DrawAboutBackground(), out + "/about_background.png");
    ok &= SaveArt(DrawPageButton(false), out + "/page_button.png");
    ok &= SaveArt(DrawPageButton(true), out + "/page_button_selected.png");
    return ok;
}
