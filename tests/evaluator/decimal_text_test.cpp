// Exact decimal arithmetic on text: the edge cases as tables, and the fast limb arithmetic
// compared with a literal one-character-at-a-time implementation on many generated operands.

#include "evaluator/decimal_text.h"
#include "evaluator/failure.h"
#include "literal_arithmetic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using S = std::u16string;

// Turns results into UTF-8 so that gtest prints readable text on a mismatch. Each UTF-16 unit is
// encoded by itself, which suits characters up to U+FFFF outside the surrogate range, such as
// those in the messages here.
std::string Utf8(const S &s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: 错 is U+9519 and becomes E9 94 99.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

S Repeat(char16_t c, std::size_t n) {
    return S(n, c);
}

// ---- Tables ----

struct Case {
    const char16_t *a;
    const char16_t *b;
    const char16_t *expected;
};

// gtest finds this overload through the argument's namespace and uses it to print the parameter.
// Without it a failing case would be shown as the raw bytes of three pointers.
void PrintTo(const Case &c, std::ostream *os) {
    *os << Utf8(c.a) << " | " << Utf8(c.b) << " -> " << Utf8(c.expected);
}

class AddTable : public testing::TestWithParam<Case> {};
TEST_P(AddTable, Sum) {
    const Case &c = GetParam();
    EXPECT_EQ(Utf8(计算::AddDecimal(c.a, c.b)), Utf8(c.expected));
    // The literal implementation has to pass the same table, since the generated comparisons
    // further down take its results as the truth.
    EXPECT_EQ(Utf8(literal::Add(c.a, c.b)), Utf8(c.expected));
}
// Empty text counts as 0, blanks around a number are ignored, and the result is in normal form:
// 007 + 0.30 gives 7.3. Zero keeps its sign only when both operands are negative zeros; 5 + -5
// gives a plain 0.
INSTANTIATE_TEST_SUITE_P(Decimal, AddTable,
                         testing::Values(Case{u"0.1", u"0.2", u"0.3"}, Case{u"-5", u"3", u"-2"},
                                         Case{u"", u"7", u"7"}, Case{u"7", u"", u"7"},
                                         Case{u"  1.5 ", u" 2.5", u"4"}, Case{u"99.99", u"0.01", u"100"},
                                         Case{u"-1", u"-2", u"-3"}, Case{u"5", u"-5", u"0"},
                                         Case{u"-0", u"-0", u"-0"}, Case{u"-0", u"0", u"0"},
                                         Case{u".5", u"5.", u"5.5"}, Case{u"007", u"0.30", u"7.3"},
                                         Case{u"999999999999999999999", u"1", u"1000000000000000000000"},
                                         Case{u"0.000000000000000000001", u"0.999999999999999999999", u"1"}));

class SubtractTable : public testing::TestWithParam<Case> {};
TEST_P(SubtractTable, Difference) {
    const Case &c = GetParam();
    EXPECT_EQ(Utf8(计算::SubtractDecimal(c.a, c.b)), Utf8(c.expected));
    EXPECT_EQ(Utf8(literal::Subtract(c.a, c.b)), Utf8(c.expected));
}
// The signs of zero follow from adding the negated second operand: -0 - 0 is -0 + -0 = -0, while
// -0 - -0 is -0 + 0 = 0.
INSTANTIATE_TEST_SUITE_P(Decimal, SubtractTable,
                         testing::Values(Case{u"3", u"5", u"-2"}, Case{u"-3", u"-5", u"2"},
                                         Case{u"1.50", u"1.5", u"0"}, Case{u"-3", u"5", u"-8"},
                                         Case{u"3", u"-5", u"8"}, Case{u"", u"", u"0"},
                                         Case{u"", u"2", u"-2"}, Case{u"-0", u"5", u"-5"},
                                         Case{u"-0", u"0", u"-0"}, Case{u"-0", u"-0", u"0"},
                                         Case{u"1000", u"0.001", u"999.999"}, Case{u"0.3", u"0.1", u"0.2"},
                                         Case{u"10", u"9.99", u"0.01"},
                                         Case{u"100000000000000000000", u"1", u"99999999999999999999"}));

class MultiplyTable : public testing::TestWithParam<Case> {};
TEST_P(MultiplyTable, Product) {
    const Case &c = GetParam();
    EXPECT_EQ(Utf8(计算::MultiplyDecimal(c.a, c.b)), Utf8(c.expected));
    EXPECT_EQ(Utf8(literal::Multiply(c.a, c.b)), Utf8(c.expected));
}
// The places of the operands add up, so 0.01 * 0.02 has four: 0.0002. The sign comes from the
// signs of both operands even when the product is zero, hence -2 * 0 gives -0.
INSTANTIATE_TEST_SUITE_P(
    Decimal, MultiplyTable,
    testing::Values(Case{u"0.01", u"0.02", u"0.0002"}, Case{u"-2", u"-3", u"6"}, Case{u"-2", u"0", u"-0"},
                    Case{u"0", u"-2", u"-0"}, Case{u"-2", u"3", u"-6"}, Case{u"", u"5", u"0"},
                    Case{u"2.5", u"4", u"10"}, Case{u"0.5", u"0.5", u"0.25"}, Case{u"1.1", u"1.1", u"1.21"},
                    Case{u"0.0", u"5", u"0"},
                    Case{u"123456789012345678901234567890", u"123456789012345678901234567890",
                         u"15241578753238836750495351562536198787501905199875019052100"},
                    Case{u"999999999999999999999999999999", u"999999999999999999999999999999",
                         u"999999999999999999999999999998000000000000000000000000000001"},
                    Case{u"0.000000001", u"0.000000001", u"0.000000000000000001"}));

class DivideTable : public testing::TestWithParam<Case> {};
TEST_P(DivideTable, Quotient) {
    const Case &c = GetParam();
    EXPECT_EQ(Utf8(计算::DivideDecimal(c.a, c.b)), Utf8(c.expected));
}
// A zero dividend is decided before the divisor is looked at, so 0 / 0 and 0 divided by empty text
// give 0. With any other dividend here, a divisor of zero in whatever spelling returns the error
// message as the result text; nothing is thrown.
INSTANTIATE_TEST_SUITE_P(
    Decimal, DivideTable,
    testing::Values(Case{u"1", u"8", u"0.125"}, Case{u"100", u"5", u"20"}, Case{u"1.234", u"0.5", u"2.468"},
                    Case{u"-6", u"3", u"-2"}, Case{u"6", u"-3", u"-2"}, Case{u"-6", u"-3", u"2"},
                    Case{u"0", u"0", u"0"}, Case{u"0", u"", u"0"}, Case{u"5", u"0.0", u"错误：除数不能为零"},
                    Case{u"5", u"", u"错误：除数不能为零"}, Case{u"5", u"00", u"错误：除数不能为零"},
                    Case{u"5", u"-0", u"错误：除数不能为零"}, Case{u"0.0", u"5", u"0"},
                    Case{u"-0", u"5", u"-0"}, Case{u"1", u"0.001", u"1000"},
                    Case{u"0.001", u"1000", u"0.000001"}, Case{u".5", u"2", u"0.25"},
                    Case{u"10", u"4", u"2.5"}, Case{u"5.", u"2", u"2.5"}, Case{u"7", u"7", u"1"}));

// The quotient is cut off after 203 places and then one unit is added in the last place, whatever
// the next digit would be. That is not rounding: 1/3 ends in 4, although rounding would leave the
// 3.
TEST(DivideDecimal, InexactQuotientRunsTo203PlacesWithOneUnitAdded) {
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"2", u"3")), Utf8(u"0." + Repeat(u'6', 202) + u"7"));
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"1", u"3")), Utf8(u"0." + Repeat(u'3', 202) + u"4"));
    // The places run on from the end of the dividend, its own fraction digits included.
    S q = 计算::DivideDecimal(u"1.5", u"7");
    // One fraction digit of the dividend plus 203 makes 204. The count would come out smaller if
    // the last digit were 0 and trimmed, but 1.5/7 is 0.2 followed by the cycle 142857, and 203 =
    // 33 * 6 + 5 ends the cut on 5, which the added unit makes 6.
    EXPECT_EQ(q.size() - q.find(u'.') - 1, 204u) << Utf8(q);
    EXPECT_EQ(Utf8(q), Utf8(literal::Divide(u"1.5", u"7")));
    // A carry of the added unit runs through the nines into the kept digits.
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"-2", u"3")), Utf8(u"-0." + Repeat(u'6', 202) + u"7"));
}

TEST(DivideDecimal, DividendEndingInAPointDividesAsTheWholeNumber) {
    // Taken one character at a time, the bare point would be followed by a quotient digit of
    // its own and 5./2 would come out as 2.05.
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"5.", u"2")), "2.5");
    // The bare point adds no fraction digit, so the number of places is the same as for "1".
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"1.", u"3")), Utf8(计算::DivideDecimal(u"1", u"3")));
}

TEST(DivideDecimal, DivisorsAroundTwoToTheSixtyFour) {
    // Divisors whose digits make a number just below or just above 2^64, which short divisors
    // must stay below.
    const S divisors[] = {u"18446744073709551615",  u"18446744073709551616", u"18446744073.709551615",
                          u"18446744073.709551616", u"18468743633.1",        u"18.446744073709551616",
                          u"1844674407370955161.6", u"17999999999999999999", u"99999999999999999999"};
    // The point does not change the digits that form the divisor: 18446744073.709551615 has those
    // of 2^64 - 1. The dividends cover a short one, the shortest possible, and a long negative one
    // with a fraction.
    for (const S &d : divisors)
        for (const S a : {u"8072", u"1", u"-123456789012345678901234567890.5"})
            EXPECT_EQ(Utf8(计算::DivideDecimal(a, d)), Utf8(literal::Divide(a, d)))
                << Utf8(a) << " / " << Utf8(d);
}

TEST(DivideDecimal, DivisorsOfAboutOneWordMatchTheLongDivision) {
    // 15 to 25 digits with the point anywhere: divisors near the largest that divide as one word.
    std::mt19937 rng(6);
    for (int i = 0; i < 300; ++i) {
        S d(1, static_cast<char16_t>(u'1' + rng() % 9));
        // A third of the digits are forced to 9, so that many divisors lie close below a power of
        // ten.
        for (std::size_t n = 15 + rng() % 11; d.size() < n;)
            d += static_cast<char16_t>(u'0' + (rng() % 3 ? rng() % 10 : 9));
        // A position of 0 leaves the divisor whole. The position is always below the length, so
        // the point never ends up last.
        if (const std::size_t point = rng() % d.size(); point > 0)
            d.insert(point, 1, u'.');
        const S a = i % 2 ? S(u"8072") : S(u"-1234567.25");
        ASSERT_EQ(Utf8(计算::DivideDecimal(a, d)), Utf8(literal::Divide(a, d)))
            << Utf8(a) << " / " << Utf8(d);
    }
}

// With limbs of nine digits this correction is needed in only about two of 10^9 quotient limbs, so
// random operands would hardly ever reach it. These pairs have to be kept when the tests are
// reworked.
TEST(DivideDecimal, AddBackStepOfTheLimbDivision) {
    // Divisors whose leading limbs make the quotient estimate one too large.
    const S cases[][2] = {
        {u"4000000000999999998191171720141701089984745878", u"4000000000999999999"},
        {u"1499999999956926242", u"9999999999999999999"},
        {u"7500000000000000000677131863", u"8000000000000000001"},
        {u"1000000001999999999", u"1999999998000000001"},
        {u"7000000000000000001901986181760341863", u"3500000000000000001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(计算::DivideDecimal(c[0], c[1])), Utf8(literal::Divide(c[0], c[1])))
            << Utf8(c[0]) << " / " << Utf8(c[1]);
}

class TrimTable : public testing::TestWithParam<std::pair<const char16_t *, const char16_t *>> {};
TEST_P(TrimTable, NormalForm) {
    EXPECT_EQ(Utf8(计算::TrimDecimalZeros(GetParam().first)), Utf8(GetParam().second));
}
// Leading zeros are removed only at the very start of the text, so the sign protects them in -007.
// Zeros of a whole number such as 120 stay. ".000" shrinks to empty text, which the arithmetic
// functions must turn into "0" themselves.
INSTANTIATE_TEST_SUITE_P(Decimal, TrimTable,
                         testing::Values(std::pair{u"1.500", u"1.5"}, std::pair{u"2.000", u"2"},
                                         std::pair{u"007", u"7"}, std::pair{u"00.5", u"0.5"},
                                         std::pair{u".5", u"0.5"}, std::pair{u"120", u"120"},
                                         std::pair{u"", u""}, std::pair{u"-0.50", u"-0.5"},
                                         std::pair{u"-007", u"-007"}, std::pair{u"100.00", u"100"},
                                         std::pair{u"000", u"0"}, std::pair{u"0.000", u"0"},
                                         std::pair{u"00.000", u"0"}, std::pair{u".000", u""}));

class PowerTable : public testing::TestWithParam<Case> {};
TEST_P(PowerTable, Value) {
    const Case &c = GetParam();
    EXPECT_EQ(Utf8(计算::PowerValue(c.a, c.b)), Utf8(c.expected));
}
// Results have at most 15 significant digits with trailing zeros dropped: the root of 2 rounds to
// 1.41421356237310 and is written 1.4142135623731. Exponent form begins at 1E+15 and, for small
// values, at 1E-05, while 0.0001 is still written out. Underflow gives 0 but overflow gives a
// message. Unlike the exact operations, PowerValue rejects empty text and a second point.
INSTANTIATE_TEST_SUITE_P(
    Decimal, PowerTable,
    testing::Values(Case{u"2", u"0.5", u"1.4142135623731"}, Case{u"10", u"15", u"1E+15"},
                    Case{u"10", u"14", u"100000000000000"}, Case{u"2", u"-3", u"0.125"},
                    Case{u"2", u"100", u"1.26765060022823E+30"}, Case{u"2", u"-20", u"9.5367431640625E-07"},
                    Case{u"-2", u"2", u"4"}, Case{u"-2", u"3", u"-8"}, Case{u"0", u"0", u"1"},
                    Case{u"10", u"-4", u"0.0001"}, Case{u"10", u"-5", u"1E-05"}, Case{u"10", u"-400", u"0"},
                    Case{u"0", u"-1", u"错误：除数为零"}, Case{u"10", u"400", u"错误：溢出"},
                    Case{u"-8", u"0.5", u"错误：无效的过程调用或参数"}, Case{u"", u"2", u"错误：类型不匹配"},
                    Case{u"1.2.3", u"2", u"错误：类型不匹配"}));

// What follows the second point is ignored without an error: "1.2.3" is read as 1.2, so adding 1
// gives 2.2.
TEST(DecimalText, MoreThanOnePointEndsTheNumberAtTheSecond) {
    EXPECT_EQ(Utf8(计算::AddDecimal(u"1.2.3", u"1")), "2.2");
    EXPECT_EQ(Utf8(计算::MultiplyDecimal(u"1.5.9", u"2")), "3");
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"3", u"1.5.7")), "2");
}

// The limit applies to operands and to results. 32768 digits are one too many as an operand, while
// the two factors of 20000 digits are allowed and their product of 40000 is not.
TEST(DecimalText, TextsBeyond32767CharactersOverflow) {
    S longNumber(32768, u'1');
    EXPECT_THROW(计算::AddDecimal(longNumber, u"1"), 计算::RuntimeFailure);
    EXPECT_THROW(计算::MultiplyDecimal(S(20000, u'9'), S(20000, u'9')), 计算::RuntimeFailure);
    // The dividend is within the limit, and so would be the quotient: the digit sum 32700 is a
    // multiple of 3, so the division comes out whole. The overflow is expected all the same.
    EXPECT_THROW(计算::DivideDecimal(S(32700, u'1'), u"3"), 计算::RuntimeFailure);
    try {
        计算::SubtractDecimal(u"1", longNumber);
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        FAIL();
    } catch (const 计算::RuntimeFailure &failure) {
        EXPECT_EQ(Utf8(failure.message()), "溢出");
    }
    // Long texts within the limit are fine.
    EXPECT_EQ(计算::AddDecimal(S(32000, u'9'), u"1"), u"1" + S(32000, u'0'));
}

TEST(DecimalText, ZeroWithoutIntegerDigitsComesOutAsZero) {
    // Worked one character at a time, the normal form would strip ".0" down to nothing.
    EXPECT_EQ(Utf8(计算::AddDecimal(u".0", u".0")), "0");
    // The sign has to survive although the digits vanish in the normal form.
    EXPECT_EQ(Utf8(计算::AddDecimal(u"-.0", u"-.00")), "-0");
    EXPECT_EQ(Utf8(计算::DivideDecimal(u".000", u"7")), "0");
    EXPECT_EQ(Utf8(计算::DivideDecimal(u"-.0", u"7")), "-0");
}

// ---- The fast arithmetic against the literal one ----

// The literal result, except where it is empty (a zero without integer digits): there the
// calculator gives "0".
S Expected(S literalResult) {
    // A lone "-" is what remains of a negative zero such as "-.0", so it becomes "-0".
    if (literalResult.empty() || literalResult == u"-")
        literalResult += u"0";
    return literalResult;
}

// Produces the operands for the comparisons below. A given seed repeats its sequence, but each
// draw advances the shared generator, so a change to any of the methods alters the operands that
// follow. The mapping done by uniform_int_distribution may also differ between standard libraries;
// the operands printed on failure are therefore the thing to go by.
class Generator {
  public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    // A decimal text as the pipeline hands them over: optional sign, digits and at most one
    // point (with digits on one side at least), sometimes leading or trailing zeros, blanks.
    S Number(std::size_t maxDigits, bool allowTrailingPoint = true) {
        S t;
        // One operand in four is a special value, because zeros, signed zeros and ones would be
        // rare among random digits.
        if (Chance(4))
            return Pick({u"0", u"-0", u"0.0", u"00", u"1", u"-1", u"0.5", u"10"});
        if (Chance(3))
            t += u'-';
        // Both lengths can come out as 0. The check that follows then asks for one whole digit, so
        // the text is never just a sign or empty.
        std::size_t whole = Below(maxDigits + 1), fraction = Chance(2) ? Below(maxDigits + 1) : 0;
        if (whole == 0 && fraction == 0)
            whole = 1;
        S digits = Digits(whole);
        // One to three zeros go in front, which also turns an empty whole part into something like
        // "00.5".
        if (Chance(5))
            digits.insert(0, S(Below(3) + 1, u'0'));
        t += digits;
        // A trailing point needs a whole digit before it, since a point by itself is no number.
        // Callers switch it off for dividends, where the literal long division gives a different
        // quotient.
        if (fraction > 0 || (allowTrailingPoint && whole > 0 && Chance(10))) {
            t += u'.';
            t += Digits(fraction);
            if (fraction > 0 && Chance(5))
                t += S(Below(3) + 1, u'0');
        }
        // Blanks go outside the sign, where the arithmetic ignores them.
        if (Chance(10))
            t = u" " + t + u"  ";
        return t;
    }

    // Digits that make long runs of nines and zeros likely, as carries and borrows need.
    S Digits(std::size_t n) {
        S d;
        // The style is drawn once for the whole run of digits, so that nines or zeros cluster:
        // style 1 gives about 55 percent nines. In style 3 a nine, a zero and a digit from 1 to 9
        // are equally likely.
        int style = static_cast<int>(Below(4));
        for (std::size_t i = 0; i < n; ++i) {
            if (style == 0)
                d += static_cast<char16_t>(u'0' + Below(10));
            else if (style == 1)
                d += Chance(2) ? u'9' : static_cast<char16_t>(u'0' + Below(10));
            else if (style == 2)
                d += Chance(2) ? u'0' : static_cast<char16_t>(u'0' + Below(10));
            else
                d += Chance(3) ? u'9' : (Chance(2) ? u'0' : static_cast<char16_t>(u'1' + Below(9)));
        }
        return d;
    }

  private:
    bool Chance(unsigned oneIn) { return Below(oneIn) == 0; }
    // n must be at least 1, since n - 1 would wrap for 0. Chance(4) is true when the draw from 0
    // to 3 is 0, once in four calls.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    S Pick(std::initializer_list<const char16_t *> options) {
        return *(options.begin() + Below(options.size()));
    }
    std::mt19937 rng_;
};

TEST(DecimalText, AddAndSubtractMatchTheDigitByDigitAlgorithm) {
    Generator g(1);
    for (int i = 0; i < 4000; ++i) {
        // The short operands come first, with up to 12 digits on either side of the point; the
        // last 1000 rounds go up to 60 and span several limbs.
        S a = g.Number(i < 3000 ? 12 : 60), b = g.Number(i < 3000 ? 12 : 60);
        ASSERT_EQ(Utf8(计算::AddDecimal(a, b)), Utf8(Expected(literal::Add(a, b))))
            << Utf8(a) << " + " << Utf8(b);
        ASSERT_EQ(Utf8(计算::SubtractDecimal(a, b)), Utf8(Expected(literal::Subtract(a, b))))
            << Utf8(a) << " - " << Utf8(b);
    }
}

TEST(DecimalText, MultiplyMatchesTheDigitByDigitAlgorithm) {
    Generator g(2);
    for (int i = 0; i < 3000; ++i) {
        S a = g.Number(i < 2500 ? 12 : 80), b = g.Number(i < 2500 ? 12 : 80);
        ASSERT_EQ(Utf8(计算::MultiplyDecimal(a, b)), Utf8(Expected(literal::Multiply(a, b))))
            << Utf8(a) << " * " << Utf8(b);
    }
}

TEST(DecimalText, DivideMatchesTheLongDivision) {
    Generator g(3);
    for (int i = 0; i < 1500; ++i) {
        // From round 1000 on the divisors are long while the dividends stay short until round
        // 1200, so quotients far below 1 occur too. Zero divisors are not filtered out, so the
        // error text is compared as well.
        S a = g.Number(i < 1200 ? 10 : 45, false), b = g.Number(i < 1000 ? 4 : 40);
        ASSERT_EQ(Utf8(计算::DivideDecimal(a, b)), Utf8(Expected(literal::Divide(a, b))))
            << Utf8(a) << " / " << Utf8(b);
    }
}

TEST(DecimalText, DivideMatchesOnQuotientsThatComeOutExact) {
    // Products divided back, and powers of two and five, which end within the places.
    Generator g(4);
    // Dividing x * y by y gives back x exactly, so no unit may be added in the last place.
    for (int i = 0; i < 600; ++i) {
        S x = g.Number(15, false), y = g.Number(15);
        // A divisor without a digit from 1 to 9 is zero and has no quotient to compare.
        if (y.find_first_of(u"123456789") == S::npos)
            continue;
        S product = 计算::MultiplyDecimal(x, y);
        ASSERT_EQ(Utf8(计算::DivideDecimal(product, y)), Utf8(Expected(literal::Divide(product, y))))
            << Utf8(product) << " / " << Utf8(y);
    }
    // Divisors made of twos and fives end early: 7/1024 is 0.0068359375 with 10 places, and
    // 7/0.0008 is the whole number 8750.
    const char16_t *divisors[] = {u"2", u"4", u"8", u"16", u"1024", u"5", u"25", u"625", u"0.2", u"0.0008"};
    for (const char16_t *d : divisors)
        EXPECT_EQ(Utf8(计算::DivideDecimal(u"7", d)), Utf8(literal::Divide(u"7", d))) << Utf8(d);
}

} // namespace
