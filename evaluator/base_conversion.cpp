#include "evaluator/base_conversion.h"

#include "evaluator/failure.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace 计算 {
namespace {

// Positions are 16-bit: a longer number text fails with "overflow".
constexpr std::size_t kMaxLength = 32767;

std::u16string Ascii(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

char16_t DigitChar(unsigned value) {
    return static_cast<char16_t>(value < 10 ? u'0' + value : u'A' + (value - 10));
}

// A whole number of any size as 32-bit limbs, least significant first; no limbs for zero.
using Limbs = std::vector<std::uint32_t>;

void MultiplyAdd(Limbs &n, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t &limb : n) {
        const std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(v);
        carry = v >> 32;
    }
    if (carry != 0)
        n.push_back(static_cast<std::uint32_t>(carry));
}

// Divides n in place and returns the remainder.
std::uint32_t DivideSmall(Limbs &n, std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
        const std::uint64_t v = (remainder << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(v / divisor);
        remainder = v % divisor;
    }
    while (!n.empty() && n.back() == 0)
        n.pop_back();
    return static_cast<std::uint32_t>(remainder);
}

// The largest power of base that fits 32 bits, and its exponent.
std::uint32_t ChunkPower(std::uint32_t base, int &digits) {
    std::uint64_t power = base;
    digits = 1;
    while (power * base <= 0xFFFFFFFFu) {
        power *= base;
        ++digits;
    }
    return static_cast<std::uint32_t>(power);
}

// Reads a text of digits of the given base (values already checked) into limbs.
Limbs ReadDigits(const std::u16string &digits, std::uint32_t base, unsigned (*value)(char16_t)) {
    int chunk = 0;
    ChunkPower(base, chunk);
    Limbs n;
    std::size_t i = 0;
    const std::size_t first = digits.size() % static_cast<std::size_t>(chunk);
    while (i < digits.size()) {
        const std::size_t take = i == 0 && first != 0 ? first : static_cast<std::size_t>(chunk);
        std::uint32_t factor = 1, addend = 0;
        for (std::size_t j = 0; j < take; ++j, ++i) {
            factor *= base;
            addend = addend * base + value(digits[i]);
        }
        MultiplyAdd(n, factor, addend);
    }
    return n;
}

// Writes limbs in the given base, most significant digit first, without leading zeros.
std::u16string WriteDigits(Limbs n, std::uint32_t base) {
    if (n.empty())
        return u"0";
    int chunk = 0;
    const std::uint32_t power = ChunkPower(base, chunk);
    std::u16string reversed;
    while (!n.empty()) {
        std::uint32_t r = DivideSmall(n, power);
        for (int j = 0; j < chunk && (r != 0 || !n.empty()); ++j) {
            reversed += DigitChar(r % base);
            r /= base;
        }
    }
    return std::u16string(reversed.rbegin(), reversed.rend());
}

unsigned DecimalValue(char16_t ch) {
    return ch - u'0';
}

unsigned BaseDigitValue(char16_t ch) {
    return ch >= u'A' ? static_cast<unsigned>(ch - u'A' + 10) : static_cast<unsigned>(ch - u'0');
}

std::u16string Without(std::u16string text, char16_t ch) {
    text.erase(std::remove(text.begin(), text.end(), ch), text.end());
    return text;
}

std::u16string ReplaceAll(std::u16string text, const std::u16string &find, const std::u16string &with) {
    for (std::size_t at = text.find(find); at != std::u16string::npos; at = text.find(find, at + with.size()))
        text.replace(at, find.size(), with);
    return text;
}

void CheckBase(int base) {
    if (base < 2 || base > 16)
        ThrowInvalidCall();
}

} // namespace

std::u16string DecimalToBase(const std::u16string &text, int base) {
    const std::u16string baseText = Ascii(std::to_string(base));
    try {
        CheckBase(base);
        // A decimal point, group separators and a minus sign are deleted, not read: 12.5
        // converts as 125 and -255 as 255. Blanks around or between the digits are left out too.
        std::u16string n = text;
        for (char16_t ch : {u'.', u',', u'\'', u'-', u' '})
            n = Without(std::move(n), ch);
        if (std::any_of(n.begin(), n.end(), [](char16_t ch) { return ch < u'0' || ch > u'9'; }))
            ThrowTypeMismatch();
        // A text below the base (by length, then by character codes) is returned as it stands,
        // with 10 to 15 written as letters.
        if (n.size() < baseText.size() || (n.size() == baseText.size() && n < baseText)) {
            static const char16_t *const kTwoDigit[] = {u"10", u"11", u"12", u"13", u"14", u"15"};
            for (unsigned v = 0; v < 6; ++v)
                n = ReplaceAll(std::move(n), kTwoDigit[v], std::u16string(1, DigitChar(10 + v)));
            return n;
        }
        if (n == baseText)
            return u"10";
        if (n.size() > kMaxLength)
            ThrowOverflow();
        // Repeated long division by the base yields the digits least significant first; the
        // same digits come from reading the number once and dividing by a power of the base.
        return WriteDigits(ReadDigits(n, 10, DecimalValue), static_cast<std::uint32_t>(base));
    } catch (const RuntimeFailure &failure) {
        return u"转换成" + baseText + u"进制错误" + failure.message();
    }
}

std::u16string BaseToDecimal(const std::u16string &text, int base) {
    const std::u16string baseText = Ascii(std::to_string(base));
    try {
        CheckBase(base);
        if (text.size() > kMaxLength)
            ThrowOverflow();
        for (char16_t ch : text) {
            const bool digit = (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F');
            if (!digit || BaseDigitValue(ch) >= static_cast<unsigned>(base))
                return baseText + u"进制逆转换错误，参数不正确。";
        }
        // The sum of digit × base^place, exact for any number of digits.
        return WriteDigits(ReadDigits(text, static_cast<std::uint32_t>(base), BaseDigitValue), 10);
    } catch (const RuntimeFailure &failure) {
        return baseText + u"进制逆转换错误" + failure.message();
    }
}

} // namespace 计算
