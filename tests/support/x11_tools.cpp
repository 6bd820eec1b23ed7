/*
 * Runs command-line tools as child processes and reads window state and screen pixels through Qt.
 * RunTool pumps events while it waits; XProperty blocks the event loop instead.
 */
#include "support/x11_tools.h"

#include "support/wait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace test_support {

bool RunTool(const QString &program, const QStringList &args, int limitMs) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    // Pumping lets this process's own windows answer a tool that acts on them; waitForFinished
    // here would leave them frozen.
    if (!WaitFor([&p] { return p.state() == QProcess::NotRunning; }, limitMs)) {
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString XProperty(QWidget &w, const char *name) {
    QApplication::sync();
    QProcess p;
    // windowHandle() is null until w has a native window, so w must have one before this call.
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(w.windowHandle()->winId()), QString::fromLatin1(name)});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage GrabScreen(const QRect &area) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (area.isNull())
        return screen->grabWindow(0).toImage();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QRgb ScreenPixel(int x, int y) {
    // The mask drops the alpha byte: opaque red 0xffff0000 comes back as 0xff0000.
    return GrabScreen(QRect(x, y, 1, 1)).pixel(0, 0) & 0xffffff;
}

bool Exposed(QWidget &w) {
    return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed();
}

} // namespace test_support
