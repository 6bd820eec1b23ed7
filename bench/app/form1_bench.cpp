// The main window's speed: a full repaint of a pad of 1000 long lines (headless), and the real
// program from its start to its first painted window, with its peak resident memory.
#include "app/form1.h"
#include "tests/app/form1_test_access.h"

#include "platform/forms/app.h"
#include "platform/gdi/gdi.h"
#include "services/graphics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Headless unless told otherwise, set before anything of the toolkit starts.
const bool kHeadless = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

QApplication &Application() {
    static int argc = 1;
    static char name[] = "bench_form1";
    static char *argv[] = {name, nullptr};
    static QApplication *application = new QApplication(argc, argv);
    return *application;
}

// One expression line of about 240 characters with operators, names and a result.
std::u16string LongLine(int i) {
    std::u16string line;
    while (line.size() < 220)
        line += u"12345.678+sin(30)*Sqr(" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                u")-pi/7^2×";
    return line + u"=98765.4321";
}

// A main window of 800 x 600 pixels on a pad whose 1000 lines are all filled by lineOf.
void Repaint(benchmark::State &state, std::u16string (*lineOf)(int)) {
    Application();
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/runtime");
    QFile::setPermissions(dir.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toUtf8());
    platform::forms::App::SetPathForTesting(dir.path().toStdU16String() + u"/");
    auto form = std::make_unique<app::Form1>(dir.path().toStdU16String() + u"/");
    form->Show();
    Inside(*form).Controls().Timer2.SetEnabled(false);
    form->Move(form->Left(), form->Top(), 800 * 15, 600 * 15);
    QCoreApplication::processEvents();
    for (int i = 1; i <= app::kPadLines; ++i)
        form->Settings.Lines[i] = lineOf(i);
    form->Settings.CursorLine = 5;
    form->Settings.Select(3, 8, 40, 9);
    Inside(*form).IsActive() = true;
    form->显示();
    for (auto _ : state)
        form->显示();
    state.counters["visible_lines"] = Inside(*form).Editor().Geometry().VisibleLines;
    state.counters["line_chars"] = static_cast<double>(form->Settings.Lines[1].size());
    form.reset();
    platform::forms::App::SetPathForTesting(u"");
}

void BM_PadFullRepaint(benchmark::State &state) {
    Repaint(state, LongLine);
}
BENCHMARK(BM_PadFullRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same window on a pad of short lines, as a calculation is usually written.
std::u16string ShortLine(int i) {
    return u"12+sin" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"0=12.5";
}
void BM_PadFullRepaintShortLines(benchmark::State &state) {
    Repaint(state, ShortLine);
}
BENCHMARK(BM_PadFullRepaintShortLines)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The real program, started in a copy of the run folder, ending itself after its first paint.
void BM_StartupToFirstPaint(benchmark::State &state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/app";
    QDir().mkpath(folder + "/runtime");
    QFile::setPermissions(folder + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(QStringLiteral(VEXILO_RUN_DIR "/vexilo"), folder + "/vexilo");
    const std::string exe = (folder + "/vexilo").toStdString();
    const std::string runtime = (folder + "/runtime").toStdString();
    double peakKb = 0;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("VEXILO_EXIT_AFTER_FIRST_PAINT", "1", 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            freopen("/dev/null", "w", stderr);
            execl(exe.c_str(), exe.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = true;
        peakKb = std::max(peakKb, static_cast<double>(usage.ru_maxrss));
    }
    if (failed)
        state.SkipWithError("the program did not end after its first paint");
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

namespace {

// What one coloured character of the pad costs in the drawing layer: the font made for the call,
// and the nine writes of an outlined character.
void BM_PadOutlinedCharacter(benchmark::State &state) {
    Application();
    namespace gdi = platform::gdi;
    gdi::HDC dc = gdi::CreateCompatibleDC(gdi::HDC());
    gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 200, 40);
    gdi::HBITMAP old = gdi::SelectObject(dc, bitmap);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (auto _ : state)
        图形操作::DrawOutlinedText(dc, 10, 5, u"+", 0xFF0000, 0xFFFFFF, 14, u"宋体", true, false, false,
                                   false, 0);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(bitmap);
    gdi::DeleteDC(dc);
}
BENCHMARK(BM_PadOutlinedCharacter)->Unit(benchmark::kMicrosecond);

void BM_PadFontForOneCall(benchmark::State &state) {
    Application();
    namespace gdi = platform::gdi;
    gdi::HDC dc = gdi::CreateCompatibleDC(gdi::HDC());
    for (auto _ : state) {
        图形操作::FontPair fonts = 图形操作::SelectNewFont(dc, 14, u"宋体", true, false, false, false, 0);
        图形操作::RestoreFont(dc, fonts);
    }
    gdi::DeleteDC(dc);
}
BENCHMARK(BM_PadFontForOneCall)->Unit(benchmark::kMicrosecond);

void BM_PadTextOutCharacter(benchmark::State &state) {
    Application();
    namespace gdi = platform::gdi;
    gdi::HDC dc = gdi::CreateCompatibleDC(gdi::HDC());
    gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 200, 40);
    gdi::HBITMAP old = gdi::SelectObject(dc, bitmap);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    图形操作::FontPair fonts = 图形操作::SelectNewFont(dc, 14, u"宋体", true, false, false, false, 0);
    for (auto _ : state)
        gdi::TextOutA(dc, 10, 5, "+");
    图形操作::RestoreFont(dc, fonts);
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(bitmap);
    gdi::DeleteDC(dc);
}
BENCHMARK(BM_PadTextOutCharacter)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
