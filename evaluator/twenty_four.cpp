/*
 * Searches a fixed table of expression shapes for ways to make 24 from four typed numbers.
 * SolveTwentyFour cuts the text at its commas, reads and range-checks each number as a Single,
 * then hands the four to Solve. Solve puts them into the slots a to d in up to 24 orders per
 * shape, asks the shape whether its divisors permit the calculation, and compares the value with
 * 24. The order of kShapes and kArrangements decides the order of the printed list. A
 * RuntimeFailure raised on the way becomes an error text in SolveTwentyFour.
 */
#include "evaluator/twenty_four.h"

#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

#include <array>
#include <cmath>
#include <string>

namespace 计算 {
namespace {

namespace vb = runtime;

// A single-precision conversion as the runtime did it: a value beyond the Single range fails
// with "overflow".
float ToSingle(double value) {
    const auto single = static_cast<float>(value);
    // An infinite input passes through; a finite value that became infinite counts as overflow.
    // ReadNumber therefore tests for infinity itself.
    if (std::isinf(single) && !std::isinf(value))
        ThrowOverflow();
    return single;
}

// The leading number of a piece (blanks ignored, 0 when there is none) as a Single.
float ReadNumber(const std::u16string &piece) {
    const double value = vb::Val(piece);
    if (!std::isfinite(value))
        ThrowOverflow();
    return ToSingle(value);
}

// Both ends are valid and fractions such as 2.5 are accepted. The test sees the rounded Single, so
// 20.0000001, which rounds to 20, passes.
bool IsValid(float x) {
    return x >= 0.0f && x <= 20.0f;
}

// One expression shape: its printed form over the slot letters a, b, c, d, the test that its
// divisors are not zero, and its value computed in double precision from the Single slots.
struct Slots {
    double a, b, c, d;
};

// Call usable before value, since value divides without testing. The text in printed and the
// calculation in value must describe the same expression.
struct Shape {
    const char16_t *printed;
    bool (*usable)(const Slots &);
    double (*value)(const Slots &);
};

bool Always(const Slots &) {
    return true;
}
bool BNonZero(const Slots &s) {
    return s.b != 0;
}
bool CNonZero(const Slots &s) {
    return s.c != 0;
}
bool DNonZero(const Slots &s) {
    return s.d != 0;
}
bool CDNonZero(const Slots &s) {
    return s.c != 0 && s.d != 0;
}
bool BDNonZero(const Slots &s) {
    return s.b != 0 && s.d != 0;
}
// Templates 40 and 41 divide by a bracket; it counts as zero when its Single value is zero.
bool DThenDifference(const Slots &s) {
    // The test of d comes first so that c / d is not computed with a zero divisor. With b = 2, c =
    // 4, d = 2 the bracket is 2 - 2 = 0 and the shape is skipped.
    return s.d != 0 && ToSingle(s.b - s.c / s.d) != 0.0f;
}
bool DThenSum(const Slots &s) {
    return s.d != 0 && ToSingle(s.b + s.c / s.d) != 0.0f;
}

#define SHAPE(text, test, expr)                                                                              \
    {                                                                                                        \
        text, test, [](const Slots &s) { return (expr); }                                                    \
    }

// clang-format off
const std::array<Shape, 45> kShapes = {{
    SHAPE(u"a＋b＋c＋d", Always, s.a + s.b + s.c + s.d),
    SHAPE(u"a＋b＋c－d", Always, s.a + s.b + s.c - s.d),
    SHAPE(u"a×b＋c＋d", Always, s.a * s.b + s.c + s.d),
    SHAPE(u"a×b＋c－d", Always, s.a * s.b + s.c - s.d),
    SHAPE(u"a×b×c＋d", Always, s.a * s.b * s.c + s.d),
    SHAPE(u"a×b×c－d", Always, s.a * s.b * s.c - s.d),
    SHAPE(u"a×b×c×d", Always, s.a * s.b * s.c * s.d),
    SHAPE(u"a×b＋c×d", Always, s.a * s.b + s.c * s.d),
    SHAPE(u"a×b－c×d", Always, s.a * s.b - s.c * s.d),
    SHAPE(u"a÷b＋c＋d", BNonZero, s.a / s.b + s.c + s.d),
    SHAPE(u"a×b÷c＋d", CNonZero, s.a * s.b / s.c + s.d),
    SHAPE(u"a×b÷c－d", CNonZero, s.a * s.b / s.c - s.d),
    SHAPE(u"a×b×c÷d", DNonZero, s.a * s.b * s.c / s.d),
    SHAPE(u"a×b÷c÷d", CDNonZero, s.a * s.b / s.c / s.d),
    SHAPE(u"(a＋b)×c÷d", DNonZero, (s.a + s.b) * s.c / s.d),
    SHAPE(u"(a＋b)×c×d", Always, (s.a + s.b) * s.c * s.d),
    SHAPE(u"(a＋b)×(c＋d)", Always, (s.a + s.b) * (s.c + s.d)),
    SHAPE(u"(a＋b)×(c－d)", Always, (s.a + s.b) * (s.c - s.d)),
    SHAPE(u"(a－b)×(c－d)", Always, (s.a - s.b) * (s.c - s.d)),
    SHAPE(u"(a－b)×c÷d", DNonZero, (s.a - s.b) * s.c / s.d),
    SHAPE(u"(a－b)×c×d", Always, (s.a - s.b) * s.c * s.d),
    SHAPE(u"(a＋b＋c)×d", Always, (s.a + s.b + s.c) * s.d),
    SHAPE(u"(a＋b＋c)÷d", DNonZero, (s.a + s.b + s.c) / s.d),
    SHAPE(u"(a＋b－c)×d", Always, (s.a + s.b - s.c) * s.d),
    SHAPE(u"(b＋c)×a＋d", Always, (s.b + s.c) * s.a + s.d),
    SHAPE(u"(b－c)×a＋d", Always, (s.b - s.c) * s.a + s.d),
    SHAPE(u"(b＋c)×a－d", Always, (s.b + s.c) * s.a - s.d),
    SHAPE(u"(b－c)×a－d", Always, (s.b - s.c) * s.a - s.d),
    SHAPE(u"a＋(b＋c)÷d", DNonZero, s.a + (s.b + s.c) / s.d),
    SHAPE(u"(b－c÷d)×a", DNonZero, (s.b - s.c / s.d) * s.a),
    SHAPE(u"a＋b－(c÷d)", DNonZero, s.a + s.b - (s.c / s.d)),
    SHAPE(u"(b－c－d)×a", Always, (s.b - s.c - s.d) * s.a),
    SHAPE(u"(b－c×d)×a ", Always, (s.b - s.c * s.d) * s.a),
    SHAPE(u"(c×d＋b)×a", Always, (s.c * s.d + s.b) * s.a),
    SHAPE(u"(c÷d＋b)×a", DNonZero, (s.c / s.d + s.b) * s.a),
    SHAPE(u"(a×b－c)×d", Always, (s.a * s.b - s.c) * s.d),
    SHAPE(u"(a×b＋c)×d", Always, (s.a * s.b + s.c) * s.d),
    SHAPE(u"(a×b－c)÷d", DNonZero, (s.a * s.b - s.c) / s.d),
    SHAPE(u"(a×b＋c)÷d", DNonZero, (s.a * s.b + s.c) / s.d),
    SHAPE(u"a÷(b－c÷d)", DThenDifference, s.a / (s.b - s.c / s.d)),
    SHAPE(u"a÷(b＋c÷d)", DThenSum, s.a / (s.b + s.c / s.d)),
    SHAPE(u"(a÷b－c)÷d", BDNonZero, (s.a / s.b - s.c) / s.d),
    SHAPE(u"(a÷b－c)×d", BNonZero, (s.a / s.b - s.c) * s.d),
    SHAPE(u"(a÷b＋c)×d", BNonZero, (s.a / s.b + s.c) * s.d),
    SHAPE(u"(a÷b＋c)÷d", BDNonZero, (s.a / s.b + s.c) / s.d),
}};
// clang-format on

#undef SHAPE

// Which input (0-based) fills a, b, c and d in each of the 24 arrangements: the positions of
// the inputs among the slots run through the orders lexicographically.
constexpr int kArrangements[24][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 3, 1, 2}, {0, 2, 3, 1}, {0, 3, 2, 1},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {2, 0, 1, 3}, {3, 0, 1, 2}, {2, 0, 3, 1}, {3, 0, 2, 1},
    {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 1, 0, 3}, {3, 1, 0, 2}, {2, 3, 0, 1}, {3, 2, 0, 1},
    {1, 2, 3, 0}, {1, 3, 2, 0}, {2, 1, 3, 0}, {3, 1, 2, 0}, {2, 3, 1, 0}, {3, 2, 1, 0},
};

// The printed form with each slot letter replaced by its number, followed by "=24".
std::u16string SolutionLine(const char16_t *printed, const std::array<const std::u16string *, 4> &numbers) {
    std::u16string line;
    for (const char16_t *p = printed; *p != u'\0'; ++p) {
        // Only the letters a to d are slots; signs, brackets and blanks of the template are copied
        // as they are. The numbers come in slot order, so b takes numbers[1].
        if (*p >= u'a' && *p <= u'd')
            line += *numbers[*p - u'a'];
        else
            line += *p;
    }
    line += u"=24";
    return line;
}

std::u16string Solve(const std::array<float, 4> &inputs) {
    std::array<std::u16string, 4> printedInputs;
    for (int i = 0; i < 4; ++i)
        printedInputs[i] = vb::SingleToText(inputs[i]);

    std::u16string list;
    int count = 0;
    for (std::size_t k = 0; k < kShapes.size(); ++k) {
        const Shape &shape = kShapes[k];
        // The first shape is a plain sum, the same in any order, so only row 0 is tried and the
        // numbers print in the order typed.
        const int arrangements = k == 0 ? 1 : 24;
        for (int n = 0; n < arrangements; ++n) {
            const int *order = kArrangements[n];
            // Row 3, {0, 3, 1, 2}, puts input 0 in a, input 3 in b, input 1 in c and input 2 in d.
            const Slots slots{inputs[order[0]], inputs[order[1]], inputs[order[2]], inputs[order[3]]};
            if (!shape.usable(slots))
                continue;
            // Rounding to Single absorbs the small errors of the double calculation: 8÷(3－8÷3)
            // comes to about 23.99999999999999 and still counts as 24. A value beyond the Single
            // range ends the whole search, not just this arrangement.
            if (ToSingle(shape.value(slots)) != 24.0f)
                continue;
            const std::u16string line =
                SolutionLine(shape.printed, {&printedInputs[order[0]], &printedInputs[order[1]],
                                             &printedInputs[order[2]], &printedInputs[order[3]]});
            // Equal inputs print the same line in several arrangements: 4, 4, 4, 4 gives
            // "4×4＋4＋4=24" for all 24 orders of that shape, yet it is listed once. The count rises
            // only with an added line, so it matches the list.
            if (list.find(line) != std::u16string::npos)
                continue;
            list += u"\r\n";
            list += line;
            ++count;
        }
    }
    if (count == 0)
        return u"无解";
    const std::string digits = std::to_string(count);
    return u"共有" + std::u16string(digits.begin(), digits.end()) + u"种解法，如下：" + list;
}

} // namespace

std::u16string SolveTwentyFour(const std::u16string &text) {
    try {
        std::array<float, 4> inputs{};
        std::u16string rest = text;
        // Each round removes one piece and its comma, so rest starts with the next number. The
        // first failure from the left is reported: "30,1" names argument 1 although numbers are
        // missing too.
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = rest.find(u',');
            if (comma == std::u16string::npos)
                return u"Rsd 参数错误";
            inputs[i] = ReadNumber(rest.substr(0, comma));
            if (!IsValid(inputs[i]))
                return u"Rsd 第" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u"个参数错误";
            rest.erase(0, comma + 1);
        }
        // A fifth number and beyond change nothing.
        const std::size_t comma = rest.find(u',');
        // An empty last piece is an error only when no further comma follows: "1,2,3," fails,
        // while "1,2,3,,5" reads the fourth number as 0.
        if (comma != std::u16string::npos)
            rest.erase(comma);
        else if (rest.empty())
            return u"Rsd 参数错误";
        inputs[3] = ReadNumber(rest);
        if (!IsValid(inputs[3]))
            return u"Rsd 第4个参数错误";
        return Solve(inputs);
    } catch (const RuntimeFailure &failure) {
        return u"Rsd 错误" + failure.message();
    }
}

} // namespace 计算
