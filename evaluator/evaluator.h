// The calculator's expression evaluator (module 计算): one line of calculator text in,
// one result text out. Standard library only.
#pragma once

#include <string>
#include <vector>

namespace 计算 {

// The user's formula functions as the settings record holds them: 201 elements, element 0
// the count as decimal text, elements 1..count "NAMformula|description".
using FunctionTable = std::vector<std::u16string>;

// Evaluates one line. Never throws; every failure comes back as a text containing "错误".
std::u16string EvaluateExpression(const std::u16string &text, const FunctionTable &customFunctions);

} // namespace 计算
