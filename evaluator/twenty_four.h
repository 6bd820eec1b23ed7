// The 24 game (RSD): four numbers from 0 to 20 separated by ",", every way that the calculator's
// catalogue of expression shapes makes 24 with them.
#pragma once

#include <string>

namespace 计算 {

// Returns "共有N种解法，如下：" followed by the solution lines (each preceded by CR LF),
// "无解", or an error text that contains "错误".
std::u16string SolveTwentyFour(const std::u16string &text);

} // namespace 计算
