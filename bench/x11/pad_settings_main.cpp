// bench_pad_settings: prepares the full pad of the keystroke benchmarks.
//
//   bench_pad_settings FOLDER   writes FOLDER/计算器.设: the first-run settings, a window of
//                               800 x 600 pixels at (100, 100), the 1000 lines of 234 characters,
//                               the view at line 1 and the cursor on line 6, column 20
//   bench_pad_settings --expressions FILE   writes the 1000 expressions, one a line
#include "app/model/settings_record.h"
#include "bench/x11/pad_lines.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--expressions") {
        std::ofstream out(argv[2]);
        for (int i = 1; i <= pad_lines::kLines; ++i)
            out << pad_lines::Expression(i) << '\n';
        return out ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_pad_settings FOLDER | --expressions FILE\n");
        return 2;
    }
    app::SettingsRecord record;
    app::ApplyFirstRunValues(record, app::ScreenTwips{1280 * 15, 1024 * 15});
    record.WindowLeft = 100 * 15;
    record.WindowTop = 100 * 15;
    record.WindowWidth = 800 * 15;
    record.WindowHeight = 600 * 15;
    for (int i = 1; i <= app::kPadLines; ++i) {
        const std::string line = pad_lines::PadLine(i);
        record.Lines[i] = std::u16string(line.begin(), line.end());
    }
    record.FirstLine = 1;
    record.FirstColumn = 0;
    record.CursorLine = 6;
    record.CursorColumn = 20;
    record.KeepTextOnExit = true;
    return app::StoreSettingsFile(app::SettingsFilePath(argv[1]), record) ? 0 : 1;
}
