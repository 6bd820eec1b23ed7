/*
 * Feeds lists of numbers, written as comma-separated text, to the average, greatest common divisor
 * and least common multiple routines and compares the text that comes back. Tables of cases pin
 * ordinary results, the rounding of items and the two kinds of failure text: a fixed one for
 * refused arguments, and a prefix followed by a message for failures while calculating. A slow
 * reference search then works out divisor and multiple for thousands of generated lists, and the
 * routines must agree with it, also on which multiples leave the 32-bit range.
 */
#include "evaluator/list_functions.h"

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using runtime::FromUtf8;
using runtime::ToUtf8;
using 计算::AverageOf;
using 计算::GreatestCommonDivisor;
using 计算::LeastCommonMultiple;

using ListFunction = std::u16string (*)(const std::u16string &);

struct Case {
    const char *argument;
    const char *expected;
};

// The size test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An expected text ending in "错误" is a failure prefix: the result must start with it and
// carry a message behind it.
void CheckCases(ListFunction function, const char *name, std::initializer_list<Case> cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(name) + "(" + c.argument + ")");
        const std::string result = ToUtf8(function(FromUtf8(c.argument)));
        const std::string expected = c.expected;
        // The blank in the ending decides the case: "Mxs 错误" is only a prefix, while "Mxs 参数错误"
        // has no blank before its last two characters and is compared whole.
        if (EndsWith(expected, " 错误")) {
            EXPECT_EQ(result.substr(0, expected.size()), expected);
            EXPECT_GT(result.size(), expected.size()) << "no message after the prefix";
        } else {
            EXPECT_EQ(result, expected);
        }
    }
}

// Joins count copies with commas between them, so 3 copies of "6" give "6,6,6" and a count of 0
// gives an empty text.
std::u16string Repeated(const std::u16string &item, std::size_t count) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? u"" : u",") + item;
    return text;
}

// The 30-digit case has a sum that neither a double nor a 64-bit integer holds exactly, so it
// passes only with decimal arithmetic on all digits.
TEST(AverageOf, AveragesWithExactDecimals) {
    CheckCases(AverageOf, "PJS",
               {
                   {"1,2,3,4", "2.5"},
                   {"1,2,", "1"}, // three items, the empty last one counting as 0
                   {"1.5,2.5", "2"},
                   {"0.1,0.2", "0.15"},
                   {"-1,1", "0"},
                   {"-3,1", "-1"},
                   {"123456789012345678901234567890,1", "61728394506172839450617283945.5"},
                   {",", "0"},
               });
}

TEST(AverageOf, KeepsEveryDigitOfAnInexactQuotient) {
    // 5/3 does not end. The 202 characters compared are "1." and 200 sixes; the digits after them,
    // where the cut-off shows, are left open.
    const std::string result = ToUtf8(AverageOf(u"1,2,2"));
    EXPECT_EQ(result.substr(0, 202), "1." + std::string(200, '6'));
}

TEST(AverageOf, NeedsTwoItems) {
    // An empty text counts as too few items, whereas "," in the test above is two empty items and
    // averages to 0.
    CheckCases(AverageOf, "PJS", {{"5", "Pjs 参数错误"}, {"", "Pjs 参数错误"}});
}

// 32767 is the largest signed 16-bit number. One item more gives the failure with a message, not
// the refusal of arguments. The 10 compared units are UTF-8 bytes: three letters, a blank and two
// characters of three bytes each.
TEST(ListFunctions, TakeAtMost32767Items) {
    EXPECT_EQ(AverageOf(Repeated(u"1", 32767)), u"1");
    EXPECT_EQ(GreatestCommonDivisor(Repeated(u"6", 32767)), u"6");
    EXPECT_EQ(ToUtf8(AverageOf(Repeated(u"1", 32768))).substr(0, 10), "Pjs 错误");
    EXPECT_EQ(ToUtf8(GreatestCommonDivisor(Repeated(u"1", 32768))).substr(0, 10), "Mxs 错误");
    EXPECT_EQ(ToUtf8(LeastCommonMultiple(Repeated(u"1", 32768))).substr(0, 10), "Mis 错误");
}

TEST(GreatestCommonDivisor, GivesTheProductOfTheCommonFactors) {
    // Halves round to the even neighbour, which is why 2.5 goes down and 3.5 goes up. The cases
    // near 2147483647 keep the items at the top of the 32-bit range, where a search by counting
    // upwards would take very long.
    CheckCases(GreatestCommonDivisor, "MXS",
               {
                   {"12,18", "6"},
                   {"12,18,24", "6"},
                   {"7,5", "1"},
                   {"1,1", "1"},
                   {"64,96,128", "32"},
                   {"2.5,4", "2"},    // 2.5 rounds to 2
                   {"3.5,4", "4"},    // 3.5 rounds to 4
                   {"12,18.5", "6"},  // the last item rounds the same way (to 18)
                   {"1 2,18", "6"},   // blanks inside a leading number are skipped
                   {"12abc,18", "6"}, // the leading number of an item
                   {"12, 18 ", "6"},  // the last item may have blanks around it
                   {"2147483647,2147483647", "2147483647"},
                   {"2147483646,2147483647", "1"},
                   {"2147483646,1073741823", "1073741823"},
               });
}

TEST(GreatestCommonDivisor, RefusesTooFewItemsAndItemsBelowOne) {
    // Items are judged after rounding, so 0.4 is refused as 0. All of these give the fixed text,
    // with no message behind it.
    CheckCases(GreatestCommonDivisor, "MXS",
               {
                   {"12", "Mxs 参数错误"},
                   {"", "Mxs 参数错误"},
                   {"0,5", "Mxs 参数错误"},
                   {"5,0", "Mxs 参数错误"},
                   {"-4,6", "Mxs 参数错误"},
                   {",5", "Mxs 参数错误"},    // an empty item that is not the last reads as 0
                   {"0.4,5", "Mxs 参数错误"}, // rounds to 0
               });
}

TEST(GreatestCommonDivisor, FailsOnItemsThatCannotBeConverted) {
    // Items before the last are read by their leading number, but the last one must convert as a
    // whole. So "1 8" is 18 in front and a failure at the end, and an empty text is 0 in front and
    // a failure at the end.
    CheckCases(GreatestCommonDivisor, "MXS",
               {
                   {"12,", "Mxs 错误"},    // an empty last item is no number
                   {"12,1 8", "Mxs 错误"}, // the last item is taken whole
                   {"12,18,", "Mxs 错误"},
                   {"99999999999,2", "Mxs 错误"},  // beyond 32 bits
                   {"2,2147483647.5", "Mxs 错误"}, // rounds to 2147483648
                   {"2,2147483648", "Mxs 错误"},
               });
}

TEST(LeastCommonMultiple, MultipliesTheCommonFactorsAndWhatIsLeft) {
    // The result is the product of the common factors times what is left of each item. 12,18,24
    // share 6 and leave 2,3,4, so the result is 6*2*3*4 = 144. With three or more items this can
    // exceed the mathematical least common multiple: 2,3,4 share nothing and give 24, not 12.
    CheckCases(LeastCommonMultiple, "MIS",
               {
                   {"4,6", "12"},
                   {"2,3,4", "24"}, // factors shared by only some of the items stay
                   {"12,18,24", "144"},
                   {"1,1", "1"},
                   {"2147483647,1", "2147483647"},
                   {"2147483647,2147483647", "2147483647"},
                   {"65536,32768", "65536"},
               });
}

TEST(LeastCommonMultiple, FailsBeyondThe32BitRange) {
    // 65536 and 32769 share no factor and their product is 2147549184, just above 2147483647. "4,"
    // fails for another reason: its last item is empty and cannot be converted.
    CheckCases(LeastCommonMultiple, "MIS",
               {
                   {"100000,100001", "Mis 错误"},
                   {"2147483647,2", "Mis 错误"},
                   {"65536,32769", "Mis 错误"},
                   {"4,", "Mis 错误"},
               });
}

TEST(LeastCommonMultiple, RefusesTooFewItemsAndItemsBelowOne) {
    CheckCases(LeastCommonMultiple, "MIS",
               {
                   {"12", "Mis 参数错误"},
                   {"0,5", "Mis 参数错误"},
                   {"-4,6", "Mis 参数错误"},
               });
}

// The calculator's factor search, step by step: the smallest number above 1 that divides every
// item is taken out again and again. The routines must give exactly what it gives.
struct Literal {
    // The search below always sets gcd, since it cannot exceed the smallest item; only product can
    // be empty.
    std::optional<std::int64_t> gcd, product; // nullopt: beyond the 32-bit range
};

// Needs at least one item, and every item at least 1. For 12,18 it takes out 2, leaving 6,9, then
// 3, leaving 2,3, and stops: the divisor is 2*3 = 6 and the product 6*2*3 = 36.
Literal LiteralSearch(std::vector<std::int64_t> items) {
    std::vector<std::int64_t> factors;
    for (;;) {
        std::int64_t m = items[0];
        for (std::int64_t v : items)
            m = std::min(m, v);
        if (m == 1)
            break;
        std::int64_t found = 0;
        // No common divisor can exceed the smallest item, so m bounds the search. The first hit is
        // the smallest divisor and therefore prime.
        for (std::int64_t c = 2; c <= m && found == 0; ++c) {
            bool all = true;
            for (std::int64_t v : items)
                all = all && v % c == 0;
            if (all)
                found = c;
        }
        if (found == 0)
            break;
        factors.push_back(found);
        for (std::int64_t &v : items)
            v /= found;
    }
    std::int64_t g = 1;
    for (std::int64_t f : factors)
        g *= f;
    std::int64_t p = g;
    bool overflow = false;
    for (std::int64_t v : items) {
        p *= v;
        // Checked after each factor: p is within 32 bits before every multiplication, so the
        // 64-bit product of p and a 32-bit item cannot overflow.
        overflow = overflow || p > 2147483647;
        if (overflow)
            break;
    }
    return {g, overflow ? std::nullopt : std::optional<std::int64_t>(p)};
}

std::u16string ListText(const std::vector<std::int64_t> &items) {
    std::string text;
    for (std::int64_t v : items)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return FromUtf8(text);
}

// Lists need two or more items of at least 1, as the routines refuse others. The divisor is read
// without a test because the search always sets it.
void CompareWithLiteral(const std::vector<std::int64_t> &items) {
    const std::u16string text = ListText(items);
    SCOPED_TRACE(ToUtf8(text));
    const Literal literal = LiteralSearch(items);
    EXPECT_EQ(ToUtf8(GreatestCommonDivisor(text)), std::to_string(*literal.gcd));
    const std::string mis = ToUtf8(LeastCommonMultiple(text));
    if (literal.product)
        EXPECT_EQ(mis, std::to_string(*literal.product));
    else
        EXPECT_EQ(mis.substr(0, 10), "Mis 错误");
}

TEST(FactorSearch, AgreesWithTheStepByStepSearchOnSmallLists) {
    // Both orders of each pair are run, so a result that depended on the order of the items would
    // show.
    for (std::int64_t a = 1; a <= 60; ++a)
        for (std::int64_t b = 1; b <= 60; ++b)
            CompareWithLiteral({a, b});
    for (std::int64_t a = 1; a <= 24; ++a)
        for (std::int64_t b = 1; b <= 24; ++b)
            for (std::int64_t c = 1; c <= 24; ++c)
                CompareWithLiteral({a, b, c});
    // These values share powers of 2 and 3 in different amounts, so factors common to all items
    // mix with factors common to only some.
    const std::vector<std::int64_t> values = {1, 2, 6, 8, 9, 12, 30, 36, 64, 72, 210};
    for (std::int64_t a : values)
        for (std::int64_t b : values)
            for (std::int64_t c : values)
                for (std::int64_t d : values)
                    CompareWithLiteral({a, b, c, d});
}

TEST(FactorSearch, AgreesWithTheStepByStepSearchNearTheOverflowBoundary) {
    // Products around 2^31: some fit, some do not.
    const std::vector<std::int64_t> values = {1000, 1024, 1331, 2048, 4096, 30030, 46340, 46341, 65536};
    // 1000,1331,1024 share nothing and give 1362944000, which fits; with 2048 in place of 1024 the
    // product is 2725888000 and must fail.
    for (std::int64_t a : values)
        for (std::int64_t b : values)
            for (std::int64_t c : values)
                CompareWithLiteral({a, b, c});
}

} // namespace
