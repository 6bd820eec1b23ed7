#include "evaluator/scalar_functions.h"

namespace 计算 {

double ScalarFunction(std::u16string_view, double x) { return x; }
std::u16string ScalarResultText(double) { return u"0"; }
std::u16string ExpandExponentForm(const std::u16string &r) { return r; }

} // namespace 计算
