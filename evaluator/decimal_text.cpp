// Exact decimal arithmetic on text.
//
// The results are those of plain digit-by-digit pencil arithmetic: sums and differences aligned
// on the point, products with every digit, quotients by long division that stops when it comes
// out exact or 203 places past the end of the dividend, where one unit is added to the last
// place. The digit work is done on limbs of nine decimal digits, which gives the same digits
// as working one character at a time, only faster; every text then goes through
// TrimDecimalZeros.
//
// Operands: spaces at both ends are trimmed, one leading "-" is the sign, the first "." is the
// point and a second "." ends the number (1.2.3 counts as 1.2, as Val reads it). Any other
// character that is no digit counts as the digit 0. Texts and counters are 16-bit: an operand
// or a result beyond 32767 characters fails with the overflow failure.

#include "evaluator/decimal_text.h"

#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace 计算 {

namespace {

constexpr std::size_t kMaxText = 32767;
constexpr std::size_t kDivisionPlaces = 203; // places brought down past the dividend's end

std::u16string TrimSpaces(const std::u16string &t) {
    return runtime::Trim(t);
}

void CheckLength(std::size_t length) {
    if (length > kMaxText)
        ThrowOverflow();
}

// An operand split into its sign, its integer digits and its fraction digits (ASCII digits,
// possibly with leading or trailing zeros, possibly empty).
struct Operand {
    bool negative = false;
    bool hasPoint = false;
    std::string whole;
    std::string fraction;
};

std::string DigitsOf(const char16_t *begin, const char16_t *end) {
    std::string digits(static_cast<std::size_t>(end - begin), '0');
    char *out = digits.data();
    for (const char16_t *p = begin; p != end; ++p, ++out)
        if (*p >= u'0' && *p <= u'9')
            *out = static_cast<char>(*p);
    return digits;
}

Operand Parse(const std::u16string &trimmed) {
    Operand op;
    const char16_t *p = trimmed.data(), *end = p + trimmed.size();
    if (p != end && *p == u'-') {
        op.negative = true;
        ++p;
    }
    const char16_t *point = std::find(p, end, u'.');
    op.whole = DigitsOf(p, point);
    if (point != end) {
        op.hasPoint = true;
        op.fraction = DigitsOf(point + 1, std::find(point + 1, end, u'.'));
    }
    return op;
}

bool HasNonZeroDigit(const std::string &digits) {
    return digits.find_first_not_of('0') != std::string::npos;
}

// Digits with the point before the last `fractionDigits` of them, brought into normal form.
std::u16string Finish(const std::string &digits, std::size_t fractionDigits, bool negative) {
    std::u16string text;
    if (negative)
        text += u'-';
    const std::size_t start = text.size();
    if (fractionDigits == 0) {
        text.append(digits.begin(), digits.end());
    } else {
        const std::size_t whole = digits.size() > fractionDigits ? digits.size() - fractionDigits : 0;
        if (whole == 0)
            text += u'0';
        text.append(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(whole));
        text += u'.';
        if (digits.size() < fractionDigits)
            text.append(fractionDigits - digits.size(), u'0');
        text.append(digits.begin() + static_cast<std::ptrdiff_t>(whole), digits.end());
    }
    CheckLength(text.size());
    if (!negative)
        return TrimDecimalZeros(text);
    return u"-" + TrimDecimalZeros(text.substr(start));
}

// Both magnitudes as digit texts of equal length with the point at the same place (the point
// removed); returns the number of fraction digits.
std::size_t Align(const Operand &a, const Operand &b, std::string &x, std::string &y) {
    std::size_t fraction = std::max<std::size_t>({a.fraction.size(), b.fraction.size(), 1});
    std::size_t whole = std::max(a.whole.size(), b.whole.size());
    CheckLength(whole + fraction + 1);
    auto build = [&](const Operand &op) {
        std::string s(whole - op.whole.size(), '0');
        s += op.whole;
        s += op.fraction;
        s.append(fraction - op.fraction.size(), '0');
        return s;
    };
    x = build(a);
    y = build(b);
    return fraction;
}

std::u16string AddMagnitudes(const Operand &a, const Operand &b, bool negative) {
    std::string x, y;
    std::size_t fraction = Align(a, b, x, y);
    std::string sum(x.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        int s = (x[i] - '0') + (y[i] - '0') + carry;
        carry = s >= 10;
        sum[i + 1] = static_cast<char>('0' + s - (carry ? 10 : 0));
    }
    if (carry)
        sum[0] = '1';
    else
        sum.erase(0, 1);
    return Finish(sum, fraction, negative);
}

// a − b on magnitudes.
std::u16string SubtractMagnitudes(const Operand &a, const Operand &b) {
    std::string x, y;
    std::size_t fraction = Align(a, b, x, y);
    if (x == y)
        return u"0";
    bool negative = false;
    if (x < y) {
        std::swap(x, y);
        negative = true;
    }
    std::string difference(x.size(), '0');
    int borrow = 0;
    for (std::size_t i = x.size(); i-- > 0;) {
        int d = (x[i] - '0') - (y[i] - '0') - borrow;
        borrow = d < 0;
        difference[i] = static_cast<char>('0' + d + (borrow ? 10 : 0));
    }
    return Finish(difference, fraction, negative);
}

Operand Prepare(const std::u16string &text) {
    std::u16string t = TrimSpaces(text);
    CheckLength(t.size());
    if (t.empty())
        t = u"0";
    return Parse(t);
}

Operand Magnitude(Operand op) {
    op.negative = false;
    return op;
}

// ---- Whole numbers in limbs of nine decimal digits, least significant limb first ----

using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t kBase = 1000000000;

void Normalize(Limbs &v) {
    while (!v.empty() && v.back() == 0)
        v.pop_back();
}

Limbs FromDigits(const std::string &digits) {
    Limbs v;
    v.reserve(digits.size() / 9 + 1);
    std::size_t end = digits.size();
    while (end > 0) {
        std::size_t begin = end >= 9 ? end - 9 : 0;
        std::uint32_t limb = 0;
        for (std::size_t i = begin; i < end; ++i)
            limb = limb * 10 + static_cast<std::uint32_t>(digits[i] - '0');
        v.push_back(limb);
        end = begin;
    }
    Normalize(v);
    return v;
}

// The digits of v, without leading zeros ("0" for zero).
std::string ToDigits(const Limbs &v) {
    if (v.empty())
        return std::string(1, '0');
    std::string s = std::to_string(v.back());
    s.reserve(v.size() * 9);
    for (std::size_t i = v.size() - 1; i-- > 0;) {
        char buffer[9];
        std::uint32_t limb = v[i];
        for (int k = 8; k >= 0; --k) {
            buffer[k] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        s.append(buffer, 9);
    }
    return s;
}

Limbs Multiply(const Limbs &a, const Limbs &b) {
    if (a.empty() || b.empty())
        return {};
    Limbs product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        std::uint64_t ai = a[i];
        if (ai == 0)
            continue;
        for (std::size_t j = 0; j < b.size(); ++j) {
            std::uint64_t t = ai * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t % kBase);
            carry = t / kBase;
        }
        std::size_t k = i + b.size();
        while (carry) {
            std::uint64_t t = product[k] + carry;
            product[k] = static_cast<std::uint32_t>(t % kBase);
            carry = t / kBase;
            ++k;
        }
    }
    Normalize(product);
    return product;
}

// v × m + add, in place (m, add < kBase).
void MultiplySmall(Limbs &v, std::uint32_t m, std::uint32_t add = 0) {
    std::uint64_t carry = add;
    for (auto &limb : v) {
        std::uint64_t t = static_cast<std::uint64_t>(limb) * m + carry;
        limb = static_cast<std::uint32_t>(t % kBase);
        carry = t / kBase;
    }
    if (carry)
        v.push_back(static_cast<std::uint32_t>(carry));
}

// Quotient and remainder of u ÷ v (v not zero), schoolbook division with normalised
// quotient-limb estimates.
void DivMod(const Limbs &u, const Limbs &v, Limbs &quotient, Limbs &remainder) {
    quotient.clear();
    remainder.clear();
    if (u.size() < v.size()) {
        remainder = u;
        return;
    }
    if (v.size() == 1) {
        std::uint64_t d = v[0], r = 0;
        quotient.assign(u.size(), 0);
        for (std::size_t i = u.size(); i-- > 0;) {
            std::uint64_t t = r * kBase + u[i];
            quotient[i] = static_cast<std::uint32_t>(t / d);
            r = t % d;
        }
        Normalize(quotient);
        if (r)
            remainder.push_back(static_cast<std::uint32_t>(r));
        return;
    }
    // Scale both so that the divisor's top limb is at least half the base.
    std::uint32_t scale = static_cast<std::uint32_t>(kBase / (static_cast<std::uint64_t>(v.back()) + 1));
    Limbs un = u, vn = v;
    MultiplySmall(un, scale);
    MultiplySmall(vn, scale);
    if (un.size() == u.size())
        un.push_back(0);
    const std::size_t n = vn.size();
    const std::size_t m = un.size() - n;
    quotient.assign(m, 0);
    const std::uint64_t vTop = vn[n - 1], vNext = vn[n - 2];
    for (std::size_t j = m; j-- > 0;) {
        std::uint64_t numerator = static_cast<std::uint64_t>(un[j + n]) * kBase + un[j + n - 1];
        std::uint64_t qhat = numerator / vTop;
        std::uint64_t rhat = numerator % vTop;
        while (qhat >= kBase || qhat * vNext > rhat * kBase + un[j + n - 2]) {
            --qhat;
            rhat += vTop;
            if (rhat >= kBase)
                break;
        }
        // un[j .. j+n] -= qhat × vn
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t p = qhat * vn[i] + carry;
            carry = p / kBase;
            std::int64_t t =
                static_cast<std::int64_t>(un[i + j]) - static_cast<std::int64_t>(p % kBase) + borrow;
            if (t < 0) {
                t += kBase;
                borrow = -1;
            } else {
                borrow = 0;
            }
            un[i + j] = static_cast<std::uint32_t>(t);
        }
        std::int64_t t = static_cast<std::int64_t>(un[j + n]) - static_cast<std::int64_t>(carry) + borrow;
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            un[j + n] = static_cast<std::uint32_t>(t + kBase);
            --qhat;
            std::uint64_t c = 0;
            for (std::size_t i = 0; i < n; ++i) {
                std::uint64_t s = static_cast<std::uint64_t>(un[i + j]) + vn[i] + c;
                un[i + j] = static_cast<std::uint32_t>(s % kBase);
                c = s / kBase;
            }
            un[j + n] = static_cast<std::uint32_t>((un[j + n] + c) % kBase);
        } else {
            un[j + n] = static_cast<std::uint32_t>(t);
        }
        quotient[j] = static_cast<std::uint32_t>(qhat);
    }
    Normalize(quotient);
    // Remainder = un[0 .. n-1] / scale.
    un.resize(n);
    std::uint64_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        std::uint64_t t = r * kBase + un[i];
        un[i] = static_cast<std::uint32_t>(t / scale);
        r = t % scale;
    }
    Normalize(un);
    remainder = std::move(un);
}

std::optional<double> PowerOperand(const std::u16string &text) {
    return runtime::ToDouble(text);
}

} // namespace

std::u16string TrimDecimalZeros(const std::u16string &t) {
    std::u16string s = t;
    if (s.find(u'.') != std::u16string::npos) {
        std::size_t end = s.size();
        while (end > 0 && s[end - 1] == u'0')
            --end;
        if (end > 0 && s[end - 1] == u'.')
            --end;
        s.resize(end);
    }
    std::size_t lead = 0;
    while (lead + 1 < s.size() && s[lead] == u'0' && s[lead + 1] != u'.')
        ++lead;
    s.erase(0, lead);
    if (!s.empty() && s[0] == u'.')
        s.insert(0, 1, u'0');
    return s;
}

std::u16string AddDecimal(const std::u16string &a, const std::u16string &b) {
    Operand x = Prepare(a), y = Prepare(b);
    if (x.negative && y.negative)
        return AddMagnitudes(Magnitude(x), Magnitude(y), true);
    if (x.negative)
        return SubtractMagnitudes(y, Magnitude(x));
    if (y.negative)
        return SubtractMagnitudes(x, Magnitude(y));
    return AddMagnitudes(x, y, false);
}

std::u16string SubtractDecimal(const std::u16string &a, const std::u16string &b) {
    Operand x = Prepare(a), y = Prepare(b);
    if (x.negative && y.negative)
        return SubtractMagnitudes(Magnitude(y), Magnitude(x));
    if (x.negative)
        return u"-" + AddMagnitudes(Magnitude(x), y, false);
    if (y.negative)
        return AddMagnitudes(x, Magnitude(y), false);
    return SubtractMagnitudes(x, y);
}

std::u16string MultiplyDecimal(const std::u16string &a, const std::u16string &b) {
    Operand x = Prepare(a), y = Prepare(b);
    bool negative = x.negative != y.negative;
    std::string xd = x.whole + x.fraction, yd = y.whole + y.fraction;
    CheckLength(xd.size() + yd.size());
    std::size_t fraction = x.fraction.size() + y.fraction.size();
    std::string product = ToDigits(Multiply(FromDigits(xd), FromDigits(yd)));
    return Finish(product, fraction, negative);
}

std::u16string DivideDecimal(const std::u16string &a, const std::u16string &b) {
    std::u16string ta = TrimSpaces(a);
    if (ta == u"0")
        return u"0";
    std::u16string tb = TrimSpaces(b);
    CheckLength(ta.size());
    CheckLength(tb.size());
    Operand x = Parse(ta), y = Parse(tb);
    if (tb.empty() || (!HasNonZeroDigit(y.whole) && !HasNonZeroDigit(y.fraction)))
        return u"错误：除数不能为零";
    bool negative = x.negative != y.negative;

    // Scale to a whole divisor: the dividend keeps max(fa − fb, 0) fraction digits.
    std::string dividend = x.whole + x.fraction;
    std::size_t fraction = x.fraction.size();
    if (y.hasPoint) {
        std::size_t fb = y.fraction.size();
        if (fraction < fb)
            dividend.append(fb - fraction, '0');
        fraction = fraction > fb ? fraction - fb : 0;
    }
    std::string divisor = y.whole + y.fraction;
    // The long division brings down one character of the dividend (its point included) per
    // step and goes on for 203 more; its position counter is 16-bit.
    std::size_t dividendLength = dividend.size() + (fraction > 0 ? 1 : 0);
    CheckLength(dividendLength + kDivisionPlaces + 1);

    Limbs numerator = FromDigits(dividend);
    // × 10^203
    Limbs shifted(kDivisionPlaces / 9, 0);
    shifted.insert(shifted.end(), numerator.begin(), numerator.end());
    std::uint32_t power = 1;
    for (std::size_t i = 0; i < kDivisionPlaces % 9; ++i)
        power *= 10;
    MultiplySmall(shifted, power);
    Normalize(shifted);
    Limbs quotient, remainder;
    DivMod(shifted, FromDigits(divisor), quotient, remainder);
    if (!remainder.empty()) {
        // Not exact after all the places: one unit more in the last place.
        std::uint64_t carry = 1;
        for (std::size_t i = 0; i < quotient.size() && carry; ++i) {
            std::uint64_t t = quotient[i] + carry;
            quotient[i] = static_cast<std::uint32_t>(t % kBase);
            carry = t / kBase;
        }
        if (carry)
            quotient.push_back(static_cast<std::uint32_t>(carry));
    }
    // An exact quotient carries zeros in the places that the division never reached; the
    // normal form drops them.
    std::string digits = ToDigits(quotient);
    return Finish(digits, fraction + kDivisionPlaces, negative);
}

std::u16string PowerValue(const std::u16string &a, const std::u16string &b) {
    try {
        std::optional<double> base = PowerOperand(a), exponent = PowerOperand(b);
        if (!base || !exponent)
            ThrowTypeMismatch();
        if (!std::isfinite(*base) || !std::isfinite(*exponent))
            ThrowOverflow();
        if (*base == 0.0 && *exponent < 0)
            ThrowDivisionByZero();
        if (*base < 0 && std::trunc(*exponent) != *exponent)
            ThrowInvalidCall();
        double result = std::pow(*base, *exponent);
        if (std::isnan(result))
            ThrowInvalidCall();
        if (!std::isfinite(result))
            ThrowOverflow();
        return runtime::DoubleToText(result);
    } catch (const RuntimeFailure &failure) {
        return u"错误：" + failure.message();
    }
}

} // namespace 计算
