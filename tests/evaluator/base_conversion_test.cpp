/*
 * Checks the conversion of whole numbers between decimal text and text in base 16, 8 or 2, in both
 * directions. Tables of literal cases fix how signs, points, blanks, leading zeros and foreign
 * characters are treated, while a slow long division written out here and round trips cover
 * generated long numbers. Table texts go through FromUtf8 on the way in and results through ToUtf8
 * on the way out, so expectations are UTF-8 literals and error messages compare byte by byte. The
 * random generators have fixed seeds, so a failing number comes up again on the next run.
 */
#include "evaluator/base_conversion.h"

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using runtime::FromUtf8;
using runtime::ToUtf8;
using 计算::BaseToDecimal;
using 计算::DecimalToBase;

struct Case {
    const char *argument;
    int base;
    const char *expected;
};

// Point, sign, separators and blanks are removed before converting: "12.5" is taken as 125 = 7 *
// 16 + 13, hence "7D". The values around 2^32 and at 2^64 would expose a conversion that goes
// through a machine word. Empty text stays empty here, while BaseToDecimal turns it into "0".
TEST(DecimalToBase, ConvertsWholeNumbers) {
    const Case cases[] = {
        {"255", 16, "FF"},
        {"256", 16, "100"},
        {"10", 16, "A"},
        {"15", 16, "F"},
        {"16", 16, "10"},
        {"17", 16, "11"},
        {"9", 16, "9"},
        {"8", 8, "10"},
        {"7", 8, "7"},
        {"9", 8, "11"},
        {"64", 8, "100"},
        {"5", 2, "101"},
        {"2", 2, "10"},
        {"1", 2, "1"},
        {"0", 2, "0"},
        {"0", 16, "0"},
        {"12.5", 16, "7D"}, // the point is deleted, not read
        {"-255", 16, "FF"}, // the sign is dropped
        {"1,000", 16, "3E8"},
        {"1'000", 8, "1750"},
        {" 255 ", 16, "FF"},
        {"0255", 16, "FF"},
        {"000", 16, "0"},
        {"4294967295", 16, "FFFFFFFF"},
        {"4294967296", 16, "100000000"},
        {"18446744073709551616", 16, "10000000000000000"},
        {"18446744073709551616", 8, "2000000000000000000000"},
        {"1000000000000000000000", 16, "3635C9ADC5DEA00000"},
        {"", 16, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.argument) + " in base " + std::to_string(c.base));
        EXPECT_EQ(ToUtf8(DecimalToBase(FromUtf8(c.argument), c.base)), c.expected);
    }
}

// "05" is as long as "16" and sorts before it, so it keeps its zero. "0255" in the table above is
// longer than "16", is therefore converted, and loses its zero.
TEST(DecimalToBase, ReturnsATextBelowTheBaseAsItStands) {
    // Below the base by length and character order, the text comes back unchanged apart from
    // the letters for 10 to 15, leading zeros included.
    const Case cases[] = {
        {"05", 16, "05"},
        {"00", 16, "00"},
        {"12", 16, "C"},
        {"0", 8, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.argument) + " in base " + std::to_string(c.base));
        EXPECT_EQ(ToUtf8(DecimalToBase(FromUtf8(c.argument), c.base)), c.expected);
    }
}

TEST(DecimalToBase, ConvertsLongNumbersExactly) {
    // 10^100 is 2^100 * 5^100, so it ends in 100 zero bits: 25 zeros in base 16 and 33 in base 8.
    const std::u16string googol = u"1" + std::u16string(100, u'0');
    EXPECT_EQ(ToUtf8(DecimalToBase(googol, 16)),
              "1249AD2594C37CEB0B2784C4CE0BF38ACE408E211A7CAAB24308A82E8F10000000000000000000000000");
    EXPECT_EQ(ToUtf8(DecimalToBase(googol, 8)),
              "444465511312303371654131170230463405763425471004342043237125262206042501350742000000000000000"
              "000000000000000000");
    // 100 * log2(10) is about 332.2, which takes 333 binary digits.
    EXPECT_EQ(ToUtf8(DecimalToBase(googol, 2)).size(), 333u);
}

// The conversion as the calculator describes it: long division of the digit text by the base,
// one remainder digit per round, until the quotient is 0.
std::string LongDivision(std::string n, int base) {
    std::string result;
    // The body runs before the test so that "0" still yields the digit 0.
    do {
        std::string q;
        int r = 0;
        // For "255" in base 16 the quotient digits are 0, 1, 5 with remainder 15, giving F; the
        // next round divides "15" and gives F again with quotient 0, so the result is "FF".
        for (char ch : n) {
            r = r * 10 + (ch - '0');
            // The remainder carried over is at most base - 1, so r is at most 10 * base - 1 here
            // and the quotient digit never exceeds 9.
            q += static_cast<char>('0' + r / base);
            r %= base;
        }
        result.insert(result.begin(), "0123456789ABCDEF"[r]);
        const auto first = q.find_first_not_of('0');
        n = first == std::string::npos ? "0" : q.substr(first);
    } while (n != "0");
    return result;
}

TEST(DecimalToBase, AgreesWithLongDivisionOnRandomNumbers) {
    std::mt19937 random(112);
    for (int i = 0; i < 300; ++i) {
        // The first digit is never 0: a short text such as "05" comes back with its zero, which
        // LongDivision would drop. Lengths run from 2 to 81 digits.
        std::string n(1, static_cast<char>('1' + random() % 9));
        const int length = 2 + static_cast<int>(random() % 80);
        while (static_cast<int>(n.size()) < length)
            n += static_cast<char>('0' + random() % 10);
        for (int base : {16, 8, 2}) {
            SCOPED_TRACE(n + " in base " + std::to_string(base));
            EXPECT_EQ(ToUtf8(DecimalToBase(FromUtf8(n), base)), LongDivision(n, base));
        }
    }
}

TEST(DecimalToBase, TakesAtMost32767Characters) {
    const std::u16string longest(32767, u'9');
    const std::string converted = ToUtf8(DecimalToBase(longest, 16));
    EXPECT_EQ(converted.find("错误"), std::string::npos);
    // The hexadecimal text has about 27,200 characters, fewer than the decimal one, so the way
    // back stays within the limit as well.
    EXPECT_EQ(ToUtf8(BaseToDecimal(FromUtf8(converted), 16)), std::string(32767, '9'));

    const std::string tooLong = ToUtf8(DecimalToBase(std::u16string(32768, u'9'), 16));
    EXPECT_EQ(tooLong.substr(0, std::string("转换成16进制错误").size()), "转换成16进制错误");
    EXPECT_GT(tooLong.size(), std::string("转换成16进制错误").size());
}

// Letters are not skipped as points and signs are. The wording after the prefix is left open.
TEST(DecimalToBase, FailsOnCharactersThatAreNoDigits) {
    const std::string result = ToUtf8(DecimalToBase(u"12A", 8));
    EXPECT_EQ(result.substr(0, std::string("转换成8进制错误").size()), "转换成8进制错误");
}

// "17" in base 8 is 1 * 8 + 7 = 15. The largest place value in the 13-digit case is 16^12, about
// 2.8 * 10^14.
TEST(BaseToDecimal, AddsUpDigitTimesPlaceValue) {
    const Case cases[] = {
        {"FF", 16, "255"},
        {"17", 8, "15"},
        {"1010", 2, "10"},
        {"0", 16, "0"},
        {"00FF", 16, "255"},
        {"ABCDEF", 16, "11259375"},
        {"777", 8, "511"},
        {"FFFFFFFFFFFFF", 16, "4503599627370495"}, // 13 digits: the largest place value below 10^15
        {"77777777777777777", 8, "2251799813685247"},
        {"11111111111111111111111111111111111111111111111111", 2, "1125899906842623"},
        {"", 16, "0"},
        // Beyond 10^15 the place values stay exact.
        {"FFFFFFFFFFFFFFFF", 16, "18446744073709551615"},
        {"3635C9ADC5DEA00000", 16, "1000000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.argument) + " in base " + std::to_string(c.base));
        EXPECT_EQ(ToUtf8(BaseToDecimal(FromUtf8(c.argument), c.base)), c.expected);
    }
}

// The way back is stricter than DecimalToBase: blanks, points, signs and lower-case letters are
// refused, and the message is compared whole.
TEST(BaseToDecimal, RefusesCharactersThatAreNoDigitOfTheBase) {
    const Case cases[] = {
        {"18", 8, "8进制逆转换错误，参数不正确。"},    {"102", 2, "2进制逆转换错误，参数不正确。"},
        {"ff", 16, "16进制逆转换错误，参数不正确。"},  {"1A", 8, "8进制逆转换错误，参数不正确。"},
        {"G", 16, "16进制逆转换错误，参数不正确。"},   {" 17", 8, "8进制逆转换错误，参数不正确。"},
        {"1.5", 16, "16进制逆转换错误，参数不正确。"}, {"-1", 2, "2进制逆转换错误，参数不正确。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.argument) + " in base " + std::to_string(c.base));
        EXPECT_EQ(ToUtf8(BaseToDecimal(FromUtf8(c.argument), c.base)), c.expected);
    }
}

TEST(BaseToDecimal, TakesAtMost32767Characters) {
    const std::string tooLong = ToUtf8(BaseToDecimal(std::u16string(32768, u'1'), 2));
    const std::string prefix = "2进制逆转换错误";
    EXPECT_EQ(tooLong.substr(0, prefix.size()), prefix);
    // The text consists of valid binary digits, so its length alone must cause the failure, and
    // the message must differ from the one for a bad digit.
    EXPECT_NE(tooLong, "2进制逆转换错误，参数不正确。");
}

TEST(BaseConversion, RoundTripsLongNumbers) {
    std::mt19937 random(16);
    for (int i = 0; i < 50; ++i) {
        // A leading zero would not survive the round trip, so the first digit is 1 to 9.
        std::string n(1, static_cast<char>('1' + random() % 9));
        while (n.size() < 300)
            n += static_cast<char>('0' + random() % 10);
        for (int base : {16, 8, 2}) {
            SCOPED_TRACE(n + " in base " + std::to_string(base));
            EXPECT_EQ(ToUtf8(BaseToDecimal(DecimalToBase(FromUtf8(n), base), base)), n);
        }
    }
}

} // namespace
