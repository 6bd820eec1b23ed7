/*
 * Holds the panel's fixed key and hint tables and the small functions that read them. A control's
 * index selects its caption, its hint and the codes it types, while separate row tables give the
 * places on screen, so layout can change without renumbering the keys. Typed text passes through
 * runtime::AnsiCode one UTF-16 unit at a time, whether it comes from the keypad, a function key or
 * a caller's own text. The last functions build hint keys and work out pointer and height rules
 * from their arguments alone.
 */
#include "dialogs/panel_tables.h"

#include "runtime/codepage.h"

namespace dialogs {

const std::array<PageButton, kPanelPages> kPageButtonsOnScreen = {{
    {0, u"标准", u"打开标准运算符号和数字页面，计算次序是：括号、乘方、函数、乘除、加减"},
    {1, u"函数", u"打开标准的函数和常数页面"},
    {4, u"函数", u"打开自定函数页面，实质上是将公式代入表达式进行计算"},
    {2, u"转换", u"打开数值转换页面"},
    {3, u"设置", u"打开设置页面"},
}};

std::u16string_view PageButtonHint(int index) {
    // The array is in screen order, so the index has to be searched for: page 2 is the fourth
    // entry, not the third. An unknown index gives an empty hint.
    for (const PageButton &b : kPageButtonsOnScreen)
        if (b.Index == index)
            return b.Hint;
    return {};
}

// Caption and typed character can differ: key 12 shows "+" but sends the full-width "＋", and key
// 10 shows an arrow but sends a backspace. Sends must not be empty, because KeypadCode takes its
// first character without a check.
const std::array<KeypadKey, kKeypadKeys> kKeypad = {{
    {u"0", u"0", u"数字符号，也可以是：零 、０"},
    {u"1", u"1", u"数字符号，也可以是：一 、１ 、壹"},
    {u"2", u"2", u"数字符号，也可以是：二 、２ 、贰"},
    {u"3", u"3", u"数字符号，也可以是：三 、３ 、叁"},
    {u"4", u"4", u"数字符号，也可以是：四 、４ 、肆"},
    {u"5", u"5", u"数字符号，也可以是：五 、５ 、伍"},
    {u"6", u"6", u"数字符号，也可以是：六 、６ 、陆"},
    {u"7", u"7", u"数字符号，也可以是：七 、７ 、柒"},
    {u"8", u"8", u"数字符号，也可以是：八 、８ 、捌"},
    {u"9", u"9", u"数字符号，也可以是：九 、９ 、玖"},
    {u"←", u"\b", u"退格键，消除光标前一个字符"},
    {u".", u".", u"数字符号，也可以是：点 、、、。"},
    {u"+", u"＋", u"计算符号，也可以是：加 、＋"},
    {u"-", u"－", u"计算符号，也可以是：减 、－ 、_"},
    {u"*", u"×", u"计算符号，也可以是：乘 、＊ 、× "},
    {u"/", u"÷", u"计算符号，也可以是：除 、／ 、÷"},
    {u"(", u"(", u"左括号，也可以是：（ 、［ 、｛ 、[ 、{"},
    {u")", u")", u"右括号，也可以是：） 、］ 、｝ 、] 、}"},
    {u"＾", u"^", u"乘方，也可以是：＾ 其格式为 X^Y ，就是X的Y次方"},
    {u"=", u"\r", u"等号，开始计算，然后显示结果。"},
}};

// The numbers are positions in kKeypad, not digits to show: the first row ends with 15 (÷) and 10
// (backspace). Each of the 20 indices occurs once, so a key left out here would have no place in
// the layout.
const std::array<std::array<int, 5>, 4> kKeypadRows = {{
    {7, 8, 9, 15, 10},
    {4, 5, 6, 14, 16},
    {1, 2, 3, 13, 17},
    {0, 18, 11, 12, 19},
}};

std::int16_t KeypadCode(int index) {
    // An index outside the table gives 0, a code that no key in kKeypad sends.
    if (index < 0 || index >= kKeypadKeys)
        return 0;
    return runtime::AnsiCode(kKeypad[static_cast<std::size_t>(index)].Sends.front());
}

// The order is shared with kFunctionKeyHintLines and kFunctionKeyRows. Inserting a name in the
// middle shifts the later indices, so the hints and rows must be changed with it.
const std::array<std::u16string_view, kFunctionKeys> kFunctionKeyCaptions = {
    u"Sin", u"Cos", u"Tan", u"Log", u"Abs", u"Atn", u"Exp", u"Fix", u"Int", u"Sgn", u"Sqr", u"pi",  u"e",
    u"Wda", u"Dad", u"Ddf", u"Pjs", u"Mxs", u"Mis", u"Rsd", u"Hex", u"Oct", u"Byt", u"Hef", u"Ocf", u"Byf",
};

// Rows differ in length, hence vectors instead of a fixed grid. The last three rows pair a
// conversion with its inverse, such as 20 (Hex) with 23 (Hef). Vectors are filled during program
// start-up, so static initialisers in other source files must not rely on this table.
const std::vector<std::vector<int>> kFunctionKeyRows = {
    {0, 3, 4, 17, 11}, {1, 10, 5, 18, 12}, {2, 9, 6, 19}, {7, 8, 16},
    {15, 14, 13},      {20, 23},           {21, 24},      {22, 25},
};

namespace {

// The lines of each function key's hint.
const std::vector<std::vector<std::u16string_view>> kFunctionKeyHintLines = {
    // 0
    {u"格式：Sin(X)或SinX(不区分大小写)",
     u"指定一个角的正弦值，Sin 函数取一个角，并返回角的对边长度除以斜边长度的比值。",
     u"结果的取值范围在 -1 到 1 之间。"},
    // 1
    {u"格式：Cos(X)或CosX(不区分大小写)",
     u"指定一个角的余弦值，Cos "
     u"函数的参数为一个角，并返回直角三角形两边的比值。该比值为角的邻边长度除以斜边长度之商。",
     u"结果的取值范围在-1 到 1 之间。"},
    // 2
    {u"格式：Tan(X)或TanX(不区分大小写)",
     u"指定一个角的正切值，Tan "
     u"函数的参数为一个角，并返回直角的两条邻边的比值。该比值是角的对边长度除以角的邻边长度的商。"},
    // 3
    {u"格式：Log(X)或LogX(不区分大小写)", u"指定参数的自然对数值，参数是任何有效的大于 0 的数值表达式。",
     u"自然对数是以 e 为底的对数。常数 e 的值大约是 2.718282。",
     u"如下所示，将 x 的自然对数值除以 n 的自然对数值，就可以对任意底 n 来计算数值 x 的对数值：",
     u"Logn(X) = Log(X) / Log(N)"},
    // 4
    {u"格式：Abs(X)或AbsX(不区分大小写)", u"返回参数的绝对值，其类型和参数相同。",
     u"一个数的绝对值是将正负号去掉以后的值。例如，ABS(-1) 和 ABS(1) 都返回 1。"},
    // 5
    {u"格式：Atn(X)或AtnX(不区分大小写)",
     u"指定一个数的反正切值，Atn 函数的参数值 (number) "
     u"为直角三角形两边的比值并返回角。这个比值是角的对边长度除以角的邻边长度之商。",
     u"值的范围在 -pi/2 和 pi/2 弧度之间。",
     u"注意   Atn 是 Tan 的反三角函数，Tan 的参数值为角度，返回直角三角形的两条边的比值。不要将 Atn "
     u"和余切函数混淆，余切函数值是正切函数值的倒数，cotangent = (1/tangent)。"},
    // 6
    {u"格式：Exp(X)或ExpX(不区分大小写)",
     u"指定 e（自然对数的底）的某次方，如果 参数 的值超过 709.782712893，则会导致错误发生。常数 e 的值大约是 "
     u"2.718282。",
     u"注意   Exp 函数的作用和 Log 的作用互补，所以有时也称做反对数。"},
    // 7
    {u"格式：Fix(X)或FixX(不区分大小写)",
     u"返回参数的整数部分，删除参数的小数部份。Fix(number) 等于：Sgn(number) * Int(Abs(number))"},
    // 8
    {u"格式：Int(X)或IntX(不区分大小写)",
     u"返回参数的整数部分，删除参数的小数部份。Int 和 Fix 的不同之处在于，如果 参数 为负数，则 Int "
     u"返回小于或等于 参数 的第一个负整数，而 Fix 则会返回大于或等于 参数 的第一个负整数。例如，Int 将 -8.4 "
     u"转换成 -9，而 Fix 将 -8.4 转换成 -8。"},
    // 9
    {u"格式：Sgn(X)或SgnX(不区分大小写)", u"指出参数的正负号，如果 参数 大于 0 Sgn 返回 1，如果 参数 等于 0 "
                                          u"Sgn 返回 0，如果 参数 小于 0 Sgn 返回 -1"},
    // 10
    {u"格式：Sqr(X)或SqrX(不区分大小写)",
     u"指定参数的平方根，必要的 参数 任何有效的大于或等于 0 的数值表达式。"},
    // 11
    {u"格式：PI (不区分大小写，如果常数前面有，必需是计算符或函数，如果常数后面有，必需是计算符，否则无效)",
     u"常数 pi(π) 的值大约是 3.1415926535897932384626433832795"},
    // 12
    {u"格式：e (不区分大小写，如果常数前面有，必需是计算符或函数，如果常数后面有，必需是计算符，否则无效)",
     u"常数 e 的值大约是 2.718282。"},
    // 13
    {u"计算某日是星期几，必需提供正确的日期，年月日用逗号割开。", u"格式：Wda年,月,日 或 Wda(年,月,日)"},
    // 14
    {u"计算某日经过了几天后是多少日期，必需提供正确的年月日和天数，中间用逗号割开。",
     u"格式：Dad年,月,日,天数 或 Wda(年,月,日,天数)", u"注意：该函数返回是年月日的日期：年,月,日。"},
    // 15
    {u"计算某日到某日是多少天，必需提供2个正确的年月日。", u"格式：Dad年,月,日,年,月,日",
     u"前面的是开始日期，如果开始日期大于结束日期，则返回负数。"},
    // 16
    {u"计算平均数，提供2～10000个参数( x>0 )，中间用逗号割开，就能计算出其参数的平均数是多少",
     u"格式：Pjs(x1,x2,x3.....)"},
    // 17
    {u"求最大公约数，提供2～1000个参数(正整数)，中间用逗号割开，就能计算出其参数的最大公约数是多少",
     u"格式：Mxs(x1,x2,x3.....)"},
    // 18
    {u"求最小公倍数，提供2～1000个参数(正整数)，中间用逗号割开，就能计算出其参数的最小公倍数是多少",
     u"格式：Mis(x1,x2,x3.....)"},
    // 19
    {u"24点计算，提供4个参数( 0>x>20 "
     u")，中间用逗号割开，得到如何用4个数通过加减乘除计算得到结果为24，这个函数比较特别，因为它的结果是计算表"
     u"达式而非数字，所以，只要有这个函数存在，其它的都将忽略。",
     u"格式：Rsd(x1,x2,x3,x4)"},
    // 20
    {u"将十进制数转换成十六进制数。", u"注：转换后的数如果参加计算，视其为10进制数计算，结果是不正确的。",
     u"格式：Hex(x)"},
    // 21
    {u"将十进制数转换成八进制数。", u"注：转换后的数如果参加计算，视其为10进制数计算，结果是不正确的。",
     u"格式：Oct(x)"},
    // 22
    {u"将十进制数转换成二进制数。", u"注：转换后的数如果参加计算，视其为10进制数计算，结果是不正确的。",
     u"格式：Byt(x)"},
    // 23
    {u"将十六进制数转换成十进制数。", u"格式：Hef(x)"},
    // 24
    {u"将八进制数转换成十进制数。", u"格式：Ocf(x)"},
    // 25
    {u"将二进制数转换成十进制数。", u"格式：Byf(x)"},
};

} // namespace

std::u16string FunctionKeyHint(int index) {
    if (index < 0 || index >= kFunctionKeys)
        return {};
    std::u16string hint;
    for (std::u16string_view line : kFunctionKeyHintLines[static_cast<std::size_t>(index)]) {
        // The break goes in front of every line but the first, so the hint neither starts nor ends
        // with CR LF.
        if (!hint.empty())
            hint += u"\r\n";
        hint += line;
    }
    return hint;
}

std::vector<std::int16_t> FunctionKeyCodes(int index) {
    if (index < 0 || index >= kFunctionKeys)
        return {};
    // The caption itself is what gets typed, so changing a caption changes the input too: "Sin"
    // gives 83, 105, 110.
    return AnsiCodes(kFunctionKeyCaptions[static_cast<std::size_t>(index)]);
}

std::vector<std::int16_t> AnsiCodes(std::u16string_view text) {
    std::vector<std::int16_t> codes;
    codes.reserve(text.size());
    // Each UTF-16 unit yields one code, and a double-byte character stays a single number instead
    // of being split into two bytes. The result is therefore as long as the text, and empty for
    // empty text.
    for (char16_t c : text)
        codes.push_back(runtime::AnsiCode(c));
    return codes;
}

std::u16string HintKey(HintGroup group, int index) {
    // Adding the group to '0' gives one digit only while group values stay below 10. That fixed
    // first digit keeps groups apart whatever the index length: function key 5 gives "25" and
    // keypad key 12 gives "112".
    std::u16string key(1, static_cast<char16_t>(u'0' + static_cast<int>(group)));
    for (char c : std::to_string(index))
        key += static_cast<char16_t>(c);
    return key;
}

bool PointerOutside(float x, float y, double width, double height) {
    return x < 0 || y < 0 || x > width || y > height;
}

double PanelHeightTwips(double labelTop, double labelHeight, int twipsPerPixelY) {
    // The 150 is added after scaling, so this margin is in twips and does not grow with the pixel
    // size: top 200, height 60 and 15 twips per pixel give 260 x 15 + 150 = 4050.
    return (labelTop + labelHeight) * twipsPerPixelY + 150;
}

} // namespace dialogs
