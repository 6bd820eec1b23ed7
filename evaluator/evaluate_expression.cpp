// The evaluation pipeline: one line of calculator text is rewritten stage by stage, each
// construct (bracket pair, constant, power, function call, product, sum) being replaced by its
// result text, until the result text is left.

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "evaluator/base_conversion.h"
#include "evaluator/date_functions.h"
#include "evaluator/decimal_text.h"
#include "evaluator/evaluator.h"
#include "evaluator/failure.h"
#include "evaluator/list_functions.h"
#include "evaluator/normalize.h"
#include "evaluator/position_tests.h"
#include "evaluator/scalar_functions.h"
#include "evaluator/twenty_four.h"
#include "runtime/vb_runtime.h"

namespace 计算 {

namespace {

// Positions in the working text are 16-bit: a longer text overflows.
constexpr std::size_t kMaxWorkingLength = 32767;
// Bracket pairs nested deeper than this end the evaluation instead of the stack.
constexpr int kMaxBracketDepth = 1000;
// Digits kept after the point of a result.
constexpr std::size_t kKeptFractionDigits = 200;

constexpr std::u16string_view kErrorMark = u"错误";
constexpr std::u16string_view kPi = u"3.1415926535897932384626433832795";
constexpr std::u16string_view kE = u"2.718282";

bool Holds(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsOperandCharacter(char16_t c) {
    return IsDigit(c) || c == u'.' || c == u',' || c == u'\'' || c == u' ';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F');
}

void CheckLength(const std::u16string &text) {
    if (text.size() > kMaxWorkingLength)
        ThrowOverflow();
}

// Puts the result text in place of the construct text[start, end).
void ReplaceConstruct(std::u16string &text, std::size_t start, std::size_t end, std::u16string_view result) {
    text.replace(start, end - start, result);
    CheckLength(text);
}

enum class Routine {
    Scalar,
    Weekday,
    AddDays,
    DaysBetween,
    Average,
    Divisor,
    Multiple,
    TwentyFour,
    ToHex,
    ToOctal,
    ToBinary,
    FromHex,
    FromOctal,
    FromBinary,
};

struct BuiltIn {
    std::u16string_view name;
    Routine routine;
};

constexpr BuiltIn kBuiltIns[] = {
    {u"SIN", Routine::Scalar},  {u"COS", Routine::Scalar},      {u"TAN", Routine::Scalar},
    {u"LOG", Routine::Scalar},  {u"ABS", Routine::Scalar},      {u"ATN", Routine::Scalar},
    {u"EXP", Routine::Scalar},  {u"FIX", Routine::Scalar},      {u"INT", Routine::Scalar},
    {u"SGN", Routine::Scalar},  {u"SQR", Routine::Scalar},      {u"WDA", Routine::Weekday},
    {u"DAD", Routine::AddDays}, {u"DDF", Routine::DaysBetween}, {u"PJS", Routine::Average},
    {u"MXS", Routine::Divisor}, {u"MIS", Routine::Multiple},    {u"RSD", Routine::TwentyFour},
    {u"HEX", Routine::ToHex},   {u"OCT", Routine::ToOctal},     {u"BYT", Routine::ToBinary},
    {u"HEF", Routine::FromHex}, {u"OCF", Routine::FromOctal},   {u"BYF", Routine::FromBinary},
};

const BuiltIn *FindBuiltIn(std::u16string_view name) {
    if (name.size() != 3)
        return nullptr;
    switch (name[0]) { // the first letters of the names: most positions end here
    case u'S':
    case u'C':
    case u'T':
    case u'L':
    case u'A':
    case u'E':
    case u'F':
    case u'I':
    case u'W':
    case u'D':
    case u'P':
    case u'M':
    case u'R':
    case u'H':
    case u'O':
    case u'B':
        break;
    default:
        return nullptr;
    }
    for (const BuiltIn &builtIn : kBuiltIns)
        if (builtIn.name == name)
            return &builtIn;
    return nullptr;
}

// The routine's result for the argument text exactly as collected.
std::u16string CallRoutine(const BuiltIn &builtIn, std::u16string_view argumentView) {
    if (builtIn.routine == Routine::Scalar) {
        const double x = runtime::Val(StripGroupSeparators(argumentView));
        return ScalarResultText(ScalarFunction(builtIn.name, x));
    }
    const std::u16string argument(argumentView);
    switch (builtIn.routine) {
    case Routine::Weekday:
        return WeekdayOf(argument);
    case Routine::AddDays:
        return AddDays(argument);
    case Routine::DaysBetween:
        return DaysBetween(argument);
    case Routine::Average:
        return AverageOf(argument);
    case Routine::Divisor:
        return GreatestCommonDivisor(argument);
    case Routine::Multiple:
        return LeastCommonMultiple(argument);
    case Routine::TwentyFour:
        return SolveTwentyFour(argument);
    case Routine::ToHex:
        return DecimalToBase(argument, 16);
    case Routine::ToOctal:
        return DecimalToBase(argument, 8);
    case Routine::ToBinary:
        return DecimalToBase(argument, 2);
    case Routine::FromHex:
        return BaseToDecimal(argument, 16);
    case Routine::FromOctal:
        return BaseToDecimal(argument, 8);
    case Routine::FromBinary:
        return BaseToDecimal(argument, 2);
    case Routine::Scalar:
        break;
    }
    return argument;
}

// One decimal number: an optional "-", digits and at most one ".", at least one digit.
bool IsDecimalNumber(std::u16string_view text) {
    if (!text.empty() && text.front() == u'-')
        text.remove_prefix(1);
    bool point = false;
    bool digit = false;
    for (char16_t c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::u16string_view TrimSpaces(std::u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

// The stages of one call. Returns the result text; run-time failures are thrown.
std::u16string Evaluate(const std::u16string &input, const NameList &names, int depth);

// Brackets: every pair, inside first by recursion. False with the result set when the
// call ends here.
bool ResolveBrackets(std::u16string &text, const NameList &names, int depth, std::u16string &result) {
    std::size_t open = text.find(u'(');
    while (open != std::u16string::npos) {
        std::size_t close = std::u16string::npos;
        int level = 0;
        for (std::size_t k = open + 1; k < text.size(); ++k) {
            const char16_t c = text[k];
            if (c == u')') {
                if (level == 0) {
                    close = k;
                    break;
                }
                --level;
            } else if (c == u'(') {
                ++level;
            }
        }
        if (close == std::u16string::npos) {
            result = u"括号错误";
            return false;
        }
        std::u16string inner = Evaluate(text.substr(open + 1, close - open - 1), names, depth + 1);
        if (Holds(inner, kErrorMark)) {
            result = std::move(inner);
            return false;
        }
        ReplaceConstruct(text, open, close + 1, inner);
        // Nothing before the pair held a "("; an inner result may (a 24-game listing).
        open = text.find(u'(', open);
    }
    return true;
}

// Constants: PI, then E, where they stand as constants.
void ReplaceConstants(std::u16string &text, const NameList &names) {
    for (std::size_t h = text.find(u"PI"); h != std::u16string::npos; h = text.find(u"PI", h + 1))
        if (IsConstantAt(text, static_cast<int>(h) + 1, 2, names))
            ReplaceConstruct(text, h, h + 2, kPi);
    for (std::size_t h = text.find(u'E'); h != std::u16string::npos; h = text.find(u'E', h + 1))
        if (IsConstantAt(text, static_cast<int>(h) + 1, 1, names))
            ReplaceConstruct(text, h, h + 1, kE);
}

// Powers, the first "^" each time. False with the result set when the call ends here.
bool ResolvePowers(std::u16string &text, std::u16string &result) {
    for (std::size_t pos = text.find(u'^'); pos != std::u16string::npos; pos = text.find(u'^')) {
        const int position = static_cast<int>(pos) + 1;
        if (!IsOperatorAt(text, position, 1)) {
            result = u"乘方表达式错误";
            return false;
        }
        const Operands operands = CollectOperands(text, position);
        std::u16string value =
            PowerValue(StripGroupSeparators(operands.left), StripGroupSeparators(operands.right));
        const std::size_t start = pos - operands.left.size();
        const std::size_t end = pos + 1 + operands.right.size();
        if (Holds(value, kErrorMark)) {
            result = std::move(value);
            return false;
        }
        if (Holds(value, u"E+")) {
            // A power that is the whole text keeps its exponent form as the result; inside a
            // longer expression it goes on in plain digits.
            if (start == 0 && end == text.size()) {
                result = std::move(value);
                return false;
            }
            value = ExpandExponentForm(value);
        }
        ReplaceConstruct(text, start, end, value);
    }
    return true;
}

// Functions: names from right to left. False with the result set when the call ends.
bool ResolveFunctions(std::u16string &text, const NameList &names, std::u16string &result) {
    for (int v = static_cast<int>(text.size()); v >= 1; --v) {
        const std::size_t at = static_cast<std::size_t>(v - 1);
        const BuiltIn *builtIn = FindBuiltIn(std::u16string_view(text).substr(at, 3));
        if (builtIn == nullptr)
            continue;
        std::u16string_view argument;
        if (builtIn->routine == Routine::FromHex) {
            if (!IsHexFunctionAt(text, v, 3, names))
                continue;
            argument = CollectHexArgument(text, v);
        } else {
            if (!IsFunctionAt(text, v, 3, names))
                continue;
            argument = CollectArgument(text, v);
        }
        const std::size_t end = at + 3 + argument.size();
        std::u16string value = CallRoutine(*builtIn, argument);
        if (builtIn->routine != Routine::Scalar && Holds(value, kErrorMark)) {
            result = std::move(value);
            return false;
        }
        ReplaceConstruct(text, at, end, value);
    }
    return true;
}

// Products and quotients, then sums and differences: each time the leftmost of the two
// operators. The second is looked for from index secondFrom on (1 for "-": a leading minus is a
// sign). A missing operator counts as lying beyond every other position.
template <typename Compute>
bool ResolveOperators(std::u16string &text, char16_t first, char16_t second, std::size_t secondFrom,
                      std::u16string_view firstError, std::u16string_view secondError, Compute compute,
                      std::u16string &result) {
    std::size_t from = 0;
    // An operator once missing stays missing unless a result brings one in (a leading minus).
    bool firstGone = false;
    bool secondGone = false;
    for (;;) {
        const std::size_t a = firstGone ? std::u16string::npos : text.find(first, from);
        const std::size_t b =
            secondGone ? std::u16string::npos : text.find(second, std::max(from, secondFrom));
        firstGone = a == std::u16string::npos;
        secondGone = b == std::u16string::npos;
        if (firstGone && secondGone)
            return true;
        const bool isFirst = a < b;
        const std::size_t pos = isFirst ? a : b;
        const int position = static_cast<int>(pos) + 1;
        if (!IsOperatorAt(text, position, 1)) {
            result = isFirst ? firstError : secondError;
            return false;
        }
        const Operands operands = CollectOperands(text, position);
        std::u16string value =
            compute(isFirst, StripGroupSeparators(operands.left), StripGroupSeparators(operands.right));
        if (Holds(value, kErrorMark)) {
            result = std::move(value);
            return false;
        }
        const std::size_t start = pos - operands.left.size();
        ReplaceConstruct(text, start, pos + 1 + operands.right.size(), value);
        if (value.find(first) != std::u16string::npos)
            firstGone = false;
        if (value.find(second) != std::u16string::npos)
            secondGone = false;
        // Nothing left of the construct holds either operator.
        from = start;
    }
}

// The final text: a decimal number keeps at most 200 digits after its point and takes the normal form;
// any text loses its leading and trailing spaces.
std::u16string FinalText(const std::u16string &text) {
    std::u16string_view trimmed = TrimSpaces(text);
    if (!IsDecimalNumber(trimmed))
        return std::u16string(trimmed);
    const std::size_t point = trimmed.find(u'.');
    if (point != std::u16string_view::npos && trimmed.size() - point - 1 > kKeptFractionDigits)
        trimmed = trimmed.substr(0, point + 1 + kKeptFractionDigits);
    return TrimDecimalZeros(std::u16string(trimmed));
}

std::u16string Evaluate(const std::u16string &input, const NameList &names, int depth) {
    if (depth > kMaxBracketDepth)
        ThrowOutOfStack();
    std::u16string result;

    std::u16string text = NormalizeExpression(runtime::UpperCase(input));
    const Expansion expansion = ExpandUserFunctions(text, names);
    if (!expansion.error.empty())
        return expansion.error;
    if (expansion.expanded)
        text = NormalizeExpression(std::move(text));

    if (!ResolveBrackets(text, names, depth, result))
        return result;
    ReplaceConstants(text, names);
    if (!ResolvePowers(text, result))
        return result;
    if (!ResolveFunctions(text, names, result))
        return result;
    const auto product = [](bool multiply, const std::u16string &a, const std::u16string &b) {
        return multiply ? MultiplyDecimal(a, b) : DivideDecimal(a, b);
    };
    if (!ResolveOperators(text, u'*', u'/', 0, u"乘的表达式错误", u"除的表达式错误", product, result))
        return result;
    const auto sum = [](bool add, const std::u16string &a, const std::u16string &b) {
        return add ? AddDecimal(a, b) : SubtractDecimal(a, b);
    };
    if (!ResolveOperators(text, u'+', u'-', 1, u"加的表达式错误", u"减的表达式错误", sum, result))
        return result;
    return FinalText(text);
}

} // namespace

Operands CollectOperands(std::u16string_view text, int position) {
    const std::size_t pos = static_cast<std::size_t>(position - 1);
    std::size_t start = pos;
    while (start > 0) {
        const char16_t c = text[start - 1];
        if (IsOperandCharacter(c) || (c == u'-' && start - 1 == 0))
            --start;
        else
            break;
    }
    std::size_t end = pos + 1;
    while (end < text.size()) {
        const char16_t c = text[end];
        if (IsOperandCharacter(c) || (c == u'-' && end == pos + 1))
            ++end;
        else
            break;
    }
    return {text.substr(start, pos - start), text.substr(pos + 1, end - pos - 1)};
}

std::u16string_view CollectArgument(std::u16string_view text, int namePosition) {
    const std::size_t begin = std::min(text.size(), static_cast<std::size_t>(namePosition - 1) + 3);
    std::size_t end = begin;
    while (end < text.size()) {
        const char16_t c = text[end];
        if (IsOperandCharacter(c) || (c == u'-' && end == begin))
            ++end;
        else
            break;
    }
    return text.substr(begin, end - begin);
}

std::u16string_view CollectHexArgument(std::u16string_view text, int namePosition) {
    const std::size_t begin = std::min(text.size(), static_cast<std::size_t>(namePosition - 1) + 3);
    std::size_t end = begin;
    while (end < text.size()) {
        const char16_t c = text[end];
        if ((IsHexDigit(c) || c == u'.' || c == u',' || c == u'\'') || (c == u'-' && end == begin))
            ++end;
        else
            break;
    }
    return text.substr(begin, end - begin);
}

std::u16string EvaluateExpression(const std::u16string &text, const FunctionTable &customFunctions) {
    try {
        if (text.size() > kMaxWorkingLength)
            ThrowOverflow();
        const NameList names(customFunctions);
        return Evaluate(text, names, 0);
    } catch (const RuntimeFailure &failure) {
        return u"错误：" + failure.message();
    } catch (const std::bad_alloc &) {
        return u"错误：内存不足";
    } catch (...) {
        return u"错误：内部错误";
    }
}

} // namespace 计算
