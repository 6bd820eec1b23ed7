// The panel's tables without a window: the page buttons in their screen order, the codes the
// keypad and the function keys send, the hints and their keys, the height rule, and the units
// lines with what a double-click on one types.
#include "dialogs/panel_tables.h"
#include "dialogs/units_table.h"

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace dialogs;

TEST(PanelPages, ButtonsOnScreenLeftToRight) {
    // Read by position from the left, not by index: button 4 stands third. Two captions are both
    // 函数, so only the index tells those buttons apart.
    const int indices[] = {0, 1, 4, 2, 3};
    const std::u16string_view captions[] = {u"标准", u"函数", u"函数", u"转换", u"设置"};
    for (int i = 0; i < kPanelPages; ++i) {
        EXPECT_EQ(kPageButtonsOnScreen[i].Index, indices[i]) << "position " << i;
        EXPECT_EQ(kPageButtonsOnScreen[i].Caption, captions[i]) << "position " << i;
    }
    EXPECT_EQ(PageButtonHint(4), u"打开自定函数页面，实质上是将公式代入表达式进行计算");
    EXPECT_EQ(PageButtonHint(2), u"打开数值转换页面");
    // One past the last page gives an empty hint instead of reading beyond the table.
    EXPECT_EQ(PageButtonHint(5), u"");
}

TEST(PanelKeypad, CodesSentByEachKey) {
    // ASCII keys send their plain code. The double-byte characters send their two bytes as one
    // signed 16-bit number, which turns negative: 0xA1C1 is 41409, and 41409 - 65536 = -24127.
    const struct {
        int index;
        std::int16_t code;
        const char *what;
    } cases[] = {
        {0, 48, "0"},
        {5, 53, "5"},
        {9, 57, "9"},
        {10, 8, "backspace"},
        {11, 46, "."},
        {12, -23637, "full-width plus, 0xA3AB"},
        {13, -23635, "full-width minus, 0xA3AD"},
        {14, -24127, "multiplication sign, 0xA1C1"},
        {15, -24126, "division sign, 0xA1C2"},
        {16, 40, "("},
        {17, 41, ")"},
        {18, 94, "half-width ^"},
        {19, 13, "Enter"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeypadCode(c.index), c.code) << c.what;
    // Every key's code is the character it is said to send, back through the code page.
    for (int i = 0; i < kKeypadKeys; ++i)
        EXPECT_EQ(runtime::FromAnsiCode(KeypadCode(i)), std::u16string(kKeypad[i].Sends)) << "key " << i;
}

TEST(PanelKeypad, LayoutHoldsEveryKeyOnce) {
    // Inserting reports false for an index that is already there, so a key placed twice fails at
    // once. The size check afterwards catches a key left out.
    std::set<int> seen;
    for (const auto &row : kKeypadRows)
        for (int index : row)
            EXPECT_TRUE(seen.insert(index).second) << index;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kKeypadKeys));
    EXPECT_EQ(kKeypadRows[0][4], 10) << "← at the end of the first row";
    EXPECT_EQ(kKeypadRows[3][4], 19) << "= at the end of the last row";
    EXPECT_EQ(kKeypad[14].Hint, u"计算符号，也可以是：乘 、＊ 、× ") << "ends with a blank";
    EXPECT_EQ(kKeypad[18].Caption, u"＾");
}

TEST(PanelFunctionKeys, TypeTheirNamesLetterByLetter) {
    // The codes are vectors because names differ in length, from the single letter of e to three
    // letters.
    const struct {
        int index;
        std::vector<std::int16_t> codes;
    } cases[] = {
        {0, {'S', 'i', 'n'}}, {11, {'p', 'i'}}, {12, {'e'}}, {13, {'W', 'd', 'a'}}, {25, {'B', 'y', 'f'}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FunctionKeyCodes(c.index), c.codes) << "key " << c.index;
    std::set<int> seen;
    for (const auto &row : kFunctionKeyRows)
        for (int index : row)
            EXPECT_TRUE(seen.insert(index).second) << index;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kFunctionKeys));
    // Rows hold key indices in screen order, which does not follow the numbering.
    EXPECT_EQ(kFunctionKeyRows[0], (std::vector<int>{0, 3, 4, 17, 11}));
}

TEST(PanelFunctionKeys, HintsAreTheirLinesJoinedByCrLf) {
    EXPECT_EQ(FunctionKeyHint(23), u"将十六进制数转换成十进制数。\r\n格式：Hef(x)");
    EXPECT_EQ(FunctionKeyHint(12),
              u"格式：e (不区分大小写，如果常数前面有，必需是计算符或函数，如果常数后面有，"
              u"必需是计算符，否则无效)\r\n常数 e 的值大约是 2.718282。");
    // Searching for the last line break and comparing from there checks the closing line of a long
    // hint without repeating the lines before it.
    EXPECT_EQ(FunctionKeyHint(3).substr(FunctionKeyHint(3).rfind(u"\r\n")), u"\r\nLogn(X) = Log(X) / Log(N)");
    // A break after the last line would add an empty line to the label, and with it to the panel's
    // height.
    for (int i = 0; i < kFunctionKeys; ++i) {
        const std::u16string hint = FunctionKeyHint(i);
        EXPECT_FALSE(hint.empty()) << i;
        EXPECT_FALSE(hint.ends_with(u"\r\n")) << i;
    }
}

TEST(PanelHints, KeysAndHeightRule) {
    // The key is the group's digit with the index written straight after it, without padding:
    // group 1 and index 12 give 112, index 0 gives 10. The leading digit keeps equal indices of
    // different groups apart.
    EXPECT_EQ(HintKey(HintGroup::KeypadOrPage, 12), u"112");
    EXPECT_EQ(HintKey(HintGroup::KeypadOrPage, 0), u"10");
    EXPECT_EQ(HintKey(HintGroup::FunctionKey, 25), u"225");
    EXPECT_EQ(HintKey(HintGroup::SettingsCheckBox, 7), u"37");
    // No group starts with 0, so this key cannot be mistaken for that of a control.
    EXPECT_EQ(kSelectHintKey, u"0");
    // (label top + label height) x twips per pixel + 150.
    EXPECT_EQ(PanelHeightTwips(226, 0, 15), 3540);
    EXPECT_EQ(PanelHeightTwips(226, 48, 15), 4260);
    // 290 pixels at 12 twips each are 3480, plus 150. The scale comes in as an argument, so the
    // rule holds for other screen resolutions too.
    EXPECT_EQ(PanelHeightTwips(278, 12, 12), 3630);
    EXPECT_EQ(HintLabelTop(50, 171), 226);
    // The edges belong to the control; a pixel beyond them has left it.
    const struct {
        float x, y;
        bool outside;
    } moves[] = {{0, 0, false},    {29, 29, false},  {15, 10, false}, {-1, 5, true},
                 {5, -0.5f, true}, {29.5f, 5, true}, {5, 30, true}};
    for (const auto &m : moves)
        EXPECT_EQ(PointerOutside(m.x, m.y, 29, 29), m.outside) << m.x << "," << m.y;
}

// ---- the units tables ----------------------------------------------------------------------

TEST(UnitsTable, LinesAsListed) {
    ASSERT_EQ(kUnitLines.size(), 109u);
    const struct {
        int number;
        std::u16string_view line;
    } cases[] = {
        {1, u"一、法定计量单位表"},
        {3, u"---------长   度----------"},
        {8, u"１米  ＝    １０分米"},
        {10, u"---------面　　积----------"},
        {27, u"＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊"},
        {28, u"二、市制计量单位表"},
        {69, u"三、计量单位比较表"},
        {73, u"　　　＝０．６２１英里"},
        {97, u"本表１市亩按６０平方丈计算"},
        {107, u"　　　    ＝０．２２０加仑"},
        {109, u"　　　　　＝４．５４６市升"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kUnitLines[c.number - 1], c.line) << "line " << c.number;
    // ASCII blanks stand only in the lines that have them; every other blank is ideographic.
    const std::set<int> asciiBlanks = {3, 7, 8, 14, 19, 30, 71, 107};
    // Compares in both directions: a listed line must have an ASCII blank, and a line not listed
    // must have none.
    for (int n = 1; n <= 109; ++n)
        EXPECT_EQ(kUnitLines[n - 1].find(u' ') != std::u16string_view::npos, asciiBlanks.count(n) == 1) << n;
}

TEST(UnitsTable, DoubleClickTypesTheNumbers) {
    const struct {
        int number;
        std::u16string_view typed;
    } cases[] = {
        {73, u"0.621"},
        {77, u"10.5"},
        {5, u"11000"},
        {97, u"160"},
        {3, u"-------------------"}, // the dashed heading's ASCII dashes, as minus signs
        {1, u""},
        {2, u""},
        {27, u""},
        {106, u"11"},
        {108, u"14.546"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnitLineTypedText(kUnitLines[c.number - 1]), c.typed) << "line " << c.number;
    // The letters go, while the comma (44), the minus (45), the slash (47) and the digit 1 (49)
    // stay in their order.
    EXPECT_EQ(UnitLineTypedText(u"a,b/c-1"), u",/-1") << "codes 44 to 57 only";
}

} // namespace
