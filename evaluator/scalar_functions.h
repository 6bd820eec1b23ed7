// The calculator's one-argument functions in double precision: SIN, COS, TAN (degrees), LOG
// (natural), ABS, ATN (degrees), EXP, FIX, INT, SGN, SQR.
#pragma once

#include <string>
#include <string_view>

namespace 计算 {

// The value of the function `name` (upper case, three letters) at x. Throws RuntimeFailure
// (evaluator/failure.h) for the logarithm of x <= 0, the square root of x < 0, a result beyond
// the Double range or an x that is not finite ("溢出"), and for a name that is none of the eleven.
double ScalarFunction(std::u16string_view name, double x);

// The result text of a scalar function: the value's Double text form with any exponent form
// written out in plain digits (ExpandExponentForm(DoubleToText(value))).
std::u16string ScalarResultText(double value);

// Writes a result in exponent form ("5.18470552858707E+21", "-1.5E-07") out in plain digits
// ("5184705528587070000000", "-0.00000015"); a text without "E" comes back unchanged.
std::u16string ExpandExponentForm(const std::u16string &r);

} // namespace 计算
