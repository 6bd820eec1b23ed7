/*
 * Carries out one press of Enter on the pad: it fills in a function's arguments, opens a new line,
 * or evaluates the line and writes the result after an equals sign. PressEnter drives the rest. On
 * the evaluation road the host's raw result passes through FormatResult, which cuts, groups and
 * repeats it, and then to PlaceResult, which splits it at CR LF and moves the lower lines down. On
 * the argument road FunctionKeywordList recognises the name, ParameterWindowTag decides whether a
 * window is wanted, and CollectArgumentText fixes the stretch of line that the answer replaces.
 * Pad lines and columns count from 1, string indexes from 0.
 */
#include "app/model/enter.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "runtime/vb_runtime.h"

namespace app {

namespace {

// The last name has its comma too, so a search for name + "," works for it as well and user names
// can be appended directly.
constexpr std::u16string_view kBuiltInKeywords =
    u"SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,BYT,BYF,";

struct ArgumentCount {
    std::u16string_view name;
    int count;
};

// The largest number of arguments of each built-in function, as the parameter window asks.
constexpr ArgumentCount kBuiltInArgumentCounts[] = {
    {u"SIN", 1}, {u"COS", 1}, {u"TAN", 1},     {u"LOG", 1},    {u"ABS", 1},    {u"ATN", 1},
    {u"EXP", 1}, {u"FIX", 1}, {u"INT", 1},     {u"SGN", 1},    {u"SQR", 1},    {u"HEX", 1},
    {u"OCT", 1}, {u"BYT", 1}, {u"HEF", 1},     {u"OCF", 1},    {u"BYF", 1},    {u"WDA", 3},
    {u"DAD", 4}, {u"DDF", 6}, {u"PJS", 10000}, {u"MXS", 1000}, {u"MIS", 1000}, {u"RSD", 4},
};

constexpr std::u16string_view kCrLf = u"\r\n";

// The number of user functions that element 0 gives (its leading number, rounded), kept within
// the table.
int UserFunctionCount(const 计算::FunctionTable &table) {
    // Without this check table[0] would be read from an empty table, and the size minus one below
    // would be -1.
    if (table.empty())
        return 0;
    double n = runtime::RoundHalfEven(runtime::Val(table[0]));
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(n > 0))
        return 0;
    // The limits are applied while the number is still a double, so a huge count cannot overflow
    // the int. Element 0 is the count itself, hence the size minus one: "9" in a table of 4
    // elements gives 3.
    return static_cast<int>(
        std::min<double>({n, kMaxCustomFunctions, static_cast<double>(table.size()) - 1}));
}

std::u16string UserFunctionName(const std::u16string &element) {
    // An element shorter than three characters gives a shorter name, and an empty one an empty
    // name; substr at position 0 does not throw.
    return runtime::UpperCase(std::u16string_view(element).substr(0, 3));
}

bool IsAsciiLetter(char16_t ch) {
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}
bool IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// Removes only the ordinary space at both ends; tabs and full-width spaces stay and count as text.
std::u16string TrimSpaces(std::u16string_view text) {
    std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(u' ');
    return std::u16string(text.substr(first, last - first + 1));
}

// Returns at least one piece, even for an empty text, which is why PlaceResult may call front()
// without a check. A CR LF at the very end gives an empty last piece.
std::vector<std::u16string> SplitPieces(const std::u16string &text) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(kCrLf, start);
        if (end == std::u16string::npos)
            break;
        pieces.push_back(text.substr(start, end - start));
        start = end + kCrLf.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

std::u16string FunctionKeywordList(const 计算::FunctionTable &customFunctions) {
    std::u16string list(kBuiltInKeywords);
    const int n = UserFunctionCount(customFunctions);
    for (int i = 1; i <= n; ++i)
        list += UserFunctionName(customFunctions[i]) + u",";
    return list;
}

int FormulaParameterCount(std::u16string_view functionElement) {
    // The start is capped at the size because substr throws when it begins beyond the end, as it
    // would for an element of one or two characters.
    std::u16string_view formula = functionElement.substr(std::min<std::size_t>(3, functionElement.size()));
    // Without a "|" find gives npos, and the whole rest counts as the formula.
    formula = formula.substr(0, formula.find(u'|'));
    const std::u16string upper = runtime::UpperCase(formula);
    // One bit per letter, so a repeated parameter counts once: "ABCX+Y*X|text" has the formula
    // "X+Y*X" and gives 2. In "SIN(A)+B" the letters of SIN have letter neighbours and are passed
    // over, leaving A and B.
    std::bitset<26> letters;
    for (std::size_t k = 0; k < upper.size(); ++k) {
        char16_t ch = upper[k];
        if (ch < u'A' || ch > u'Z')
            continue;
        bool letterBefore = k > 0 && IsAsciiLetter(upper[k - 1]);
        bool letterAfter = k + 1 < upper.size() && IsAsciiLetter(upper[k + 1]);
        if (!letterBefore && !letterAfter)
            letters.set(ch - u'A');
    }
    return static_cast<int>(letters.count());
}

std::optional<std::u16string> ParameterWindowTag(std::u16string_view name,
                                                 const 计算::FunctionTable &customFunctions) {
    // Built-in names are looked up first, so a user function with the same name does not change
    // their count. The comparison is exact; the caller must pass upper case.
    for (const auto &builtIn : kBuiltInArgumentCounts)
        if (builtIn.name == name)
            return std::u16string(name) + u"," + runtime::FromAscii(std::to_string(builtIn.count));
    const int n = UserFunctionCount(customFunctions);
    for (int i = 1; i <= n; ++i) {
        if (UserFunctionName(customFunctions[i]) != name)
            continue;
        // The first user function with this name decides. If it has no parameters the search ends
        // there, and PressEnter goes on to evaluate the line.
        int count = FormulaParameterCount(customFunctions[i]);
        if (count == 0)
            return std::nullopt;
        return std::u16string(name) + u"," + runtime::FromAscii(std::to_string(count));
    }
    return std::nullopt;
}

std::u16string CollectArgumentText(std::u16string_view line, std::size_t start) {
    constexpr std::u16string_view opening = u"（［｛[{";
    constexpr std::u16string_view closing = u"）］｝]})";
    std::u16string collected;
    for (std::size_t k = start; k < line.size(); ++k) {
        char16_t ch = line[k];
        // An opening bracket is only rewritten here; the test further down then accepts it as "(".
        if (opening.find(ch) != std::u16string_view::npos)
            ch = u'(';
        // The first closing bracket ends the text whatever the nesting: "(1,(2),3)" yields
        // "(1,(2)".
        if (closing.find(ch) != std::u16string_view::npos) {
            collected += u')';
            break;
        }
        // The minus test looks at what has been collected so far, so "(-5,2)" is taken whole while
        // "(5,-2)" stops at "(5,". Each accepted character adds exactly one to the result;
        // PressEnter relies on this when it uses the length to find the end of the replaced text.
        if (IsDigit(ch) || ch == u'.' || ch == u',' || ch == u'(' || ch == u'\'' ||
            (ch == u'-' && collected.size() == 1)) {
            collected += ch;
            continue;
        }
        break;
    }
    return collected;
}

bool 是否全是数字(std::u16string_view text) {
    // The separators that GroupDigits inserts pass this test too, so FormatResult can still
    // recognise a grouped number when it comes to repeat it.
    return std::all_of(text.begin(), text.end(),
                       [](char16_t ch) { return (ch >= 44 && ch <= 57) || ch == u'\'' || ch == u' '; });
}

// A result with "E-" is not an error here. It is no plain decimal number either, so CutResult
// returns it as it is, and its letter keeps it from being grouped or repeated.
bool IsErrorResult(std::u16string_view result) {
    return result.find(u"错误") != std::u16string_view::npos ||
           result.find(u"E+") != std::u16string_view::npos;
}

bool IsDecimalNumber(std::u16string_view text) {
    if (text.starts_with(u'-'))
        text.remove_prefix(1);
    bool digit = false, point = false;
    for (char16_t ch : text) {
        if (IsDigit(ch))
            digit = true;
        else if (ch == u'.' && !point)
            point = true;
        else
            return false;
    }
    // A digit is required, so "", "-" and "." fail, while "5." and ".5" pass.
    return digit;
}

std::u16string CutResult(const std::u16string &result, int decimalPlaces, bool roundDecimals,
                         const Evaluator &evaluate) {
    if (!IsDecimalNumber(result))
        return result;
    const std::size_t point = result.find(u'.');
    // Negative decimal places count as 0.
    const std::size_t k = static_cast<std::size_t>(std::max(decimalPlaces, 0));
    // A number with few enough decimals is returned untouched, so its trailing zeros stay: "2.50"
    // cut to 2 places remains "2.50".
    if (point == std::u16string::npos || result.size() - point - 1 <= k)
        return result;

    std::u16string cut;
    if (!roundDecimals) {
        cut = result.substr(0, point + 1 + k);
    } else {
        // "2.675" cut to 2 places: the point is at index 1, the first dropped digit is '5' at
        // index 4, and kept is "2.67". Only this one digit decides; those after it are not looked
        // at.
        const char16_t dropped = result[point + 1 + k];
        // For 0 places the point is left out as well, so that the expression reads "2+1" and not
        // "2.+1".
        std::u16string kept = result.substr(0, k == 0 ? point : point + 1 + k);
        if (dropped >= u'5') {
            std::u16string unit = k == 0 ? u"1" : u"0." + std::u16string(k - 1, u'0') + u"1";
            // The unit is put on with the number's own sign, so rounding goes away from zero:
            // "-2.675" becomes "-2.67-0.01". The evaluator does the carrying, which a change of
            // the last digit alone could not do for "2.999".
            cut = evaluate(kept + (kept.starts_with(u'-') ? u"-" : u"+") + unit);
        } else {
            cut = std::move(kept);
        }
    }
    // Zeros are removed only when there is a point, otherwise "100" would shrink to "1". The point
    // itself stops the search for the last non-zero character, so "3.00" becomes "3." and then
    // "3".
    if (cut.find(u'.') != std::u16string::npos) {
        cut.erase(cut.find_last_not_of(u'0') + 1);
        if (cut.ends_with(u'.'))
            cut.pop_back();
    }
    return cut;
}

// groupSize must be above 0, because the loops shorten the text by that amount and would not end
// otherwise.
std::u16string GroupDigits(std::u16string_view text, std::size_t groupSize, char16_t separator) {
    std::u16string sign;
    if (text.starts_with(u'-')) {
        sign = u"-";
        text.remove_prefix(1);
    }
    const std::size_t point = text.find(u'.');
    std::u16string_view whole = text.substr(0, point);

    std::u16string tail;
    // Groups are taken from the right and put in front of the tail: "1234567" by 3 gives ",567",
    // then ",234,567", with "1" left over. The strict comparison keeps a separator from landing
    // before the first digit of "123".
    while (whole.size() > groupSize) {
        tail.insert(0, std::u16string(1, separator) + std::u16string(whole.substr(whole.size() - groupSize)));
        whole.remove_suffix(groupSize);
    }
    std::u16string grouped = sign + std::u16string(whole) + tail;

    if (point != std::u16string_view::npos) {
        std::u16string_view fraction = text.substr(point + 1);
        grouped += u'.';
        // The fraction is grouped from the point outwards, so "1415926" by 3 becomes "141,592,6"
        // and the short group comes last.
        while (fraction.size() > groupSize) {
            grouped += fraction.substr(0, groupSize);
            grouped += separator;
            fraction.remove_prefix(groupSize);
        }
        grouped += fraction;
    }
    return grouped;
}

ResultOptions ResultOptions::From(const SettingsRecord &record) {
    ResultOptions options;
    options.DecimalPlaces = record.DecimalPlaces;
    options.RoundDecimals = record.RoundDecimals;
    options.ThousandsGroup = record.ThousandsGroup;
    options.TenThousandsGroup = record.TenThousandsGroup;
    options.SpaceSeparators = record.SpaceSeparators;
    options.RepeatResult = record.RepeatResult;
    options.ResultToClipboard = record.ResultToClipboard;
    return options;
}

FormattedResult FormatResult(const std::u16string &result, const ResultOptions &options,
                             const Evaluator &evaluate) {
    FormattedResult formatted;
    if (IsErrorResult(result)) {
        formatted.Text = result;
        // An error returns early with an empty Readout and no Clipboard value, so PressEnter
        // neither reads it out nor copies it.
        formatted.IsError = true;
        return formatted;
    }
    std::u16string text = CutResult(result, options.DecimalPlaces, options.RoundDecimals, evaluate);
    // Taken before grouping so that the readout has no separators in it.
    formatted.Readout = text;
    if (options.ThousandsGroup && 是否全是数字(text))
        text = GroupDigits(text, 3, options.SpaceSeparators ? u' ' : u',');
    if (options.TenThousandsGroup && 是否全是数字(text))
        text = GroupDigits(text, 4, options.SpaceSeparators ? u' ' : u'\'');
    // The clipboard text is taken after grouping but before the repetition, so it holds the number
    // once.
    if (options.ResultToClipboard)
        formatted.Clipboard = text;
    // "12" becomes "12", CR LF, "12". PlaceResult writes the first copy after the equals sign and
    // the second on a line of its own.
    if (options.RepeatResult && 是否全是数字(text))
        text = text + std::u16string(kCrLf) + text;
    formatted.Text = std::move(text);
    return formatted;
}

void PlaceResult(EditorState &pad, int32_t line, const std::u16string &left, const std::u16string &right,
                 const std::u16string &result, bool repeatResult) {
    line = std::clamp(line, 1, kPadLines);
    const std::vector<std::u16string> pieces = SplitPieces(result);
    pad.Lines[line] = left + u"=" + pieces.front();

    const int32_t m = static_cast<int32_t>(pieces.size());
    if (line < kPadLines) {
        for (int32_t r = kPadLines; r > line + m; --r)
            pad.Lines[r] = std::move(pad.Lines[r - m]);
        for (int32_t i = 2; i <= m && line + i - 1 <= kPadLines; ++i)
            pad.Lines[line + i - 1] = pieces[i - 1];
        if (line + m <= kPadLines) {
            pad.Lines[line + m] = right;
            pad.CursorLine = line + m;
            pad.CursorColumn = 1;
        } else {
            // The pieces filled the pad to its end: the right part has no room left.
            pad.CursorLine = kPadLines;
            pad.CursorColumn = static_cast<int32_t>(pad.Lines[kPadLines].size()) + 1;
        }
    } else {
        pad.CursorLine = kPadLines;
        pad.CursorColumn = static_cast<int32_t>(pad.Lines[kPadLines].size()) + 1;
    }
    if (repeatResult)
        pad.CursorColumn = 1;
}

void PressEnter(int16_t &keyAscii, SettingsRecord &record, EditorModel &editor, int32_t &emptyEnterCount,
                PadHost &host) {
    EditorState &pad = editor.State();
    // Comes first because removing the selection can change the text and the cursor that the code
    // below reads.
    editor.清除选取();
    pad.CursorLine = std::clamp(pad.CursorLine, 1, kPadLines);
    const int32_t L = pad.CursorLine;
    std::u16string &line = pad.Lines[L];
    // The number of characters before the cursor, with a column outside the line pulled back into
    // it. It is a lambda because the line and the cursor may change between its two uses.
    auto leftLength = [&] {
        return static_cast<std::size_t>(
                   std::clamp<int32_t>(pad.CursorColumn, 1, static_cast<int32_t>(line.size()) + 1)) -
               1;
    };

    // The parameter window, when a function name stands right before the cursor.
    if (std::size_t n = leftLength(); n >= 3) {
        std::u16string name = runtime::UpperCase(std::u16string_view(line).substr(n - 3, 3));
        // The comma makes the search match the end of an entry as well as its letters. A name that
        // is found but gets no tag, such as a constant, falls through to the evaluation.
        if (FunctionKeywordList(record.CustomFunctions).find(name + u",") != std::u16string::npos) {
            if (auto functionTag = ParameterWindowTag(name, record.CustomFunctions)) {
                const std::u16string arguments = CollectArgumentText(line, n);
                const std::u16string answer = host.AskArguments(*functionTag, arguments);
                keyAscii = 0;
                // An unchanged answer leaves line and cursor alone, though the key is still
                // consumed.
                if (answer != arguments) {
                    // The line is reached again: the window may have let a snapshot be taken, and
                    // a change through the reference taken before it would not be in the next one.
                    std::u16string &edited = pad.Lines[L];
                    // Only the collected text is replaced: in "SIN(30)+1" with the cursor after
                    // SIN, n is 3 and the arguments are "(30)", so the answer "(45)" gives
                    // "SIN(45)+1".
                    edited = edited.substr(0, n) + answer + edited.substr(n + arguments.size());
                    // The cursor moves on by the inserted text, from wherever it stood.
                    pad.CursorColumn += static_cast<int32_t>(answer.size());
                    editor.处理光标显示位置();
                    host.Redraw();
                }
                return;
            }
        }
    }

    // An old result on the line is cut off first.
    if (std::size_t equals = line.find(u'='); equals != std::u16string::npos) {
        // Everything from the first equals sign on goes, and the cursor moves to the end of what
        // is left, so "1+2=3" becomes "1+2" with an empty right part.
        line.erase(equals);
        pad.CursorColumn = static_cast<int32_t>(equals) + 1;
    }
    // The whole line is evaluated, not just the part before the cursor. With the cursor after the
    // "1" of "1+2", the pad shows "1=3" and "+2" below it.
    const std::u16string expression = TrimSpaces(line);
    const std::size_t n = leftLength();
    const std::u16string left = line.substr(0, n);
    const std::u16string right = line.substr(n);

    if (expression.empty()) {
        // A new line below; the first empty Enter writes the hint there.
        if (L <= kPadLines - 2) {
            for (int32_t r = kPadLines; r >= L + 2; --r)
                pad.Lines[r] = std::move(pad.Lines[r - 1]);
            pad.Lines[L + 1] = right;
            line = left;
            // Only an Enter with nothing before the cursor counts; spaces there keep the line from
            // being empty.
            if (line.empty())
                ++emptyEnterCount;
            if (pad.Lines[L + 1].empty()) {
                for (int32_t j = L + 1; j <= L + 10 && j < kPadLines; ++j) {
                    if (pad.Lines[j].empty()) {
                        if (j == L + 10)
                            pad.Lines[L + 1] = kClearHint;
                        continue;
                    }
                    if (pad.Lines[j] != kClearHint)
                        pad.Lines[L + 1] = kClearHint;
                    break;
                }
            }
        }
        editor.计算最大垂直滚动条();
        editor.处理光标显示位置();
        host.Redraw();
        if (emptyEnterCount == 3) {
            emptyEnterCount = 0;
            host.ClearPad();
        }
        return;
    }

    emptyEnterCount = 0;
    host.BeginWait();
    const std::u16string result = host.Evaluate(expression);
    host.EndWait();

    const bool keySound = !IsSilentKeySound(record.KeySound);
    // With voice readout on, the choice waits for the result: a number is read out, an error gets
    // its own sound instead.
    if (keySound && !record.VoiceReadout)
        host.PlaySoundAsync(record.KeySound);

    const FormattedResult formatted =
        FormatResult(result, ResultOptions::From(record),
                     [&host](const std::u16string &text) { return host.Evaluate(text); });
    if (formatted.IsError) {
        if (keySound && record.VoiceReadout)
            host.PlaySoundAsync(u"等于.wav");
    } else {
        if (record.VoiceReadout)
            host.StartReadout(formatted.Readout);
        if (formatted.Clipboard)
            host.CopyToClipboard(*formatted.Clipboard);
    }

    keyAscii = 0;
    // left and right are copies, so they stay intact while PlaceResult overwrites the line they
    // came from.
    PlaceResult(pad, L, left, right, formatted.Text, record.RepeatResult);
    editor.计算最大垂直滚动条();
    editor.处理光标显示位置();
    host.Redraw();
    host.UpdateTips();
}

} // namespace app
