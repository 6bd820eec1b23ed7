// What the tests on a real X server share: running a tool (xdotool, xprop, import) while the
// event loop goes on, a window's property as the X server holds it, and the screen's pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace test_support {

// Runs program with args while the event loop keeps running; true when it ended with exit code 0
// within limitMs.
bool RunTool(const QString &program, const QStringList &args, int limitMs = 20000);
inline bool Xdotool(const QStringList &args) {
    return RunTool(QStringLiteral("xdotool"), args);
}

// xprop's answer for one property of the window of w (after the requests so far have reached the
// X server).
QString XProperty(QWidget &w, const char *name);

// The screen (or a part of it) as the X server shows it now.
QImage GrabScreen(const QRect &area = {});
QRgb ScreenPixel(int x, int y);

// The window of w is on the screen (mapped and exposed).
bool Exposed(QWidget &w);

} // namespace test_support
