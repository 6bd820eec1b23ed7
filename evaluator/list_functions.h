// The calculator's list functions PJS, MXS and MIS. Each takes its argument text exactly as
// collected (items separated by ",") and returns the result as decimal text, or an error text
// that contains "错误".
#pragma once

#include <string>

namespace 计算 {

// PJS: the average of the items, with exact decimal arithmetic.
std::u16string AverageOf(const std::u16string &text);

// MXS and MIS read their items as 32-bit whole numbers (halves round to even); an item below 1
// gives the parameter error.
// MXS: the greatest common divisor of whole numbers.
std::u16string GreatestCommonDivisor(const std::u16string &text);

// MIS: the product of the common factors and of what is left of every item after dividing
// them out (the least common multiple for two items; MIS(2,3,4) is 24).
std::u16string LeastCommonMultiple(const std::u16string &text);

} // namespace 计算
