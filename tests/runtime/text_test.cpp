// The runtime helpers: code page 936, the runtime's number reading and writing, rounding and the
// string helpers.

#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace runtime;

// Both sides of a text comparison go through this, so that gtest prints a failure as readable
// UTF-8 and not as a list of UTF-16 code units.
std::string U8(std::u16string_view s) {
    return ToUtf8(s);
}

// ---- Code page 936 ----

TEST(CodePage, GbkBytesBothWays) {
    // The comma is the full-width U+FF0C, which takes the two bytes A3 AC, while the ASCII
    // characters keep one byte each.
    const std::u16string text = u"啊A计算器，1+2";
    const std::string bytes = ToAnsi(text);
    // The literal is cut before "A" and before "1+2" because a hex escape takes in all hex digits
    // that follow it: "\xA1A" would be read as one escape.
    EXPECT_EQ(bytes, std::string("\xB0\xA1"
                                 "A"
                                 "\xBC\xC6\xCB\xE3\xC6\xF7\xA3\xAC"
                                 "1+2"));
    EXPECT_EQ(FromAnsi(bytes), text);
    // The euro sign is the single byte 0x80 of the code page.
    EXPECT_EQ(ToAnsi(u"€"), "\x80");
    EXPECT_EQ(FromAnsi("\x80"), u"€");
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    // Hangul and an emoji (a surrogate pair) have no GBK form; their neighbours survive.
    EXPECT_EQ(ToAnsi(u"a한b"), "a?b");
    // The two halves of the surrogate pair together give a single "?", so the result has three
    // characters although the input has four code units.
    EXPECT_EQ(ToAnsi(u"x\U0001F600y"), "x?y");
    // A lone lead byte, an invalid trail byte and 0xFF are one "?" each.
    EXPECT_EQ(FromAnsi("\xB0"), u"?");
    // 0xFF must not be taken for a lead byte, or it would swallow the "B" after it. The literal is
    // split because B is a hex digit.
    EXPECT_EQ(FromAnsi("A\xFF"
                       "B"),
              u"A?B");
}

TEST(CodePage, AnsiCodes) {
    struct Row {
        char16_t ch;
        int code;
    };
    // A two-byte character has its bytes read as a signed 16-bit number, lead byte first: 啊 is B0
    // A1, 0xB0A1 = 45217, and 45217 - 65536 = -20319. Single bytes stay positive, so the euro sign
    // is 128. Characters with no form in the code page give 63, the code of "?".
    const Row rows[] = {{u'A', 65},      {u'\r', 13}, {u' ', 32},  {u'啊', -20319},   {u'计', -17210},
                        {u'，', -23636}, {u'€', 128}, {u'한', 63}, {u'\xE9', -22362}, {u'\xDF', 63}};
    for (const Row &r : rows)
        EXPECT_EQ(AnsiCode(r.ch), r.code) << std::hex << static_cast<int>(r.ch);
}

// The negative code and its unsigned 16-bit form must name the same character, as -20319 + 65536 =
// 45217 = 0xB0A1.
TEST(CodePage, FromAnsiCodeIsTheInverse) {
    EXPECT_EQ(FromAnsiCode(-20319), u"啊");
    EXPECT_EQ(FromAnsiCode(0xB0A1), u"啊");
    EXPECT_EQ(FromAnsiCode(65), u"A");
    EXPECT_EQ(FromAnsiCode(128), u"€");
    // The round trip takes in full-width digits and signs and the ideographic space U+3000, whose
    // codes are negative, next to signs such as × and ÷.
    for (char16_t ch : std::u16string(u"计算器０１２＋－×÷（）　，。"))
        EXPECT_EQ(FromAnsiCode(AnsiCode(ch)), std::u16string(1, ch)) << static_cast<int>(ch);
    // Codes that name no character.
    EXPECT_EQ(FromAnsiCode(0x41FF), u"");
    // 0x41FF has 0x41 ("A") where a lead byte would be, 255 is the unassigned byte 0xFF, and 70000
    // does not fit in 16 bits. The result is empty text, not the "?" that FromAnsi gives for bad
    // bytes.
    EXPECT_EQ(FromAnsiCode(255), u"");
    EXPECT_EQ(FromAnsiCode(70000), u"");
}

TEST(CodePage, IndependentOfTheProcessLocale) {
    // A locale with a decimal comma, where one is installed; the C locale otherwise.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because later setlocale calls may overwrite the string that the returned
    // pointer refers to.
    std::string saved = previous ? previous : "C";
    bool comma = false;
    // The same locale is spelled differently from system to system. setlocale returns null and
    // changes nothing for a name that is not installed, so the loop stops at the first one that
    // took effect.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = true;
            break;
        }
    if (!comma)
        std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ToAnsi(u"啊"), "\xB0\xA1");
    EXPECT_EQ(FromAnsi("\xB0\xA1"), u"啊");
    EXPECT_EQ(DoubleToText(0.5), u"0.5");
    EXPECT_EQ(SingleToText(1.5f), u"1.5");
    EXPECT_EQ(Val(u"1.5"), 1.5);
    EXPECT_EQ(ToDouble(u"2.25"), 2.25);
    EXPECT_EQ(ToDouble(u"2,25"), std::nullopt);
    // The locale belongs to the whole process, so it has to be put back for the tests that follow.
    // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CodePage, Utf8BothWays) {
    // The text holds characters of one, two, three and four UTF-8 bytes; the emoji is a surrogate
    // pair that must come back as the same two code units.
    const std::u16string text = u"计算 x\U0001F600é";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"啊"), "\xE5\x95\x8A");
    // The invalid byte becomes one U+FFFD and the letters around it survive.
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              u"a\uFFFDb");
}

// ---- Val and the strict conversion ----

struct ValRow {
    const char16_t *text;
    double value;
};

// Val reads the number at the start of a text and ignores what follows it; a text that starts with
// no number gives 0.
class ValTable : public testing::TestWithParam<ValRow> {};
TEST_P(ValTable, LeadingNumber) {
    EXPECT_EQ(Val(GetParam().text), GetParam().value) << U8(GetParam().text);
}
// Blanks are skipped even between digits, so "1 2 3" is 123. A second point ends the number, and
// an exponent mark without digits is dropped, so "1E+" is 1. D marks an exponent as E does: "3D2"
// is 300. Hexadecimal values that fit 16 bits are read as signed 16-bit numbers, so &HFFFF is -1
// while &H10000 is 65536; &HFFFFFFFF is -1 again as a signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Runtime, ValTable,
    testing::Values(ValRow{u"", 0}, ValRow{u"abc", 0}, ValRow{u"12abc", 12}, ValRow{u"  42", 42},
                    ValRow{u"1 2 3", 123}, ValRow{u"-5", -5}, ValRow{u"- 5", -5}, ValRow{u"+7", 7},
                    ValRow{u"-", 0}, ValRow{u".", 0}, ValRow{u"1.2.3", 1.2}, ValRow{u".5", 0.5},
                    ValRow{u"-.25x", -0.25}, ValRow{u"1E5", 100000}, ValRow{u"2e-3", 0.002}, ValRow{u"1E", 1},
                    ValRow{u"1E+", 1}, ValRow{u"3D2", 300}, ValRow{u"10,5", 10}, ValRow{u"&HFF", 255},
                    ValRow{u"&HFFFF", -1}, ValRow{u"&H10000", 65536}, ValRow{u"&HFFFFFFFF", -1},
                    ValRow{u"&O17", 15}, ValRow{u"&H", 0}, ValRow{u"\t\n7", 7}, ValRow{u"1e-400", 0},
                    ValRow{u"--5", 0}, ValRow{u"2013年11月21日", 2013}));

TEST(Val, BeyondTheDoubleRangeIsInfinite) {
    EXPECT_EQ(Val(u"1E400"), std::numeric_limits<double>::infinity());
    // The text is -1 followed by 400 zeros, which overflows by its length alone, without an
    // exponent.
    EXPECT_EQ(Val(u"-1" + std::u16string(400, u'0')), -std::numeric_limits<double>::infinity());
}

TEST(Val, LongDigitTextsAreReadCorrectlyRounded) {
    // 2^53 + 1 followed by digits above the halfway point rounds up.
    EXPECT_EQ(Val(u"9007199254740993.000000001"), 9007199254740994.0);
    // The 300 zeros after the point must move the exponent without using up the digits that are
    // read.
    EXPECT_EQ(Val(u"0." + std::u16string(300, u'0') + u"1"), 1e-301);
}

struct StrictRow {
    const char16_t *text;
    // An empty optional marks a text that is no number, which keeps it apart from a text whose
    // value is 0.
    std::optional<double> value;
};

class StrictTable : public testing::TestWithParam<StrictRow> {};
TEST_P(StrictTable, WholeText) {
    EXPECT_EQ(ToDouble(GetParam().text), GetParam().value) << U8(GetParam().text);
}
// The whole text has to be a number. Spaces around it are allowed but not inside it, so "1 2" is
// refused where Val would read 12. "1E" and "12abc" are refused too, although Val takes their
// leading part.
INSTANTIATE_TEST_SUITE_P(Runtime, StrictTable,
                         testing::Values(StrictRow{u"12", 12}, StrictRow{u" 12 ", 12},
                                         StrictRow{u"-3.5", -3.5}, StrictRow{u"+2", 2}, StrictRow{u".5", 0.5},
                                         StrictRow{u"5.", 5}, StrictRow{u"1E5", 1e5},
                                         StrictRow{u"1.5e-3", 0.0015}, StrictRow{u"2D2", 200},
                                         StrictRow{u"&HFF", 255}, StrictRow{u"", std::nullopt},
                                         StrictRow{u" ", std::nullopt}, StrictRow{u"-", std::nullopt},
                                         StrictRow{u".", std::nullopt}, StrictRow{u"1.2.3", std::nullopt},
                                         StrictRow{u"12abc", std::nullopt}, StrictRow{u"1 2", std::nullopt},
                                         StrictRow{u"1E", std::nullopt}, StrictRow{u"1,5", std::nullopt},
                                         StrictRow{u"--1", std::nullopt}, StrictRow{u"&H", std::nullopt},
                                         StrictRow{u"abc", std::nullopt}));

TEST(ToDouble, BeyondTheDoubleRangeIsInfinite) {
    // A number that is too large is still a number: the result is infinity and not an empty
    // optional. One that is too small becomes 0.
    EXPECT_EQ(ToDouble(u"1E400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ToDouble(u"1E-400"), 0.0);
}

// ---- Text forms of Double and Single ----

struct FormRow {
    // Both form tables use these rows; the Single table first narrows the value to float.
    double value;
    const char16_t *text;
};

class DoubleFormTable : public testing::TestWithParam<FormRow> {};
TEST_P(DoubleFormTable, Text) {
    EXPECT_EQ(U8(DoubleToText(GetParam().value)), U8(GetParam().text));
}
// At most 15 significant digits are written and trailing zeros are dropped: 0.1 + 0.2 is
// 0.30000000000000004 and gives "0.3". Rounding comes before the choice of notation, so
// 999999999999999.9 becomes 1E+15 while 999999999999999 stays plain. Small values turn to an
// exponent between 0.0001 and 0.00001, the exponent has at least two digits, and negative zero
// loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Runtime, DoubleFormTable,
    testing::Values(FormRow{1267650600228229401496703205376.0, u"1.26765060022823E+30"},
                    FormRow{9.5367431640625E-07, u"9.5367431640625E-07"}, FormRow{1e15, u"1E+15"},
                    FormRow{999999999999999.0, u"999999999999999"}, FormRow{999999999999999.9, u"1E+15"},
                    FormRow{0.1 + 0.2, u"0.3"}, FormRow{1.0 / 3, u"0.333333333333333"},
                    FormRow{2.0 / 3, u"0.666666666666667"}, FormRow{0.5, u"0.5"}, FormRow{-0.5, u"-0.5"},
                    FormRow{100, u"100"}, FormRow{-7, u"-7"}, FormRow{0.0, u"0"}, FormRow{-0.0, u"0"},
                    FormRow{0.0001, u"0.0001"}, FormRow{0.00001, u"1E-05"}, FormRow{0.000123, u"0.000123"},
                    FormRow{0.0000123, u"1.23E-05"}, FormRow{1.4142135623730951, u"1.4142135623731"},
                    FormRow{1e300, u"1E+300"}, FormRow{-1.5e-7, u"-1.5E-07"},
                    FormRow{4.9406564584124654e-324, u"4.94065645841247E-324"},
                    FormRow{1.7976931348623157e308, u"1.79769313486232E+308"},
                    FormRow{123456789012345.6, u"123456789012346"},
                    FormRow{5.18470552858707E+21, u"5.18470552858707E+21"},
                    FormRow{std::numeric_limits<double>::infinity(), u"1.#INF"}));

class SingleFormTable : public testing::TestWithParam<FormRow> {};
TEST_P(SingleFormTable, Text) {
    EXPECT_EQ(U8(SingleToText(static_cast<float>(GetParam().value))), U8(GetParam().text));
}
// The same rules hold with seven significant digits: 9999999 is still plain, 1e7 is "1E+07", and
// 123456789 is rounded to "1.234568E+08".
INSTANTIATE_TEST_SUITE_P(Runtime, SingleFormTable,
                         testing::Values(FormRow{13, u"13"}, FormRow{1.5, u"1.5"}, FormRow{0.5, u"0.5"},
                                         FormRow{0.1, u"0.1"}, FormRow{8.0 / 3, u"2.666667"},
                                         FormRow{1.0 / 3, u"0.3333333"}, FormRow{-2.25, u"-2.25"},
                                         FormRow{1e7, u"1E+07"}, FormRow{9999999, u"9999999"},
                                         FormRow{123456789, u"1.234568E+08"}, FormRow{0.00001, u"1E-05"},
                                         FormRow{24, u"24"}));

// ---- Rounding ----

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    // The last two rows defeat the shortcut floor(x + 0.5). 0.49999999999999994 is the largest
    // double below 0.5, and adding 0.5 rounds up to 1. At 2^52 + 1 doubles are 1 apart, so adding
    // 0.5 would move the value to its even neighbour. The row for -0.5 does not check the sign of
    // zero, since -0.0 equals 0.0.
    const std::pair<double, double> rows[] = {{0.5, 0},
                                              {1.5, 2},
                                              {2.5, 2},
                                              {3.5, 4},
                                              {-0.5, -0},
                                              {-1.5, -2},
                                              {-2.5, -2},
                                              {2.4, 2},
                                              {2.6, 3},
                                              {-2.6, -3},
                                              {7, 7},
                                              {0.49999999999999994, 0},
                                              {4503599627370497.0, 4503599627370497.0}};
    for (auto [in, out] : rows)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
}

TEST(RoundHalfEven, IgnoresTheRoundingMode) {
    const int saved = std::fegetround();
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        // A function that follows the current mode, such as std::nearbyint, would fail here:
        // upward, 14.5 gives 15 and 2.4 gives 3; downward, 15.5 gives 15 and -2.5 gives -3.
        std::fesetround(mode);
        EXPECT_EQ(RoundHalfEven(14.5), 14);
        EXPECT_EQ(RoundHalfEven(15.5), 16);
        EXPECT_EQ(RoundHalfEven(-2.5), -2);
        EXPECT_EQ(RoundHalfEven(2.4), 2);
    }
    // The mode stays in force for the thread, so later tests would calculate differently if it
    // were not put back.
    std::fesetround(saved);
}

TEST(FormatWhole, RoundsHalvesAwayFromZero) {
    // Halves go outwards, so 2.5 is "3" where RoundHalfEven gives 2. A negative value that rounds
    // to zero has no minus sign, and 1e20 is written out in full where DoubleToText would use an
    // exponent.
    const std::pair<double, const char16_t *> rows[] = {{2.5, u"3"},
                                                        {0.5, u"1"},
                                                        {1234.4, u"1234"},
                                                        {-2.5, u"-3"},
                                                        {0.0, u"0"},
                                                        {-0.4, u"0"},
                                                        {123456789012, u"123456789012"},
                                                        {1e20, u"100000000000000000000"}};
    for (auto [in, out] : rows)
        EXPECT_EQ(U8(FormatWhole(in)), U8(out)) << in;
}

// ---- Strings ----

TEST(UpperCase, PerCharacterWithLengthKept) {
    EXPECT_EQ(UpperCase(u"sin30+abc"), u"SIN30+ABC");
    // The capital form of ß would be the two letters SS, which would change the length, so it
    // stays as it is.
    EXPECT_EQ(UpperCase(u"straße"), u"STRAßE");
    // The first three capitals lie 0x20 below their small letters, but ÿ (U+00FF) goes to Ÿ
    // (U+0178), so a fixed offset is not enough.
    EXPECT_EQ(UpperCase(u"éàüÿ"), u"ÉÀÜŸ");
    EXPECT_EQ(UpperCase(u"αβγ ж"), u"ΑΒΓ Ж");
    EXPECT_EQ(UpperCase(u"ｓｉｎ３０"), u"ＳＩＮ３０");
    EXPECT_EQ(UpperCase(u"计算1+2=³"), u"计算1+2=³");
    std::u16string withSurrogates = u"x\U0001F600y";
    // Neither half of the surrogate pair is changed, and the letters on both sides of it are still
    // converted.
    EXPECT_EQ(UpperCase(withSurrogates), u"X\U0001F600Y");
}

TEST(NarrowFullWidth, FullWidthFormsAndIdeographicSpace) {
    // The forms U+FF01 to U+FF5E lie 0xFEE0 above the ASCII characters 0x21 to 0x7E. The
    // ideographic space U+3000 is outside that block and is mapped to a blank on its own.
    EXPECT_EQ(NarrowFullWidth(u"ＳＩＮ（３０）＋１．５"), u"SIN(30)+1.5");
    EXPECT_EQ(NarrowFullWidth(u"１　２"), u"1 2");
    // These two are the first and the last character of the block.
    EXPECT_EQ(NarrowFullWidth(u"！～"), u"!~");
    // Outside the block nothing changes, also not the neighbours U+FF00 and U+FF5F.
    EXPECT_EQ(NarrowFullWidth(u"\uFF00\uFF5F计×"), u"\uFF00\uFF5F计×");
}

TEST(StringHelpers, InStrIsOneBased) {
    EXPECT_EQ(InStr(1, u"1+2+3", u"+"), 2u);
    // The search starts at position 3, but the result still counts from the beginning of the text.
    // 0 means not found.
    EXPECT_EQ(InStr(3, u"1+2+3", u"+"), 4u);
    EXPECT_EQ(InStr(5, u"1+2+3", u"+"), 0u);
    EXPECT_EQ(InStr(1, u"abc", u"x"), 0u);
    EXPECT_EQ(InStr(1, u"", u"x"), 0u);
    // An empty pattern is found where the search starts, unless that start lies beyond the text.
    EXPECT_EQ(InStr(2, u"abc", u""), 2u);
    EXPECT_EQ(InStr(9, u"abc", u""), 0u);
    EXPECT_EQ(InStr(1, u"SIN,COS,", u"COS,"), 5u);
    EXPECT_EQ(InStrRev(u"a.b.c", u"."), 4u);
    EXPECT_EQ(InStrRev(u"abc", u"."), 0u);
}

TEST(StringHelpers, MidLeftRight) {
    EXPECT_EQ(Mid(u"计算器", 2), u"算器");
    // Positions count from 1. A length that reaches past the end is cut short, and a start past
    // the end gives empty text instead of an error.
    EXPECT_EQ(Mid(u"abcdef", 2, 3), u"bcd");
    EXPECT_EQ(Mid(u"abcdef", 5, 10), u"ef");
    EXPECT_EQ(Mid(u"abc", 4), u"");
    EXPECT_EQ(Mid(u"abc", 9, 1), u"");
    EXPECT_EQ(Mid(u"abc", 1, 0), u"");
    EXPECT_EQ(Left(u"abc", 2), u"ab");
    EXPECT_EQ(Left(u"abc", 9), u"abc");
    EXPECT_EQ(Right(u"abc", 2), u"bc");
    EXPECT_EQ(Right(u"abc", 9), u"abc");
}

TEST(StringHelpers, ReplaceEveryOccurrenceLeftToRight) {
    EXPECT_EQ(Replace(u"1,234,567", u",", u""), u"1234567");
    // The match at the first two letters is used up, and the single "a" left over no longer
    // matches.
    EXPECT_EQ(Replace(u"aaa", u"aa", u"b"), u"ba");
    // An empty pattern changes nothing; it would otherwise match at each position without moving
    // forward.
    EXPECT_EQ(Replace(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(Replace(u"二加二", u"加", u"+"), u"二+二");
    // Text that was put in is not searched again, or this replacement would never end.
    EXPECT_EQ(Replace(u"x", u"x", u"xx"), u"xx");
}

TEST(StringHelpers, TrimRemovesSpacesOnly) {
    EXPECT_EQ(Trim(u"  1 2  "), u"1 2");
    EXPECT_EQ(LTrim(u"  a "), u"a ");
    EXPECT_EQ(RTrim(u"  a "), u"  a");
    // Only U+0020 counts as a space here; tabs and the ideographic space stay.
    EXPECT_EQ(Trim(u"\ta\t"), u"\ta\t");
    EXPECT_EQ(Trim(u"\u3000a"), u"\u3000a");
    EXPECT_EQ(Trim(u"   "), u"");
}

} // namespace
