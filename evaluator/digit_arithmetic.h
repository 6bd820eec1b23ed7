// Whole numbers of any length in limbs of nine decimal digits (base 10^9), least significant
// limb first, without zero limbs at the top (zero is no limb at all). Decimal limbs keep what the
// calculator does most cheap: reading and writing digits, shifting by powers of ten, counting
// digits, dividing by a short divisor. Long products use Karatsuba's method and long quotients a
// Newton reciprocal, each checked exactly, so their time grows more slowly than the square of the
// length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace 计算::digits {

using Limb = std::uint32_t;
using Limbs = std::vector<Limb>;

inline constexpr Limb kBase = 1000000000;
inline constexpr int kLimbDigits = 9;

// Removes zero limbs at the top.
void Trim(Limbs &v);

// -1, 0 or 1 as a is less than, equal to or greater than b.
int Compare(const Limbs &a, const Limbs &b);

// a + b.
Limbs Add(const Limbs &a, const Limbs &b);
// a += b.
void AddInPlace(Limbs &a, const Limbs &b);
// a − b; a must not be less than b.
Limbs Subtract(const Limbs &a, const Limbs &b);
// a −= b; a must not be less than b.
void SubtractInPlace(Limbs &a, const Limbs &b);
// a + add (add < kBase).
void AddSmall(Limbs &a, Limb add);

// a × b.
Limbs Multiply(const Limbs &a, const Limbs &b);
// a × m (m < kBase), in place.
void MultiplySmall(Limbs &a, Limb m);

// a ÷ b: quotient and remainder (b not zero).
void DivMod(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder);
// a ÷ d in place (0 < d < kBase); returns the remainder.
Limb DivModSmall(Limbs &a, Limb d);
// (a × β^zeros) ÷ d into quotient (0 < d < kBase); returns the remainder.
Limb DivModSmallShifted(const Limbs &a, std::size_t zeros, Limb d, Limbs &quotient);
// The same for a divisor of two limbs (0 < d < kBase²).
std::uint64_t DivModWordShifted(const Limbs &a, std::size_t zeros, std::uint64_t d, Limbs &quotient);

// The number of decimal digits of v (0 for zero).
std::size_t DigitCount(const Limbs &v);
// The number of decimal digits of a limb (0 for 0).
int LimbDigitCount(Limb limb);
// 10^k for k from 0 to 9.
Limb PowerOfTen(int k);

// The schoolbook forms, which the fast ones fall back to for short operands (tests compare them).
Limbs MultiplySchoolbook(const Limbs &a, const Limbs &b);
void DivModSchoolbook(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder);

} // namespace 计算::digits
