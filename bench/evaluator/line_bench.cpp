// Whole calculator lines through EvaluateExpression, with the first-run user functions.

#include "evaluator/default_functions.h"
#include "evaluator/evaluator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

const 计算::FunctionTable &Functions() {
    static const 计算::FunctionTable table = 计算::DefaultFunctionTable();
    return table;
}

void Run(benchmark::State &state, const std::u16string &line) {
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::EvaluateExpression(line, Functions()));
    state.counters["chars"] = static_cast<double>(line.size());
}

// 30 to 60 characters: brackets, the four operations, a function and a power.
void BM_TypicalLine(benchmark::State &state) {
    Run(state, u"(12.5+3.75)*2-SIN(30)/4+2^3*(1.5-0.25)");
}
BENCHMARK(BM_TypicalLine)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OneThirdLine(benchmark::State &state) {
    Run(state, u"1/3");
}
BENCHMARK(BM_OneThirdLine)->Repetitions(5)->ReportAggregatesOnly(true);

// 500 characters of additions and multiplications.
void BM_Line500AddMultiply(benchmark::State &state) {
    std::u16string line;
    const char16_t *terms[] = {u"123.45", u"+", u"67.8", u"*", u"9", u"+", u"0.125", u"*", u"1024", u"+"};
    for (std::size_t i = 0; line.size() < 494; i = (i + 1) % 10)
        line += terms[i];
    if (line.back() == u'+' || line.back() == u'*')
        line += u"1";
    while (line.size() < 500)
        line += u"1";
    Run(state, line);
}
BENCHMARK(BM_Line500AddMultiply)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 500 characters whose products grow long: every factor multiplies the running product.
void BM_Line500LongProducts(benchmark::State &state) {
    std::u16string line = u"987654321";
    while (line.size() + 10 <= 500)
        line += u"*987654321";
    Run(state, line);
}
BENCHMARK(BM_Line500LongProducts)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 500 characters of divisions, each to the full number of places.
void BM_Line500Divisions(benchmark::State &state) {
    std::u16string line = u"1";
    while (line.size() + 2 <= 500)
        line += u"/7";
    Run(state, line);
}
BENCHMARK(BM_Line500Divisions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 32000 characters of short products and sums: 8000 results written into the line and taken
// again by the next level.
void BM_Line32000ProductsAndSums(benchmark::State &state) {
    std::u16string line = u"1";
    for (int i = 0; i < 8000; ++i)
        line += u"+1*1";
    Run(state, line);
}
BENCHMARK(BM_Line32000ProductsAndSums)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TwentyFourLine(benchmark::State &state) {
    Run(state, u"RSD(1,2,3,4)");
}
BENCHMARK(BM_TwentyFourLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HexOf300Digits(benchmark::State &state) {
    std::mt19937 rng(9);
    std::u16string digits(1, u'7');
    while (digits.size() < 300)
        digits += static_cast<char16_t>(u'0' + rng() % 10);
    Run(state, u"HEX" + digits);
}
BENCHMARK(BM_HexOf300Digits)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Line32767Digits(benchmark::State &state) {
    std::mt19937 rng(10);
    std::u16string line(1, u'3');
    while (line.size() < 32767)
        line += static_cast<char16_t>(u'0' + rng() % 10);
    Run(state, line);
}
BENCHMARK(BM_Line32767Digits)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
