// The user functions that a new settings record starts with.
#pragma once

#include "evaluator/evaluator.h"

namespace 计算 {

// The 201 elements of CustomFunctions on a first run: element 0 "10", elements 1 to 10 the ten
// area, perimeter and arc formulas, the rest empty.
FunctionTable DefaultFunctionTable();

} // namespace 计算
