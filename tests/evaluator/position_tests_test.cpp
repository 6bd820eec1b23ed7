// The position tests: whether a match is a constant, a function name or an operator, judged
// from the characters around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator/default_functions.h"
#include "evaluator/failure.h"
#include "evaluator/position_tests.h"
#include "runtime/codepage.h"

namespace {

using namespace 计算;

enum class Probe { Constant, Function, HexFunction, Operator };

struct Row {
    Probe test;
    std::u16string text;
    int position;
    int length;
    bool expected;
    const char *why;
};

bool Ask(const Row &row, const NameList &names) {
    switch (row.test) {
    case Probe::Constant:
        return IsConstantAt(row.text, row.position, row.length, names);
    case Probe::Function:
        return IsFunctionAt(row.text, row.position, row.length, names);
    case Probe::HexFunction:
        return IsHexFunctionAt(row.text, row.position, row.length, names);
    case Probe::Operator:
        return IsOperatorAt(row.text, row.position, row.length);
    }
    return false;
}

void Check(const std::vector<Row> &rows, const FunctionTable &table) {
    const NameList names(table);
    for (const Row &row : rows)
        EXPECT_EQ(Ask(row, names), row.expected)
            << runtime::ToUtf8(row.text) << " at " << row.position << ": " << row.why;
}

TEST(PositionTests, Constants) {
    Check(
        {
            {Probe::Constant, u"2E", 2, 1, false, "a digit before, and no name window"},
            {Probe::Constant, u"E", 1, 1, true, "alone"},
            {Probe::Constant, u"E2", 1, 1, false, "a digit after"},
            {Probe::Constant, u"PI*2", 1, 2, true, "at the start, an operator after"},
            {Probe::Constant, u"2*PI", 3, 2, true, "after an operator, at the end"},
            {Probe::Constant, u"PI2", 1, 2, false, "a digit after"},
            {Probe::Constant, u"(PI)", 2, 2, true, "between brackets"},
            {Probe::Constant, u"LOGE", 4, 1, false, "position 4 has no window, G is no operator"},
            {Probe::Constant, u"HEF1E", 5, 1, true, "the window two places before is HEF"},
            {Probe::Constant, u"HEFE", 4, 1, false, "no window at position 4"},
            {Probe::Constant, u"SINPI", 4, 2, false, "no window at position 4, N is no operator"},
            {Probe::Constant, u"1E-2", 2, 1, false, "a digit before"},
            {Probe::Constant, u"1*E-2", 3, 1, true, "an operator on both sides"},
        },
        DefaultFunctionTable());
}

TEST(PositionTests, FunctionNames) {
    Check(
        {
            {Probe::Function, u"SIN30", 1, 3, true, "at the start, a digit after"},
            {Probe::Function, u"SIN", 1, 3, true, "alone: the end of the text follows"},
            {Probe::Function, u"ASIN30", 2, 3, false, "A is no operator and there is no window"},
            {Probe::Function, u"COSSIN30", 4, 3, true, "the window before is COS"},
            {Probe::Function, u"2*SIN(30)", 3, 3, true, "after an operator, a bracket after"},
            {Probe::Function, u"SIN 30", 1, 3, false, "a blank after"},
            {Probe::Function, u"SINE", 1, 3, false, "a letter after"},
            {Probe::Function, u"LOGE", 1, 3, false, "E is no function follower"},
            {Probe::Function, u"SIN-30", 1, 3, true, "a minus after"},
            {Probe::Function, u"XSSA3", 2, 3, false, "X is no operator"},
            {Probe::Function, u"HEFFF", 1, 3, false, "a hex digit is no follower of the other names"},
            {Probe::HexFunction, u"HEFFF", 1, 3, true, "hex digits may follow HEF"},
            {Probe::HexFunction, u"HEFG", 1, 3, false, "G is no hex digit"},
            {Probe::HexFunction, u"1+HEF", 3, 3, true, "at the end"},
        },
        DefaultFunctionTable());
}

TEST(PositionTests, UserNamesExtendTheList) {
    const FunctionTable table = {u"1", u"Xyza*2|"};
    Check({{Probe::Function, u"XYZSIN30", 4, 3, true, "XYZ is a user name"}}, table);
    Check({{Probe::Function, u"XYZSIN30", 4, 3, false, "XYZ is no name here"}}, FunctionTable{u"0"});
    // Membership is a plain text search in the list: a one-letter name makes "F,I" a window.
    Check({{Probe::Function, u"F,ISIN30", 4, 3, true, "BYF,I, holds F,I,"}}, FunctionTable{u"1", u"I"});
}

TEST(PositionTests, Operators) {
    Check(
        {
            {Probe::Operator, u"+5", 1, 1, false, "at the start"},
            {Probe::Operator, u"5*", 2, 1, false, "at the end"},
            {Probe::Operator, u"9.5E-07", 5, 1, false, "E before"},
            {Probe::Operator, u"1+2", 2, 1, true, "digits on both sides"},
            {Probe::Operator, u"2*-3", 2, 1, true, "a minus after"},
            {Probe::Operator, u".5*.5", 3, 1, true, "points on both sides"},
            {Probe::Operator, u"1-(2", 2, 1, true, "a bracket after"},
            {Probe::Operator, u"1 + 2", 3, 1, false, "blanks around"},
            {Probe::Operator, u"1)*2", 3, 1, false, "a closing bracket before"},
        },
        DefaultFunctionTable());
}

TEST(PositionTests, CountBeyondTheTableFailsWhenTheListIsRead) {
    FunctionTable table(201);
    table[0] = u"201";
    const NameList names(table);
    EXPECT_THROW(IsFunctionAt(u"SIN30", 1, 3, names), RuntimeFailure);
    EXPECT_THROW(IsConstantAt(u"PI", 1, 2, names), RuntimeFailure);
    EXPECT_TRUE(IsOperatorAt(u"1+2", 2, 1)); // the operator test reads no list
}

TEST(UserFunctionCount, LeadingNumberRoundedHalfToEven) {
    const std::vector<std::pair<std::u16string, int>> rows = {
        {u"10", 10}, {u"2.5", 2}, {u"3.5", 4}, {u"", 0}, {u"abc", 0}, {u"-3", 0}, {u" 7 items", 7},
    };
    for (const auto &[element, count] : rows)
        EXPECT_EQ(UserFunctionCount(FunctionTable{element}), count) << runtime::ToUtf8(element);
    EXPECT_EQ(UserFunctionCount(FunctionTable{}), 0);
}

TEST(NameList, BuiltInNamesThenUserNamesUpperCased) {
    const FunctionTable table = {u"2", u"Ssaa*b/2|", u"xy"};
    const NameList names(table);
    EXPECT_EQ(names.Text(), std::u16string(KeywordList) + u"SSA,XY,");
    EXPECT_EQ(names.Name(1), u"SSA");
    EXPECT_EQ(names.Entry(1), u"Ssaa*b/2|");
    EXPECT_THROW(names.Name(3), RuntimeFailure);
}

TEST(StripGroupSeparators, RemovesCommasApostrophesAndBlanks) {
    EXPECT_EQ(StripGroupSeparators(u"1,234'567 8"), u"12345678");
    EXPECT_EQ(StripGroupSeparators(u"-1.5"), u"-1.5");
    EXPECT_EQ(StripGroupSeparators(u", ' "), u"");
}

} // namespace
