// Runs of operators: the evaluator goes on from each result in digit form and writes the text once
// per run. Compared here with the text rewritten literally, one construct at a time, as the
// calculator describes it: the leftmost operator searched from the start of the text, its operands
// collected around it, the construct replaced by the result of the digit-by-digit arithmetic.

#include "evaluator/default_functions.h"
#include "evaluator/evaluator.h"
#include "literal_arithmetic.h"
#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

using S = std::u16string;

// ---- The literal rewriting of brackets, products and sums, and the final cut ----

bool Member(std::u16string_view set, S probe) {
    return set.find(probe + u",") != std::u16string_view::npos;
}

// The operator test: a digit, "-", "." or "(" on both sides (0-based index).
bool OperatorAt(const S &text, std::size_t i) {
    constexpr std::u16string_view kNumberSet = u"0,1,2,3,4,5,6,7,8,9,-,.,(,";
    const S before = i == 0 ? S(u"+") : text.substr(i - 1, 1);
    const S after = i + 1 >= text.size() ? S(u"+") : text.substr(i + 1, 1);
    return Member(kNumberSet, before) && Member(kNumberSet, after);
}

bool Collected(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'\'' || c == u' ';
}

S Stripped(const S &text) {
    S out;
    for (char16_t c : text)
        if (c != u',' && c != u'\'' && c != u' ')
            out += c;
    return out;
}

bool Holds(const S &text, std::u16string_view part) {
    return text.find(part) != S::npos;
}

// One level: false with the result set when the line ends there.
bool Level(S &text, char16_t first, char16_t second, std::size_t secondFrom, const S &firstError,
           const S &secondError, bool products, S &result) {
    for (;;) {
        const std::size_t a = text.find(first), b = text.find(second, secondFrom);
        if (a == S::npos && b == S::npos)
            return true;
        const std::size_t pos = std::min(a, b);
        const bool isFirst = pos == a;
        if (!OperatorAt(text, pos)) {
            result = isFirst ? firstError : secondError;
            return false;
        }
        std::size_t start = pos;
        while (start > 0 && (Collected(text[start - 1]) || (text[start - 1] == u'-' && start - 1 == 0)))
            --start;
        std::size_t end = pos + 1;
        while (end < text.size() && (Collected(text[end]) || (text[end] == u'-' && end == pos + 1)))
            ++end;
        const S left = Stripped(text.substr(start, pos - start)),
                right = Stripped(text.substr(pos + 1, end - pos - 1));
        const S value = products ? (isFirst ? literal::Multiply(left, right) : literal::Divide(left, right))
                                 : (isFirst ? literal::Add(left, right) : literal::Subtract(left, right));
        if (Holds(value, u"错误")) {
            result = value;
            return false;
        }
        text.replace(start, end - start, value);
    }
}

S Evaluate(S text) {
    for (std::size_t open = text.find(u'('); open != S::npos; open = text.find(u'(')) {
        std::size_t close = S::npos;
        int level = 0;
        for (std::size_t k = open + 1; k < text.size() && close == S::npos; ++k) {
            if (text[k] == u')' && level-- == 0)
                close = k;
            else if (text[k] == u'(')
                ++level;
        }
        if (close == S::npos)
            return u"括号错误";
        const S inner = Evaluate(text.substr(open + 1, close - open - 1));
        if (Holds(inner, u"错误"))
            return inner;
        text.replace(open, close - open + 1, inner);
    }
    S result;
    if (!Level(text, u'*', u'/', 0, u"乘的表达式错误", u"除的表达式错误", true, result))
        return result;
    if (!Level(text, u'+', u'-', 1, u"加的表达式错误", u"减的表达式错误", false, result))
        return result;
    const std::size_t point = text.find(u'.');
    if (point != S::npos && text.size() - point - 1 > 200)
        text.resize(point + 1 + 200);
    text = literal::TrimZeros(text);
    const std::size_t b = text.find_first_not_of(u' '), e = text.find_last_not_of(u' ');
    return b == S::npos ? S() : text.substr(b, e - b + 1);
}

// ---- Lines ----

class Lines {
  public:
    explicit Lines(unsigned seed) : rng_(seed) {}

    // A number as a line holds it: digits, maybe a fraction, maybe group separators inside.
    S Number(std::size_t maxDigits) {
        S digits = Digits(Below(maxDigits) + 1);
        if (Chance(3))
            digits += u"." + Digits(Below(maxDigits) + 1);
        if (Chance(8))
            for (std::size_t i = digits.size() - 1; i > 1 && i<digits.size(); i = i> 3 ? i - 3 : 0)
                if (digits[i - 1] != u'.' && digits[i] != u'.')
                    digits.insert(i, 1, u",' "[Below(3)]);
        return digits;
    }

    S Line() {
        // Mostly one operator over and over (the runs), else mixed; signs and brackets between.
        const std::u16string_view operators[] = {u"*", u"/", u"+", u"-", u"*/", u"+-", u"*/+-"};
        const std::u16string_view kinds = operators[Below(std::size(operators))];
        const std::size_t count = Below(Chance(4) ? 40 : 8) + 1;
        std::size_t divisions = 0;
        S line = Operand();
        for (std::size_t i = 0; i < count; ++i) {
            char16_t op = kinds[Below(kinds.size())];
            if (op == u'/' && ++divisions > 3)
                op = u'*';
            line += op;
            line += Operand();
        }
        return line;
    }

  private:
    S Operand() {
        if (Chance(6))
            return u"(" + Number(6) + u"+-"[Below(2)] + Number(6) + u")";
        const S number = Number(Chance(5) ? 30 : 6);
        return Chance(5) ? u"-" + number : number;
    }
    S Digits(std::size_t n) {
        S d;
        for (std::size_t i = 0; i < n; ++i)
            d += static_cast<char16_t>(u'0' + (Chance(3) ? (Chance(2) ? 9 : 0) : Below(10)));
        return d;
    }
    bool Chance(unsigned oneIn) { return Below(oneIn) == 0; }
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

TEST(OperatorRuns, LinesGiveWhatTheLiteralRewritingGives) {
    const 计算::FunctionTable functions = 计算::DefaultFunctionTable();
    Lines lines(20131121);
    for (int i = 0; i < 600; ++i) {
        const S line = lines.Line();
        ASSERT_EQ(runtime::ToUtf8(计算::EvaluateExpression(line, functions)), runtime::ToUtf8(Evaluate(line)))
            << runtime::ToUtf8(line);
    }
}

// The edge cases of a run: a negative result where its "-" is an operator or stays as a sign,
// a result that is the whole line, an error in the middle of a run, zero dividends and divisors.
TEST(OperatorRuns, EdgesOfARun) {
    const 计算::FunctionTable functions = 计算::DefaultFunctionTable();
    const char16_t *const cases[] = {
        u"2*-3*4*-5",       u"1+2*-3*4",  u"Q3-9-1",    u"Q2*-3*4",     u"X5-7+1",
        u"-2*3-4*5",        u"0/5/7",     u"-0*5/7",    u"5/0*3",       u"0/0/0",
        u"1/3*3*3",         u"2*3*",      u"2*3/-",     u"2*3+",        u"1,000*2'000 *3",
        u"1/7/7/7/7/7/7/7", u"9-8-7-6-5", u"-1-1-1-1",  u"0.1+0.2+0.3", u"1-0.000001-0.000002",
        u"2*(3-5)*4",       u"(2-5)*3*2", u"1+(0-5)*2", u"5--3--2",     u"100/8/5/2/5",
    };
    for (const char16_t *c : cases) {
        const S line = c;
        EXPECT_EQ(runtime::ToUtf8(计算::EvaluateExpression(line, functions)), runtime::ToUtf8(Evaluate(line)))
            << runtime::ToUtf8(line);
    }
}

} // namespace
