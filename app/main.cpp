// 软件XP化: the start-up module. Main finds the program folder, turns on the themed look of the
// standard controls and shows the main window; the process ends when the main window has
// unloaded and no other window is left open.
#include "app/form1.h"

#include "platform/comdlg/tooltip.h"
#include "platform/forms/app.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <fontconfig/fontconfig.h>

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
    for (platform::user::HWND window : platform::user::TopLevelWindows())
        if (platform::user::IsWindowVisible(window))
            return true;
    return false;
}

} // namespace

// The themed look of the standard controls (buttons, scroll bars, menus).
bool EnableXpStyle() {
    platform::comdlg::INITCOMMONCONTROLSEX init;
    init.dwICC = platform::comdlg::ICC_USEREX_CLASSES;
    return platform::comdlg::InitCommonControlsEx(init) != 0;
}

int Main(int argc, char **argv) {
    const auto start = std::chrono::steady_clock::now();
    // The font configuration (which fonts there are and how names map to them, read from many
    // small files once a process) is loaded while the toolkit connects to the display, instead
    // of when the main window's first control asks for its font.
    std::jthread fonts([] { FcInit(); });
    platform::forms::Application application(argc, argv);
    fonts.join();

    // The program folder, ending in "/".
    std::u16string appFolder = platform::kernel::ProgramFolder();
    if (appFolder.empty() || appFolder.back() != u'/')
        appFolder += u'/';
    EnableXpStyle();

    app::Form1 form(appFolder);
    FirstPaintProbe probe(start);
    if (std::getenv("VEXILO_EXIT_AFTER_FIRST_PAINT"))
        form.installEventFilter(&probe);

    // Once the main window has unloaded, the process ends as soon as no window is left open.
    QTimer lastWindow;
    lastWindow.setInterval(100);
    QObject::connect(&lastWindow, &QTimer::timeout, QCoreApplication::instance(), [] {
        if (!AnyWindowOpen())
            platform::forms::Application::Quit();
    });
    form.AfterUnload = [&lastWindow] {
        if (AnyWindowOpen())
            lastWindow.start();
        else
            QTimer::singleShot(0, QCoreApplication::instance(), [] { platform::forms::Application::Quit(); });
    };

    std::unique_ptr<QSocketNotifier> endNotifier;
    if (pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        endNotifier = std::make_unique<QSocketNotifier>(g_endPipe[0], QSocketNotifier::Read);
        QObject::connect(endNotifier.get(), &QSocketNotifier::activated, QCoreApplication::instance(),
                         [&form] {
                             char buffer[16];
                             while (read(g_endPipe[0], buffer, sizeof buffer) > 0) {
                             }
                             if (form.Loaded() && !form.Unloaded())
                                 form.Unload();
                             else
                                 platform::forms::Application::Quit();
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
    return application.Run();
}

} // namespace 软件XP化

int main(int argc, char **argv) {
    return 软件XP化::Main(argc, argv);
}
