#include "runtime/vb_runtime.h"

#include "runtime/upper_case_table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace runtime {

namespace {

bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}
// ASCII digits only, so the cast to char in ReadDecimal loses nothing. Full-width digits do not
// count unless NarrowFullWidth has run first.
bool IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

// Returns -1 for anything but a hexadecimal digit. Octal scanning uses it too and rejects results
// of 8 and above itself.
int HexDigit(char16_t ch) {
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    return -1;
}

// A decimal number gathered into ASCII: sign, digits and point of the mantissa, exponent.
struct DecimalParts {
    // Kept out of the mantissa and applied last, so the range handling in PartsToDouble deals with
    // magnitudes only.
    bool negative = false;
    std::string mantissa; // digits with at most one "."
    bool hasDigit = false;
    long long exponent = 0; // saturated
};

// Converts gathered parts with from_chars (locale-free). Out of range gives +/-infinity for
// large magnitudes and +/-0 for tiny ones.
double PartsToDouble(const DecimalParts &parts) {
    if (!parts.hasDigit)
        return 0.0;
    std::string text = parts.mantissa;
    text += 'e';
    text += std::to_string(parts.exponent);
    double value = 0.0;
    // On a range error from_chars leaves value untouched and does not say whether the number was
    // too large or too small, so the branch below works that out.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // The magnitude's order: position of the first significant digit relative to the point.
        long long order = 0;
        std::size_t point = parts.mantissa.find('.');
        if (point == std::string::npos)
            point = parts.mantissa.size();
        std::size_t first = parts.mantissa.find_first_of("123456789");
        if (first == std::string::npos) {
            value = 0.0;
        } else {
            // Order is the power of ten when the number is written as 0.d...: "123.4" gives 3, and
            // "0.001" (point at 1, first digit at 4) gives -2.
            order = first < point ? static_cast<long long>(point - first)
                                  : -static_cast<long long>(first - point) + 1;
            // "1E400" has order 1, and 1 + 400 > 0 gives infinity; "1E-400" gives 1 - 400, hence
            // 0.
            value = order + parts.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        }
    }
    return parts.negative ? -value : value;
}

// Once the exponent reaches 100000000 further digits are dropped, so it stays at or below
// 999999999 and cannot overflow. The caller still advances over the dropped digits.
void AddExponentDigit(long long &exponent, char16_t digit) {
    if (exponent < 100000000)
        exponent = exponent * 10 + (digit - u'0');
}

// "&H..." / "&O..." / "&..." at text[i] (the "&"): the runtime's whole-number literal. Returns
// the value; `consumed` tells how far it went. Blanks are skipped when skipBlanks.
double RadixLiteral(std::u16string_view text, std::size_t &i, bool skipBlanks, bool &valid) {
    auto skip = [&] {
        while (skipBlanks && i < text.size() && IsBlank(text[i]))
            ++i;
    };
    ++i; // "&"
    skip();
    // Octal is the default, so a bare "&17" reads like "&O17", as 15.
    int radix = 8;
    if (i < text.size() && (text[i] == u'H' || text[i] == u'h')) {
        radix = 16;
        ++i;
    } else if (i < text.size() && (text[i] == u'O' || text[i] == u'o')) {
        ++i;
    }
    std::uint64_t value = 0;
    int digits = 0;
    bool overflow = false;
    for (;;) {
        skip();
        if (i >= text.size())
            break;
        int d = HexDigit(text[i]);
        if (d < 0 || d >= radix)
            break;
        // Tests value * radix + d against the 32-bit maximum before computing it. For
        // "&H100000000" the last step has value 0x10000000 against a limit of 0x0FFFFFFF, so it
        // overflows.
        if (value > (std::numeric_limits<std::uint32_t>::max() - static_cast<unsigned>(d)) / radix)
            overflow = true;
        value = value * radix + static_cast<unsigned>(d);
        ++digits;
        ++i;
    }
    // "&H" without digits is invalid; the two callers answer that differently, with 0 or nullopt.
    valid = digits > 0;
    if (overflow)
        return std::numeric_limits<double>::infinity();
    // Short literals are 16-bit (Integer), longer ones 32-bit (Long), both signed.
    if (value <= 0xFFFF && ((radix == 16 && digits <= 4) || (radix == 8 && value <= 0177777)))
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    // The digit count matters for hexadecimal, leading zeros included: "&H8000" returned -32768
    // above, while "&H08000" has five digits and gives 32768 here.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Reads a decimal number from text[i] in the way Val (skipBlanks) or CDbl (no inner blanks)
// does. Advances i past what belongs to the number.
DecimalParts ReadDecimal(std::u16string_view text, std::size_t &i, bool skipBlanks) {
    DecimalParts parts;
    auto skip = [&] {
        while (skipBlanks && i < text.size() && IsBlank(text[i]))
            ++i;
    };
    skip();
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        parts.negative = text[i] == u'-';
        ++i;
    }
    bool point = false;
    for (;;) {
        skip();
        if (i >= text.size())
            break;
        char16_t ch = text[i];
        if (IsDigit(ch)) {
            parts.mantissa += static_cast<char>(ch);
            parts.hasDigit = true;
        } else if (ch == u'.' && !point) {
            parts.mantissa += '.';
            point = true;
        } else {
            break;
        }
        ++i;
    }
    // Without a digit no exponent is looked for, so "E5" or ".E5" is not a number.
    if (!parts.hasDigit)
        return parts;
    // Exponent: "E" or "D", optional sign, digits. Without digits only the letter (and sign)
    // is taken, and the exponent is 0.
    std::size_t save = i;
    skip();
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        ++i;
        skip();
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        bool any = false;
        for (;;) {
            skip();
            if (i >= text.size() || !IsDigit(text[i]))
                break;
            AddExponentDigit(parts.exponent, text[i]);
            any = true;
            ++i;
        }
        // Negated only after all digits are in, because AddExponentDigit builds a non-negative
        // number.
        if (negativeExponent)
            parts.exponent = -parts.exponent;
        if (!any && !skipBlanks)
            i = save; // CDbl: a bare "E" is no exponent, and the text then fails
    } else {
        i = save;
    }
    return parts;
}

// Digits and decimal exponent of |value| rounded to `significant` digits: the digits without
// trailing zeros, and the exponent of the first digit.
struct Rounded {
    std::string digits;
    int exponent = 0;
};

// For 1234.5 and 7 digits to_chars writes "1.234500e+03", which becomes digits "12345" and
// exponent 3. Callers pass finite values, as the parsing depends on finding the "e".
Rounded RoundToSignificant(double value, int significant) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, significant - 1);
    (void)ec;
    std::string text(buffer, end);
    std::size_t e = text.find('e');
    Rounded r;
    for (std::size_t k = 0; k < e; ++k)
        if (text[k] != '.')
            r.digits += text[k];
    // from_chars accepts a leading "-" but not "+", so a plus sign is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    r.exponent);
    // Keeps at least one digit, since NumberText reads digits[0].
    while (r.digits.size() > 1 && r.digits.back() == '0')
        r.digits.pop_back();
    return r;
}

// Lays out a number in exponent, small-fraction, whole or mixed form. exponentFrom is the decimal
// exponent at which the "E" form starts.
std::u16string NumberText(double value, int significant, int exponentFrom) {
    if (std::isnan(value))
        return u"-1.#IND";
    if (std::isinf(value))
        return value > 0 ? u"1.#INF" : u"-1.#INF";
    if (value == 0.0)
        return u"0";
    // Rounding comes before the choice of form, because it can carry into a new digit:
    // 999999999999999.875 at 15 digits becomes exponent 15 and prints as "1E+15".
    Rounded r = RoundToSignificant(value, significant);
    std::string out;
    if (value < 0)
        out += '-';
    int n = static_cast<int>(r.digits.size());
    if (r.exponent >= exponentFrom || r.exponent < -4) {
        out += r.digits[0];
        if (n > 1) {
            out += '.';
            out.append(r.digits, 1, std::string::npos);
        }
        out += 'E';
        out += r.exponent < 0 ? '-' : '+';
        int magnitude = r.exponent < 0 ? -r.exponent : r.exponent;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (r.exponent < 0) {
        // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the digits.
        out += "0.";
        out.append(static_cast<std::size_t>(-r.exponent - 1), '0');
        out += r.digits;
    } else if (r.exponent + 1 >= n) {
        // Puts back the stripped zeros: 1200 has digits "12" and exponent 3, so two zeros follow.
        out += r.digits;
        out.append(static_cast<std::size_t>(r.exponent + 1 - n), '0');
    } else {
        // 12.5 has digits "125" and exponent 1, so the point goes after two digits.
        out.append(r.digits, 0, static_cast<std::size_t>(r.exponent + 1));
        out += '.';
        out.append(r.digits, static_cast<std::size_t>(r.exponent + 1), std::string::npos);
    }
    return FromAscii(out);
}

// Holds one entry for each UTF-16 code unit, so a lookup needs no range check.
const std::array<char16_t, 0x10000> &UpperCaseMap() {
    static const std::array<char16_t, 0x10000> map = [] {
        std::array<char16_t, 0x10000> m{};
        // The map starts as the identity; the runs below change only the units they cover. The
        // counter is wider than char16_t, which would wrap at 0xFFFF and loop forever.
        for (unsigned c = 0; c < 0x10000; ++c)
            m[c] = static_cast<char16_t>(c);
        for (const auto &run : detail::kUpperCaseRuns)
            for (unsigned c = run.first; c <= run.last; c += run.step)
                m[c] = static_cast<char16_t>(static_cast<int>(c) + run.delta);
        return m;
    }();
    return map;
}

} // namespace

double Val(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // The "&" form is recognised only without a sign in front: "-&H10" goes to ReadDecimal, finds
    // no digit and gives 0.
    if (i < text.size() && text[i] == u'&') {
        bool valid = false;
        double v = RadixLiteral(text, i, true, valid);
        return valid ? v : 0.0;
    }
    return PartsToDouble(ReadDecimal(text, i, true));
}

std::optional<double> ToDouble(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    double value;
    if (i < text.size() && text[i] == u'&') {
        bool valid = false;
        // Blanks inside the literal are not skipped here, so "&H 10" has no digits and fails.
        value = RadixLiteral(text, i, false, valid);
        if (!valid)
            return std::nullopt;
    } else {
        DecimalParts parts = ReadDecimal(text, i, false);
        if (!parts.hasDigit)
            return std::nullopt;
        value = PartsToDouble(parts);
    }
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // Leftover text means the number was only a prefix: "1 2" stops at the blank, and the "2"
    // remains.
    if (i != text.size())
        return std::nullopt;
    return value;
}

std::u16string DoubleToText(double value) {
    return NumberText(value, 15, 15);
}

std::u16string SingleToText(float value) {
    // Seven digits hide the tail that widening exposes: 0.1f widens to about 0.10000000149 but
    // prints as "0.1".
    return NumberText(static_cast<double>(value), 7, 7);
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    // floor keeps the fraction in 0 to 1 for negatives as well: -2.5 gives whole -3 and fraction
    // 0.5, and as -3 is odd the result is -2.
    double whole = std::floor(value);
    double fraction = value - whole; // exact for doubles
    if (fraction > 0.5)
        return whole + 1.0;
    if (fraction < 0.5)
        return whole;
    return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
}

std::u16string FormatWhole(double value) {
    if (!std::isfinite(value))
        return NumberText(value, 15, 15);
    double rounded = std::round(value); // halves away from zero
    if (rounded == 0.0)
        return u"0";
    // Below this bound the value has at most 15 digits and converts to long long exactly.
    if (std::fabs(rounded) < 1e15) {
        return FromAscii(std::to_string(static_cast<long long>(rounded)));
    }
    Rounded r = RoundToSignificant(rounded, 15);
    std::string out = rounded < 0 ? "-" : "";
    out += r.digits;
    // Here the exponent is at least 15 and there are at most 15 digits, so the count cannot go
    // below zero. 1234567890123456789 keeps "123456789012346" and gets four zeros.
    out.append(static_cast<std::size_t>(r.exponent + 1) - r.digits.size(), '0');
    return FromAscii(out);
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string out(text);
    const auto &map = UpperCaseMap();
    for (char16_t &ch : out) {
        if (ch < 0x80) {
            if (ch >= u'a' && ch <= u'z')
                ch = static_cast<char16_t>(ch - 32);
        } else {
            ch = map[ch];
        }
    }
    return out;
}

std::u16string NarrowFullWidth(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &ch : out) {
        // Both ranges run in the same order, so one offset serves: U+FF11 becomes 0x31, "1".
        if (ch >= 0xFF01 && ch <= 0xFF5E)
            ch = static_cast<char16_t>(ch - 0xFF01 + 0x21);
        else if (ch == 0x3000)
            ch = u' ';
    }
    return out;
}

std::size_t InStr(std::size_t start, std::u16string_view text, std::u16string_view find) {
    if (start == 0)
        start = 1;
    // start may be one past the end, where an empty find still matches; beyond that the result is
    // 0.
    if (start > text.size() + 1)
        return 0;
    if (find.empty())
        return start;
    std::size_t at = text.find(find, start - 1);
    return at == std::u16string_view::npos ? 0 : at + 1;
}

std::size_t InStrRev(std::u16string_view text, std::u16string_view find) {
    if (find.empty())
        return text.size();
    std::size_t at = text.rfind(find);
    return at == std::u16string_view::npos ? 0 : at + 1;
}

std::u16string Mid(std::u16string_view text, std::size_t start, std::size_t length) {
    if (start == 0)
        start = 1;
    // Needed because substr throws when its position lies beyond the end. A length that is too
    // large is simply cut, which is how npos means "to the end".
    if (start > text.size())
        return {};
    return std::u16string(text.substr(start - 1, length));
}

std::u16string Left(std::u16string_view text, std::size_t length) {
    return std::u16string(text.substr(0, length));
}

std::u16string Right(std::u16string_view text, std::size_t length) {
    // Also keeps the subtraction below from wrapping when length exceeds the text.
    if (length >= text.size())
        return std::u16string(text);
    return std::u16string(text.substr(text.size() - length));
}

std::u16string Replace(std::u16string_view text, std::u16string_view find, std::u16string_view with) {
    // An empty find would match at every position without advancing, and the loop would not end.
    if (find.empty())
        return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(find, from);
        if (at == std::u16string_view::npos)
            break;
        out.append(text.substr(from, at - from));
        out.append(with);
        // Continues behind the match in the source, so inserted text is not searched again: "aaa"
        // with "aa" replaced by "b" gives "ba".
        from = at + find.size();
    }
    out.append(text.substr(from));
    return out;
}

std::u16string LTrim(std::u16string_view text) {
    std::size_t b = 0;
    while (b < text.size() && text[b] == u' ')
        ++b;
    return std::u16string(text.substr(b));
}

std::u16string RTrim(std::u16string_view text) {
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] == u' ')
        --e;
    return std::u16string(text.substr(0, e));
}

std::u16string Trim(std::u16string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    // Stopping at b makes a text of spaces only come out empty instead of giving a negative
    // length.
    while (e > b && text[e - 1] == u' ')
        --e;
    return std::u16string(text.substr(b, e - b));
}

std::u16string FromAscii(std::string_view ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended to
    // U+FFxx.
    for (char c : ascii)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

} // namespace runtime
