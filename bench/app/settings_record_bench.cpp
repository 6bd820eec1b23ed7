// Reading and writing the settings file: a first-run record, empty and with a full pad.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/model/settings_record.h"

namespace {

namespace fs = std::filesystem;

constexpr app::ScreenTwips kScreen{19200, 10800};

app::SettingsRecord Record(bool fullPad) {
    app::SettingsRecord r;
    app::ApplyFirstRunValues(r, kScreen);
    app::ApplyLoadClamps(r, kScreen);
    if (fullPad)
        for (int k = 1; k <= app::kPadLines; ++k)
            r.Lines[static_cast<std::size_t>(k)] = u"壹佰贰拾叁+456.789*sin(30)=12345.6789";
    return r;
}

class Folder {
  public:
    Folder() {
        // Beside the benchmark program, on the same kind of disk the program folder lives on.
        std::string pattern = (fs::current_path() / "settings_bench_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path File() const { return path_ / fs::path(u8"计算器.设"); }

  private:
    fs::path path_;
};

void BM_SettingsEncode(benchmark::State &state) {
    const app::SettingsRecord r = Record(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(app::EncodeSettings(r));
}
BENCHMARK(BM_SettingsEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole store: encode, temporary file, fsync, rename, folder fsync.
void BM_SettingsStore(benchmark::State &state) {
    Folder folder;
    const app::SettingsRecord r = Record(state.range(0) != 0);
    for (auto _ : state)
        if (!app::StoreSettingsFile(folder.File(), r))
            state.SkipWithError("store failed");
}
BENCHMARK(BM_SettingsStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole load: read, decode, first-run check and clamps.
void BM_SettingsLoad(benchmark::State &state) {
    Folder folder;
    app::StoreSettingsFile(folder.File(), Record(state.range(0) != 0));
    app::SettingsRecord r;
    for (auto _ : state) {
        app::LoadSettingsFile(folder.File(), r, kScreen);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SettingsLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
