// The one-argument functions. Angles are in degrees, converted with the 15-digit value of pi
// (3.14159265358979), the same value both ways; so the tangent of 90 degrees is a large
// finite number rather than a failure.

#include "evaluator/scalar_functions.h"

#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

#include <cmath>

namespace 计算 {

namespace {

constexpr double kPi = 3.14159265358979;

double Checked(double result) {
    if (std::isnan(result))
        ThrowInvalidCall();
    if (!std::isfinite(result))
        ThrowOverflow();
    return result;
}

} // namespace

double ScalarFunction(std::u16string_view name, double x) {
    if (!std::isfinite(x))
        ThrowOverflow();
    if (name == u"SIN") {
        const double factor = kPi / 180;
        return Checked(std::sin(x * factor));
    }
    if (name == u"COS") {
        const double factor = kPi / 180;
        return Checked(std::cos(x * factor));
    }
    if (name == u"TAN") {
        const double factor = kPi / 180;
        return Checked(std::tan(x * factor));
    }
    if (name == u"LOG") {
        if (x <= 0)
            ThrowInvalidCall();
        return Checked(std::log(x));
    }
    if (name == u"ABS")
        return std::fabs(x);
    if (name == u"ATN")
        return Checked(std::atan(x) * (180 / kPi));
    if (name == u"EXP")
        return Checked(std::exp(x));
    if (name == u"FIX")
        return std::trunc(x);
    if (name == u"INT")
        return std::floor(x);
    if (name == u"SGN")
        return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    if (name == u"SQR") {
        if (x < 0)
            ThrowInvalidCall();
        return std::sqrt(x);
    }
    ThrowInvalidCall();
}

std::u16string ScalarResultText(double value) {
    return ExpandExponentForm(runtime::DoubleToText(value));
}

std::u16string ExpandExponentForm(const std::u16string &r) {
    std::size_t e = r.find(u'E');
    if (e == std::u16string::npos)
        return r;
    // The exponent: the digits from two places after the "E" on (past its sign).
    std::size_t n = 0;
    if (e + 2 <= r.size())
        n = static_cast<std::size_t>(runtime::Val(std::u16string_view(r).substr(e + 2)));
    if (n > 32767)
        ThrowOverflow();
    std::u16string mantissa = r.substr(0, e);
    std::u16string sign, digits;
    // The mantissa has a one-digit integer part: skip its sign and its point.
    if (!mantissa.empty() && mantissa[0] == u'-') {
        sign = u"-";
        digits = mantissa.substr(1, 1) + (mantissa.size() > 3 ? mantissa.substr(3) : u"");
    } else {
        digits = mantissa.substr(0, 1) + (mantissa.size() > 2 ? mantissa.substr(2) : u"");
    }
    char16_t direction = e + 1 < r.size() ? r[e + 1] : u'+';
    if (direction == u'-') {
        std::u16string out = u"0.";
        if (n > 1)
            out.append(n - 1, u'0');
        return sign + out + digits;
    }
    if (n + 1 >= digits.size())
        digits.append(n + 1 - digits.size(), u'0');
    else
        digits.insert(n + 1, 1, u'.');
    return sign + digits;
}

} // namespace 计算
