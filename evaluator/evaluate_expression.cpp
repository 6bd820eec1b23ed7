// The evaluation pipeline: one line of calculator text is rewritten stage by stage, each
// construct (bracket pair, constant, power, function call, product, sum) being replaced by its
// result text, until the result text is left.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/base_conversion.h"
#include "evaluator/date_functions.h"
#include "evaluator/decimal_number.h"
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

// Puts `length` zeros in place of text[start, end).
void ReplaceWithZeros(std::u16string &text, std::size_t start, std::size_t end, std::size_t length) {
    const std::size_t size = text.size(), tail = size - end;
    if (length > end - start)
        text.resize(size + length - (end - start));
    char16_t *p = text.data();
    std::memmove(p + start + length, p + end, tail * sizeof(char16_t));
    if (length < end - start)
        text.resize(start + length + tail);
    // Four characters at a time.
    constexpr std::uint64_t kZeros = 0x0030003000300030ull;
    char16_t *z = text.data() + start;
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4)
        std::memcpy(z + i, &kZeros, sizeof kZeros);
    for (; i < length; ++i)
        z[i] = u'0';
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
std::u16string Evaluate(std::u16string input, const NameList &names, int depth);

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

// What the letter and power stages look for.
struct Present {
    bool constantLetters = false; // "P" or "E"
    bool nameLetters = false;     // a first letter of a built-in name
    bool caret = false;
};

enum : unsigned char { kConstantLetter = 1, kNameLetter = 2, kCaret = 4 };

constexpr auto kLetterClasses = [] {
    std::array<unsigned char, 128> classes{};
    for (const char16_t c : std::u16string_view(u"SCTLAEFIWDPMRHOB"))
        classes[c] |= kNameLetter;
    classes[u'P'] |= kConstantLetter;
    classes[u'E'] |= kConstantLetter;
    classes[u'^'] |= kCaret;
    return classes;
}();

Present PresentIn(std::u16string_view text) {
    unsigned found = 0;
    for (const char16_t c : text)
        found |= c < 128 ? kLetterClasses[c] : 0;
    return {(found & kConstantLetter) != 0, (found & kNameLetter) != 0, (found & kCaret) != 0};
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

// The results that the operator levels wrote into the working text, with where their texts
// stand: an operand that is exactly one of these texts is taken in digit form instead of being
// read back, and so is a final text that is one of them.
//
// A long result goes into the text first as its shape only: its "-", its point and a "0" for
// each digit. The searches, the collectors and the operator tests see nothing but that (digit or
// not, "-", "."), so they act as on the digits themselves; the digits are written when something
// reads them (Reveal) or not at all, when the result is taken in digit form.
class WrittenValues {
  public:
    // The text [start, end) became `length` characters: values inside it are gone, those after
    // it move.
    void Replaced(std::size_t start, std::size_t end, std::size_t length) {
        auto first = FirstEndingAfter(start);
        auto last = first;
        while (last != entries_.end() && last->start < end)
            ++last;
        first = entries_.erase(first, last);
        for (auto entry = first; entry != entries_.end(); ++entry)
            entry->start = entry->start - end + start + length;
    }
    // A value whose normal-form text, or its shape, now stands at `start` (kept in order).
    void Add(std::size_t start, DecimalNumber value, bool shapeOnly) {
        const std::size_t length = value.TextLength();
        auto at = entries_.end();
        while (at != entries_.begin() && std::prev(at)->start > start)
            --at;
        entries_.insert(at, Entry{start, length, std::move(value), shapeOnly});
    }
    // The index of the first of the two operators from `from` on (the second counts from index
    // secondFrom on), or the text's size. A value's text holds none of them but its leading "-".
    std::size_t NextOperator(std::u16string_view text, std::size_t from, char16_t first, char16_t second,
                             std::size_t secondFrom) const {
        auto entry = FirstEndingAfter(from);
        for (std::size_t pos = from;;) {
            while (entry != entries_.end() && entry->start + entry->length <= pos)
                ++entry;
            const std::size_t limit = entry != entries_.end() ? std::max(entry->start, pos) : text.size();
            for (; pos < limit; ++pos) {
                const char16_t c = text[pos];
                if (c == first || (c == second && pos >= secondFrom))
                    return pos;
            }
            if (entry == entries_.end())
                return text.size();
            // pos is inside the value's text.
            if (pos == entry->start && entry->value.negative && second == u'-' && pos >= secondFrom)
                return pos;
            pos = entry->start + entry->length;
        }
    }
    // Writes the digits of the values whose text overlaps [start, end).
    void Reveal(std::u16string &text, std::size_t start, std::size_t end) {
        for (auto entry = FirstEndingAfter(start); entry != entries_.end() && entry->start < end; ++entry) {
            if (entry->shapeOnly) {
                entry->value.WriteText(text.data() + entry->start);
                entry->shapeOnly = false;
            }
        }
    }
    void RevealAll(std::u16string &text) { Reveal(text, 0, text.size()); }
    // The written value whose text ends at `end`, or that starts at `start`; null when none.
    struct Span {
        std::size_t start, length;
        bool negative;
    };
    std::optional<Span> EndingAt(std::size_t end) const {
        const auto entry = FirstEndingAfter(end - 1);
        if (end > 0 && entry != entries_.end() && entry->start + entry->length == end)
            return Span{entry->start, entry->length, entry->value.negative};
        return std::nullopt;
    }
    std::optional<Span> StartingAt(std::size_t start) const {
        const auto entry = FirstEndingAfter(start);
        if (entry != entries_.end() && entry->start == start)
            return Span{entry->start, entry->length, entry->value.negative};
        return std::nullopt;
    }
    // The operand whose text is exactly [start, end): a value, or a negative value without its
    // "-".
    const DecimalNumber *At(std::size_t start, std::size_t end, bool &magnitude) const {
        const auto entry = FirstEndingAfter(start);
        if (entry == entries_.end() || entry->start + entry->length != end)
            return nullptr;
        if (entry->start == start) {
            magnitude = false;
            return &entry->value;
        }
        if (entry->value.negative && entry->start + 1 == start) {
            magnitude = true;
            return &entry->value;
        }
        return nullptr;
    }

  private:
    struct Entry {
        std::size_t start, length;
        DecimalNumber value;
        bool shapeOnly;
    };
    // The values' texts do not overlap and are kept in order: the first whose text ends after pos.
    std::vector<Entry>::const_iterator FirstEndingAfter(std::size_t pos) const {
        return std::partition_point(entries_.begin(), entries_.end(),
                                    [pos](const Entry &entry) { return entry.start + entry.length <= pos; });
    }
    std::vector<Entry>::iterator FirstEndingAfter(std::size_t pos) {
        return std::partition_point(entries_.begin(), entries_.end(),
                                    [pos](const Entry &entry) { return entry.start + entry.length <= pos; });
    }
    std::vector<Entry> entries_;
};

// An operand taken from the text [start, end) of the working text: a written value when the
// text is one, else read (without its group separators).
class TakenOperand {
  public:
    TakenOperand(std::u16string &text, std::size_t start, std::size_t end, WrittenValues &written) {
        bool magnitude = false;
        if (const DecimalNumber *value = written.At(start, end, magnitude)) {
            operand_ = OperandOf(*value, magnitude);
        } else {
            written.Reveal(text, start, end);
            read_.emplace(std::u16string_view(text).substr(start, end - start),
                          TextOperand::WithoutSeparators{});
            operand_ = read_->Operand();
        }
    }
    const DecimalOperand &Operand() const { return operand_; }

  private:
    std::optional<TextOperand> read_;
    DecimalOperand operand_;
};

// Where the operand that ends at start begins (a "-" belongs to it only at the start of the
// text), and where the operand from end on ends (a "-" only as its first character, at first).
std::size_t OperandStartBefore(std::u16string_view text, std::size_t start) {
    while (start > 0) {
        const char16_t c = text[start - 1];
        if (IsOperandCharacter(c) || (c == u'-' && start - 1 == 0))
            --start;
        else
            break;
    }
    return start;
}

std::size_t OperandEndFrom(std::u16string_view text, std::size_t end, std::size_t first) {
    while (end < text.size() && (IsOperandCharacter(text[end]) || (text[end] == u'-' && end == first)))
        ++end;
    return end;
}

// The operands around the operator at index pos, as CollectOperands takes them: [start, pos)
// and (pos, end). A written value beside the operator is stepped over instead of walked through:
// its characters are all digits and "." but for a leading "-", which the left side takes only at
// the start of the text and the right side only directly after the operator.
void OperandSpans(std::u16string_view text, std::size_t pos, const WrittenValues &written, std::size_t &start,
                  std::size_t &end) {
    start = pos;
    const auto left = written.EndingAt(pos);
    if (left && left->negative) {
        start = left->start == 0 ? 0 : left->start + 1;
    } else {
        start = OperandStartBefore(text, left ? left->start : pos);
    }
    end = pos + 1;
    if (const auto after = written.StartingAt(pos + 1))
        end = after->start + after->length;
    end = OperandEndFrom(text, end, pos + 1);
}

// The operators of one precedence level: products and quotients, or sums and differences.
struct Level {
    char16_t first, second;
    // The second is an operator from this index on (1 for "-": a leading minus is a sign).
    std::size_t secondFrom;
    std::u16string_view firstError, secondError;
    // A negative result holds the second operator ("-").
    bool resultHoldsSecond;
};

constexpr Level kProducts{u'*', u'/', 0, u"乘的表达式错误", u"除的表达式错误", false};
constexpr Level kSums{u'+', u'-', 1, u"加的表达式错误", u"减的表达式错误", true};

// value = a op b. False with the result set when the operation gives an error text.
bool Compute(const Level &level, bool isFirst, const DecimalOperand &a, const DecimalOperand &b,
             DecimalNumber &value, std::u16string &result) {
    if (level.resultHoldsSecond) {
        value = isFirst ? AddNumbers(a, b) : SubtractNumbers(a, b);
        return true;
    }
    if (isFirst) {
        value = MultiplyNumbers(a, b);
        return true;
    }
    if (DivideNumbers(a, b, value))
        return true;
    result = u"错误：除数不能为零";
    return false;
}

// Whether a character after an operator lets the operator test hold (the number set).
bool OpensOperand(char16_t c) {
    return IsDigit(c) || c == u'-' || c == u'.' || c == u'(';
}

// The operand right of the operator at index pos, as CollectOperands takes it.
std::u16string_view RightOperand(std::u16string_view text, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < text.size() && (IsOperandCharacter(text[end]) || (text[end] == u'-' && end == pos + 1)))
        ++end;
    return text.substr(pos + 1, end - pos - 1);
}

// A result with a longer text goes into the working text as its shape first (WrittenValues).
constexpr std::size_t kShortResult = 24;

// A value of at least this many limbs divided by several short whole divisors in a row is divided
// by all of them at once.
constexpr std::size_t kRunLimbs = 32;

// The quotients of a long value by the short whole divisors that follow it in the text (from
// the "/" at index end on), all at once; each step is checked as the text would be, in order.
// False when fewer than two such divisions follow. On true, end is past the last operand taken.
bool DivideAlong(const std::u16string &text, std::size_t &end, std::size_t start, std::size_t signs,
                 const WrittenValues &written, DecimalNumber &value) {
    // The divisors are read from the text where no written value stands: right of the last one.
    if (value.limbs.size() < kRunLimbs || value.IsZero())
        return false;
    struct Divisor {
        std::size_t end;    // past its operand text
        std::size_t length; // of the operand without separators
    };
    std::vector<Divisor> taken;
    std::vector<digits::Limb> divisors;
    for (std::size_t at = end;;) {
        // The operator test holds, and the operand is digits only (separators aside), not zero,
        // of at most nine digits after its leading zeros.
        if (at + 1 >= text.size() || text[at] != u'/' || !OpensOperand(text[at + 1]))
            break;
        const std::u16string_view operand = RightOperand(text, at);
        bool magnitude = false;
        if (written.At(at + 1, at + 1 + operand.size(), magnitude))
            break;
        std::size_t length = 0, digitsSeen = 0;
        std::uint64_t d = 0;
        bool plain = true;
        for (char16_t c : operand) {
            if (c == u',' || c == u'\'' || c == u' ')
                continue;
            ++length;
            if (!IsDigit(c)) {
                plain = false;
                break;
            }
            if (d != 0 || c != u'0')
                ++digitsSeen;
            d = d * 10 + static_cast<std::uint64_t>(c - u'0');
            if (digitsSeen > 9) {
                plain = false;
                break;
            }
        }
        if (!plain || d == 0)
            break;
        at += 1 + operand.size();
        taken.push_back({at, length});
        divisors.push_back(static_cast<digits::Limb>(d));
    }
    if (divisors.size() < 2)
        return false;
    std::vector<RunStep> steps;
    const std::size_t done = DivideRun(value, divisors.data(), divisors.size(), steps, kMaxWorkingLength);
    if (done == 0)
        return false;
    for (std::size_t k = 0; k < done; ++k) {
        const RunStep &step = steps[k];
        CheckRunStep(step, taken[k].length);
        // The working text as it would stand after the step.
        end = taken[k].end;
        if (start + signs + step.textLength + (text.size() - end) > kMaxWorkingLength)
            ThrowOverflow();
    }
    return true;
}

// One precedence level: each time the leftmost of its two operators, its operands taken around
// it and the construct replaced by the result. A missing operator counts as lying beyond every
// other position.
//
// When the next operator to take stands right after a result, its left operand is that result,
// so the run goes on from the result in digit form, and the text is written once at the end of
// the run. Every step is the one the text gives: the same operator, the same operands, the same
// tests and the same length limit of the working text as it would stand.
bool ResolveOperators(std::u16string &text, const Level &level, WrittenValues &written,
                      std::u16string &result) {
    // Nothing before `from` holds an operator of the level.
    std::size_t from = 0;
    DecimalNumber value, next;
    for (;;) {
        // The leftmost of the two operators, in one pass that steps over written values.
        const std::size_t pos = written.NextOperator(text, from, level.first, level.second, level.secondFrom);
        if (pos == text.size())
            return true;
        const bool isFirst = text[pos] == level.first;
        const int position = static_cast<int>(pos) + 1;
        if (!IsOperatorAt(text, position, 1)) {
            result = isFirst ? level.firstError : level.secondError;
            return false;
        }
        std::size_t start, end;
        OperandSpans(text, pos, written, start, end);
        {
            const TakenOperand left(text, start, pos, written);
            const TakenOperand right(text, pos + 1, end, written);
            if (!Compute(level, isFirst, left.Operand(), right.Operand(), value, result))
                return false;
        }
        // The working text now stands as text[0, start) + signs × "-" + value + text[end, …): a
        // "-" of a result that the next left operand does not take stays in front of it.
        std::size_t signs = 0;
        auto checkLength = [&] {
            if (start + signs + value.TextLength() + (text.size() - end) > kMaxWorkingLength)
                ThrowOverflow();
        };
        checkLength();
        while (end < text.size() && (text[end] == level.first || text[end] == level.second)) {
            // Nothing before the result holds an operator of the level; the result's own "-"
            // is one unless it stands first in the text, where it is the sign.
            bool magnitude = false;
            if (value.negative && start + signs > 0) {
                if (level.resultHoldsSecond)
                    break;        // that "-" is the leftmost operator now
                magnitude = true; // the left operand starts after it
            }
            if (!magnitude && !level.resultHoldsSecond &&
                DivideAlong(text, end, start, signs, written, value))
                continue;
            const bool nextIsFirst = text[end] == level.first;
            // The result ends in a digit: the operator test asks only for the character after.
            if (end + 1 >= text.size() || !OpensOperand(text[end + 1])) {
                result = nextIsFirst ? level.firstError : level.secondError;
                return false;
            }
            const std::u16string_view rightText = RightOperand(text, end);
            const TakenOperand right(text, end + 1, end + 1 + rightText.size(), written);
            if (!Compute(level, nextIsFirst, OperandOf(value, magnitude), right.Operand(), next, result))
                return false;
            std::swap(value, next);
            if (magnitude)
                ++signs;
            end += 1 + rightText.size();
            checkLength();
        }
        // The signs left in front, then the result's shape (its digits when it is short).
        const std::size_t length = signs + value.TextLength();
        ReplaceWithZeros(text, start, end, length);
        CheckLength(text);
        std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(start), signs, u'-');
        const std::size_t at = start + signs;
        const bool shapeOnly = value.TextLength() > kShortResult;
        if (shapeOnly)
            value.WriteShape(text.data() + at);
        else
            value.WriteText(text.data() + at);
        // The result holds an operator of the level only in its "-", which is one when it does
        // not stand first.
        from = value.negative && level.resultHoldsSecond && at >= level.secondFrom ? at : start + length;
        written.Replaced(start, end, length);
        written.Add(at, std::move(value), shapeOnly);
        value = DecimalNumber();
    }
}

// The final text: a decimal number keeps at most 200 digits after its point and takes the normal form;
// any text loses its leading and trailing spaces.
std::u16string FinalText(std::u16string &text, WrittenValues &written) {
    std::u16string_view trimmed = TrimSpaces(text);
    bool magnitude = false;
    const std::size_t start = static_cast<std::size_t>(trimmed.data() - text.data());
    if (const DecimalNumber *value = written.At(start, start + trimmed.size(), magnitude);
        value && !magnitude)
        return value->CutText(kKeptFractionDigits);
    written.RevealAll(text);
    trimmed = TrimSpaces(text);
    if (!IsDecimalNumber(trimmed))
        return std::u16string(trimmed);
    const std::size_t point = trimmed.find(u'.');
    if (point != std::u16string_view::npos && trimmed.size() - point - 1 > kKeptFractionDigits)
        trimmed = trimmed.substr(0, point + 1 + kKeptFractionDigits);
    return TrimDecimalZeros(trimmed);
}

std::u16string Evaluate(std::u16string input, const NameList &names, int depth) {
    if (depth > kMaxBracketDepth)
        ThrowOutOfStack();
    std::u16string result;

    // The inside of a bracket pair comes from a text upper-cased and normalised already.
    std::u16string text =
        IsUpperCasedAndNormalizedAscii(input) ? std::move(input) : UpperCasedAndNormalized(input);
    const Expansion expansion = ExpandUserFunctions(text, names);
    if (!expansion.error.empty())
        return expansion.error;
    if (expansion.expanded)
        text = NormalizeExpression(std::move(text));

    if (!ResolveBrackets(text, names, depth, result))
        return result;
    // The stages that follow look for letters and "^" only; a line without them skips them.
    const Present present = PresentIn(text);
    if (present.constantLetters)
        ReplaceConstants(text, names);
    if (present.caret && !ResolvePowers(text, result))
        return result;
    // A power's result may bring in an "E" (exponent form).
    if ((present.nameLetters || present.caret) && !ResolveFunctions(text, names, result))
        return result;
    WrittenValues written;
    if (!ResolveOperators(text, kProducts, written, result))
        return result;
    if (!ResolveOperators(text, kSums, written, result))
        return result;
    return FinalText(text, written);
}

} // namespace

Operands CollectOperands(std::u16string_view text, int position) {
    const std::size_t pos = static_cast<std::size_t>(position - 1);
    const std::size_t start = OperandStartBefore(text, pos);
    const std::size_t end = OperandEndFrom(text, pos + 1, pos + 1);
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
