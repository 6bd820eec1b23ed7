#include "evaluator/decimal_text.h"

namespace 计算 {

std::u16string AddDecimal(const std::u16string &a, const std::u16string &) { return a; }
std::u16string SubtractDecimal(const std::u16string &a, const std::u16string &) { return a; }
std::u16string MultiplyDecimal(const std::u16string &a, const std::u16string &) { return a; }
std::u16string DivideDecimal(const std::u16string &a, const std::u16string &) { return a; }
std::u16string PowerValue(const std::u16string &a, const std::u16string &) { return a; }
std::u16string TrimDecimalZeros(const std::u16string &t) { return t; }

} // namespace 计算
