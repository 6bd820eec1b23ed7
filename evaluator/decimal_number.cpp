#include "evaluator/decimal_number.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

#include "evaluator/failure.h"

namespace 计算 {

namespace {

using digits::kBase;
using digits::kLimbDigits;
using digits::Limb;
using digits::Limbs;

constexpr std::size_t kMaxText = 32767;
constexpr std::size_t kDivisionPlaces = 203; // places a quotient runs to past its dividend

void Check(std::size_t length) {
    if (length > kMaxText)
        ThrowOverflow();
}

int DigitValue(char16_t c) {
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

int TrailingZeros(Limb limb) {
    int n = 0;
    while (limb % 10 == 0) {
        limb /= 10;
        ++n;
    }
    return n;
}

// The three digits of every number below 1000.
struct Triple {
    char16_t digits[3];
};
constexpr auto kTriples = [] {
    std::array<Triple, 1000> table{};
    for (int n = 0; n < 1000; ++n)
        table[static_cast<std::size_t>(n)] = {{static_cast<char16_t>(u'0' + n / 100),
                                               static_cast<char16_t>(u'0' + n / 10 % 10),
                                               static_cast<char16_t>(u'0' + n % 10)}};
    return table;
}();

// Brings limbs lined up with `fractionLimbs` limbs after the point into normal form: places
// without trailing zeros, no zero limbs below the last place or at the top.
void Normalize(DecimalNumber &v, std::size_t fractionLimbs) {
    const std::size_t low = std::min(fractionLimbs, v.limbs.size());
    std::size_t i = 0;
    while (i < low && v.limbs[i] == 0)
        ++i;
    if (i == low) {
        v.places = 0;
        v.fractionLimbs = 0;
    } else {
        v.fractionLimbs = fractionLimbs - i;
        v.places = v.fractionLimbs * kLimbDigits - static_cast<std::size_t>(TrailingZeros(v.limbs[i]));
    }
    v.limbs.erase(v.limbs.begin(), v.limbs.begin() + static_cast<std::ptrdiff_t>(i));
    digits::Trim(v.limbs);
    if (v.limbs.empty()) {
        v.places = 0;
        v.fractionLimbs = 0;
    }
}

// Nine characters as one limb, the missing ones (past `end`) as zeros on the right.
Limb LimbOf(const char16_t *p, const char16_t *end) {
    Limb limb = 0;
    if (end - p >= kLimbDigits) {
        for (int k = 0; k < kLimbDigits; ++k)
            limb = limb * 10 + static_cast<Limb>(DigitValue(p[k]));
        return limb;
    }
    for (int k = 0; k < kLimbDigits; ++k, ++p)
        limb = limb * 10 + static_cast<Limb>(p < end ? DigitValue(*p) : 0);
    return limb;
}

// Up to 18 characters as a number (a character that is no digit counts as 0).
std::uint64_t NumberOf(const char16_t *p, const char16_t *end) {
    std::uint64_t n = 0;
    for (; p != end; ++p)
        n = n * 10 + static_cast<std::uint64_t>(DigitValue(*p));
    return n;
}

constexpr std::uint64_t kTenTo[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000};

// The value of a short operand (at most 18 characters on each side of the point), in normal form.
void ShortValueOf(const char16_t *w, const char16_t *wEnd, const char16_t *f, const char16_t *fEnd,
                  DecimalNumber &v) {
    const std::uint64_t whole = NumberOf(w, wEnd);
    std::uint64_t fraction = NumberOf(f, fEnd);
    std::size_t places = static_cast<std::size_t>(fEnd - f);
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    if (places == 0)
        fraction = 0;
    v.places = places;
    v.fractionLimbs = (places + kLimbDigits - 1) / kLimbDigits;
    // The fraction filled up to whole limbs, the last place at the end of its limb.
    const std::uint64_t filled = fraction * kTenTo[v.fractionLimbs * kLimbDigits - places];
    if (v.fractionLimbs == 2) {
        v.limbs.push_back(static_cast<Limb>(filled % kBase));
        v.limbs.push_back(static_cast<Limb>(filled / kBase));
    } else if (v.fractionLimbs == 1) {
        v.limbs.push_back(static_cast<Limb>(filled));
    }
    if (whole != 0) {
        v.limbs.push_back(static_cast<Limb>(whole % kBase));
        if (whole >= kBase)
            v.limbs.push_back(static_cast<Limb>(whole / kBase));
    }
    digits::Trim(v.limbs);
    if (v.limbs.empty()) {
        v.places = 0;
        v.fractionLimbs = 0;
    }
}

// The value of the whole characters [w, wEnd) and the fraction characters [f, fEnd), into v (which
// holds no limbs yet).
void ValueOf(const char16_t *w, const char16_t *wEnd, const char16_t *f, const char16_t *fEnd,
             DecimalNumber &v) {
    if (wEnd - w <= 18 && fEnd - f <= 18) {
        ShortValueOf(w, wEnd, f, fEnd, v);
        return;
    }
    const std::size_t fractionLimbs = (static_cast<std::size_t>(fEnd - f) + kLimbDigits - 1) / kLimbDigits;
    const std::size_t wholeLimbs = (static_cast<std::size_t>(wEnd - w) + kLimbDigits - 1) / kLimbDigits;
    v.limbs.resize(fractionLimbs + wholeLimbs);
    for (std::size_t k = 0; k < fractionLimbs; ++k)
        v.limbs[fractionLimbs - 1 - k] = LimbOf(f + k * kLimbDigits, fEnd);
    const char16_t *p = wEnd;
    for (std::size_t k = 0; k < wholeLimbs; ++k) {
        const char16_t *begin = p - std::min<std::ptrdiff_t>(kLimbDigits, p - w);
        Limb limb = 0;
        for (const char16_t *q = begin; q != p; ++q)
            limb = limb * 10 + static_cast<Limb>(DigitValue(*q));
        v.limbs[fractionLimbs + k] = limb;
        p = begin;
    }
    Normalize(v, fractionLimbs);
}

// The limbs of a value shifted up by `shift` limbs.
Limbs Shifted(const Limbs &v, std::size_t shift) {
    Limbs s;
    if (v.empty())
        return s;
    s.reserve(v.size() + shift + 1);
    s.assign(shift, 0);
    s.insert(s.end(), v.begin(), v.end());
    return s;
}

// How far each of two values moves up to line up on the point.
struct Alignment {
    std::size_t shiftA, shiftB, fractionLimbs;
};

Alignment AlignmentOf(const DecimalNumber &a, const DecimalNumber &b) {
    const std::size_t f = std::max(a.fractionLimbs, b.fractionLimbs);
    return {f - a.fractionLimbs, f - b.fractionLimbs, f};
}

// Compares a × β^sa with b × β^sb.
int CompareShifted(const Limbs &a, std::size_t sa, const Limbs &b, std::size_t sb) {
    const std::size_t na = a.empty() ? 0 : a.size() + sa, nb = b.empty() ? 0 : b.size() + sb;
    if (na != nb)
        return na < nb ? -1 : 1;
    for (std::size_t i = na; i-- > 0;) {
        const Limb x = i >= sa ? a[i - sa] : 0, y = i >= sb ? b[i - sb] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// a × β^sa ± b × β^sb (for −, the first is not the smaller).
Limbs Combine(const Limbs &a, std::size_t sa, const Limbs &b, std::size_t sb, bool subtract) {
    const std::size_t n = std::max(a.size() + sa, b.size() + sb);
    Limbs r(n + 1, 0);
    std::copy(a.begin(), a.end(), r.begin() + static_cast<std::ptrdiff_t>(sa));
    Limb carry = 0;
    std::size_t i = sb;
    for (const Limb y : b) {
        if (subtract) {
            const Limb t = y + carry;
            carry = r[i] < t;
            r[i] = carry ? r[i] + kBase - t : r[i] - t;
        } else {
            const Limb t = r[i] + y + carry;
            carry = t >= kBase;
            r[i] = carry ? t - kBase : t;
        }
        ++i;
    }
    for (; carry && i <= n; ++i) {
        if (subtract) {
            carry = r[i] == 0;
            r[i] = carry ? kBase - 1 : r[i] - 1;
        } else {
            carry = r[i] + 1 == kBase;
            r[i] = carry ? 0 : r[i] + 1;
        }
    }
    return r;
}

// Shapes as the addition, subtraction and product see them: an empty operand is "0".
const OperandShape &Effective(const OperandShape &shape) {
    static const OperandShape kZero = [] {
        OperandShape zero;
        zero.wholeDigits = 1;
        zero.length = 1;
        zero.zeroText = true;
        return zero;
    }();
    return shape.empty ? kZero : shape;
}

// The lined-up width of two operands: the larger whole part and the larger fraction (at least
// one place), which the written-out sum must fit.
void CheckAlignment(const OperandShape &a, const OperandShape &b, std::size_t &whole, std::size_t &fraction) {
    whole = std::max(a.wholeDigits, b.wholeDigits);
    fraction = std::max<std::size_t>({a.fractionDigits, b.fractionDigits, 1});
    Check(whole + fraction + 1);
}

// |a| + |b|.
DecimalNumber AddMagnitudes(const OperandShape &sa, const DecimalNumber &a, const OperandShape &sb,
                            const DecimalNumber &b, bool negative) {
    std::size_t whole, fraction;
    CheckAlignment(sa, sb, whole, fraction);
    const Alignment at = AlignmentOf(a, b);
    DecimalNumber sum;
    sum.limbs = Combine(a.limbs, at.shiftA, b.limbs, at.shiftB, false);
    Normalize(sum, at.fractionLimbs);
    Check((negative ? 1 : 0) + std::max(whole, sum.WholeDigits()) + 1 + fraction);
    sum.negative = negative;
    return sum;
}

// |a| − |b|.
DecimalNumber SubtractMagnitudes(const OperandShape &sa, const DecimalNumber &a, const OperandShape &sb,
                                 const DecimalNumber &b) {
    std::size_t whole, fraction;
    CheckAlignment(sa, sb, whole, fraction);
    const Alignment at = AlignmentOf(a, b);
    const int order = CompareShifted(a.limbs, at.shiftA, b.limbs, at.shiftB);
    DecimalNumber difference;
    if (order == 0)
        return difference;
    difference.limbs = order > 0 ? Combine(a.limbs, at.shiftA, b.limbs, at.shiftB, true)
                                 : Combine(b.limbs, at.shiftB, a.limbs, at.shiftA, true);
    Normalize(difference, at.fractionLimbs);
    difference.negative = order < 0;
    Check((difference.negative ? 1 : 0) + std::max(whole, difference.WholeDigits()) + 1 + fraction);
    return difference;
}

// The value of limbs, when it fits a 64-bit word.
std::optional<std::uint64_t> WordOf(const Limbs &v) {
    if (v.size() > 3)
        return std::nullopt;
    unsigned __int128 d = 0;
    for (std::size_t i = v.size(); i-- > 0;)
        d = d * kBase + v[i];
    if (d > std::numeric_limits<std::uint64_t>::max())
        return std::nullopt;
    return static_cast<std::uint64_t>(d);
}

} // namespace

std::size_t DecimalNumber::WholeDigits() const {
    if (limbs.size() <= fractionLimbs)
        return 1;
    const std::size_t wholeLimbs = limbs.size() - fractionLimbs;
    return (wholeLimbs - 1) * kLimbDigits + static_cast<std::size_t>(digits::LimbDigitCount(limbs.back()));
}

void DecimalNumber::Write(char16_t *p, std::size_t written) const {
    written = std::min(written, places);
    auto three = [](char16_t *at, Limb n) {
        const Triple &t = kTriples[n];
        at[0] = t.digits[0];
        at[1] = t.digits[1];
        at[2] = t.digits[2];
    };
    auto nine = [&p, &three](Limb limb) {
        three(p, limb / 1000000);
        three(p + 3, limb / 1000 % 1000);
        three(p + 6, limb % 1000);
        p += kLimbDigits;
    };
    if (negative)
        *p++ = u'-';
    if (limbs.size() <= fractionLimbs) {
        *p++ = u'0';
    } else {
        Limb top = limbs.back();
        const int n = digits::LimbDigitCount(top);
        for (int k = n - 1; k >= 0; --k) {
            p[k] = static_cast<char16_t>(u'0' + top % 10);
            top /= 10;
        }
        p += n;
        for (std::size_t i = limbs.size() - 1; i-- > fractionLimbs;)
            nine(limbs[i]);
    }
    if (written == 0)
        return;
    *p++ = u'.';
    // Whole limbs of places, then as many digits of the next as are wanted.
    std::size_t i = fractionLimbs;
    for (std::size_t n = written / kLimbDigits; n > 0; --n) {
        --i;
        nine(i < limbs.size() ? limbs[i] : 0);
    }
    if (const std::size_t rest = written % kLimbDigits; rest > 0) {
        --i;
        char16_t last[kLimbDigits];
        char16_t *const at = p;
        p = last;
        nine(i < limbs.size() ? limbs[i] : 0);
        std::copy_n(last, rest, at);
    }
}

void DecimalNumber::WriteText(char16_t *out) const {
    Write(out, places);
}

void DecimalNumber::WriteShape(char16_t *out) const {
    if (negative)
        *out++ = u'-';
    if (places > 0)
        out[WholeDigits()] = u'.';
}

void DecimalNumber::AppendText(std::u16string &out, std::size_t written) const {
    written = std::min(written, places);
    const std::size_t start = out.size();
    out.resize(start + (negative ? 1 : 0) + WholeDigits() + (written > 0 ? 1 + written : 0));
    Write(out.data() + start, written);
}

std::u16string DecimalNumber::Text() const {
    std::u16string text;
    text.reserve(TextLength() + kLimbDigits);
    AppendText(text);
    return text;
}

std::u16string DecimalNumber::CutText(std::size_t kept) const {
    if (places <= kept)
        return Text();
    // The first `kept` places, in normal form: no trailing zeros, no point at the end ("0" or
    // "-0" when nothing but zeros is left).
    std::u16string text;
    text.reserve(TextLength() - places + kept + kLimbDigits);
    AppendText(text, kept);
    if (kept > 0) {
        while (text.back() == u'0')
            text.pop_back();
        if (text.back() == u'.')
            text.pop_back();
    }
    return text;
}

TextOperand::TextOperand(std::u16string_view text) {
    Read(text);
}

TextOperand::TextOperand(std::u16string_view text, WithoutSeparators) {
    auto separator = [](char16_t c) { return c == u',' || c == u'\'' || c == u' '; };
    if (std::none_of(text.begin(), text.end(), separator)) {
        Read(text);
        return;
    }
    char16_t buffer[64];
    if (text.size() <= std::size(buffer)) {
        char16_t *end = std::remove_copy_if(text.begin(), text.end(), buffer, separator);
        Read(std::u16string_view(buffer, static_cast<std::size_t>(end - buffer)));
        return;
    }
    std::u16string stripped;
    stripped.reserve(text.size());
    std::remove_copy_if(text.begin(), text.end(), std::back_inserter(stripped), separator);
    Read(stripped);
}

void TextOperand::Read(std::u16string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    const char16_t *p = text.data() + b, *end = text.data() + e;
    shape_.length = e - b;
    shape_.empty = p == end;
    shape_.zeroText = shape_.length == 1 && *p == u'0';
    if (p != end && *p == u'-') {
        shape_.negative = true;
        ++p;
    }
    const char16_t *point = std::find(p, end, u'.');
    const char16_t *fractionEnd = point;
    if (point != end) {
        shape_.hasPoint = true;
        fractionEnd = std::find(point + 1, end, u'.');
    }
    shape_.wholeDigits = static_cast<std::size_t>(point - p);
    shape_.fractionDigits = shape_.hasPoint ? static_cast<std::size_t>(fractionEnd - point - 1) : 0;
    ValueOf(p, point, shape_.hasPoint ? point + 1 : point, fractionEnd, value_);
    value_.negative = shape_.negative;
}

DecimalOperand OperandOf(const DecimalNumber &value, bool magnitude) {
    DecimalOperand operand;
    operand.value = &value;
    OperandShape &s = operand.shape;
    s.negative = value.negative && !magnitude;
    s.hasPoint = value.places > 0;
    s.wholeDigits = value.WholeDigits();
    s.fractionDigits = value.places;
    s.length = value.TextLength() - (value.negative && magnitude ? 1 : 0);
    s.zeroText = !s.negative && value.IsZero();
    return operand;
}

DecimalNumber AddNumbers(const DecimalOperand &a, const DecimalOperand &b) {
    const OperandShape &x = Effective(a.shape), &y = Effective(b.shape);
    Check(x.length);
    Check(y.length);
    if (x.negative && y.negative)
        return AddMagnitudes(x, *a.value, y, *b.value, true);
    if (x.negative)
        return SubtractMagnitudes(y, *b.value, x, *a.value);
    if (y.negative)
        return SubtractMagnitudes(x, *a.value, y, *b.value);
    return AddMagnitudes(x, *a.value, y, *b.value, false);
}

DecimalNumber SubtractNumbers(const DecimalOperand &a, const DecimalOperand &b) {
    const OperandShape &x = Effective(a.shape), &y = Effective(b.shape);
    Check(x.length);
    Check(y.length);
    if (x.negative && y.negative)
        return SubtractMagnitudes(y, *b.value, x, *a.value);
    if (x.negative) {
        DecimalNumber sum = AddMagnitudes(x, *a.value, y, *b.value, false);
        sum.negative = true;
        return sum;
    }
    if (y.negative)
        return AddMagnitudes(x, *a.value, y, *b.value, false);
    return SubtractMagnitudes(x, *a.value, y, *b.value);
}

DecimalNumber MultiplyNumbers(const DecimalOperand &a, const DecimalOperand &b) {
    const OperandShape &x = Effective(a.shape), &y = Effective(b.shape);
    Check(x.length);
    Check(y.length);
    Check(x.wholeDigits + x.fractionDigits + y.wholeDigits + y.fractionDigits);
    const std::size_t places = x.fractionDigits + y.fractionDigits;
    DecimalNumber product;
    product.limbs = digits::Multiply(a.value->limbs, b.value->limbs);
    Normalize(product, a.value->fractionLimbs + b.value->fractionLimbs);
    product.negative = x.negative != y.negative;
    Check((product.negative ? 1 : 0) + product.WholeDigits() + (places > 0 ? 1 + places : 0));
    return product;
}

bool DivideNumbers(const DecimalOperand &a, const DecimalOperand &b, DecimalNumber &quotient) {
    if (a.shape.zeroText) {
        quotient = DecimalNumber();
        return true;
    }
    Check(a.shape.length);
    Check(b.shape.length);
    if (b.value->IsZero())
        return false;
    const OperandShape &x = a.shape, &y = b.shape;
    // The places of the dividend once the divisor is a whole number, and the long division's
    // 16-bit position counter over the dividend (its point included) and the places after it.
    const std::size_t fraction =
        x.fractionDigits >= y.fractionDigits ? x.fractionDigits - y.fractionDigits : 0;
    const std::size_t dividendLength =
        x.wholeDigits + std::max(x.fractionDigits, y.fractionDigits) + (fraction > 0 ? 1 : 0);
    Check(dividendLength + kDivisionPlaces + 1);
    const std::size_t places = fraction + kDivisionPlaces;

    // t = |a| / |b| × β^limbs, with the remainder telling whether it is exact.
    const DecimalNumber &dividend = *a.value, &divisor = *b.value;
    const std::size_t limbs = (places + kLimbDigits - 1) / kLimbDigits;
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(limbs + divisor.fractionLimbs) -
                                 static_cast<std::ptrdiff_t>(dividend.fractionLimbs);
    Limbs t;
    bool inexact = false;
    if (shift >= 0) {
        const std::size_t zeros = static_cast<std::size_t>(shift);
        if (divisor.limbs.size() == 1) {
            inexact = digits::DivModSmallShifted(dividend.limbs, zeros, divisor.limbs[0], t) != 0;
        } else if (const auto d = WordOf(divisor.limbs)) {
            inexact = digits::DivModWordShifted(dividend.limbs, zeros, *d, t) != 0;
        } else {
            Limbs r;
            digits::DivMod(Shifted(dividend.limbs, static_cast<std::size_t>(shift)), divisor.limbs, t, r);
            inexact = !r.empty();
        }
    } else {
        // The dividend's places beyond the quotient's only tell whether it is exact.
        const std::size_t drop = std::min(static_cast<std::size_t>(-shift), dividend.limbs.size());
        const auto first = dividend.limbs.begin(), cut = first + static_cast<std::ptrdiff_t>(drop);
        inexact = std::any_of(first, cut, [](Limb limb) { return limb != 0; });
        Limbs r;
        digits::DivMod(Limbs(cut, dividend.limbs.end()), divisor.limbs, t, r);
        inexact = inexact || !r.empty();
    }
    // Cut at the last place; one unit more there when anything was cut or left over.
    const Limb unit = digits::PowerOfTen(static_cast<int>(limbs * kLimbDigits - places));
    if (!t.empty() && unit > 1) {
        const Limb rest = t[0] % unit;
        t[0] -= rest;
        inexact = inexact || rest != 0;
    }
    if (inexact)
        digits::AddSmall(t, unit);
    quotient.limbs = std::move(t);
    Normalize(quotient, limbs);
    quotient.negative = x.negative != y.negative;
    Check((quotient.negative ? 1 : 0) + quotient.WholeDigits() + 1 + places);
    return true;
}

namespace {

// The run works in limbs of eighteen digits, each step dividing a two-word number (remainder and
// limb) through a reciprocal: half the multiplications per digit of limbs of nine.
using Wide = unsigned __int128;
using RunLimb = std::uint64_t;
constexpr RunLimb kRunBase = 1000000000000000000ull;
constexpr int kRunDigits = 18;
constexpr std::size_t kLag = 2; // limbs that each step of a run stays behind the one before

int RunLimbDigits(RunLimb limb) {
    int n = 0;
    while (n < kRunDigits && limb >= kTenTo[n])
        ++n;
    return n;
}

int RunTrailingZeros(RunLimb limb) {
    int n = 0;
    while (limb % 10 == 0) {
        limb /= 10;
        ++n;
    }
    return n;
}

// Digits of the whole part of a stream laid out from the top, `whole` limbs of it before the
// point: "0" counts as one.
std::size_t WholeDigitsOf(const RunLimb *grid, std::size_t whole) {
    std::size_t i = 0;
    while (i < whole && grid[i] == 0)
        ++i;
    if (i == whole)
        return 1;
    return (whole - i - 1) * kRunDigits + static_cast<std::size_t>(RunLimbDigits(grid[i]));
}

// (r·10^18 + w) / d for a one-limb divisor d and r < d, as r·⌊10^18/d⌋ + (r·(10^18 mod d) + w) / d:
// the second numerator stays below 2^61, so it divides through a 64-bit reciprocal m = (2^64 − 1)
// / d, whose estimate is the quotient or one less.
class RunDivider {
  public:
    explicit RunDivider(std::uint64_t d)
        : d_(d), m_(std::numeric_limits<std::uint64_t>::max() / d), q_(kRunBase / d), r_(kRunBase % d) {}
    RunLimb Divide(std::uint64_t r, RunLimb w, std::uint64_t &rest) const {
        const std::uint64_t y = r * r_ + w;
        std::uint64_t q = static_cast<std::uint64_t>((static_cast<Wide>(y) * m_) >> 64);
        const std::uint64_t left = y - q * d_;
        const bool over = left >= d_;
        rest = over ? left - d_ : left;
        q += over;
        return r * q_ + q;
    }

  private:
    std::uint64_t d_, m_, q_, r_;
};

// `ticks` ticks of steps first..first+N−1 of a run, none of which starts or ends meanwhile: at
// each tick, each step divides one limb, step k at index tick − kLag·k. The remainders stay in
// registers, so the steps' chains of dependent multiplications overlap.
template <std::size_t N>
void RunTicks(std::uint64_t *remainders, RunLimb *const *streams, const RunDivider *divide, std::size_t first,
              std::size_t tick, std::size_t ticks) {
    std::uint64_t r[N];
    const RunLimb *in[N];
    RunLimb *out[N];
    for (std::size_t k = 0; k < N; ++k) {
        r[k] = remainders[first + k];
        in[k] = streams[first + k] + tick - kLag * (first + k);
        out[k] = streams[first + k + 1] + tick - kLag * (first + k);
    }
    for (std::size_t t = 0; t < ticks; ++t) {
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k)
            out[k][t] = divide[first + k].Divide(r[k], in[k][t], r[k]);
    }
    for (std::size_t k = 0; k < N; ++k)
        remainders[first + k] = r[k];
}

using RunTicksFunction = void (*)(std::uint64_t *, RunLimb *const *, const RunDivider *, std::size_t,
                                  std::size_t, std::size_t);
constexpr RunTicksFunction kRunTicks[] = {nullptr,     RunTicks<1>, RunTicks<2>, RunTicks<3>, RunTicks<4>,
                                          RunTicks<5>, RunTicks<6>, RunTicks<7>, RunTicks<8>};

} // namespace

void CheckRunStep(const RunStep &step, std::size_t divisorLength) {
    if (step.dividendZeroText)
        return;
    Check(step.dividendLength);
    Check(divisorLength);
    Check(step.dividendWholeDigits + step.dividendPlaces + (step.dividendPlaces > 0 ? 1 : 0) +
          kDivisionPlaces + 1);
    Check((step.negative ? 1 : 0) + step.quotientWholeDigits + 1 + step.quotientPlaces);
}

std::size_t DivideRun(DecimalNumber &value, const Limb *divisors, std::size_t count,
                      std::vector<RunStep> &steps, std::size_t longestText) {
    steps.clear();
    if (count == 0 || value.IsZero())
        return 0;
    constexpr std::size_t kGroup = std::size(kRunTicks) - 1; // steps worked out together
    // Every stream is laid out from the top in limbs of eighteen digits: `whole` limbs before
    // the point (no quotient has more than its dividend), then the fraction limbs.
    const std::size_t whole9 =
        value.limbs.size() > value.fractionLimbs ? value.limbs.size() - value.fractionLimbs : 0;
    const std::size_t whole = (whole9 + 1) / 2;
    const std::size_t longest = whole + (value.places + kDivisionPlaces * count) / kRunDigits + 2;
    // The streams of one group side by side; each is zeroed only where the step after reads past
    // the step before it. The last stream of a group is the first of the next.
    const std::unique_ptr<RunLimb[]> cells(new RunLimb[(kGroup + 1) * longest]);
    std::array<RunLimb *, kGroup + 1> streams;
    for (std::size_t k = 0; k <= kGroup; ++k)
        streams[k] = cells.get() + k * longest;
    std::fill_n(streams[0], longest, 0);
    for (std::size_t i = 0; i < value.limbs.size(); ++i) {
        const RunLimb limb = value.limbs[i];
        if (i >= value.fractionLimbs) {
            const std::size_t k = i - value.fractionLimbs; // whole limbs of nine from the point up
            streams[0][whole - 1 - k / 2] += k % 2 ? limb * digits::kBase : limb;
        } else {
            const std::size_t j = value.fractionLimbs - 1 - i; // fraction limbs of nine from the point
            streams[0][whole + j / 2] += j % 2 ? limb : limb * digits::kBase;
        }
    }
    std::size_t inPlaces = value.places;                                         // places of stream 0
    std::size_t inLength = whole + (value.places + kRunDigits - 1) / kRunDigits; // its limbs

    struct Step {
        std::uint64_t remainder = 0;
        std::size_t length = std::numeric_limits<std::size_t>::max(); // known once the step before is done
        std::size_t places = 0;                                       // its places before the cut
    };
    std::size_t done = 0;
    bool stop = false;
    while (!stop && done < count) {
        const std::size_t group = std::min(kGroup, count - done);
        std::array<Step, kGroup> run{};
        std::array<RunDivider, kGroup> divide{RunDivider(1), RunDivider(1), RunDivider(1), RunDivider(1),
                                              RunDivider(1), RunDivider(1), RunDivider(1), RunDivider(1)};
        for (std::size_t k = 0; k < group; ++k)
            divide[k] = RunDivider(divisors[done + k]);
        std::array<std::size_t, kGroup + 1> streamPlaces{}, streamLength{};
        streamPlaces[0] = inPlaces;
        streamLength[0] = inLength;
        // Step k reads its stream up to its length; what the step before did not write is zero.
        auto begin = [&](std::size_t k) {
            run[k].places = streamPlaces[k] + kDivisionPlaces;
            run[k].length = whole + (run[k].places + kRunDigits - 1) / kRunDigits;
            const std::size_t written = k > 0 ? run[k - 1].length : streamLength[0];
            if (run[k].length > written)
                std::fill(streams[k] + written, streams[k] + run[k].length, 0);
        };
        begin(0);
        std::array<std::uint64_t, kGroup> remainders{};
        std::size_t finished = 0;
        for (std::size_t tick = 0; !stop && finished < group; ++tick) {
            // Ticks in which no step starts or ends (only the first unfinished step's end is
            // known; every later step ends after it) go through the tight loop.
            const std::size_t started = std::min(group, tick / kLag + 1);
            std::size_t quiet = run[finished].length - 1 - (tick - kLag * finished);
            if (started < group)
                quiet = std::min(quiet, kLag * started - tick);
            if (quiet >= 8) {
                for (std::size_t k = finished; k < started; ++k)
                    remainders[k] = run[k].remainder;
                kRunTicks[started - finished](remainders.data(), streams.data(), divide.data(), finished,
                                              tick, quiet);
                for (std::size_t k = finished; k < started; ++k)
                    run[k].remainder = remainders[k];
                tick += quiet - 1;
                continue;
            }
            for (std::size_t k = finished; k < group; ++k) {
                if (tick < kLag * k)
                    break;
                Step &step = run[k];
                const std::size_t i = tick - kLag * k;
                const RunLimb *in = streams[k];
                RunLimb *out = streams[k + 1];
                // Below its last place a stream holds zeros.
                out[i] = divide[k].Divide(step.remainder, in[i], step.remainder);
                if (i + 1 < step.length)
                    continue;
                // The last place: cut there, and one unit more when anything is left over.
                const std::size_t fraction = step.length - whole;
                const RunLimb unit = kTenTo[fraction * kRunDigits - step.places];
                const RunLimb rest = out[i] % unit;
                out[i] -= rest;
                if (step.remainder != 0 || rest != 0) {
                    std::size_t j = i;
                    out[j] += unit;
                    while (out[j] >= kRunBase && j > 0) {
                        out[j] -= kRunBase;
                        ++out[--j];
                    }
                    // The next step has used the limbs above i − kLag already.
                    if (j + kLag <= i && k + 1 < group)
                        stop = true;
                }
                // The quotient in normal form: its last place, its whole digits, its text length.
                std::size_t last = step.length;
                while (last > whole && out[last - 1] == 0)
                    --last;
                const std::size_t places = last > whole
                                               ? (last - whole) * kRunDigits -
                                                     static_cast<std::size_t>(RunTrailingZeros(out[last - 1]))
                                               : 0;
                RunStep record;
                record.dividendWholeDigits = WholeDigitsOf(in, whole);
                record.dividendPlaces = streamPlaces[k];
                record.dividendLength = (value.negative ? 1 : 0) + record.dividendWholeDigits +
                                        (streamPlaces[k] > 0 ? 1 + streamPlaces[k] : 0);
                record.quotientWholeDigits = WholeDigitsOf(out, whole);
                record.quotientPlaces = step.places;
                record.textLength =
                    (value.negative ? 1 : 0) + record.quotientWholeDigits + (places > 0 ? 1 + places : 0);
                record.negative = value.negative;
                steps.push_back(record);
                streamPlaces[k + 1] = places;
                streamLength[k + 1] = last;
                ++finished;
                if (last == whole && std::all_of(out, out + whole, [](RunLimb limb) { return limb == 0; }))
                    stop = true; // a zero quotient: the caller goes on one division at a time
                if (record.textLength > longestText)
                    stop = true; // the steps after this one are never reached
                if (k + 1 < group)
                    begin(k + 1);
            }
        }
        done += finished;
        inPlaces = streamPlaces[finished];
        inLength = streamLength[finished];
        std::swap(streams[0], streams[finished]);
    }
    // The quotient of the last step done, back in limbs of nine from the lowest.
    const RunLimb *out = streams[0];
    value.limbs.resize(2 * inLength);
    std::size_t n = 0;
    for (std::size_t i = inLength; i-- > 0;) {
        value.limbs[n++] = static_cast<Limb>(out[i] % digits::kBase);
        value.limbs[n++] = static_cast<Limb>(out[i] / digits::kBase);
    }
    Normalize(value, 2 * (inLength - whole));
    return done;
}

} // namespace 计算
