// The tips bar's texts at the cursor and for a selection, and the click that appends its text.
#include <gtest/gtest.h>

#include <string>

#include "app/model/token_tips.h"
#include "pad_fakes.h"
#include "runtime/codepage.h"

namespace app {
namespace {

// The list must end with a comma, because UseUserFunction appends a name and its own comma
// straight after it. The expected texts below show three characters per match, so in this order E
// gives "E,P" and PI gives "PI,"; reordering the list changes them.
constexpr std::u16string_view kNames =
    u"BYF,OCF,HEF,BYT,OCT,HEX,RSD,MIS,MXS,PJS,DDF,DAD,WDA,E,PI,SQR,SGN,INT,FIX,EXP,ATN,ABS,LOG,TAN,COS,SIN,";

class Tips : public ::testing::Test, protected testing::PadFixture {
  protected:
    std::u16string names{kNames};
    std::u16string Tip() { return TipsText(editor, names, record.CustomFunctions); }
    // The element starts with a three-character name, then the formula, then an optional bar and
    // description: "Ssaa*b/2|..." is Ssa with a*b/2. The name must also join the list, because
    // TipsText receives names and functions separately.
    void UseUserFunction(std::u16string element) {
        record.CustomFunctions[0] = u"1";
        record.CustomFunctions[1] = std::move(element);
        names += record.CustomFunctions[1].substr(0, 3) + u",";
    }
};

struct CursorCase {
    const char *name;
    int line;
    const char16_t *text;
    int column;
    const char16_t *expected;
};

class CursorTips : public Tips, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTips, ShowPositionHelpNamesAndResult) {
    const CursorCase &c = GetParam();
    SetLine(c.line, c.text);
    PutCursor(c.line, c.column);
    EXPECT_EQ(runtime::ToUtf8(Tip()), runtime::ToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorTips,
    ::testing::Values(
        CursorCase{"StartOfAResultLine", 3, u"1+2=3", 1, u"行3,列1   =3"},
        CursorCase{"DigitBeforeTheCursor", 1, u"1+2=3", 6, u"行1,列6  数字符号，３，也可以是：三 、叁 =3"},
        CursorCase{"NamesStartingWithTheLetter", 1, u"2+S", 4, u"行1,列4  函数：,SQR,SGN,SIN"},
        CursorCase{"ConstantE", 1, u"e", 2, u"行1,列2  常数 e 的值大约是 2.718282函数：,E,P,EXP"},
        CursorCase{"TwoLettersAddToOneLetter", 1, u"SI", 3, u"行1,列3  函数：,INT函数：,SIN"},
        CursorCase{"ConstantPi", 1, u"2*pi", 5,
                   u"行1,列5  常数 pi(π) 的值大约是 3.1415926535897932384626433832795函数：,PI,"},
        CursorCase{"FunctionNameGivesItsShortText", 1, u"3+sin", 6, u"行1,列6  正弦，Sin(以弧度为单位的角)"},
        CursorCase{"LowerCaseXIsTimes", 1, u"2x", 3, u"行1,列3  计算符号：乘，也可以是：乘 、＊ 、×"},
        CursorCase{"ChineseDigit", 1, u"壹", 2, u"行1,列2  数字符号，１，也可以是：一 、壹 "},
        CursorCase{"NothingToSay", 2, u"", 1, u"行2,列1  "},
        CursorCase{"CursorBeyondTheLineEnd", 1, u"12", 7, u"行1,列7  数字符号，２，也可以是：二 、贰"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(Tips, UserFunctionDescriptionAtTheCursor) {
    UseUserFunction(u"Ssaa*b/2|计算三角形面积，Ssa(底,高)");
    SetLine(1, u"ssa");
    PutCursor(1, 4);
    EXPECT_EQ(Tip(), u"行1,列4  计算三角形面积，Ssa(底,高)");
}

// Looking up ABC finds the element written Abc, and without a bar the whole element comes back,
// name and formula included. An unknown name gives no value rather than an empty text.
TEST_F(Tips, UserFunctionWithoutBarDescribesItselfWhole) {
    UseUserFunction(u"Abc2*a");
    EXPECT_EQ(UserFunctionDescription(u"ABC", record.CustomFunctions), u"Abc2*a");
    EXPECT_FALSE(UserFunctionDescription(u"XYZ", record.CustomFunctions).has_value());
}

struct SelectionCase {
    const char16_t *text;
    const char16_t *expected;
};

TEST_F(Tips, SelectionShowsItsSizeAndTheTokensLongText) {
    UseUserFunction(u"Ssaa*b/2|计算三角形面积，Ssa(底,高)");
    const SelectionCase cases[] = {
        {u"Sqr", u"3个字符，平方根"},
        {u"12", u"2个字符，"},
        {u"pi", u"2个字符，常数 pi(π) 的值大约是 3.1415926535897932384626433832795"},
        {u"÷", u"1个字符，计算符号：除，也可以是：除 、／ 、÷"},
        {u"ssa", u"3个字符，计算三角形面积，Ssa(底,高)"},
        {u"rsd", u"3个字符，24点计算，Rsd(x1,x2,x3,x4)"
                 u"，有此存在，其它的都将忽略。得到如何用4个数通过加减乘除计算得到结果为24。"},
    };
    for (const auto &c : cases) {
        SetLine(1, std::u16string(u"(") + c.text + u")");
        // The opening bracket takes column 1, so the token starts at column 2 and the end column
        // is one past it: "Sqr" is selected from 2 to 5.
        record.Select(2, 1, 2 + static_cast<int32_t>(std::u16string_view(c.text).size()), 1);
        EXPECT_EQ(runtime::ToUtf8(Tip()), runtime::ToUtf8(c.expected));
    }
}

// The selection holds "bc", the line break and "de". The break counts as two characters, so the
// size is 2 + 2 + 2 = 6.
TEST_F(Tips, SelectionOverTwoLinesCountsTheLineBreak) {
    SetLine(1, u"abc");
    SetLine(2, u"defg");
    record.Select(2, 1, 3, 2);
    EXPECT_EQ(Tip(), u"6个字符，");
}

// The click's text is in the snapshot taken before the next change, and undo and redo bring the
// line back with and without it.
TEST_F(Tips, TheClicksTextIsInTheNextSnapshot) {
    UndoRing ring;
    host.undo = &ring;
    host.undoState = &record;
    SetLine(1, u"1+2=3");
    PutCursor(1, 6);
    ring.为后退保存设置(record);
    ASSERT_TRUE(TipsBarClick(record, u"sin", host));
    ring.为后退保存设置(record); // the next key
    record.Lines[1] += u"x";
    // This undo first stores the live "1+2=3sinx", then steps back to the snapshot taken after the
    // click. The next undo reaches one from before it.
    ASSERT_TRUE(ring.撤消(record));
    EXPECT_EQ(record.Lines[1], u"1+2=3sin");
    ASSERT_TRUE(ring.撤消(record));
    EXPECT_EQ(record.Lines[1], u"1+2=3");
    ASSERT_TRUE(ring.重做(record));
    EXPECT_EQ(record.Lines[1], u"1+2=3sin");
}

TEST_F(Tips, ClickAppendsTheTrimmedTextOnce) {
    SetLine(1, u"1+2=3");
    PutCursor(1, 6);
    const std::u16string shown = Tip();
    EXPECT_TRUE(TipsBarClick(record, u"  " + shown + u"  ", host));
    EXPECT_EQ(record.Lines[1], u"1+2=3" + shown);
    EXPECT_EQ(record.CursorColumn, 6);
    EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"undo", u"redraw"}));
    // The same text a second time is refused, and the refusal asks for neither a snapshot nor a
    // redraw, so the host still has two calls.
    EXPECT_FALSE(TipsBarClick(record, shown, host));
    EXPECT_EQ(record.Lines[1], u"1+2=3" + shown);
    EXPECT_EQ(host.calls.size(), 2u);
}

} // namespace
} // namespace app
