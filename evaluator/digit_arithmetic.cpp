// Whole numbers in limbs of nine decimal digits.
//
// Products: schoolbook below kKaratsubaLimbs limbs (column sums kept in 64 bits and carried
// every 16 rows), Karatsuba's three half-size products above it, and operands of very different
// lengths in slices of the shorter one's length.
//
// Quotients: long division by one limb; Knuth's schoolbook division for short divisors or
// short quotients; above kNewtonLimbs both ways an approximate quotient from a Newton reciprocal
// of the divisor, made exact by its remainder (the remainder is divided again until it is
// smaller than the divisor, so the result never depends on how good the approximation was).

#include "evaluator/digit_arithmetic.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace 计算::digits {

namespace {

constexpr std::size_t kKaratsubaLimbs = 48;
constexpr std::size_t kNewtonLimbs = 80;
constexpr std::size_t kReciprocalBaseLimbs = 48;

// ---- limb spans ----

// dst[0..n) += src[0..ns) (ns <= n); returns the carry out of dst[n-1].
Limb AddInto(Limb *dst, std::size_t n, const Limb *src, std::size_t ns) {
    Limb carry = 0;
    std::size_t i = 0;
    for (; i < ns; ++i) {
        const Limb s = dst[i] + src[i] + carry;
        carry = s >= kBase;
        dst[i] = s - carry * kBase;
    }
    for (; carry && i < n; ++i) {
        const Limb s = dst[i] + 1;
        carry = s == kBase;
        dst[i] = s - carry * kBase;
    }
    return carry;
}

// dst[0..n) -= src[0..ns) (ns <= n); returns the borrow out of dst[n-1].
Limb SubtractFrom(Limb *dst, std::size_t n, const Limb *src, std::size_t ns) {
    Limb borrow = 0;
    std::size_t i = 0;
    for (; i < ns; ++i) {
        const Limb y = src[i] + borrow;
        borrow = dst[i] < y;
        dst[i] = dst[i] + borrow * kBase - y;
    }
    for (; borrow && i < n; ++i) {
        borrow = dst[i] == 0;
        dst[i] = dst[i] + borrow * kBase - 1;
    }
    return borrow;
}

std::size_t Significant(const Limb *v, std::size_t n) {
    while (n > 0 && v[n - 1] == 0)
        --n;
    return n;
}

int CompareSpans(const Limb *a, std::size_t na, const Limb *b, std::size_t nb) {
    na = Significant(a, na);
    nb = Significant(b, nb);
    if (na != nb)
        return na < nb ? -1 : 1;
    for (std::size_t i = na; i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Carries a run of 64-bit column sums into limbs; the carry of the last goes into the one above.
void Carry(std::uint64_t *columns, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        const std::uint64_t c = columns[k];
        if (c >= kBase) {
            columns[k + 1] += c / kBase;
            columns[k] = c % kBase;
        }
    }
}

// out[0..na+nb) = a × b, by columns. Each column takes at most 16 products (each below 10^18)
// between two carries, which keeps it below 2^64.
// Compiled twice, for processors with and without AVX2; the loader picks one.
__attribute__((target_clones("avx2", "default"))) void MultiplyColumns(const Limb *a, std::size_t na,
                                                                       const Limb *b, std::size_t nb,
                                                                       Limb *out, std::uint64_t *columns) {
    const std::size_t n = na + nb;
    std::fill(columns, columns + n, 0);
    for (std::size_t i = 0; i < na; ++i) {
        const std::uint64_t ai = a[i];
        std::uint64_t *row = columns + i;
        for (std::size_t j = 0; j < nb; ++j)
            row[j] += ai * b[j];
        if ((i & 15) == 15)
            Carry(columns, i - 15, i + nb);
    }
    Carry(columns, 0, n - 1);
    for (std::size_t k = 0; k < n; ++k)
        out[k] = static_cast<Limb>(columns[k]);
}

void MultiplyBasecase(const Limb *a, std::size_t na, const Limb *b, std::size_t nb, Limb *out) {
    std::uint64_t columns[2 * kKaratsubaLimbs + 2];
    if (na + nb <= std::size(columns)) {
        MultiplyColumns(a, na, b, nb, out, columns);
    } else {
        std::vector<std::uint64_t> many(na + nb);
        MultiplyColumns(a, na, b, nb, out, many.data());
    }
}

// The scratch limbs that MultiplySpans needs for operands of na >= nb limbs.
std::size_t ScratchFor(std::size_t na, std::size_t nb) {
    if (nb < kKaratsubaLimbs)
        return 0;
    if (na >= 2 * nb)
        return 2 * nb + ScratchFor(nb, nb);
    const std::size_t h = (na + 1) / 2;
    // Two sums of h + 1 limbs, their product, and the scratch of the largest product below.
    return 4 * h + 4 + ScratchFor(h + 1, h + 1);
}

// out[0..na+nb) = a × b, na >= nb >= 1; scratch holds ScratchFor(na, nb) limbs.
void MultiplySpans(const Limb *a, std::size_t na, const Limb *b, std::size_t nb, Limb *out, Limb *scratch) {
    if (nb == 0) { // a half of zeros
        std::fill(out, out + na, 0);
        return;
    }
    if (nb < kKaratsubaLimbs) {
        MultiplyBasecase(a, na, b, nb, out);
        return;
    }
    if (na >= 2 * nb) {
        // Slices of a as long as b.
        std::fill(out, out + na + nb, 0);
        Limb *part = scratch;
        for (std::size_t at = 0; at < na; at += nb) {
            const std::size_t len = std::min(nb, na - at);
            if (len >= nb)
                MultiplySpans(a + at, len, b, nb, part, scratch + 2 * nb);
            else
                MultiplySpans(b, nb, a + at, len, part, scratch + 2 * nb);
            AddInto(out + at, na + nb - at, part, len + nb);
        }
        return;
    }
    const std::size_t h = (na + 1) / 2; // a = a1·β^h + a0, b = b1·β^h + b0
    const std::size_t na1 = na - h;
    if (nb <= h) {
        // b has no upper half: a0·b + a1·b·β^h.
        MultiplySpans(a, h, b, nb, out, scratch);
        std::fill(out + h + nb, out + na + nb, 0);
        Limb *upper = scratch;
        if (na1 >= nb)
            MultiplySpans(a + h, na1, b, nb, upper, scratch + na1 + nb);
        else
            MultiplySpans(b, nb, a + h, na1, upper, scratch + na1 + nb);
        AddInto(out + h, na + nb - h, upper, na1 + nb);
        return;
    }
    const std::size_t nb1 = nb - h;
    Limb *const rest = scratch + 4 * h + 4;
    // z0 = a0·b0 in out[0..2h), z2 = a1·b1 in out[2h..na+nb).
    MultiplySpans(a, h, b, h, out, rest);
    if (na1 >= nb1)
        MultiplySpans(a + h, na1, b + h, nb1, out + 2 * h, rest);
    else
        MultiplySpans(b + h, nb1, a + h, na1, out + 2 * h, rest);
    // z1 = (a0 + a1)(b0 + b1) − z0 − z2.
    Limb *const sa = scratch, *const sb = scratch + h + 1, *const z1 = scratch + 2 * h + 2;
    std::copy(a, a + h, sa);
    std::copy(b, b + h, sb);
    sa[h] = AddInto(sa, h, a + h, na1);
    sb[h] = AddInto(sb, h, b + h, nb1);
    const std::size_t nsa = Significant(sa, h + 1), nsb = Significant(sb, h + 1);
    std::fill(z1, z1 + 2 * h + 2, 0);
    if (nsa >= nsb)
        MultiplySpans(sa, nsa, sb, nsb, z1, rest);
    else
        MultiplySpans(sb, nsb, sa, nsa, z1, rest);
    SubtractFrom(z1, 2 * h + 2, out, 2 * h);
    SubtractFrom(z1, 2 * h + 2, out + 2 * h, na1 + nb1);
    AddInto(out + h, na + nb - h, z1, Significant(z1, 2 * h + 2));
}

// out[0..n] = a × m (m < kBase).
void MultiplyByLimb(const Limb *a, std::size_t n, Limb m, Limb *out) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t t = static_cast<std::uint64_t>(a[i]) * m + carry;
        carry = t / kBase;
        out[i] = static_cast<Limb>(t - carry * kBase);
    }
    out[n] = static_cast<Limb>(carry);
}

Limbs MultiplyLimbs(const Limb *a, std::size_t na, const Limb *b, std::size_t nb) {
    na = Significant(a, na);
    nb = Significant(b, nb);
    if (na == 0 || nb == 0)
        return {};
    Limbs product(na + nb);
    if (nb == 1 || na == 1) {
        if (nb == 1)
            MultiplyByLimb(a, na, b[0], product.data());
        else
            MultiplyByLimb(b, nb, a[0], product.data());
        Trim(product);
        return product;
    }
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    std::vector<Limb> scratch(ScratchFor(na, nb));
    MultiplySpans(a, na, b, nb, product.data(), scratch.data());
    Trim(product);
    return product;
}

// ---- division ----

// v × m + add, in place (m, add < kBase).
void MultiplyAdd(Limbs &v, Limb m, Limb add) {
    std::uint64_t carry = add;
    for (auto &limb : v) {
        const std::uint64_t t = static_cast<std::uint64_t>(limb) * m + carry;
        limb = static_cast<Limb>(t % kBase);
        carry = t / kBase;
    }
    if (carry)
        v.push_back(static_cast<Limb>(carry));
}

// Knuth's division with normalised quotient-limb estimates; v has at least two limbs and u is
// not less than v.
void DivModKnuth(const Limbs &u, const Limbs &v, Limbs &quotient, Limbs &remainder) {
    // Scale both so that the divisor's top limb is at least half the base.
    const Limb scale = static_cast<Limb>(kBase / (static_cast<std::uint64_t>(v.back()) + 1));
    Limbs un = u, vn = v;
    MultiplyAdd(un, scale, 0);
    MultiplyAdd(vn, scale, 0);
    if (un.size() == u.size())
        un.push_back(0);
    const std::size_t n = vn.size();
    const std::size_t m = un.size() - n;
    quotient.assign(m, 0);
    const std::uint64_t vTop = vn[n - 1], vNext = vn[n - 2];
    for (std::size_t j = m; j-- > 0;) {
        const std::uint64_t numerator = static_cast<std::uint64_t>(un[j + n]) * kBase + un[j + n - 1];
        std::uint64_t qhat = numerator / vTop;
        std::uint64_t rhat = numerator % vTop;
        while (qhat >= kBase || qhat * vNext > rhat * kBase + un[j + n - 2]) {
            --qhat;
            rhat += vTop;
            if (rhat >= kBase)
                break;
        }
        // un[j .. j+n] −= qhat × vn
        std::int64_t borrow = 0;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * vn[i] + carry;
            carry = p / kBase;
            std::int64_t t =
                static_cast<std::int64_t>(un[i + j]) - static_cast<std::int64_t>(p % kBase) + borrow;
            if (t < 0) {
                t += kBase;
                borrow = -1;
            } else {
                borrow = 0;
            }
            un[i + j] = static_cast<Limb>(t);
        }
        const std::int64_t t =
            static_cast<std::int64_t>(un[j + n]) - static_cast<std::int64_t>(carry) + borrow;
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            un[j + n] = static_cast<Limb>(t + kBase);
            --qhat;
            AddInto(un.data() + j, n + 1, vn.data(), n);
            un[j + n] = un[j + n] % kBase;
        } else {
            un[j + n] = static_cast<Limb>(t);
        }
        quotient[j] = static_cast<Limb>(qhat);
    }
    Trim(quotient);
    un.resize(n);
    DivModSmall(un, scale);
    Trim(un);
    remainder = std::move(un);
}

// The top limbs of v from limb `from` on.
Limbs Upper(const Limbs &v, std::size_t from) {
    if (from >= v.size())
        return {};
    return Limbs(v.begin() + static_cast<std::ptrdiff_t>(from), v.end());
}

// v × β^k.
Limbs Shifted(const Limbs &v, std::size_t k) {
    if (v.empty())
        return {};
    Limbs s(k, 0);
    s.insert(s.end(), v.begin(), v.end());
    return s;
}

// About β^(n+p) / b, where n is the number of limbs of b: p + 1 or p + 2 limbs, within a few
// units of the exact quotient.
Limbs Reciprocal(const Limb *b, std::size_t nb, std::size_t p) {
    if (nb > p + 2) {
        // Only the top p + 2 limbs of b matter at this precision.
        b += nb - (p + 2);
        nb = p + 2;
    }
    const Limbs divisor(b, b + nb);
    if (p <= kReciprocalBaseLimbs) {
        Limbs numerator(nb + p + 1, 0);
        numerator.back() = 1;
        Limbs q, r;
        DivModSchoolbook(numerator, divisor, q, r);
        return q;
    }
    // One Newton step from half the precision: x = xh·β^(p−h) + xh·e / β^(n+2h−p) with
    // e = β^(n+h) − b·xh.
    const std::size_t h = p / 2 + 1;
    const Limbs xh = Reciprocal(b, nb, h);
    const Limbs product = Multiply(divisor, xh);
    Limbs power(nb + h + 1, 0);
    power.back() = 1;
    const bool below = Compare(product, power) <= 0;
    const Limbs e = below ? Subtract(power, product) : Subtract(product, power);
    // The correction xh·e / β^(n+2h−p) is needed to within a unit or two: the limbs of e below
    // β^(n+h−p−2) change it by less than one, so they are left out of the product.
    const std::size_t shift = nb + 2 * h - p;
    const std::size_t drop = shift > h + 2 ? shift - h - 2 : 0;
    const Limbs correction = Upper(Multiply(xh, Upper(e, drop)), shift - drop);
    Limbs x = Shifted(xh, p - h);
    if (below)
        AddInPlace(x, correction);
    else if (Compare(x, correction) >= 0)
        SubtractInPlace(x, correction);
    else
        x.clear();
    return x;
}

void DivModNewton(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder) {
    const std::size_t na = a.size(), nb = b.size();
    const std::size_t m = na - nb + 1; // limbs of the quotient, give or take one
    const std::size_t p = m + 2;
    const Limbs x = Reciprocal(b.data(), nb, p); // about β^(nb+p) / b
    const std::size_t s = na > p + 2 ? na - (p + 2) : 0;
    // q0 = a·x / β^(nb+p), from the top limbs of a.
    const Limbs top = Upper(a, s);
    Limbs q0 = Upper(Multiply(top, x), nb + p - s);
    // Made exact by the remainder.
    const Limbs product = Multiply(q0, b);
    if (Compare(product, a) <= 0) {
        Limbs rest = Subtract(a, product);
        if (Compare(rest, b) < 0) {
            quotient = std::move(q0);
            remainder = std::move(rest);
            return;
        }
        Limbs q1, r1;
        DivMod(rest, b, q1, r1);
        AddInPlace(q0, q1);
        quotient = std::move(q0);
        remainder = std::move(r1);
        return;
    }
    // q0 was too large: a = q0·b − over, over = q1·b + r1.
    const Limbs over = Subtract(product, a);
    Limbs q1, r1;
    DivMod(over, b, q1, r1);
    SubtractInPlace(q0, q1);
    if (!r1.empty()) {
        SubtractInPlace(q0, Limbs{1});
        r1 = Subtract(b, r1);
    }
    quotient = std::move(q0);
    remainder = std::move(r1);
}

} // namespace

void Trim(Limbs &v) {
    while (!v.empty() && v.back() == 0)
        v.pop_back();
}

int Compare(const Limbs &a, const Limbs &b) {
    return CompareSpans(a.data(), a.size(), b.data(), b.size());
}

Limbs Add(const Limbs &a, const Limbs &b) {
    Limbs sum = a.size() >= b.size() ? a : b;
    AddInPlace(sum, a.size() >= b.size() ? b : a);
    return sum;
}

void AddInPlace(Limbs &a, const Limbs &b) {
    if (a.size() < b.size())
        a.resize(b.size(), 0);
    if (AddInto(a.data(), a.size(), b.data(), b.size()))
        a.push_back(1);
}

Limbs Subtract(const Limbs &a, const Limbs &b) {
    Limbs difference = a;
    SubtractInPlace(difference, b);
    return difference;
}

void SubtractInPlace(Limbs &a, const Limbs &b) {
    const std::size_t nb = Significant(b.data(), b.size());
    assert(Compare(a, b) >= 0);
    SubtractFrom(a.data(), a.size(), b.data(), nb);
    Trim(a);
}

void AddSmall(Limbs &a, Limb add) {
    if (add == 0)
        return;
    const Limb one[1] = {add};
    if (a.empty()) {
        a.push_back(add);
        return;
    }
    if (AddInto(a.data(), a.size(), one, 1))
        a.push_back(1);
}

Limbs Multiply(const Limbs &a, const Limbs &b) {
    return MultiplyLimbs(a.data(), a.size(), b.data(), b.size());
}

void MultiplySmall(Limbs &a, Limb m) {
    if (m == 0) {
        a.clear();
        return;
    }
    MultiplyAdd(a, m, 0);
}

Limb DivModSmall(Limbs &a, Limb d) {
    std::uint64_t r = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const std::uint64_t t = r * kBase + a[i];
        a[i] = static_cast<Limb>(t / d);
        r = t % d;
    }
    Trim(a);
    return static_cast<Limb>(r);
}

Limb DivModSmallShifted(const Limbs &a, std::size_t zeros, Limb d, Limbs &quotient) {
    quotient.resize(a.size() + zeros);
    std::uint64_t r = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const std::uint64_t t = r * kBase + a[i];
        quotient[i + zeros] = static_cast<Limb>(t / d);
        r = t % d;
    }
    for (std::size_t i = zeros; i-- > 0;) {
        const std::uint64_t t = r * kBase;
        quotient[i] = static_cast<Limb>(t / d);
        r = t % d;
    }
    Trim(quotient);
    return static_cast<Limb>(r);
}

std::uint64_t DivModWordShifted(const Limbs &a, std::size_t zeros, std::uint64_t d, Limbs &quotient) {
    using Wide = unsigned __int128;
    const WordDivider divide(d);
    quotient.resize(a.size() + zeros);
    std::uint64_t r = 0;
    for (std::size_t i = a.size() + zeros; i-- > 0;) {
        const Wide t = static_cast<Wide>(r) * kBase + (i >= zeros ? a[i - zeros] : 0);
        quotient[i] = static_cast<Limb>(divide.Divide(t, r));
    }
    Trim(quotient);
    return r;
}

void DivMod(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder) {
    const std::size_t nb = Significant(b.data(), b.size());
    assert(nb > 0);
    if (Compare(a, b) < 0) {
        quotient.clear();
        remainder = a;
        Trim(remainder);
        return;
    }
    const std::size_t na = Significant(a.data(), a.size());
    if (nb >= kNewtonLimbs && na - nb + 1 >= kNewtonLimbs && a.size() == na && b.size() == nb) {
        DivModNewton(a, b, quotient, remainder);
        return;
    }
    DivModSchoolbook(a, b, quotient, remainder);
}

void DivModSchoolbook(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder) {
    Limbs u = a, v = b;
    Trim(u);
    Trim(v);
    assert(!v.empty());
    if (Compare(u, v) < 0) {
        quotient.clear();
        remainder = std::move(u);
        return;
    }
    if (v.size() == 1) {
        const Limb r = DivModSmall(u, v[0]);
        quotient = std::move(u);
        remainder.clear();
        if (r)
            remainder.push_back(r);
        return;
    }
    DivModKnuth(u, v, quotient, remainder);
}

Limbs MultiplySchoolbook(const Limbs &a, const Limbs &b) {
    const std::size_t na = Significant(a.data(), a.size()), nb = Significant(b.data(), b.size());
    if (na == 0 || nb == 0)
        return {};
    Limbs product(na + nb);
    std::vector<std::uint64_t> columns(na + nb);
    MultiplyColumns(a.data(), na, b.data(), nb, product.data(), columns.data());
    Trim(product);
    return product;
}

int LimbDigitCount(Limb limb) {
    if (limb < 100000)
        return limb < 100 ? (limb < 10 ? (limb > 0 ? 1 : 0) : 2) : (limb < 1000 ? 3 : (limb < 10000 ? 4 : 5));
    return limb < 10000000 ? (limb < 1000000 ? 6 : 7) : (limb < 100000000 ? 8 : 9);
}

std::size_t DigitCount(const Limbs &v) {
    const std::size_t n = Significant(v.data(), v.size());
    if (n == 0)
        return 0;
    return (n - 1) * kLimbDigits + static_cast<std::size_t>(LimbDigitCount(v[n - 1]));
}

Limb PowerOfTen(int k) {
    static constexpr Limb kPowers[] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
    return kPowers[k];
}

} // namespace 计算::digits
