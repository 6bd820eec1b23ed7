// The first steps of every evaluation: the mapping of the many ways to type an expression onto
// the small ASCII alphabet of the later stages, and the expansion of the user's formula
// functions. Both work on the upper-cased working text.
#pragma once

#include <string>
#include <string_view>

#include "evaluator/position_tests.h"

namespace 计算 {

// Narrows full-width forms (U+FF01..U+FF5E, and U+3000 to " "), deletes NUL, CR, LF, TAB and
// BS, and maps Chinese words for operators and single digits, financial numerals, other
// bracket shapes and symbols to "(", ")", "+", "-", "*", "/", "^", "0"-"9", "." and "'".
std::u16string NormalizeExpression(std::u16string text);
// NormalizeExpression of the upper-cased input, in one pass when the input is all ASCII.
std::u16string UpperCasedAndNormalized(const std::u16string &input);
// Whether the text is ASCII that upper-casing and NormalizeExpression leave as it is.
bool IsUpperCasedAndNormalizedAscii(std::u16string_view text);

struct Expansion {
    bool expanded = false; // a call was expanded (and the line's brackets were removed)
    std::u16string error;  // "自定函数" + name + "的参数错误", or empty
};

// One right-to-left pass that replaces each call of a user function by its formula, with the
// arguments put in place of the parameter letters. The text is changed in place; on a
// parameter error it is left as it stood at that moment. Throws RuntimeFailure for an entry
// without "|" whose name is met, a count that runs past the table, or a text beyond the
// working-text length.
Expansion ExpandUserFunctions(std::u16string &text, const NameList &names);

} // namespace 计算
