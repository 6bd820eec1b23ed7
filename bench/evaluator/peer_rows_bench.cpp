// The rows of the comparison with other calculators (bench/compare-peers runs the peers on the
// same texts): whole lines through EvaluateExpression, with the first-run user functions.

#include "evaluator/default_functions.h"
#include "evaluator/evaluator.h"
#include "peer_work.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The table is built on the first call and then shared by the rows. Being static, it outlives the
// references handed out.
const 计算::FunctionTable &Functions() {
    static const 计算::FunctionTable table = 计算::DefaultFunctionTable();
    return table;
}

// Copies one char to one UTF-16 unit, which is right only for ASCII; a multi-byte character would
// come out as several units.
std::u16string Wide(const std::string &ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The text is widened once, ahead of the loop, so the timing covers evaluation alone.
void RunLine(benchmark::State &state, const std::string &ascii) {
    const std::u16string line = Wide(ascii);
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::EvaluateExpression(line, Functions()));
}

// One line per iteration, going round the 20000 lines: the time is that of one line.
void BM_Peer_TypicalLines(benchmark::State &state) {
    // All the lines are generated and widened first; the loop then only picks one by index.
    std::vector<std::u16string> lines;
    for (const std::string &line : peer_work::TypicalLines())
        lines.push_back(Wide(line));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(计算::EvaluateExpression(lines[i], Functions()));
        // Wraps from the last index to 0 (19999 to 0 for 20000 lines), so lines[i] stays in range
        // for any iteration count.
        i = i + 1 == lines.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_Peer_TypicalLines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The line has 12800 + 1 + 12800 = 25601 characters.
void BM_Peer_LongProduct(benchmark::State &state) {
    RunLine(state, peer_work::LongProductLine());
}
BENCHMARK(BM_Peer_LongProduct)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Peer_LongQuotient(benchmark::State &state) {
    RunLine(state, peer_work::LongQuotientLine());
}
BENCHMARK(BM_Peer_LongQuotient)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 1000 factors and 999 signs make 1999 characters; the result, 2^1000, has 302 digits.
void BM_Peer_PowerOfTwoProduct(benchmark::State &state) {
    RunLine(state, peer_work::PowerOfTwoLine());
}
BENCHMARK(BM_Peer_PowerOfTwoProduct)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Peer_Additions500(benchmark::State &state) {
    RunLine(state, peer_work::AdditionsLine());
}
BENCHMARK(BM_Peer_Additions500)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each quotient is the dividend of the next division, so the operands lengthen along the line.
void BM_Peer_ChainedDivision160(benchmark::State &state) {
    RunLine(state, peer_work::ChainedDivisionLine());
}
BENCHMARK(BM_Peer_ChainedDivision160)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
