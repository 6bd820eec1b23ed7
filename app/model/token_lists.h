// The token lists the editor colours and the tips bar explains: the operator and punctuation
// tokens, and the upper-case names of the built-in functions and constants followed by the user
// functions' names. Built at start-up and rebuilt when the panel saves the user functions.
#pragma once

#include <string>
#include <vector>

#include "evaluator/evaluator.h"

namespace app {

// The built-in function and constant names, in the order the lists hold them.
inline constexpr std::u16string_view kBuiltinFunctionNames =
    u"Byf,Ocf,Hef,Byt,Oct,Hex,Rsd,Mis,Mxs,Pjs,Ddf,Dad,Wda,e,pi,Sqr,Sgn,Int,Fix,Exp,Atn,Abs,Log,Tan,Cos,Sin";

// The 29 one-character operator and punctuation tokens, in order.
inline constexpr std::u16string_view kOperatorTokenText =
    u"”,“,。,、,点,＾,÷,\\,／,除,×,＊,乘,_,减,－,＋,加,},],{,[,(,),+,-,*,/,=";

struct TokenLists {
    // Upper-case names joined by ",", with a "," after the last one.
    std::u16string FunctionNameList;
    // The same names, one per element.
    std::vector<std::u16string> FunctionNames;
    std::vector<std::u16string> OperatorTokens;
};

// The lists for a user-function table (element 0 the count, elements 1..count the functions,
// whose first three characters are the name). A count above 200 counts as 200.
TokenLists BuildTokenLists(const 计算::FunctionTable &customFunctions);
// Rebuilds only FunctionNameList and FunctionNames, as the panel's save does.
void RebuildFunctionNames(TokenLists &lists, const 计算::FunctionTable &customFunctions);

} // namespace app
