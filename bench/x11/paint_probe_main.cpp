// paint_probe: times a program on an X server as the X server reports its drawing.
//
//   paint_probe startup [--runs N] [options] -- PROGRAM ARGS...
//       starts the program N times; each run: the milliseconds from its start to the first
//       drawing on one of its windows; then ends it.
//   paint_probe keys [--keys N] [--quiet MS] [options] -- PROGRAM ARGS...
//       starts the program once (reporting the milliseconds to its first drawing), waits until
//       it has settled, then sends N keys, "1" and BackSpace in turn, and reports for each the
//       milliseconds until the last drawing of the burst that the key caused (a burst ends after
//       MS milliseconds without drawing).
//
// Options: --env NAME=VALUE (repeatable), --folder DIR (the program's working folder),
// --focus (give the program's window the keyboard focus: for a display without a window
// manager), --log FILE. Prints one line per run or key and a last line "median <ms>".
#include "bench/x11/paint_probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: paint_probe startup|keys [--runs N] [--keys N] [--quiet MS] [--env NAME=VALUE]"
                 " [--folder DIR] [--focus] [--log FILE] -- PROGRAM ARGS...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return Usage();
    const std::string mode = argv[1];
    int runs = 10, keys = 40;
    double quiet = 60;
    bool focus = false;
    std::vector<std::string> environment, program;
    std::string folder, log;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--") {
            for (++i; i < argc; ++i)
                program.push_back(argv[i]);
        } else if (a == "--runs") {
            runs = std::atoi(next().c_str());
        } else if (a == "--keys") {
            keys = std::atoi(next().c_str());
        } else if (a == "--quiet") {
            quiet = std::atof(next().c_str());
        } else if (a == "--env") {
            environment.push_back(next());
        } else if (a == "--folder") {
            folder = next();
        } else if (a == "--log") {
            log = next();
        } else if (a == "--focus") {
            focus = true;
        } else {
            return Usage();
        }
    }
    if (program.empty() || (mode != "startup" && mode != "keys"))
        return Usage();
    paint_probe::Probe probe;
    if (!probe.Ok()) {
        std::fprintf(stderr, "paint_probe: %s\n", probe.Error().c_str());
        return 1;
    }
    std::vector<double> times;
    if (mode == "startup") {
        for (int r = 0; r < runs; ++r) {
            probe.Start(program, environment, folder, log);
            const auto ms = probe.WaitFirstPaint(20000);
            probe.Stop();
            if (!ms) {
                std::fprintf(stderr, "paint_probe: %s drew nothing within 20 s\n", program[0].c_str());
                return 1;
            }
            std::printf("run %d %.2f\n", r + 1, *ms);
            times.push_back(*ms);
        }
    } else {
        probe.Start(program, environment, folder, log);
        const auto start = probe.WaitFirstPaint(60000);
        if (!start) {
            std::fprintf(stderr, "paint_probe: %s drew nothing within 60 s\n", program[0].c_str());
            return 1;
        }
        std::printf("start %.2f\n", *start);
        if (!probe.WaitSettled(1500, 60000)) {
            std::fprintf(stderr, "paint_probe: %s did not settle\n", program[0].c_str());
            return 1;
        }
        if (focus)
            probe.FocusMainWindow();
        probe.WaitSettled(quiet * 4, 10000);
        for (int k = 0; k < keys; ++k) {
            const unsigned keysym = k % 2 == 0 ? 0x31 : 0xff08; // "1", BackSpace
            const auto burst = probe.Key(keysym, quiet, 5000);
            if (!burst) {
                std::fprintf(stderr, "paint_probe: nothing was drawn after key %d\n", k + 1);
                return 1;
            }
            std::printf("key %d first %.3f last %.3f reports %d pixels %lld\n", k + 1, burst->firstMs,
                        burst->lastMs, burst->reports, burst->pixels);
            times.push_back(burst->lastMs);
        }
        probe.Stop(true);
    }
    std::printf("median %.3f\n", paint_probe::Median(times));
    return 0;
}
