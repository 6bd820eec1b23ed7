// Exact decimal arithmetic on text.
//
// The results are those of plain digit-by-digit pencil arithmetic: sums and differences aligned
// on the point, products with every digit, quotients by long division that stops when it comes
// out exact or 203 places past the end of the dividend, where one unit is added to the last
// place. The digit work is done in digit form (evaluator/decimal_number.h), which gives the same
// digits as working one character at a time, only faster; every result comes in the normal form
// of TrimDecimalZeros.
//
// Operands: spaces at both ends are trimmed, one leading "-" is the sign, the first "." is the
// point and a second "." ends the number (1.2.3 counts as 1.2, as Val reads it). Any other
// character that is no digit counts as the digit 0. Texts and counters are 16-bit: an operand
// or a result beyond 32767 characters fails with the overflow failure.

#include "evaluator/decimal_text.h"

#include "evaluator/decimal_number.h"
#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

#include <cmath>
#include <optional>

namespace 计算 {

namespace {

std::optional<double> PowerOperand(const std::u16string &text) {
    return runtime::ToDouble(text);
}

} // namespace

std::u16string TrimDecimalZeros(std::u16string_view t) {
    std::size_t end = t.size();
    if (t.find(u'.') != std::u16string_view::npos) {
        while (end > 0 && t[end - 1] == u'0')
            --end;
        if (end > 0 && t[end - 1] == u'.')
            --end;
    }
    std::size_t lead = 0;
    while (lead + 1 < end && t[lead] == u'0' && t[lead + 1] != u'.')
        ++lead;
    std::u16string s;
    if (lead < end && t[lead] == u'.') {
        s.reserve(end - lead + 1);
        s += u'0';
    }
    s.append(t.substr(lead, end - lead));
    return s;
}

std::u16string AddDecimal(const std::u16string &a, const std::u16string &b) {
    const TextOperand x(a), y(b);
    return AddNumbers(x.Operand(), y.Operand()).Text();
}

std::u16string SubtractDecimal(const std::u16string &a, const std::u16string &b) {
    const TextOperand x(a), y(b);
    return SubtractNumbers(x.Operand(), y.Operand()).Text();
}

std::u16string MultiplyDecimal(const std::u16string &a, const std::u16string &b) {
    const TextOperand x(a), y(b);
    return MultiplyNumbers(x.Operand(), y.Operand()).Text();
}

std::u16string DivideDecimal(const std::u16string &a, const std::u16string &b) {
    const TextOperand x(a), y(b);
    DecimalNumber quotient;
    if (!DivideNumbers(x.Operand(), y.Operand(), quotient))
        return u"错误：除数不能为零";
    return quotient.Text();
}

std::u16string PowerValue(const std::u16string &a, const std::u16string &b) {
    try {
        std::optional<double> base = PowerOperand(a), exponent = PowerOperand(b);
        if (!base || !exponent)
            ThrowTypeMismatch();
        if (!std::isfinite(*base) || !std::isfinite(*exponent))
            ThrowOverflow();
        if (*base == 0.0 && *exponent < 0)
            ThrowDivisionByZero();
        if (*base < 0 && std::trunc(*exponent) != *exponent)
            ThrowInvalidCall();
        double result = std::pow(*base, *exponent);
        if (std::isnan(result))
            ThrowInvalidCall();
        if (!std::isfinite(result))
            ThrowOverflow();
        return runtime::DoubleToText(result);
    } catch (const RuntimeFailure &failure) {
        return u"错误：" + failure.message();
    }
}

} // namespace 计算
