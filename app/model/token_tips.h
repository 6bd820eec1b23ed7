// The texts of the tips bar under the pad: the cursor's line and column, a help text for what
// stands just before the cursor (an operator, a digit in any of its spellings, a constant, a
// built-in or user function), the function names that begin with the typed letters and the
// result already on the line; with a selection, its size and the description of the one token
// it holds. A click on the tips bar appends its text to the cursor's line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/model/editor_model.h"
#include "app/model/settings_record.h"
#include "app/model/typing.h"
#include "evaluator/evaluator.h"

namespace app {

// The help text of the character table for one upper-cased character ("X" → the row of 乘).
std::optional<std::u16string_view> CharacterHelp(std::u16string_view character);
// The short (at the cursor) and long (for a selection) text of a built-in function name.
std::optional<std::u16string_view> FunctionShortText(std::u16string_view name);
std::optional<std::u16string_view> FunctionLongText(std::u16string_view name);
// The text of the constants E and PI.
std::optional<std::u16string_view> ConstantText(std::u16string_view name);
// The description of the first user function whose upper-cased name is `name`: the text after
// the first "|" of its element (the whole element when it has none).
std::optional<std::u16string> UserFunctionDescription(std::u16string_view name,
                                                      const 计算::FunctionTable &customFunctions);

// 提示: the tips bar's text for the pad as it stands. functionNameList is FunctionNameList
// ("BYF,OCF,...,SIN," and the user functions' names, each with a comma).
std::u16string TipsText(const EditorModel &editor, std::u16string_view functionNameList,
                        const 计算::FunctionTable &customFunctions);

// 窗口1_状态栏单击: appends the tips bar's text, trimmed, to the cursor's line unless the line
// already holds it, taking the undo snapshot first and redrawing after (through the host). The
// cursor does not move. True when the text was appended.
bool TipsBarClick(EditorState &pad, std::u16string_view tipsText, PadHost &host);

} // namespace app
