// Enter: the three roads (parameter window, empty line, evaluation), the result formatting
// (cutting, rounding with its second evaluation, grouping, clipboard, repetition) and the
// placement of the result in the pad.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/model/enter.h"
#include "pad_fakes.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

namespace app {
namespace {

using testing::PadFixture;

// Failure messages are streamed as narrow text, so the UTF-16 table entries are converted before
// they can name the failing row.
std::string Utf8(std::u16string_view text) {
    return runtime::ToUtf8(text);
}

// --- formatting ---------------------------------------------------------------------------------

struct CutCase {
    // Becomes the suffix of the generated test's name, so it must be unique within the table and
    // hold only letters, digits or underscores.
    const char *name;
    const char16_t *result;
    int decimals;
    bool round;
    const char16_t *expected;
    const char16_t *secondEvaluation; // what the rounding hands to the evaluator, "" for nothing
};

class Cutting : public ::testing::TestWithParam<CutCase> {};

// Checks both the returned text and the sums requested on the way. For 2.675 with two places and
// rounding on, the kept text is 2.67, the first dropped digit is 5, the evaluator is asked for
// "2.67+0.01", and its answer 2.68 is the result.
TEST_P(Cutting, CutsOrRoundsTheResult) {
    const CutCase &c = GetParam();
    // The second evaluation adds or subtracts one unit; these are its answers.
    const std::map<std::u16string, std::u16string> sums = {
        {u"2.67+0.01", u"2.68"}, {u"-2.67-0.01", u"-2.68"},     {u"9.99+0.01", u"10"},   {u"0+1", u"1"},
        {u"-0-1", u"-1"},        {u"3.1415+0.0001", u"3.1416"}, {u"0.099+0.001", u"0.1"}};
    std::vector<std::u16string> asked;
    // Records each request before looking it up. A sum outside the table answers with an error
    // text, so a wrongly built request spoils the result as well as the list of requests.
    auto evaluate = [&](const std::u16string &text) {
        asked.push_back(text);
        auto it = sums.find(text);
        return it == sums.end() ? std::u16string(u"错误：unexpected") : it->second;
    };
    EXPECT_EQ(CutResult(c.result, c.decimals, c.round, evaluate), std::u16string(c.expected));
    // Comparing whole lists also proves the negative cases: cutting, rounding down and text that
    // is no plain number must ask nothing, and rounding up must ask exactly once.
    std::vector<std::u16string> expectedAsked;
    if (*c.secondEvaluation)
        expectedAsked.push_back(c.secondEvaluation);
    EXPECT_EQ(asked, expectedAsked);
}

// In the rounding rows the unit follows the number of places: 1 for none, 0.01 for two, 0.0001 for
// four. The sign is taken from the number, so "-0.5" with no places keeps "-0" and asks for
// "-0-1"; adding instead would move it the wrong way. The answer is written without trailing
// zeros, as 0.099+0.001 giving 0.1 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cutting,
    ::testing::Values(CutCase{"CutsToTheDecimalPlaces", u"3.14159", 2, false, u"3.14", u""},
                      CutCase{"CutDropsTrailingZeros", u"1.2000001", 3, false, u"1.2", u""},
                      CutCase{"CutDropsATrailingPoint", u"5.0004", 3, false, u"5", u""},
                      CutCase{"ZeroPlacesKeepsTheWholePart", u"3.99", 0, false, u"3", u""},
                      CutCase{"NegativeCut", u"-2.675", 2, false, u"-2.67", u""},
                      CutCase{"FewEnoughDigitsStayAsTheyAre", u"1.25", 2, true, u"1.25", u""},
                      CutCase{"WholeNumberStays", u"120", 0, true, u"120", u""},
                      CutCase{"RoundUpAddsOneUnitByASecondEvaluation", u"2.675", 2, true, u"2.68",
                              u"2.67+0.01"},
                      CutCase{"RoundUpOfANegativeSubtracts", u"-2.675", 2, true, u"-2.68", u"-2.67-0.01"},
                      CutCase{"RoundUpCarriesIntoTheWholePart", u"9.996", 2, true, u"10", u"9.99+0.01"},
                      CutCase{"RoundUpWithZeroPlaces", u"0.5", 0, true, u"1", u"0+1"},
                      CutCase{"RoundUpOfANegativeWithZeroPlaces", u"-0.5", 0, true, u"-1", u"-0-1"},
                      CutCase{"RoundUpUnitOfFourPlaces", u"3.14159", 4, true, u"3.1416", u"3.1415+0.0001"},
                      CutCase{"RoundUpResultLosesItsZeros", u"0.0996", 3, true, u"0.1", u"0.099+0.001"},
                      CutCase{"RoundDownKeepsTheKeptText", u"2.674", 2, true, u"2.67", u""},
                      CutCase{"RoundDownDropsTrailingZeros", u"1.2000001", 3, true, u"1.2", u""},
                      CutCase{"RoundDownWithZeroPlaces", u"0.4", 0, true, u"0", u""},
                      // A negative number cut down to zero keeps its sign, as -2*0 gives "-0".
                      CutCase{"NegativeCutToZeroKeepsItsSign", u"-0.04", 1, false, u"-0", u""},
                      CutCase{"NegativeRoundedDownToZeroKeepsItsSign", u"-0.4", 0, true, u"-0", u""},
                      // Only one decimal number is cut: a 24-game listing or a date keeps all its text.
                      CutCase{"ListingWithADecimalIsNotCut", u"(8÷(3-8÷3))=24\r\n(1.5+4.5)×4=24", 0, false,
                              u"(8÷(3-8÷3))=24\r\n(1.5+4.5)×4=24", u""},
                      CutCase{"TextWithAPointIsNotCut", u"1.5元", 0, true, u"1.5元", u""},
                      CutCase{"DateIsNotCut", u"2013年11月21日", 0, false, u"2013年11月21日", u""}),
    [](const auto &row) { return std::string(row.param.name); });

struct GroupCase {
    const char16_t *text;
    // Digits per group. The same size applies on both sides of the point.
    std::size_t size;
    char16_t separator;
    const char16_t *expected;
};

// Counting starts at the decimal point and runs outwards, so the incomplete group lies at the
// outer ends: 1234567.1234567 becomes 1,234,567.123,456,7. A part that fills its group exactly
// gets no separator, and none may appear between a minus sign and the first digit, which is why
// "-123" and "-123456" are both listed.
TEST(Grouping, SplitsTheWholePartFromTheRightAndTheFractionFromTheLeft) {
    const GroupCase cases[] = {
        {u"1234567.1234567", 3, u',', u"1,234,567.123,456,7"},
        {u"-123456", 3, u',', u"-123,456"},
        {u"123", 3, u',', u"123"},
        {u"1234", 3, u',', u"1,234"},
        {u"-123", 3, u',', u"-123"},
        {u"0.1234", 3, u' ', u"0.123 4"},
        {u"12.123", 3, u',', u"12.123"},
        {u"123456789", 4, u' ', u"1 2345 6789"},
        {u"12345.12345", 4, u'\'', u"1'2345.1234'5"},
        {u"1234", 4, u'\'', u"1234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GroupDigits(c.text, c.size, c.separator), std::u16string(c.expected)) << Utf8(c.text);
}

// Signs, points, slashes and the separators count as part of a number, and empty text passes as
// well. One plus sign, letter or other character is enough to fail, so dates, listings and
// hexadecimal text such as "FF" are not taken for digits.
TEST(Grouping, AllDigitsTest) {
    EXPECT_TRUE(是否全是数字(u""));
    EXPECT_TRUE(是否全是数字(u"-1,234.5/6' 7"));
    EXPECT_FALSE(是否全是数字(u"2013年11月21日"));
    EXPECT_FALSE(是否全是数字(u"1+1"));
    EXPECT_FALSE(是否全是数字(u"(8÷(3-8÷3))=24"));
    EXPECT_FALSE(是否全是数字(u"FF"));
}

struct FormatCase {
    const char *name;
    const char16_t *result;
    ResultOptions options;
    const char16_t *shown;
    // With nullptr the readout is not compared at all, which is weaker than expecting an empty
    // one.
    const char16_t *readout;
    const char16_t *clipboard; // nullptr: nothing is copied
};

// The five flags are positional and of one type, so a swapped pair still compiles. Their order is
// rounding, groups of three, groups of four, spaces as separators, repetition, clipboard, after
// the number of decimal places.
ResultOptions Options(int decimals, bool round, bool thousands, bool tenThousands, bool spaces, bool repeat,
                      bool clipboard) {
    ResultOptions o;
    o.DecimalPlaces = decimals;
    o.RoundDecimals = round;
    o.ThousandsGroup = thousands;
    o.TenThousandsGroup = tenThousands;
    o.SpaceSeparators = spaces;
    o.RepeatResult = repeat;
    o.ResultToClipboard = clipboard;
    return o;
}

class Formatting : public ::testing::TestWithParam<FormatCase> {};

// Only the sum needed by the 2.675 row is known here. Any other second evaluation would bring an
// error text into the shown result.
TEST_P(Formatting, ShowsReadsAndCopies) {
    const FormatCase &c = GetParam();
    auto evaluate = [](const std::u16string &text) {
        return text == u"2.67+0.01" ? std::u16string(u"2.68") : std::u16string(u"错误：unexpected");
    };
    const FormattedResult f = FormatResult(c.result, c.options, evaluate);
    EXPECT_EQ(f.Text, std::u16string(c.shown));
    if (c.readout) {
        EXPECT_EQ(f.Readout, std::u16string(c.readout));
    }
    // The fatal assertion has to come first, because reading an empty optional on the next line
    // would be undefined. The other branch matters for the rows that switch the clipboard on and
    // still expect no copy.
    if (c.clipboard) {
        ASSERT_TRUE(f.Clipboard.has_value());
        EXPECT_EQ(*f.Clipboard, std::u16string(c.clipboard));
    } else {
        EXPECT_FALSE(f.Clipboard.has_value());
    }
}

// The rows fix the order of the steps. With two places, 12345.6789 is first cut to 12345.67, which
// is the readout; grouping then gives 12,345.67 for the pad and the clipboard. Repetition comes
// last and touches only the shown text, so 1234 is shown as two lines but copied once. Error texts
// and results with a positive exponent skip every step, even with all those options on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Formatting,
    ::testing::Values(
        FormatCase{"ThousandsGroup", u"1234567.1234567", Options(24, false, true, false, false, false, true),
                   u"1,234,567.123,456,7", u"1234567.1234567", u"1,234,567.123,456,7"},
        FormatCase{"ThousandsGroupWithSpaces", u"-123456",
                   Options(24, false, true, false, true, false, false), u"-123 456", u"-123456", nullptr},
        FormatCase{"TenThousandsGroupWithSpaces", u"123456789",
                   Options(24, false, false, true, true, false, false), u"1 2345 6789", u"123456789",
                   nullptr},
        FormatCase{"TenThousandsGroup", u"123456789", Options(24, false, false, true, false, false, false),
                   u"1'2345'6789", u"123456789", nullptr},
        // The readout reads the number as shown after rounding, before grouping.
        FormatCase{"ReadoutTakesTheRoundedNumber", u"2.675",
                   Options(2, true, false, false, false, false, false), u"2.68", u"2.68", nullptr},
        FormatCase{"ReadoutTakesTheCutNumberBeforeGrouping", u"12345.6789",
                   Options(2, false, true, false, false, false, true), u"12,345.67", u"12345.67",
                   u"12,345.67"},
        FormatCase{"RepetitionRepeatsTheGroupedNumber", u"1234",
                   Options(24, false, true, false, false, true, true), u"1,234\r\n1,234", u"1234", u"1,234"},
        FormatCase{"DateIsCopiedButNotGroupedOrRepeated", u"2013年11月21日",
                   Options(24, false, true, false, false, true, true), u"2013年11月21日", nullptr,
                   u"2013年11月21日"},
        FormatCase{"ListingIsCopiedButNotRepeated", u"3×8=24\r\n4×6=24",
                   Options(0, false, false, false, false, true, true), u"3×8=24\r\n4×6=24", nullptr,
                   u"3×8=24\r\n4×6=24"},
        FormatCase{"ErrorIsShownAsItIs", u"错误：除数为零", Options(2, true, true, false, false, true, true),
                   u"错误：除数为零", nullptr, nullptr},
        FormatCase{"OutOfRangeIsShownAsItIs", u"1.2345E+300",
                   Options(2, false, true, false, false, true, true), u"1.2345E+300", nullptr, nullptr}),
    [](const auto &row) { return std::string(row.param.name); });

// A positive exponent marks a result as out of range, while a negative one is an ordinary small
// number. The evaluator is null, so none of these calls may reach a second evaluation.
TEST(Formatting, ErrorsAreRecognised) {
    EXPECT_TRUE(FormatResult(u"错误：x", {}, nullptr).IsError);
    EXPECT_TRUE(FormatResult(u"1E+20", {}, nullptr).IsError);
    EXPECT_FALSE(FormatResult(u"1E-20", {}, nullptr).IsError);
}

// --- placement ------------------------------------------------------------------------------------

class Placement : public ::testing::Test {
  protected:
    EditorState pad;
    void SetUp() override {
        for (int k = 1; k <= kPadLines; ++k)
            pad.Lines[k] = u"old" + runtime::FromAscii(std::to_string(k));
    }
};

TEST_F(Placement, OnePieceWritesTheResultAndMovesTheRightPartDown) {
    PlaceResult(pad, 1, u"1+1", u"", u"2", false);
    EXPECT_EQ(pad.Lines[1], u"1+1=2");
    EXPECT_EQ(pad.Lines[2], u"");
    EXPECT_EQ(pad.Lines[3], u"old2");
    EXPECT_EQ(pad.Lines[1000], u"old999");
    EXPECT_EQ(pad.CursorLine, 2);
    EXPECT_EQ(pad.CursorColumn, 1);
}

TEST_F(Placement, RepeatedResultGoesToTheNextLineAndTheRightPartBelowIt) {
    PlaceResult(pad, 5, u"2*3", u"+4", u"6\r\n6", true);
    EXPECT_EQ(pad.Lines[4], u"old4");
    EXPECT_EQ(pad.Lines[5], u"2*3=6");
    EXPECT_EQ(pad.Lines[6], u"6");
    EXPECT_EQ(pad.Lines[7], u"+4");
    EXPECT_EQ(pad.Lines[8], u"old6");
    EXPECT_EQ(pad.CursorLine, 7);
    EXPECT_EQ(pad.CursorColumn, 1);
}

TEST_F(Placement, EveryPieceOfAListingGetsItsOwnLine) {
    PlaceResult(pad, 10, u"rsd(3,3,8,8)", u"", u"a\r\nb\r\nc\r\nd", false);
    EXPECT_EQ(pad.Lines[10], u"rsd(3,3,8,8)=a");
    EXPECT_EQ(pad.Lines[11], u"b");
    EXPECT_EQ(pad.Lines[12], u"c");
    EXPECT_EQ(pad.Lines[13], u"d");
    EXPECT_EQ(pad.Lines[14], u"");
    EXPECT_EQ(pad.Lines[15], u"old11");
    EXPECT_EQ(pad.Lines[1000], u"old996");
    EXPECT_EQ(pad.CursorLine, 14);
}

TEST_F(Placement, PiecesStopAtLine1000AndTheCursorStaysInThePad) {
    PlaceResult(pad, 998, u"x", u"tail", u"a\r\nb\r\nc\r\nd", false);
    EXPECT_EQ(pad.Lines[998], u"x=a");
    EXPECT_EQ(pad.Lines[999], u"b");
    EXPECT_EQ(pad.Lines[1000], u"c");
    EXPECT_EQ(pad.CursorLine, 1000);
    EXPECT_EQ(pad.CursorColumn, 2);
}

TEST_F(Placement, RepeatedResultOnLine999FillsLine1000) {
    PlaceResult(pad, 999, u"2*3", u"", u"6\r\n6", true);
    EXPECT_EQ(pad.Lines[999], u"2*3=6");
    EXPECT_EQ(pad.Lines[1000], u"6");
    EXPECT_EQ(pad.CursorLine, 1000);
    EXPECT_EQ(pad.CursorColumn, 1);
}

// No line below exists, so "+5" is lost and nothing above moves. The cursor stops behind "1+1=2",
// five characters, hence column 6.
TEST_F(Placement, OnLine1000TheRightPartHasNoRoom) {
    PlaceResult(pad, 1000, u"1+1", u"+5", u"2", false);
    EXPECT_EQ(pad.Lines[1000], u"1+1=2");
    EXPECT_EQ(pad.Lines[999], u"old999");
    EXPECT_EQ(pad.CursorLine, 1000);
    EXPECT_EQ(pad.CursorColumn, 6);
}

// An empty result still writes the equals sign and still pushes the right part down by one line.
TEST_F(Placement, EmptyResultIsOneEmptyPiece) {
    PlaceResult(pad, 3, u"x", u"y", u"", false);
    EXPECT_EQ(pad.Lines[3], u"x=");
    EXPECT_EQ(pad.Lines[4], u"y");
    EXPECT_EQ(pad.Lines[5], u"old4");
}

// --- the parameter window -------------------------------------------------------------------

TEST(ParameterWindow, TagGivesTheLargestArgumentCount) {
    // Slot 0 holds the number of user functions as text, and the functions follow from slot 1. An
    // entry starts with a three-letter name, directly followed by the formula, then "|" and the
    // description.
    计算::FunctionTable functions(201);
    functions[0] = u"4";
    functions[1] = u"Ssaa*b/2|计算三角形面积，Ssa(底,高)";
    functions[2] = u"Ssba*b*Sin(c*(180/pi))/2|计算三角形面积，Ssb(底,斜边,角)";
    functions[3] = u"Cyc2*pi*a|计算圆周长，Cyc(半径)";
    functions[4] = u"Kpi3.14159|圆周率";
    const std::vector<std::pair<std::u16string, std::u16string>> table = {
        {u"SIN", u"SIN,1"},    {u"SQR", u"SQR,1"},    {u"HEX", u"HEX,1"}, {u"BYF", u"BYF,1"},
        {u"WDA", u"WDA,3"},    {u"DAD", u"DAD,4"},    {u"DDF", u"DDF,6"}, {u"PJS", u"PJS,10000"},
        {u"MXS", u"MXS,1000"}, {u"MIS", u"MIS,1000"}, {u"RSD", u"RSD,4"}, {u"SSA", u"SSA,2"},
        {u"SSB", u"SSB,3"},    {u"CYC", u"CYC,1"}};
    // A tag is the name in capitals, a comma and the argument limit. For user functions the limit
    // is counted from the formula: in the SSB entry a, b and c stand alone, while the letters of
    // Sin and pi touch other letters and do not count, which gives 3.
    for (const auto &[name, tag] : table) {
        auto got = ParameterWindowTag(name, functions);
        ASSERT_TRUE(got.has_value()) << Utf8(name);
        EXPECT_EQ(*got, tag);
    }
    // A user function without a lone letter is a constant; a name that is no function has no tag.
    EXPECT_FALSE(ParameterWindowTag(u"KPI", functions).has_value());
    EXPECT_FALSE(ParameterWindowTag(u"XYZ", functions).has_value());
    // From position 96 on, the list holds the user functions in table order, each as three
    // capitals and a comma. KPI is among them although it has no tag, so being in the list does
    // not mean that a window opens.
    EXPECT_EQ(FunctionKeywordList(functions).substr(96), u"SSA,SSB,CYC,KPI,");
}

// The three-letter name is left out before counting, and a letter used twice counts once.
// "Abca+A*b" therefore leaves "a+A*b", where a and A are the same parameter and b is the second.
TEST(ParameterWindow, ParameterLettersStandAlone) {
    EXPECT_EQ(FormulaParameterCount(u"Ssaa*b/2|x"), 2);
    EXPECT_EQ(FormulaParameterCount(u"Stx(a+b)*c/2|x"), 3);
    EXPECT_EQ(FormulaParameterCount(u"Abca+A*b|x"), 2);      // matched without regard to case
    EXPECT_EQ(FormulaParameterCount(u"Syxpi*a^2|a b c"), 1); // the description does not count
    EXPECT_EQ(FormulaParameterCount(u"Kon2*pi|x"), 0);
}

// Collecting starts right behind the name and needs a bracket there. Full-width and curly brackets
// come back as round ones, and digits, points, commas and apostrophes are taken until a closing
// bracket, the end of the line or another character. Stopping early keeps what was read, so
// "(3+4)" yields "(3" without a closing bracket.
TEST(ParameterWindow, ArgumentTextAfterTheName) {
    const std::vector<std::pair<std::u16string, std::u16string>> table = {
        {u"", u""},
        {u"(30)+1", u"(30)"},
        {u"(-30)+1", u"(-30)"},
        {u"［3,4］", u"(3,4)"},
        {u"{1.5)", u"(1.5)"},
        {u"(1'2345,6", u"(1'2345,6"},
        {u"(3,-4)", u"(3,"}, // "-" only right after the bracket
        {u"(3+4)", u"(3"},
        {u"+1", u""},
        {u"）", u")"},
    };
    // The 3 is the length of "Sin", the position where the text behind the name begins.
    for (const auto &[rest, expected] : table)
        EXPECT_EQ(CollectArgumentText(u"Sin" + rest, 3), expected) << Utf8(rest);
}

class EnterKey : public ::testing::Test, protected PadFixture {};

// Column 4 is the place behind the third character. The call list shows that the undo snapshot
// comes before the window opens and that this road never evaluates; the text after the comma and
// count is empty because no arguments were typed yet.
TEST_F(EnterKey, FunctionNameOpensTheParameterWindowAndInsertsItsAnswer) {
    SetLine(1, u"Sin");
    PutCursor(1, 4);
    host.answer = u"(30)";
    host.answerSet = true;
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(record.Lines[1], u"Sin(30)");
    EXPECT_EQ(record.CursorColumn, 8);
    EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"undo", u"ask SIN,1 ", u"redraw"}));
}

// A snapshot taken while the parameter window is open (a key the window let through) does not
// lose the answer: it is in the snapshot after it.
TEST_F(EnterKey, TheAnswerIsInTheSnapshotAfterOneTakenWhileTheWindowWasOpen) {
    UndoRing ring;
    host.undo = &ring;
    host.undoState = &record;
    host.whileAsking = [&] { ring.为后退保存设置(record); };
    SetLine(1, u"Sin");
    PutCursor(1, 4);
    host.answer = u"(30)";
    host.answerSet = true;
    Enter();
    ASSERT_EQ(std::as_const(record.Lines)[1], u"Sin(30)"); // read without marking the line
    ring.为后退保存设置(record);                           // the next key
    record.Lines[1] += u"+1";
    ASSERT_TRUE(ring.撤消(record));
    EXPECT_EQ(record.Lines[1], u"Sin(30)");
    ASSERT_TRUE(ring.撤消(record));
    EXPECT_EQ(record.Lines[1], u"Sin");
}

// The column is not pulled back to the end of the text first. From column 9 it moves to 13;
// starting from the true end at column 6 it would reach only 10.
TEST_F(EnterKey, CursorBeyondTheLineEndTakesTheLineAsTheTextBeforeIt) {
    SetLine(1, u"2+sin");
    PutCursor(1, 9);
    host.answer = u"(30)";
    host.answerSet = true;
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(record.Lines[1], u"2+sin(30)");
    EXPECT_EQ(record.CursorColumn, 13); // moved on by the four inserted characters
}

// The window receives the arguments already present, here "(-30)". With the same text coming back,
// the line is not rewritten, the cursor stays and no redraw follows, though the snapshot has been
// taken by then.
TEST_F(EnterKey, UnchangedArgumentsLeaveTheLineAlone) {
    SetLine(1, u"Sin(-30)+1");
    PutCursor(1, 4);
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(record.Lines[1], u"Sin(-30)+1");
    EXPECT_EQ(record.CursorColumn, 4);
    EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"undo", u"ask SIN,1 (-30)"}));
}

// The window sees round brackets, but the five characters replaced in the line are the full-width
// originals, and "+1" behind them must survive. The cursor stood at column 6 and moves past the
// seven characters of the new text to 13.
TEST_F(EnterKey, NewArgumentsReplaceExactlyTheCollectedText) {
    SetLine(1, u"2*pjs［1,2］+1");
    PutCursor(1, 6);
    host.answer = u"(1,2,3)";
    host.answerSet = true;
    Enter();
    EXPECT_EQ(host.calls.at(1), u"ask PJS,10000 (1,2)");
    EXPECT_EQ(record.Lines[1], u"2*pjs(1,2,3)+1");
    EXPECT_EQ(record.CursorColumn, 13);
}

// The name is found without regard to case: "cyc" on the line matches the entry "Cyc", and the tag
// carries it in capitals.
TEST_F(EnterKey, UserFunctionAsksForItsParameters) {
    record.CustomFunctions[0] = u"1";
    record.CustomFunctions[1] = u"Cyc2*pi*a|计算圆周长，Cyc(半径)";
    SetLine(1, u"cyc");
    PutCursor(1, 4);
    Enter();
    EXPECT_EQ(host.calls.at(1), u"ask CYC,1 ");
}

// The formula has no letter standing alone, so there is nothing to ask for and Enter goes on to
// evaluation. The evaluator gets the name as typed, not the formula.
TEST_F(EnterKey, UserConstantIsEvaluatedDirectly) {
    record.CustomFunctions[0] = u"1";
    record.CustomFunctions[1] = u"Kon2*pi|常数";
    host.results[u"kon"] = u"6.28";
    SetLine(1, u"kon");
    PutCursor(1, 4);
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(record.Lines[1], u"kon=6.28");
    EXPECT_EQ(host.evaluated, (std::vector<std::u16string>{u"kon"}));
}

// The whole line is evaluated, but the result is written behind the part left of the cursor. With
// the cursor after "1+2" the line reads "1+2=6", although 6 is the value of 1+2+3. The call list
// also fixes the order: snapshot first, the wait state closed again before the sound, and the
// redraw after it.
TEST_F(EnterKey, EvaluatesTheWholeLineAndMovesTheRightPartDown) {
    SetLine(1, u"1+2+3");
    SetLine(2, u"next");
    PutCursor(1, 4);
    host.results[u"1+2+3"] = u"6";
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(record.Lines[1], u"1+2=6");
    EXPECT_EQ(record.Lines[2], u"+3");
    EXPECT_EQ(record.Lines[3], u"next");
    EXPECT_EQ(record.CursorLine, 2);
    EXPECT_EQ(record.CursorColumn, 1);
    EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"undo", u"wait", u"evaluate 1+2+3", u"end wait",
                                                       u"sound 键音01.WAV", u"redraw", u"tips"}));
}

// The blanks around the expression are removed only for the evaluator and stay on the line.
// Without cutting at the equals sign, a second Enter would evaluate "1+1 =2" and append another
// result.
TEST_F(EnterKey, OldResultIsCutBeforeEvaluatingAgain) {
    SetLine(1, u" 1+1 =2");
    PutCursor(1, 8);
    host.results[u"1+1"] = u"2";
    Enter();
    EXPECT_EQ(record.Lines[1], u" 1+1 =2");
    EXPECT_EQ(host.evaluated, (std::vector<std::u16string>{u"1+1"}));
    EXPECT_EQ(record.CursorLine, 2);
}

// The selection covers "xyz", columns 4 up to 7. If it were removed later, the evaluator would be
// given "1+1xyz", for which no result is registered.
TEST_F(EnterKey, SelectionIsDeletedBeforeTheRoadIsChosen) {
    SetLine(1, u"1+1xyz");
    record.Select(4, 1, 7, 1);
    PutCursor(1, 7);
    host.results[u"1+1"] = u"2";
    Enter();
    EXPECT_EQ(record.Lines[1], u"1+1=2");
    EXPECT_FALSE(record.HasSelection());
}

TEST_F(EnterKey, ResultIsFormattedCopiedRepeatedAndPlaced) {
    record.DecimalPlaces = 2;
    record.ThousandsGroup = true;
    record.RepeatResult = true;
    record.ResultToClipboard = true;
    SetLine(1, u"x");
    PutCursor(1, 2);
    host.results[u"x"] = u"12345.6789";
    Enter();
    EXPECT_EQ(record.Lines[1], u"x=12,345.67");
    EXPECT_EQ(record.Lines[2], u"12,345.67");
    EXPECT_EQ(record.Lines[3], u"");
    EXPECT_EQ(record.CursorLine, 3);
    EXPECT_TRUE(host.Called(u"clipboard 12,345.67"));
}

TEST_F(EnterKey, VoiceReadoutReadsTheRoundedNumber) {
    record.VoiceReadout = true;
    record.DecimalPlaces = 2;
    record.RoundDecimals = true;
    record.ThousandsGroup = true;
    SetLine(1, u"y");
    PutCursor(1, 2);
    host.results[u"y"] = u"1234.675";
    // The second evaluation of the rounding goes through the same host, so its sum needs a
    // registered answer too.
    host.results[u"1234.67+0.01"] = u"1234.68";
    Enter();
    EXPECT_EQ(record.Lines[1], u"y=1,234.68");
    EXPECT_TRUE(host.Called(u"readout 1234.68"));
    // With the voice on, the key sound does not play after the evaluation.
    EXPECT_TRUE(host.Sounds().empty());
}

struct ErrorSoundCase {
    bool voice;
    const char16_t *keySound;
    std::vector<std::u16string> sounds;
};

TEST_F(EnterKey, ErrorResultIsWrittenUnformattedWithItsSounds) {
    const ErrorSoundCase cases[] = {
        {true, u"键音01.WAV", {u"等于.wav"}},
        {false, u"键音01.WAV", {u"键音01.WAV"}},
        {true, u"没声", {}},
    };
    for (const auto &c : cases) {
        record.VoiceReadout = c.voice;
        record.KeySound = c.keySound;
        record.RepeatResult = true;
        record.ResultToClipboard = true;
        SetLine(1, u"1/0");
        PutCursor(1, 4);
        // The host and the record are shared by all rows, so calls left from the previous row
        // would be counted among this row's sounds.
        host.calls.clear();
        host.results[u"1/0"] = u"错误：除数为零";
        Enter();
        EXPECT_EQ(record.Lines[1], u"1/0=错误：除数为零");
        EXPECT_EQ(host.Sounds(), c.sounds);
        for (const auto &call : host.calls) {
            EXPECT_FALSE(call.starts_with(u"readout")) << Utf8(call);
            EXPECT_FALSE(call.starts_with(u"clipboard")) << Utf8(call);
        }
        // The repetition option still puts the cursor at column 1.
        EXPECT_EQ(record.CursorLine, 2);
        EXPECT_EQ(record.CursorColumn, 1);
    }
}

TEST_F(EnterKey, ThreeEmptyEntersWriteTheHintOnceAndClearThePad) {
    SetLine(3, u"1+1=2");
    PutCursor(1, 1);
    Enter();
    EXPECT_EQ(record.Lines[1], u"");
    EXPECT_EQ(record.Lines[2], kClearHint);
    EXPECT_EQ(record.Lines[4], u"1+1=2");
    EXPECT_EQ(emptyEnterCount, 1);
    EXPECT_EQ(record.CursorLine, 1);

    Enter();
    EXPECT_EQ(record.Lines[2], u"");
    EXPECT_EQ(record.Lines[3], kClearHint); // not written a second time
    EXPECT_EQ(record.Lines[4], u"");
    EXPECT_EQ(record.Lines[5], u"1+1=2");
    EXPECT_EQ(emptyEnterCount, 2);
    EXPECT_FALSE(host.Called(u"clear"));

    // The third press clears the pad and sets the count back to 0, so the next empty Enter starts
    // a new series.
    Enter();
    EXPECT_EQ(emptyEnterCount, 0);
    EXPECT_EQ(host.calls.back(), u"clear");
}

TEST_F(EnterKey, HintIsWrittenWhenTheFirstTextBelowIsAnotherText) {
    SetLine(1, u"");
    SetLine(8, u"5*5");
    Enter();
    EXPECT_EQ(record.Lines[2], kClearHint);
    EXPECT_EQ(record.Lines[9], u"5*5");
}

TEST_F(EnterKey, EmptyEnterSplitsTheLineAtTheCursor) {
    SetLine(1, u"   ");
    PutCursor(1, 2);
    Enter();
    EXPECT_EQ(record.Lines[1], u" ");
    EXPECT_EQ(record.Lines[2], u"  ");
    EXPECT_EQ(record.Lines[3], u""); // no hint: the new line is not empty
    EXPECT_EQ(emptyEnterCount, 0);   // nor is line 1
}

// Inserting a line this close to the end would push text out of the pad. The neighbouring lines
// hold text so that a shift in either direction shows up.
TEST_F(EnterKey, EmptyEntersOnTheLastTwoLinesChangeNothing) {
    for (int line : {999, 1000}) {
        SetLine(998, u"above");
        SetLine(999, line == 999 ? u"" : u"keep");
        SetLine(1000, line == 1000 ? u"" : u"keep");
        PutCursor(line, 1);
        // A copy of the whole pad, so that a change on any line is caught, not just on the three
        // set above.
        const auto before = record.Lines;
        Enter();
        EXPECT_TRUE(record.Lines == before) << line;
        EXPECT_EQ(emptyEnterCount, 0);
        EXPECT_EQ(record.CursorLine, line);
    }
}

TEST_F(EnterKey, EvaluationResetsTheEmptyEnterCountAndOtherKeysDoNot) {
    Enter();
    EXPECT_EQ(emptyEnterCount, 1);
    Type(u"7");
    EXPECT_EQ(emptyEnterCount, 1);
    host.results[u"7"] = u"7";
    Enter();
    EXPECT_EQ(emptyEnterCount, 0);
}

} // namespace
} // namespace app

namespace app {
namespace {

// The same key with the calculator's own evaluator behind it.
class EvaluatorHost : public testing::RecordingHost {
  public:
    explicit EvaluatorHost(const 计算::FunctionTable &functions) : functions_(functions) {}
    std::u16string Evaluate(const std::u16string &expression) override {
        evaluated.push_back(expression);
        return 计算::EvaluateExpression(expression, functions_);
    }

  private:
    // Held by reference: the table must outlive the host, and changes a test makes to it are seen
    // by later evaluations.
    const 计算::FunctionTable &functions_;
};

class EnterWithEvaluator : public ::testing::Test, protected PadFixture {
  protected:
    // The record belongs to a base class, which is constructed before this member, so the
    // reference passed here is already valid.
    EvaluatorHost realHost{record.CustomFunctions};
    // Puts the cursor behind the last character, so the right part is empty and the returned line
    // is the full expression with its result. The key handler is called directly in order to pass
    // the host with the real evaluator.
    std::u16string EvaluateLine(std::u16string text) {
        SetLine(1, text);
        PutCursor(1, static_cast<int32_t>(text.size()) + 1);
        int16_t code = 13;
        Picture1_KeyPress(code, record, editor, emptyEnterCount, realHost);
        return record.Lines[1];
    }
};

// Rounding calls the evaluator a second time, so sums such as 2.67+0.01 and 0+1 are worked out by
// the real one here. The first line runs before rounding is switched on and shows a plain cut
// after 24 places.
TEST_F(EnterWithEvaluator, CutsAndRoundsRealResults) {
    record.DecimalPlaces = 24;
    EXPECT_EQ(EvaluateLine(u"10/3"), u"10/3=3.333333333333333333333333");
    record.DecimalPlaces = 2;
    record.RoundDecimals = true;
    EXPECT_EQ(EvaluateLine(u"2.675"), u"2.675=2.68");
    EXPECT_EQ(EvaluateLine(u"-2.675"), u"-2.675=-2.68");
    EXPECT_EQ(EvaluateLine(u"9.996"), u"9.996=10");
    record.DecimalPlaces = 0;
    EXPECT_EQ(EvaluateLine(u"0.5"), u"0.5=1");
}

TEST_F(EnterWithEvaluator, TwentyFourListingKeepsAllItsLines) {
    SetLine(2, u"below");
    // The expected lines come from the evaluator itself, so the test depends on neither the number
    // nor the order of the solutions.
    const std::u16string result = 计算::EvaluateExpression(u"rsd(1,2,3,4)", record.CustomFunctions);
    std::vector<std::u16string> pieces;
    // Splits at each line break and skips its two characters. The text behind the last break is
    // added before the loop ends, so the last piece is not lost.
    for (std::size_t start = 0;;) {
        std::size_t end = result.find(u"\r\n", start);
        pieces.push_back(result.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos)
            break;
        start = end + 2;
    }
    // With fewer pieces the test would no longer exercise a listing over several lines.
    ASSERT_GT(pieces.size(), 2u);
    EvaluateLine(u"rsd(1,2,3,4)");
    EXPECT_EQ(record.Lines[1], u"rsd(1,2,3,4)=" + pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_EQ(record.Lines[1 + i], pieces[i]) << i;
    const int32_t m = static_cast<int32_t>(pieces.size());
    EXPECT_EQ(record.Lines[1 + m], u"");
    EXPECT_EQ(record.Lines[2 + m], u"below");
    EXPECT_EQ(record.CursorLine, 1 + m);
}

} // namespace
} // namespace app
