// Whole numbers in limbs of nine digits: the fast products and quotients against the schoolbook
// ones, on operand lengths around the points where the methods change and on digit patterns that
// stress carries, borrows and quotient estimates.

#include "evaluator/decimal_number.h"
#include "evaluator/digit_arithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace 计算::digits;

// Limbs of a given length in one of several patterns: random, all nines, powers of the base
// (one limb of 1 on top of zeros), a top limb of 1 over nines, sparse.
Limbs Pattern(std::size_t n, int pattern, std::mt19937 &rng) {
    // Limbs are stored lowest first, so i + 1 == n marks the top one. n must be at least 1, as
    // back() needs an element.
    Limbs v(n);
    for (std::size_t i = 0; i < n; ++i) {
        switch (pattern) {
        case 0:
            v[i] = static_cast<Limb>(rng() % kBase);
            break;
        case 1:
            v[i] = kBase - 1;
            break;
        case 2:
            v[i] = i + 1 == n ? 1 : 0;
            break;
        case 3:
            v[i] = i + 1 == n ? 1 : kBase - 1;
            break;
        default:
            v[i] = rng() % 7 == 0 ? static_cast<Limb>(rng() % kBase) : 0;
            break;
        }
    }
    // A random or sparse pattern can leave the top limb 0. The number would then have fewer limbs
    // than asked for and would not be in the form without leading zero limbs that the results are
    // compared in.
    if (v.back() == 0)
        v.back() = 1 + static_cast<Limb>(rng() % (kBase - 1));
    return v;
}

// Groups of neighbours such as 47, 48 and 49 put operands just below, at and just above a length
// where the method may change. If such a point moves in the implementation, this list has to move
// with it.
const std::size_t kLengths[] = {1, 2, 3, 20, 39, 40, 47, 48, 49, 80, 81, 95, 96, 97, 150, 257, 600, 1423};

TEST(DigitArithmetic, ProductsMatchTheSchoolbookProduct) {
    std::mt19937 rng(1);
    for (std::size_t na : kLengths) {
        for (std::size_t nb : kLengths) {
            // Pairs with nb > na are left out because both orders are multiplied below. Of the
            // partners for 1423 limbs, only those up to 100 and 1423 itself remain, which limits
            // the time spent in the schoolbook product.
            if (nb > na || (na > 600 && nb > 100 && nb != na))
                continue;
            for (int pattern = 0; pattern < 5; ++pattern) {
                // The factors get different patterns, so all nines meets a power of the base and
                // random limbs meet all nines.
                const Limbs a = Pattern(na, pattern, rng), b = Pattern(nb, (pattern + 1) % 5, rng);
                ASSERT_EQ(Multiply(a, b), MultiplySchoolbook(a, b))
                    << na << " x " << nb << " pattern " << pattern;
                ASSERT_EQ(Multiply(b, a), MultiplySchoolbook(a, b))
                    << nb << " x " << na << " pattern " << pattern;
            }
        }
    }
}

TEST(DigitArithmetic, QuotientsMatchTheSchoolbookDivision) {
    std::mt19937 rng(2);
    for (std::size_t nb : kLengths) {
        // The difference in limb count sets the length of the quotient. At 0 the dividend can be
        // smaller than the divisor, for instance a top limb of 1 over nines divided by all nines,
        // and the quotient is then zero.
        for (std::size_t extra : {0, 1, 2, 40, 79, 80, 81, 200, 700}) {
            if (nb > 600 && extra > 200)
                continue;
            for (int pattern = 0; pattern < 5; ++pattern) {
                const Limbs b = Pattern(nb, pattern, rng);
                const Limbs a = Pattern(nb + extra, (pattern + 2) % 5, rng);
                Limbs q, r, q0, r0;
                DivMod(a, b, q, r);
                DivModSchoolbook(a, b, q0, r0);
                ASSERT_EQ(q, q0) << a.size() << " / " << nb << " pattern " << pattern;
                ASSERT_EQ(r, r0) << a.size() << " / " << nb << " pattern " << pattern;
                // A quotient estimate that is one too small would leave a remainder not below the
                // divisor.
                ASSERT_LT(Compare(r, b), 0);
            }
        }
    }
}

// A remainder of exactly zero leaves no slack: a quotient one too large would need a negative
// remainder, one too small would leave the whole divisor over. Zero is represented by an empty
// limb vector.
TEST(DigitArithmetic, ExactQuotientsComeOutWithoutRemainder) {
    std::mt19937 rng(3);
    for (std::size_t n : {90, 200, 1000}) {
        const Limbs b = Pattern(n, 0, rng), q = Pattern(n + 37, 0, rng);
        Limbs quotient, remainder;
        DivMod(Multiply(b, q), b, quotient, remainder);
        EXPECT_EQ(quotient, q) << n;
        EXPECT_TRUE(remainder.empty()) << n;
    }
}

TEST(DigitArithmetic, ShortDivisorsMatchTheSchoolbookDivision) {
    std::mt19937 rng(4);
    for (std::size_t n : {1, 2, 5, 30, 300}) {
        for (std::size_t zeros : {0, 1, 23}) {
            const Limbs a = Pattern(n, static_cast<int>(n % 5), rng);
            // Zero limbs at the low end multiply the number by kBase^zeros. The functions under
            // test take the count instead, and the schoolbook division gets the number written
            // out.
            Limbs shifted(zeros, 0);
            shifted.insert(shifted.end(), a.begin(), a.end());
            for (Limb d : {Limb{1}, Limb{7}, Limb{999999999}, Limb{123456789}}) {
                Limbs q, q0, r0;
                const Limb r = DivModSmallShifted(a, zeros, d, q);
                DivModSchoolbook(shifted, Limbs{d}, q0, r0);
                EXPECT_EQ(q, q0) << n << " " << zeros << " " << d;
                EXPECT_EQ(r, r0.empty() ? 0 : r0[0]);
            }
            // These divisors need two limbs, from the smallest, 10^9, to the largest, 10^18 - 1.
            for (std::uint64_t d : {std::uint64_t{1000000000}, std::uint64_t{999999999999999999},
                                    std::uint64_t{123456789012345678}}) {
                Limbs q, q0, r0;
                const std::uint64_t r = DivModWordShifted(a, zeros, d, q);
                // The low limb goes first: 123456789012345678 splits into 12345678 and 123456789.
                DivModSchoolbook(shifted, Limbs{static_cast<Limb>(d % kBase), static_cast<Limb>(d / kBase)},
                                 q0, r0);
                EXPECT_EQ(q, q0) << n << " " << zeros << " " << d;
                // Joins the remainder limbs from the top down. The remainder is below 10^18 and
                // fits the word, and an empty vector gives 0.
                std::uint64_t r1 = 0;
                for (std::size_t i = r0.size(); i-- > 0;)
                    r1 = r1 * kBase + r0[i];
                EXPECT_EQ(r, r1);
            }
        }
    }
}

// Limbs below the top one count nine digits each, even when they are 0: {5, 0, 100} has 3 + 2 * 9
// = 21.
TEST(DigitArithmetic, DigitCounts) {
    EXPECT_EQ(DigitCount({}), 0u);
    EXPECT_EQ(DigitCount({1}), 1u);
    EXPECT_EQ(DigitCount({999999999}), 9u);
    EXPECT_EQ(DigitCount({0, 1}), 10u);
    EXPECT_EQ(DigitCount({5, 0, 100}), 21u);
    // PowerOfTen(k) - 1 consists of k nines; for k = 0 it is 0, which counts as no digits.
    for (int k = 0; k <= 9; ++k)
        EXPECT_EQ(LimbDigitCount(PowerOfTen(k) - 1), k) << k;
}

// A run stops after the first quotient whose text is longer than asked: the steps after it would
// never be reached.
TEST(DivideRun, StopsAfterTheFirstQuotientTooLong) {
    计算::TextOperand first(u"1");
    计算::DecimalNumber value = *first.Operand().value;
    // An inexact step adds 203 places, so ten of them in a row already pass 2000 characters (10 *
    // 203 = 2030), and 40 divisors are more than enough to trigger the stop.
    const std::vector<Limb> sevens(40, 7);
    std::vector<计算::RunStep> steps;
    const std::size_t done = 计算::DivideRun(value, sevens.data(), sevens.size(), steps, 2000);
    ASSERT_EQ(done, steps.size());
    ASSERT_LT(done, sevens.size());
    EXPECT_GT(steps.back().textLength, 2000u);
    // The quotient before the last must still fit, which shows that the run stopped neither early
    // nor late. The first quotient of 1/7 has only about 205 characters, so there are at least two
    // steps.
    EXPECT_LE(steps[done - 2].textLength, 2000u);
    EXPECT_EQ(value.TextLength(), steps.back().textLength);
}

// The quotients of a run worked out together are those of one division after the other, and so
// is what each step's length limits look at.
TEST(DivideRun, StepsMatchOneDivisionAfterAnother) {
    std::mt19937 rng(5);
    // The runs mix divisors that end early, such as 2, 5, 4 and 25, with others that do not, as
    // well as ones and the largest single limb.
    const std::vector<std::vector<Limb>> runs = {
        {7, 7, 7, 7, 7, 7, 7, 7},
        {3, 1, 9, 11},
        {2, 5, 4, 25},
        {1, 1, 1},
        {999999999, 7, 123456789, 13, 64, 17, 3, 8},
        // Several groups of steps worked out together, one after the other.
        {7, 3, 7, 1, 7, 9, 7, 11, 7, 13, 7, 2, 7, 5, 7, 999999999, 7, 7, 7, 3, 1, 7, 7, 7, 7},
    };
    for (const std::u16string start :
         {u"1", u"0.5", u"123456789.987654321", u"-2", u"99999999999999999999.9"}) {
        for (const auto &divisors : runs) {
            计算::TextOperand first(start);
            // Both start from the same number. DivideRun carries value through the whole run,
            // while expected advances by one division per step.
            计算::DecimalNumber value = *first.Operand().value, expected = value;
            std::vector<计算::RunStep> steps;
            const std::size_t done = 计算::DivideRun(value, divisors.data(), divisors.size(), steps);
            // A run may stop before its last divisor, so the comparison covers the steps done and
            // not the length of the list.
            ASSERT_GE(done, 1u);
            ASSERT_EQ(steps.size(), done);
            for (std::size_t k = 0; k < done; ++k) {
                const 计算::DecimalOperand dividend = 计算::OperandOf(expected);
                const std::u16string divisorText = [&] {
                    const std::string digits = std::to_string(divisors[k]);
                    return std::u16string(digits.begin(), digits.end());
                }();
                计算::TextOperand divisor(divisorText);
                计算::DecimalNumber quotient;
                ASSERT_TRUE(计算::DivideNumbers(dividend, divisor.Operand(), quotient));
                EXPECT_EQ(steps[k].dividendLength, dividend.shape.length) << k;
                EXPECT_EQ(steps[k].dividendWholeDigits, dividend.shape.wholeDigits) << k;
                EXPECT_EQ(steps[k].dividendPlaces, dividend.shape.fractionDigits) << k;
                EXPECT_EQ(steps[k].quotientWholeDigits, quotient.WholeDigits()) << k;
                // These are the places before trailing zeros are trimmed: 1 divided by 1 still
                // reports 203.
                EXPECT_EQ(steps[k].quotientPlaces, dividend.shape.fractionDigits + 203) << k;
                EXPECT_EQ(steps[k].textLength, quotient.TextLength()) << k;
                // The quotient becomes the next dividend only after the checks on this step's
                // dividend are finished.
                expected = quotient;
            }
            // Intermediate quotients are compared by their sizes alone; the digits are checked
            // here, where an error in an earlier step would normally show.
            EXPECT_EQ(value.Text(), expected.Text());
        }
    }
}

} // namespace
