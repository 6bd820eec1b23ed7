// The exact decimal arithmetic on its own: the long division to its full number of places and
// products and quotients of long operands.

#include "evaluator/decimal_text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// The first digit comes from 1 to 9, so no leading zero shortens the number. A fixed seed gives
// the same digits in each run, which keeps timings comparable.
std::u16string RandomDigits(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::u16string s;
    s += static_cast<char16_t>(u'1' + rng() % 9);
    while (s.size() < n)
        s += static_cast<char16_t>(u'0' + rng() % 10);
    return s;
}

// 1/3 never terminates, so the division cannot stop early on a zero remainder.
void BM_OneThirdTo200Places(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::DivideDecimal(u"1", u"3"));
}
BENCHMARK(BM_OneThirdTo200Places)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Multiply100By100Digits(benchmark::State &state) {
    // Both operands are built before the loop, so making them is not timed. Different seeds keep
    // the product from being a square.
    const std::u16string a = RandomDigits(100, 1), b = RandomDigits(100, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::MultiplyDecimal(a, b));
}
BENCHMARK(BM_Multiply100By100Digits)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Divide100By100Digits(benchmark::State &state) {
    // With 100 digits on both sides the quotient lies between 0.1 and 10, so nearly all the digits
    // produced are decimal places.
    const std::u16string a = RandomDigits(100, 3), b = RandomDigits(100, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::DivideDecimal(a, b));
}
BENCHMARK(BM_Divide100By100Digits)->Repetitions(5)->ReportAggregatesOnly(true);

// The operands differ in sign and in number of places: the sum is 12345.6771, which takes aligning
// the points and borrowing.
void BM_AddDecimalFractions(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::AddDecimal(u"12345.678", u"-0.0009"));
}
BENCHMARK(BM_AddDecimalFractions)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Multiply16000By16000Digits(benchmark::State &state) {
    const std::u16string a = RandomDigits(16000, 5), b = RandomDigits(16000, 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::MultiplyDecimal(a, b));
}
BENCHMARK(BM_Multiply16000By16000Digits)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Divide32000By16000Digits(benchmark::State &state) {
    // The quotient has 16000 or 16001 digits before the point, so here the whole part outweighs
    // the places.
    const std::u16string a = RandomDigits(32000, 7), b = RandomDigits(16000, 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::DivideDecimal(a, b));
}
BENCHMARK(BM_Divide32000By16000Digits)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_PowerValue(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(计算::PowerValue(u"2", u"100"));
}
BENCHMARK(BM_PowerValue)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
