// Conversion between decimal digit texts and the bases 16, 8 and 2 (HEX, OCT, BYT and HEF, OCF,
// BYF). Both directions are exact on text.
#pragma once

#include <string>

namespace 计算 {

// A whole decimal number (".", ",", "'" and "-" are deleted first) written in base 16, 8 or 2,
// with the digits "0"-"9" and "A"-"F". An error text contains "错误".
std::u16string DecimalToBase(const std::u16string &text, int base);

// Digits of base 16, 8 or 2 (capital letters) read back into a decimal number. An error text
// contains "错误".
std::u16string BaseToDecimal(const std::u16string &text, int base);

} // namespace 计算
