// The frame's paint paths on a 500 x 400 host with a solid background: the full paint, the
// caption-button repaint of a hover change, and a pointer move that changes nothing.
#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/forms/forms.h"
#include "services/ini_file.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Builds one window with its frame for the benchmarks to share. The skin setting is written and
// the application path set before the frame is constructed.
struct Host {
    Host() {
        // The last argument, 0, keeps a platform already chosen in the environment. This must come
        // before QApplication is constructed, which is when the variable is read.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they are static to outlive it.
        static int argc = 1;
        static char name[] = "bench_frame";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            app = std::make_unique<QApplication>(argc, argv);
        QDir().mkpath(dir.path() + "/皮肤");
        std::u16string folder = dir.path().toStdU16String() + u"/";
        platform::forms::App::SetPathForTesting(folder);
        services::操作INI文件的函数::WriteIniString(folder + u"皮肤/配置.INI", u"设置", u"背景",
                                                    u"纯色：8421504");
        form = std::make_unique<platform::forms::Form>();
        form->SetHasCaption(false);
        // Move is given twips, so pixel sizes are multiplied by the twips in one pixel.
        double tx = platform::forms::Screen::TwipsPerPixelX();
        form->Move(100 * tx, 100 * tx, 500 * tx, 400 * tx);
        frame = new frame::窗口(form.get());
        platform::forms::PropertyBag bag;
        bag.WriteProperty(u"工具栏", std::u16string(frame::kMainToolbarConfig));
        bag.WriteProperty(u"Images", frame::MainToolbarPicture());
        frame->ReadProperties(bag);
        form->Show();
        frame->显示();
    }
    // Members are destroyed in reverse order: the form goes before the application it needs.
    std::unique_ptr<QApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<platform::forms::Form> form;
    frame::窗口 *frame = nullptr;
};

// The first benchmark to run builds the host, before its timed loop starts. Later ones find the
// window as the previous one left it.
Host &TheHost() {
    static Host host;
    return host;
}

void BM_FullPaint(benchmark::State &state) {
    Host &h = TheHost();
    for (auto _ : state)
        h.frame->显示(0);
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

// The pointer alternates between x = 480 and x = 300, so the hover state changes on each move and
// the time averages entering and leaving the button.
void BM_HoverChange(benchmark::State &state) {
    Host &h = TheHost();
    std::int16_t b = 0, s = 0;
    float y = 10;
    bool on = false;
    for (auto _ : state) {
        float x = on ? 480.0f : 300.0f; // the close button and the caption between buttons
        on = !on;
        h.frame->处理鼠标移动(b, s, x, y);
    }
}
BENCHMARK(BM_HoverChange)->Unit(benchmark::kMicrosecond);

// The point stays the same, so at most the first move can change a hover left by an earlier
// benchmark.
void BM_QuietMove(benchmark::State &state) {
    Host &h = TheHost();
    std::int16_t b = 0, s = 0;
    float x = 250, y = 200;
    for (auto _ : state)
        h.frame->处理鼠标移动(b, s, x, y);
}
BENCHMARK(BM_QuietMove)->Unit(benchmark::kMicrosecond);

} // namespace
