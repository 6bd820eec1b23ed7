#include "evaluator/normalize.h"

#include <algorithm>
#include <array>

#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

namespace 计算 {

namespace {

constexpr std::size_t kMaxWorkingLength = 32767;

// What one character becomes after the narrowing and the replacement table: 0 deletes it.
// Every source of the table is one character and no target is a later source, so one pass per
// character gives what the rows applied one after another give.
constexpr char16_t NormalizedCharacter(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = static_cast<char16_t>(c - 0xFEE0);
    else if (c == 0x3000)
        return u' ';
    switch (c) {
    case 0:
    case 13:
    case 10:
    case 9:
    case 8:
        return 0;
    case u'[':
    case u'{':
        return u'(';
    case u']':
    case u'}':
        return u')';
    case u'加':
        return u'+';
    case u'减':
    case u'_':
        return u'-';
    case u'乘':
    case u'×':
        return u'*';
    case u'除':
    case u'\\':
    case u'÷':
        return u'/';
    case u'零':
        return u'0';
    case u'一':
    case u'壹':
        return u'1';
    case u'二':
    case u'贰':
        return u'2';
    case u'三':
    case u'叁':
        return u'3';
    case u'四':
    case u'肆':
        return u'4';
    case u'五':
    case u'伍':
        return u'5';
    case u'六':
    case u'陆':
        return u'6';
    case u'七':
    case u'柒':
        return u'7';
    case u'八':
    case u'捌':
        return u'8';
    case u'九':
    case u'玖':
        return u'9';
    case u'点':
    case u'、':
    case u'。':
        return u'.';
    case u'“':
    case u'”':
        return u'\'';
    default:
        return c;
    }
}

bool IsCapital(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

// The parameter error of the entry: its first three characters as stored.
std::u16string ParameterError(const std::u16string &entry) {
    return u"自定函数" + entry.substr(0, 3) + u"的参数错误";
}

} // namespace

// NormalizedCharacter of the ASCII characters, looked up.
constexpr auto kAsciiNormalized = [] {
    std::array<char16_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = NormalizedCharacter(c);
    return table;
}();

// Upper-casing then NormalizedCharacter, for the ASCII characters.
constexpr auto kAsciiUpperNormalized = [] {
    std::array<char16_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = NormalizedCharacter(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    return table;
}();

bool IsUpperCasedAndNormalizedAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return c < 128 && kAsciiUpperNormalized[c] == c; });
}

std::u16string UpperCasedAndNormalized(const std::u16string &input) {
    std::u16string text(input.size(), u'\0');
    std::size_t out = 0;
    for (const char16_t c : input) {
        if (c >= 128)
            return NormalizeExpression(runtime::UpperCase(input));
        const char16_t mapped = kAsciiUpperNormalized[c];
        if (mapped != 0)
            text[out++] = mapped;
    }
    text.resize(out);
    return text;
}

std::u16string NormalizeExpression(std::u16string text) {
    std::size_t out = 0;
    for (char16_t c : text) {
        const char16_t mapped = c < 128 ? kAsciiNormalized[c] : NormalizedCharacter(c);
        if (mapped != 0)
            text[out++] = mapped;
    }
    text.resize(out);
    return text;
}

Expansion ExpandUserFunctions(std::u16string &text, const NameList &names) {
    Expansion result;
    // Most lines hold no character that a user function's name starts with.
    if (std::none_of(text.begin(), text.end(), [&names](char16_t c) { return names.MayStartName(c); }))
        return result;
    const int count = names.Count();
    for (int v = static_cast<int>(text.size()); v >= 1; --v) {
        if (!names.MayStartName(text[static_cast<std::size_t>(v - 1)]))
            continue;
        const std::u16string_view window =
            std::u16string_view(text).substr(static_cast<std::size_t>(v - 1), 3);
        int found = 0;
        for (int i = 1; i <= count; ++i) {
            if (names.Name(i) == window) {
                found = i;
                break;
            }
        }
        if (found == 0)
            continue;

        const std::u16string &entry = names.Entry(found);
        const std::size_t bar = entry.find(u'|');
        if (bar == std::u16string::npos || bar < 3)
            ThrowInvalidCall(); // the formula runs from the fourth character to the "|"
        const std::u16string formula = runtime::UpperCase(std::u16string_view(entry).substr(3, bar - 3));

        if (!IsFunctionAt(text, v, 3, names))
            continue;

        // Every bracket of the line goes; the name moves left by those that stood before it.
        int before = 0;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const char16_t c = text[k];
            if (c == u'(' || c == u')') {
                if (k < static_cast<std::size_t>(v - 1))
                    ++before;
                continue;
            }
            text[kept++] = c;
        }
        text.resize(kept);
        v -= before;
        result.expanded = true;

        const std::u16string_view argument = CollectArgument(text, v);

        // The arguments into the slots A to Z: each text up to a ",", then the rest if any.
        std::array<std::u16string_view, 26> slots{};
        std::size_t used = 0;
        std::u16string_view rest = argument;
        for (;;) {
            const std::size_t comma = rest.find(u',');
            if (comma == std::u16string_view::npos)
                break;
            if (used == slots.size()) {
                result.error = ParameterError(entry);
                return result;
            }
            slots[used++] = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
        if (!rest.empty()) {
            if (used == slots.size()) {
                result.error = ParameterError(entry);
                return result;
            }
            slots[used++] = rest;
        }

        // A capital letter without a capital letter beside it is a parameter.
        std::u16string filled;
        filled.reserve(formula.size() + argument.size());
        for (std::size_t k = 0; k < formula.size(); ++k) {
            const char16_t c = formula[k];
            const bool parameter = IsCapital(c) && (k == 0 || !IsCapital(formula[k - 1])) &&
                                   (k + 1 == formula.size() || !IsCapital(formula[k + 1]));
            if (!parameter) {
                filled += c;
                continue;
            }
            const std::u16string_view slot = slots[static_cast<std::size_t>(c - u'A')];
            if (slot.empty()) {
                result.error = ParameterError(entry);
                return result;
            }
            filled += slot;
        }

        const std::size_t start = static_cast<std::size_t>(v - 1);
        const std::size_t end = std::min(text.size(), start + 3 + argument.size());
        text.replace(start, end - start, filled);
        if (text.size() > kMaxWorkingLength)
            ThrowOverflow();
        // The loop goes on just left of the name; the formula to the right is not scanned again.
    }
    return result;
}

} // namespace 计算
