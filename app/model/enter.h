// Enter, the calculator's one command, and the formatting of its result.
//
// Enter takes one of three roads: with a function name right before the cursor it opens the
// parameter window for the function's arguments; on a line without an expression it opens a new
// line (and the third such Enter since the last evaluation clears the pad); otherwise it evaluates
// the line and writes "=" and the formatted result behind the cursor's left part, the right part
// going to the line below.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/editor_model.h"
#include "app/model/settings_record.h"
#include "app/model/typing.h"
#include "evaluator/evaluator.h"

namespace app {

// The line the first empty Enter writes below.
inline constexpr std::u16string_view kClearHint = u"连按3次回车将会清屏";

// --- the parameter window ---------------------------------------------------------------------

// The function keyword list: the 24 built-in names, each followed by ",", then for each user
// function the upper-cased first three characters of its element and ",".
std::u16string FunctionKeywordList(const 计算::FunctionTable &customFunctions);

// The number of different parameter letters in a user function's formula: letters A to Z that
// stand alone in the upper-cased formula (no letter right before or after). The element is the
// whole "NAMformula|description".
int FormulaParameterCount(std::u16string_view functionElement);

// Form2's Tag for a function name (upper case, three letters): the name, ",", and the largest
// number of arguments ("SIN,1", "PJS,10000"). Nothing for a user function without parameters (a
// constant, which is evaluated directly) or a name that is no function.
std::optional<std::u16string> ParameterWindowTag(std::u16string_view name,
                                                 const 计算::FunctionTable &customFunctions);

// The argument text that follows a function name, collected from index `start` (0-based) of the
// line to the right: full-width and square or curly opening brackets count as "(", a closing
// bracket adds ")" and ends it, digits, ".", ",", "(" and "'" are taken, "-" only as the second
// character, anything else ends it. The text replaces exactly as many characters of the line.
std::u16string CollectArgumentText(std::u16string_view line, std::size_t start);

// --- result formatting ------------------------------------------------------------------------

// 是否全是数字: every character is one of ",-./0123456789", "'" or a space (true for an empty text).
bool 是否全是数字(std::u16string_view text);
// An error or out-of-range result ("错误" or "E+" in it), shown without any formatting.
bool IsErrorResult(std::u16string_view result);
// One decimal number: an optional "-", digits and at most one "." (at least one digit).
bool IsDecimalNumber(std::u16string_view text);

using Evaluator = std::function<std::u16string(const std::u16string &)>;

// Cutting to decimalPlaces digits after the point, for a result that is one decimal number with
// more digits after its point. Without rounding the digits beyond are dropped; with rounding a
// dropped digit of 5 to 9 adds one unit of the last kept place, through the evaluator ("2.67" +
// "0.01"). Trailing zeros and a trailing point of a cut result are removed. Any other text comes
// back unchanged.
std::u16string CutResult(const std::u16string &result, int decimalPlaces, bool roundDecimals,
                         const Evaluator &evaluate);

// Digit grouping: a leading "-" set aside, the integer part split from the right and the fraction
// part from the left into groups of groupSize, each while more than groupSize digits remain.
std::u16string GroupDigits(std::u16string_view text, std::size_t groupSize, char16_t separator);

// The options of the formatting, as the settings record holds them.
struct ResultOptions {
    int DecimalPlaces = 24;
    bool RoundDecimals = false;
    bool ThousandsGroup = false;
    bool TenThousandsGroup = false;
    bool SpaceSeparators = false;
    bool RepeatResult = false;
    bool ResultToClipboard = false;

    static ResultOptions From(const SettingsRecord &record);
};

// A result on its way into the pad.
struct FormattedResult {
    std::u16string Text;                     // what the pad shows; pieces separated by CR LF
    std::u16string Readout;                  // the number as shown after cutting or rounding, before grouping
    std::optional<std::u16string> Clipboard; // what goes on the clipboard, when anything does
    bool IsError = false;                    // an error or out-of-range text: no formatting, no readout
};

// Steps of formatting after the evaluation: cutting (or rounding, with its second evaluation),
// grouping, the clipboard text and the repetition.
FormattedResult FormatResult(const std::u16string &result, const ResultOptions &options,
                             const Evaluator &evaluate);

// Placement of a result on line `line`, whose left part (text before the cursor) and right part
// are given: the line becomes left, "=", and the result's first piece; piece i goes to line
// line + i - 1, the right part to the line after the last piece, the old lines below moving down
// (text pushed past line 1000 is lost); the cursor goes to column 1 of the right part's line. On
// line 1000, or when the pieces reach it, what has no room is dropped and the cursor goes to the
// end of line 1000. repeatResult puts the cursor at column 1.
void PlaceResult(EditorState &pad, int32_t line, const std::u16string &left, const std::u16string &right,
                 const std::u16string &result, bool repeatResult);

// --- the key ----------------------------------------------------------------------------------

// Enter as Picture1_KeyPress hands it on (the ignored codes and the undo snapshot are behind it):
// deletes the selection, then takes one of the three roads. keyAscii becomes 0 on the parameter
// window and evaluation roads (the key is consumed).
void PressEnter(int16_t &keyAscii, SettingsRecord &record, EditorModel &editor, int32_t &emptyEnterCount,
                PadHost &host);

} // namespace app
