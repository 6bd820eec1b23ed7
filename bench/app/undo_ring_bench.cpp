// Taking undo snapshots of a full pad: 1000 lines of 500 characters (the longest a typed line gets).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/model/undo_ring.h"

namespace {

app::EditorState FullPad() {
    app::EditorState pad;
    for (int k = 1; k <= app::kPadLines; ++k) {
        const std::string number = std::to_string(k);
        const std::u16string n(number.begin(), number.end());
        std::u16string line = n + u":";
        while (line.size() < 490)
            line += u"12345.678+sin(30)*壹佰贰拾叁=" + n;
        line.resize(490);
        line += u"=" + n;
        line.resize(500, u'0');
        pad.Lines[static_cast<std::size_t>(k)] = line;
    }
    pad.FirstLine = pad.CursorLine = pad.CursorColumn = 1;
    return pad;
}

// The usual case: one typed character changes one line between snapshots.
void BM_UndoSnapshot_OneLineChanged(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    int k = 1;
    for (auto _ : state) {
        std::u16string &line = pad.Lines[static_cast<std::size_t>(k)];
        line[line.size() / 2] = line[line.size() / 2] == u'x' ? u'y' : u'x';
        ring.为后退保存设置(pad);
        k = k % app::kPadLines + 1;
    }
}
BENCHMARK(BM_UndoSnapshot_OneLineChanged)->Unit(benchmark::kMicrosecond);

// The same in the running program, where drawing and the rest of a keystroke's work leave the pad's
// text out of the caches: 16 MB of other memory (more than the core's own caches hold) is read
// and written between snapshots, outside the timing.
void BM_UndoSnapshot_OneLineChanged_ColdCaches(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    std::vector<uint64_t> other(2 * 1024 * 1024, 1);
    uint64_t sum = 0;
    int k = 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < other.size(); i += 8)
            sum += other[i]++;
        benchmark::DoNotOptimize(sum);
        std::u16string &line = pad.Lines[static_cast<std::size_t>(k)];
        line[line.size() / 2] = line[line.size() / 2] == u'x' ? u'y' : u'x';
        state.ResumeTiming();
        ring.为后退保存设置(pad);
        k = k % app::kPadLines + 1;
    }
}
// A fixed count of snapshots: the reading between them takes far longer than the snapshots.
BENCHMARK(BM_UndoSnapshot_OneLineChanged_ColdCaches)->Unit(benchmark::kMicrosecond)->Iterations(400);

// Every line holds new text: each differs from the snapshot before (an edit that touched them all).
void BM_UndoSnapshot_EveryLineChanged(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    char16_t mark = u'A';
    for (auto _ : state) {
        state.PauseTiming();
        mark = mark == u'Z' ? u'A' : static_cast<char16_t>(mark + 1);
        for (int k = 1; k <= app::kPadLines; ++k)
            pad.Lines[static_cast<std::size_t>(k)][0] = mark;
        state.ResumeTiming();
        ring.为后退保存设置(pad);
    }
}
BENCHMARK(BM_UndoSnapshot_EveryLineChanged)->Unit(benchmark::kMicrosecond);

// The snapshot after that: one character typed after an edit that changed every line.
void BM_UndoSnapshot_AfterEveryLineChanged(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    char16_t mark = u'A';
    for (auto _ : state) {
        state.PauseTiming();
        mark = mark == u'Z' ? u'A' : static_cast<char16_t>(mark + 1);
        for (int k = 1; k <= app::kPadLines; ++k)
            pad.Lines[static_cast<std::size_t>(k)][0] = mark;
        ring.为后退保存设置(pad);
        pad.Lines[1][5] = pad.Lines[1][5] == u'x' ? u'y' : u'x';
        state.ResumeTiming();
        ring.为后退保存设置(pad);
    }
}
BENCHMARK(BM_UndoSnapshot_AfterEveryLineChanged)->Unit(benchmark::kMicrosecond);

// Every line replaced by text it has nothing in common with (the pads alternate): all of it must
// be copied.
void BM_UndoSnapshot_EveryLineReplaced(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::EditorState other = pad;
    for (int k = 1; k <= app::kPadLines; ++k)
        for (char16_t &c : other.Lines[static_cast<std::size_t>(k)])
            c = static_cast<char16_t>(c + 1);
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    for (auto _ : state) {
        state.PauseTiming();
        std::swap(pad.Lines, other.Lines);
        state.ResumeTiming();
        ring.为后退保存设置(pad);
    }
}
BENCHMARK(BM_UndoSnapshot_EveryLineReplaced)->Unit(benchmark::kMicrosecond);

// Enter or a paste: a new line opens and every line below it moves down.
void BM_UndoSnapshot_LinesMovedDown(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    int at = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto first = pad.Lines.begin() + at;
        std::rotate(first, pad.Lines.end() - 1, pad.Lines.end());
        *first = u"new line " + std::u16string(1, static_cast<char16_t>(u'0' + at % 10));
        at = at % 900 + 1;
        state.ResumeTiming();
        ring.为后退保存设置(pad);
    }
}
BENCHMARK(BM_UndoSnapshot_LinesMovedDown)->Unit(benchmark::kMicrosecond);

// Undo and redo of a full pad, one step each way.
void BM_UndoRedo_FullPad(benchmark::State &state) {
    app::EditorState pad = FullPad();
    app::UndoRing ring;
    ring.为后退保存设置(pad);
    pad.Lines[1][0] = u'#';
    ring.为后退保存设置(pad);
    for (auto _ : state) {
        ring.撤消(pad);
        ring.重做(pad);
    }
}
BENCHMARK(BM_UndoRedo_FullPad)->Unit(benchmark::kMicrosecond);

} // namespace
