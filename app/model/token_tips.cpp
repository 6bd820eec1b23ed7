/*
 * Composes the tips bar's text from the pad's selection or from the characters before the cursor,
 * and appends such a text to the cursor's line on a click. TipsText only reads the pad: it
 * upper-cases what it finds and looks it up in the fixed tables and then in the user functions. At
 * the cursor it tries one, two and three characters in turn, and a longer match can replace what a
 * shorter one gave. TipsBarClick is the part that changes the pad, and it works on the text its
 * caller passes in.
 */
#include "app/model/token_tips.h"

#include <algorithm>
#include <utility>

#include "runtime/vb_runtime.h"

namespace app {

namespace {

struct CharacterRow {
    std::u16string_view characters; // each character selects the row
    std::u16string_view help;
};

// Rows are searched from the top and the first one holding the character wins, so a character
// added to two rows would only show the upper row's help. TipsText looks up upper-cased
// characters, so a Latin letter must be listed as a capital, as X is.
constexpr CharacterRow kCharacterTable[] = {
    {u"=＝", u"等号"},
    {u"＾^", u"乘方"},
    {u",，", u"逗号，千数或函数的参数分割符"},
    {u"’'“”‘", u"万数或函数的参数分割符，也可以是：’'“ ”‘"},
    {u"0零０", u"数字符号，０，也可以是：零 、０"},
    {u"1一１壹", u"数字符号，１，也可以是：一 、壹 "},
    {u"2二２贰", u"数字符号，２，也可以是：二 、贰"},
    {u"3三３叁", u"数字符号，３，也可以是：三 、叁"},
    {u"4四４肆", u"数字符号，４，也可以是：四 、肆"},
    {u"5五５伍", u"数字符号，５，也可以是：五 、伍"},
    {u"6六６陆", u"数字符号，６，也可以是：六 、陆"},
    {u"7七７柒", u"数字符号，７，也可以是：七 、柒"},
    {u"8八８捌", u"数字符号，８，也可以是：八 、捌"},
    {u"9九９玖", u"数字符号，９，也可以是：九 、玖"},
    {u"点、。.", u"小数点，也可以是：点 、、、。"},
    {u"加＋+", u"计算符号：加，也可以是：加 、＋"},
    {u"减－_-", u"计算符号：减，也可以是：减 、－ 、_"},
    {u"乘＊×X*", u"计算符号：乘，也可以是：乘 、＊ 、×"},
    {u"除／÷/", u"计算符号：除，也可以是：除 、／ 、÷"},
    {u"（［｛[{(", u"左括号，也可以是：（ 、［ 、｛ 、[ 、{"},
    {u"）］｝]})", u"右括号，也可以是：） 、］ 、｝ 、] 、}"},
};

struct FunctionRow {
    std::u16string_view name;
    std::u16string_view shortText;
    std::u16string_view longText;
};

// Names are compared exactly, so they must be in upper case like the keys TipsText passes. E and
// PI have no row here; ConstantText answers for them.
constexpr FunctionRow kFunctionTable[] = {
    {u"SIN", u"正弦，Sin(以弧度为单位的角)", u"正弦，角的对边长度除以斜边长度的比值。"},
    {u"COS", u"余弦，Cos(以弧度为单位的角)", u"余弦，直角三角形邻边长度除以斜边长度之商。"},
    {u"TAN", u"正切，Tan(以弧度为单位的角)", u"正切，直角的对边长度除以角的邻边长度的商。"},
    {u"LOG", u"自然对数，Log(任何有效的大于 0 的数值表达式)", u"自然对数，是以 e 为底的对数"},
    {u"ABS", u"绝对值，Abs(任何有效的数值表达式)", u"绝对值，去掉正负号。"},
    {u"ATN", u"反正切，Atn(任何有效的数值表达式)", u"反正切，角的对边长度除以角的邻边长度之商。"},
    {u"EXP", u"指定 e 的某次方，Exp(任何有效的数值表达式)", u"指定 e（自然对数的底）的某次方"},
    {u"FIX", u"取整数，Fix(任何有效的数值表达式)", u"取整数部分，删除小数部份"},
    {u"INT", u"取整数，Int(任何有效的数值表达式)", u"取整数部分，删除小数部份"},
    {u"SGN", u"指出正负号，Sgn(任何有效的数值表达式)", u"指出正负号"},
    {u"SQR", u"平方根，Sqr(任何有效的大于或等于 0 的数值表达式)", u"平方根"},
    {u"WDA", u"计算星期几，Wda(年,月,日)", u"计算某日是星期几，格式：Wda年,月,日"},
    {u"DAD", u"计算日期，Dad(年,月,日,天数)", u"计算某日经过了几天后是多少日期，格式：Dad年,月,日,天数"},
    {u"DDF", u"计算多少天，Ddf(年,月,日,年,月,日)", u"计算某日到某日是多少天，格式：Ddf年,月,日,年,月,日"},
    {u"PJS", u"计算平均数，Pjs(x1,x2,x3.....)", u"计算平均数，Pjs(x1,x2,x3...xn) x>0  2>n>10000"},
    {u"MXS", u"求最大公约数，Mxs(x1,x2,x3.....)", u"求最大公约数，Mxs(x1,x2,x3...xn)  x>0  2>n>1000"},
    {u"MIS", u"求最小公倍数，Mis(x1,x2,x3.....)", u"求最小公倍数，Mis(x1,x2,x3...xn)  x>0  2>n>1000"},
    {u"RSD", u"24点计算，Rsd(x1,x2,x3,x4)，有此存在，其它的都将忽略。",
     u"24点计算，Rsd(x1,x2,x3,x4)，有此存在，其它的都将忽略。得到如何用4个数通过加减乘除计算得到结果为24。"},
    {u"HEX", u"将 10 进制数转换成 16 进制数。", u"将 10 进制数转换成 16 进制数。"},
    {u"OCT", u"将 10 进制数转换成 8 进制数。", u"将 10 进制数转换成 8 进制数。"},
    {u"BYT", u"将 10 进制数转换成 2 进制数。", u"将 10 进制数转换成 2 进制数。"},
    {u"HEF", u"将 16 十六进制数转换成 10 进制数。", u"将 16 十六进制数转换成 10 进制数。"},
    {u"OCF", u"将 8 进制数转换成 10 进制数。", u"将 8 进制数转换成 10 进制数。"},
    {u"BYF", u"将 2 进制数转换成 10 进制数。", u"将 2 进制数转换成 10 进制数。"},
};

constexpr std::u16string_view kConstantE = u"常数 e 的值大约是 2.718282";
constexpr std::u16string_view kConstantPi = u"常数 pi(π) 的值大约是 3.1415926535897932384626433832795";
constexpr std::u16string_view kFunctionsLabel = u"函数：";

// The pointer returned refers to the static table, so the texts handed on as views stay valid for
// the whole run.
const FunctionRow *FindFunction(std::u16string_view name) {
    auto it = std::find_if(std::begin(kFunctionTable), std::end(kFunctionTable),
                           [name](const FunctionRow &row) { return row.name == name; });
    return it == std::end(kFunctionTable) ? nullptr : it;
}

std::u16string Number(long long value) {
    return runtime::FromAscii(std::to_string(value));
}

// Appends the four characters at each occurrence of "," & typed in the name list (the comma and
// the first three characters of the name), then drops a label that found nothing.
void AppendMatchingNames(std::u16string &tip, std::u16string_view names, std::u16string_view typed) {
    tip += kFunctionsLabel;
    // The leading comma limits matches to the start of a name: "M" finds ",MIS" and ",MXS" but not
    // the M inside another name.
    const std::u16string key = u"," + std::u16string(typed);
    for (std::size_t at = names.find(key); at != std::u16string_view::npos; at = names.find(key, at + 1))
        tip += names.substr(at, 4);
    if (tip.ends_with(kFunctionsLabel))
        tip.erase(tip.size() - kFunctionsLabel.size());
}

// Strips only U+0020 from both ends; a text of nothing but spaces becomes empty.
std::u16string TrimSpaces(std::u16string_view text) {
    std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(u' ');
    return std::u16string(text.substr(first, last - first + 1));
}

} // namespace

std::optional<std::u16string_view> CharacterHelp(std::u16string_view character) {
    // One character means one UTF-16 unit, so a character stored as a surrogate pair has no help
    // text.
    if (character.size() != 1)
        return std::nullopt;
    for (const auto &row : kCharacterTable)
        if (row.characters.find(character.front()) != std::u16string_view::npos)
            return row.help;
    return std::nullopt;
}

std::optional<std::u16string_view> FunctionShortText(std::u16string_view name) {
    const FunctionRow *row = FindFunction(name);
    return row ? std::optional(row->shortText) : std::nullopt;
}

std::optional<std::u16string_view> FunctionLongText(std::u16string_view name) {
    const FunctionRow *row = FindFunction(name);
    return row ? std::optional(row->longText) : std::nullopt;
}

std::optional<std::u16string_view> ConstantText(std::u16string_view name) {
    if (name == u"E")
        return kConstantE;
    if (name == u"PI")
        return kConstantPi;
    return std::nullopt;
}

std::optional<std::u16string> UserFunctionDescription(std::u16string_view name,
                                                      const 计算::FunctionTable &customFunctions) {
    if (customFunctions.empty())
        return std::nullopt;
    double count = runtime::RoundHalfEven(runtime::Val(customFunctions[0]));
    // The stored count is limited by the elements really present, which keeps the index below
    // within the table: a count of 5 in a table of 4 elements gives n = 3. A count that is zero,
    // negative or NaN gives 0.
    const int n = count > 0
                      ? static_cast<int>(std::min<double>(
                            {count, kMaxCustomFunctions, static_cast<double>(customFunctions.size()) - 1}))
                      : 0;
    for (int i = 1; i <= n; ++i) {
        const std::u16string &element = customFunctions[i];
        // The table keeps names as the user typed them, so only this side is upper-cased; the
        // caller must pass name in upper case already. An element shorter than three characters is
        // compared whole.
        if (runtime::UpperCase(std::u16string_view(element).substr(0, 3)) != name)
            continue;
        std::size_t bar = element.find(u'|');
        return bar == std::u16string::npos ? element : element.substr(bar + 1);
    }
    return std::nullopt;
}

std::u16string TipsText(const EditorModel &editor, std::u16string_view functionNameList,
                        const 计算::FunctionTable &customFunctions) {
    const EditorState &pad = editor.State();
    using runtime::UpperCase;

    if (pad.HasSelection()) {
        const std::u16string selected = editor.SelectedText();
        const std::u16string k = UpperCase(selected);
        std::u16string description;
        // The order decides which text wins: a user function with the same name as a built-in one
        // is described by the built-in text. When nothing matches, only the size is shown.
        if (auto text = FunctionLongText(k))
            description = *text;
        else if (auto constant = ConstantText(k))
            description = *constant;
        else if (auto help = CharacterHelp(k))
            description = *help;
        else if (auto user = UserFunctionDescription(k, customFunctions))
            description = *user;
        return Number(static_cast<long long>(selected.size())) + u"个字符，" + description;
    }

    // The limit applies to this local copy used as an index; the text at the end still reports the
    // pad's own CursorLine.
    const int32_t lineNumber = std::clamp(pad.CursorLine, 1, kPadLines);
    const std::u16string &line = pad.Lines[lineNumber];
    // The column is reported as it stands, even beyond the line's end; only the count derived from
    // it is limited. With "12" and column 9, the column is cut to 3 and two characters stand
    // before the cursor.
    const int32_t c = pad.CursorColumn;
    // The characters before the cursor: the whole line when the cursor stands beyond its end.
    const std::size_t before =
        static_cast<std::size_t>(std::clamp<int32_t>(c, 1, static_cast<int32_t>(line.size()) + 1)) - 1;
    // Needs n <= before, since the unsigned subtraction would otherwise wrap around. Each call
    // below sits behind a test for that.
    auto lastBefore = [&](std::size_t n) {
        return UpperCase(std::u16string_view(line).substr(before - n, n));
    };

    std::u16string tip;
    std::u16string result;
    // Everything from the first "=" on is shown, wherever the cursor is: "1+2=3" adds " =3".
    if (std::size_t equals = line.find(u'='); equals != std::u16string::npos)
        result = u" " + line.substr(equals);

    if (before >= 1) {
        const std::u16string ch = lastBefore(1);
        if (ch == u"E")
            tip = kConstantE;
        else if (auto help = CharacterHelp(ch))
            tip = *help;
        AppendMatchingNames(tip, functionNameList, ch);
    }
    if (before >= 2) {
        const std::u16string pair = lastBefore(2);
        if (pair == u"PI")
            tip = kConstantPi;
        AppendMatchingNames(tip, functionNameList, pair);
    }
    // A full name replaces everything gathered so far, so "SIN" shows its own help and not the
    // ",INT" found for "IN". Without a match the shorter results stay.
    if (before >= 3) {
        const std::u16string k = lastBefore(3);
        if (auto text = FunctionShortText(k))
            tip = *text;
        else if (auto user = UserFunctionDescription(k, customFunctions))
            tip = *user;
    }
    return u"行" + Number(pad.CursorLine) + u",列" + Number(c) + u"  " + tip + result;
}

bool TipsBarClick(EditorState &pad, std::u16string_view tipsText, PadHost &host) {
    const std::u16string s = TrimSpaces(tipsText);
    const std::size_t at = static_cast<std::size_t>(std::clamp(pad.CursorLine, 1, kPadLines));
    // An empty text is found in every line, so a blank tips bar changes nothing, and a second
    // click with the same text does nothing either. Reading through as_const takes no mutable
    // reference into Lines before the snapshot.
    if (std::as_const(pad.Lines)[at].find(s) != std::u16string::npos)
        return false;
    // Taken only once the line is certain to change, and before it does, so the snapshot holds the
    // line without the added text and a refused click leaves no undo step.
    host.SaveUndoSnapshot();
    // The line is reached again after the snapshot: a change through a reference taken before it
    // would not be in the next one.
    pad.Lines[at] += s;
    host.Redraw();
    return true;
}

} // namespace app
