// The mapping of typed forms onto the evaluator's alphabet, and the expansion of user functions
// into the working text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator/default_functions.h"
#include "evaluator/failure.h"
#include "evaluator/normalize.h"
#include "runtime/codepage.h"

namespace {

using namespace 计算;

// Puts texts into UTF-8 for comparisons and failure messages.
std::string Utf8(std::u16string_view text) {
    return runtime::ToUtf8(text);
}

TEST(NormalizeExpression, EveryMappedCharacter) {
    const std::u16string sources =
        u"（［｛[{）］｝]}加＋减－_"
        u"乘＊×除／\\÷＾零０一１壹二２贰三３叁四４肆五５伍六６陆七７柒八８捌九９玖点、。“”";
    const std::u16string targets = u"((((()))))++---***////^00111222333444555666777888999...''";
    // Sources and targets are paired by index, so a difference in length must end the test before
    // the loop. Every character here is a single UTF-16 unit, which lets substr(i, 1) take exactly
    // one.
    ASSERT_EQ(sources.size(), targets.size());
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(NormalizeExpression(sources.substr(i, 1)), targets.substr(i, 1))
            << Utf8(sources.substr(i, 1));
}

TEST(NormalizeExpression, NarrowsFullWidthFormsOnly) {
    EXPECT_EQ(NormalizeExpression(u"\uFF01\uFF5E\uFF21\uFF3A\uFF41\u3000"), u"!~AZa ");
    // U+FF01 to U+FF5E lie 0xFEE0 above "!" to "~" and are narrowed by that distance. U+FF00 and
    // U+FF5F are the neighbours just outside the range and must stay.
    EXPECT_EQ(NormalizeExpression(u"\uFF00\uFF5F\uFFE5"), u"\uFF00\uFF5F\uFFE5");
    // Only the digits 0 to 9 have mapped numerals; ten, hundred and the larger units pass through,
    // as do these quotation marks.
    EXPECT_EQ(NormalizeExpression(u"十百千万亿《》「」"), u"十百千万亿《》「」");
    EXPECT_EQ(NormalizeExpression(u"，；：？"), u",;:?");
}

TEST(NormalizeExpression, DeletesControlCharacters) {
    // Built from single characters because a string literal would end at the 0. Codes 7, 11, 12
    // and 27 below mark the gaps between the deleted ones.
    const std::u16string deleted{u'1', 0, u'2', 13, u'3', 10, u'4', 9, u'5', 8, u'6'};
    EXPECT_EQ(NormalizeExpression(deleted), u"123456");
    const std::u16string kept{u'1', 7, u'2', 11, u'3', 12, u'4', 27};
    EXPECT_EQ(NormalizeExpression(kept), kept);
    EXPECT_EQ(NormalizeExpression(u""), u"");
}

TEST(NormalizeExpression, WholeLines) {
    EXPECT_EQ(NormalizeExpression(u"三乘四"), u"3*4");
    EXPECT_EQ(NormalizeExpression(u"（1加2）×3"), u"(1+2)*3");
    EXPECT_EQ(NormalizeExpression(u"一点五"), u"1.5");
    EXPECT_EQ(NormalizeExpression(u"１＋１"), u"1+1");
    EXPECT_EQ(NormalizeExpression(u"SIN(“1”000)"), u"SIN('1'000)");
}

// Gathers the rewritten line with the outcome, since the expansion changes the text it is given in
// place.
struct Expanded {
    std::u16string text;
    bool expanded;
    std::u16string error;
};

// Takes the line by value, so the caller's text survives for the failure message. The name list is
// built from the table anew for each call.
Expanded Expand(std::u16string text, const FunctionTable &table = DefaultFunctionTable()) {
    const NameList names(table);
    const Expansion expansion = ExpandUserFunctions(text, names);
    return {text, expansion.expanded, expansion.error};
}

TEST(ExpandUserFunctions, PutsTheArgumentsIntoTheFormula) {
    struct Row {
        std::u16string line;
        std::u16string text;
    };
    // In the row with two STX calls the right one is expanded first, to (4+5)*6/2. Expanding the
    // left one then removes every bracket in the line, those new ones too, before its own formula
    // goes in.
    const std::vector<Row> rows = {
        {u"SSA(3,4)", u"3*4/2"},
        {u"SSA3,4", u"3*4/2"},
        {u"SSA(-3,4)", u"-3*4/2"},
        {u"SSA(3,4,5)", u"3*4/2"},         // unused arguments are dropped
        {u"(1+2)*SSA(3,4)", u"1+2*3*4/2"}, // every bracket of the line goes
        {u"SSA(3,4)*(1+2)", u"3*4/2*1+2"},
        {u"2*STX(1,2,3)", u"2*(1+2)*3/2"},                // the formula's own brackets stay
        {u"STX(1,2,3)+STX(4,5,6)", u"(1+2)*3/2+4+5*6/2"}, // until a call further left is expanded
        {u"CYC(1)", u"2*PI*1"},                           // letter runs are no parameters
        {u"SSB(1,2,3)", u"1*2*SIN(3*(180/PI))/2"},
        {u"SSA(1'000,2 0)", u"1'000*2 0/2"}, // arguments exactly as collected
    };
    for (const Row &row : rows) {
        const Expanded result = Expand(row.line);
        EXPECT_EQ(Utf8(result.text), Utf8(row.text)) << Utf8(row.line);
        EXPECT_TRUE(result.expanded) << Utf8(row.line);
        EXPECT_EQ(result.error, u"") << Utf8(row.line);
    }
}

TEST(ExpandUserFunctions, LeavesLinesWithoutCallsAlone) {
    // A letter or digit directly before the name, or a blank between name and bracket, keeps a
    // call from being recognised. SIN is no entry of the table. The brackets must also survive, as
    // they are dropped only when something is expanded.
    for (const std::u16string line :
         {u"(1+2)*3", u"ASSA(3,4)", u"SSA (3,4)", u"2SSA(3,4)", u"", u"SIN(30)"}) {
        const Expanded result = Expand(line);
        EXPECT_EQ(result.text, line) << Utf8(line);
        EXPECT_FALSE(result.expanded) << Utf8(line);
    }
}

TEST(ExpandUserFunctions, ParameterErrorsNameTheEntryAsStored) {
    // An empty argument counts as missing even when a later one is given. The message has "Ssa",
    // the spelling of the table, although the line has "SSA".
    for (const std::u16string line : {u"SSA(3)", u"SSA(3,,4)", u"SSA(,4)", u"SSA()", u"1+SSA"}) {
        const Expanded result = Expand(line);
        EXPECT_EQ(result.error, u"自定函数Ssa的参数错误") << Utf8(line);
    }
    // One argument for each letter A to Z is the limit. A comma after the 26th is accepted, but a
    // 27th value is an error even though the formula needs only two.
    std::u16string args = u"1";
    for (int i = 2; i <= 26; ++i)
        args += u"," + runtime::FromUtf8(std::to_string(i));
    EXPECT_EQ(Expand(u"SPX(" + args + u")").text, u"1*2");
    EXPECT_EQ(Expand(u"SPX(" + args + u",)").error, u"");
    EXPECT_EQ(Expand(u"SPX(" + args + u",27)").error, u"自定函数Spx的参数错误");
}

TEST(ExpandUserFunctions, LoneLettersAreParameters) {
    // Element 0 is the number of entries as text. In an entry the first three characters are the
    // name and the formula runs up to the "|". Letters standing alone take arguments by alphabet
    // position, while runs such as sin, pi or ab are only put in upper case.
    const FunctionTable table = {u"3", u"Tsta*sin(b)+pi+e|", u"Abcab+a|",
                                 u"low|lower-case name, empty formula"};
    EXPECT_EQ(Expand(u"TST(1,2,3,4,5)", table).text, u"1*SIN(2)+PI+5");
    EXPECT_EQ(Expand(u"TST(1,2)", table).error, u"自定函数Tst的参数错误"); // E is the fifth
    EXPECT_EQ(Expand(u"ABC(7)", table).text, u"AB+7");
    EXPECT_EQ(Expand(u"2+LOW(9)", table).text, u"2+");
}

TEST(ExpandUserFunctions, OnlyOnePassRightToLeft) {
    const FunctionTable table = {u"2", u"Outinn(a)*2|", u"Inna+1|"};
    // OUT brings in INN, which stays; INN further right is expanded first.
    EXPECT_EQ(Expand(u"OUT(5)", table).text, u"INN(5)*2");
    // INN is replaced first, which also removes the brackets and leaves OUT5+1. OUT then takes 5
    // as its argument and brings in a new INN call that no later pass expands.
    EXPECT_EQ(Expand(u"OUT(INN(5))", table).text, u"INN(5)*2+1");
}

TEST(ExpandUserFunctions, RunTimeFailures) {
    const FunctionTable noBar = {u"1", u"Badformula without a bar"};
    std::u16string text = u"1+BAD(2)";
    EXPECT_THROW(ExpandUserFunctions(text, NameList(noBar)), RuntimeFailure);
    // An entry shorter than its name and the "|" has no formula either.
    std::u16string shortEntry = u"1+AB";
    const FunctionTable shortTable = {u"1", u"AB"};
    EXPECT_THROW(ExpandUserFunctions(shortEntry, NameList(shortTable)), RuntimeFailure);
    // The only bar lies inside the three characters of the name, so none is left to end the
    // formula.
    std::u16string barInName = u"A|B(1)";
    const FunctionTable barTable = {u"1", u"A|Bx"};
    EXPECT_THROW(ExpandUserFunctions(barInName, NameList(barTable)), RuntimeFailure);

    FunctionTable beyond(201);
    // The count claims 250 entries, but only 200 elements follow it.
    beyond[0] = u"250";
    std::u16string line = u"1+1";
    EXPECT_THROW(ExpandUserFunctions(line, NameList(beyond)), RuntimeFailure);
    std::u16string empty;
    // The same table passes with an empty line, so building the name list does not fail; the
    // failure needs a line to work on.
    EXPECT_NO_THROW(ExpandUserFunctions(empty, NameList(beyond)));
}

TEST(ExpandUserFunctions, GrowthBeyondTheWorkingTextFails) {
    const FunctionTable table = {u"1",
                                 u"Bigaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|"};
    std::u16string text;
    // The typed line has 4001 characters. Each four-character call grows to the long run of
    // letters, which is copied as it stands, and the sum of these is what exceeds the limit.
    for (int i = 0; i < 800; ++i)
        text += u"BIG1+";
    text += u"1";
    EXPECT_THROW(ExpandUserFunctions(text, NameList(table)), RuntimeFailure);
}

} // namespace
