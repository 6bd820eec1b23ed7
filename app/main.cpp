// 软件XP化: the start-up module. Main finds the program folder, turns on the themed look of the
// standard controls and shows the main window; the process ends when the main window has
// unloaded and no other window is left open.
#include "app/form1.h"

#include "platform/kernel/kernel.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace 软件XP化 {

namespace {

// With VEXILO_EXIT_AFTER_FIRST_PAINT set in the environment, the process reports the time from
// its start to the main window's first paint on standard error and ends right after that paint,
// without unloading (the start-up measurement of the calculator's benchmarks).
class FirstPaintProbe : public QObject {
  public:
    explicit FirstPaintProbe(std::chrono::steady_clock::time_point start) : start_(start) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, watched, [this] {
                const auto ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_);
                std::fprintf(stderr, "first paint after %.1f ms\n", ms.count());
                std::fflush(stderr);
                std::_Exit(0);
            });
        }
        return false;
    }

  private:
    std::chrono::steady_clock::time_point start_;
    bool done_ = false;
};

// The end of the session (or a request to end the program) arrives as a signal; it is handed to
// the event loop through a pipe, where the main window unloads as when it is closed, so the pad
// and the settings are kept.
int g_endPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const char c = 1;
    if (g_endPipe[1] >= 0)
        (void)!write(g_endPipe[1], &c, 1);
}

bool AnyWindowOpen() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            return true;
    }
    return false;
}

} // namespace

// The themed look of the standard controls (buttons, scroll bars, menus): the toolkit's own
// style, the same on every desktop. Always succeeds here.
bool EnableXpStyle() {
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    return true;
}

int Main(int argc, char **argv) {
    const auto start = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The toolkit's own texts (the buttons and labels of its dialogs) in Chinese, like the rest.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

    AppFolder = platform::kernel::ProgramFolder();
    if (AppFolder.empty() || AppFolder.back() != u'/')
        AppFolder += u'/';
    EnableXpStyle();
    InIde = false;

    app::Form1 form;
    FirstPaintProbe probe(start);
    if (std::getenv("VEXILO_EXIT_AFTER_FIRST_PAINT"))
        form.installEventFilter(&probe);

    // Once the main window has unloaded, the process ends as soon as no window is left open.
    QTimer lastWindow;
    lastWindow.setInterval(100);
    QObject::connect(&lastWindow, &QTimer::timeout, &application, [] {
        if (!AnyWindowOpen())
            QApplication::quit();
    });
    form.AfterUnload = [&lastWindow] {
        if (AnyWindowOpen())
            lastWindow.start();
        else
            QTimer::singleShot(0, qApp, [] { QApplication::quit(); });
    };

    std::unique_ptr<QSocketNotifier> endNotifier;
    if (pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        endNotifier = std::make_unique<QSocketNotifier>(g_endPipe[0], QSocketNotifier::Read);
        QObject::connect(endNotifier.get(), &QSocketNotifier::activated, &application, [&form] {
            char buffer[16];
            while (read(g_endPipe[0], buffer, sizeof buffer) > 0) {
            }
            if (form.Loaded() && !form.Unloaded())
                form.Unload();
            else
                QApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGTERM, SIGHUP, SIGINT})
            sigaction(signal, &action, nullptr);
    }

    form.Show();
    if (form.Unloaded())
        return 0;
    return application.exec();
}

} // namespace 软件XP化

int main(int argc, char **argv) {
    return 软件XP化::Main(argc, argv);
}
