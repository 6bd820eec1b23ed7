// The work on which the evaluator is compared with other calculators: the same texts go to the
// evaluator's benchmarks and, written out by peer-work, to the peers (bench/compare-peers).
#pragma once

#include <random>
#include <string>
#include <vector>

namespace peer_work {

// Twelve significant digits, the point (if any) somewhere among them.
inline std::string TwelveDigitOperand(std::mt19937 &rng) {
    std::string digits(1, static_cast<char>('1' + rng() % 9));
    while (digits.size() < 12)
        digits += static_cast<char>('0' + rng() % 10);
    const unsigned point = rng() % 12; // 0: a whole number
    if (point != 0)
        digits.insert(point, 1, '.');
    return digits;
}

// Everyday lines: four operations, brackets, twelve-digit operands, at most one quotient (which
// runs to 200 places and beyond).
inline std::vector<std::string> TypicalLines(std::size_t count = 20000) {
    static const char *const kShapes[] = {
        "a+b*c",   "(a+b)*c-d", "a/b+c",   "a*b-c*d", "(a-b)/c",
        "a+b-c+d", "a*(b+c)/d", "a/b*c-d", "a-b*c+d", "(a+b)*(c-d)",
    };
    std::mt19937 rng(20000);
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        for (const char *p = kShapes[i % std::size(kShapes)]; *p; ++p)
            line += *p >= 'a' && *p <= 'd' ? TwelveDigitOperand(rng) : std::string(1, *p);
        lines.push_back(std::move(line));
    }
    return lines;
}

inline std::string RandomDigits(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(1, static_cast<char>('1' + rng() % 9));
    while (s.size() < n)
        s += static_cast<char>('0' + rng() % 10);
    return s;
}

// A product of two 12800-digit numbers (every digit of it).
inline std::string LongProductLine() {
    return RandomDigits(12800, 1) + "*" + RandomDigits(12800, 2);
}

// A 20000-digit number divided by a 10000-digit one.
inline std::string LongQuotientLine() {
    return RandomDigits(20000, 3) + "/" + RandomDigits(10000, 4);
}

// 2 × 2 × … × 2 with 1000 factors.
inline std::string PowerOfTwoLine() {
    std::string line = "2";
    for (int i = 1; i < 1000; ++i)
        line += "*2";
    return line;
}

// 500 characters of additions of short decimals.
inline std::string AdditionsLine() {
    static const char *const kTerms[] = {"123.45", "67.8", "9", "0.125", "1024", "3.14159", "250", "0.5"};
    std::string line = kTerms[0];
    for (std::size_t i = 1;; ++i) {
        const std::string term = kTerms[i % std::size(kTerms)];
        if (line.size() + 1 + term.size() > 500)
            break;
        line += '+' + term;
    }
    line.resize(500, '1'); // the last term grows to fill the line
    return line;
}

// 1/7/7/…/7: every quotient carries 203 more places than its dividend.
inline std::string ChainedDivisionLine(int divisions = 160) {
    std::string line = "1";
    for (int i = 0; i < divisions; ++i)
        line += "/7";
    return line;
}

} // namespace peer_work
