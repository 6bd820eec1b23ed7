// Exact decimal arithmetic on text. A decimal text is an optional "-", digits and at most one
// "."; results come in the normal form of TrimDecimalZeros. Operands are trimmed of spaces at
// both ends; an empty operand counts as "0" in Add, Subtract and Multiply. A second "." ends an
// operand (1.2.3 counts as 1.2) and any other character that is no digit counts as 0. A zero
// without integer digits comes out as "0" (.0 + .0 is "0"), and a dividend ending in a point
// divides as the whole number (5./2 is 2.5). An operand or result text beyond 32767 characters,
// or a dividend too long for the division's 16-bit position counter, throws the overflow
// RuntimeFailure (evaluator/failure.h).
#pragma once

#include <string>
#include <string_view>

namespace 计算 {

// a + b, exact.
std::u16string AddDecimal(const std::u16string &a, const std::u16string &b);
// a - b, exact; "0" when the aligned operands are the same text.
std::u16string SubtractDecimal(const std::u16string &a, const std::u16string &b);
// a × b, exact (every digit of the product).
std::u16string MultiplyDecimal(const std::u16string &a, const std::u16string &b);
// a ÷ b by long division: exact when it comes out, otherwise 203 places past the end of the
// dividend with one unit added to the last place. "0" when a is "0" (b is not looked at);
// "错误：除数不能为零" when b is empty or zero.
std::u16string DivideDecimal(const std::u16string &a, const std::u16string &b);
// a raised to b in double precision, written with at most 15 significant digits (exponent form
// from 1E+15 and below 1E-04); "错误：" followed by the failure's message when it fails.
std::u16string PowerValue(const std::u16string &a, const std::u16string &b);
// The normal form: no trailing fraction zeros or point, no superfluous leading zeros, "0"
// before a leading point. A leading "-" is not looked past ("-007" stays).
std::u16string TrimDecimalZeros(std::u16string_view t);

} // namespace 计算
