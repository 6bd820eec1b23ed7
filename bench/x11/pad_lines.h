// The lines of the full pad that the keystroke benchmarks type on: 1000 expressions that every
// calculator of the side-by-side run can read (numbers, + - * / ^, parentheses, sin and pi), each
// followed in the calculator's pad by "=" and a result, 234 characters in all.
#pragma once

#include <string>

namespace pad_lines {

inline constexpr int kLines = 1000;
inline constexpr std::size_t kLineLength = 234;
inline constexpr char kResult[] = "=98765.4321";

// The expression of line i (1-based): 223 characters.
inline std::string Expression(int i) {
    const std::size_t length = kLineLength - (sizeof kResult - 1);
    std::string e = std::to_string(10000 + i) + ".678";
    const std::string term = "+sin(" + std::to_string(i % 90) + ")*(2-pi)/7^2-0.5";
    while (e.size() + term.size() <= length)
        e += term;
    e += "+";
    while (e.size() < length)
        e += std::to_string(i % 10);
    return e;
}

// The line as the calculator's pad holds it: the expression, "=" and a result.
inline std::string PadLine(int i) {
    return Expression(i) + kResult;
}

} // namespace pad_lines
