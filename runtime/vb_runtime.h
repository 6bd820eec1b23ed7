// The string and number helpers of the form framework's language runtime that the calculator
// relies on, rebuilt on the standard library. Strings are UTF-16 with 1-based positions, as the
// runtime had them. Nothing here depends on the process locale: the decimal point is always ".".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Val: the number at the start of a text; the rest is ignored, 0 when there is none.
// - Blanks (space, tab, CR, LF) are skipped wherever they stand, also between digits:
//   "1 2 3" is 123, " -5" is -5, "- 5" is -5.
// - An optional sign ("-" or "+"), digits, at most one "." (a second "." ends the number:
//   "1.2.3" is 1.2), and an optional exponent "E" or "D" with optional sign and digits
//   ("1E5" is 100000, "1E" is 1, "2E-3" is 0.002).
// - "&H" followed by hexadecimal digits and "&O" (or "&") followed by octal digits read as
//   whole numbers; up to four hex digits they are 16-bit signed ("&HFFFF" is -1), up to
//   eight 32-bit signed ("&HFFFFFFFF" is -1).
// - "-" or "." alone, or a text starting with anything else, gives 0.
// - A value beyond the Double range gives +/-infinity (the runtime raised "overflow" there;
//   callers that can meet it check std::isfinite).
double Val(std::u16string_view text);

// Strict conversion of a whole text to a Double, as CDbl does with "." as the decimal point:
// leading and trailing blanks, an optional sign, digits with at most one "." (at least one
// digit in all), an optional exponent ("E"/"D", optional sign, at least one digit); or "&H"/"&O"
// whole numbers as in Val. Anything else, an empty text included, gives nullopt (the runtime's
// "type mismatch"). A value beyond the Double range gives +/-infinity (the runtime's "overflow").
std::optional<double> ToDouble(std::u16string_view text);

// The runtime's text form of a Double (CStr/Str without the leading blank): at most 15
// significant digits, rounded to the nearest, no trailing zeros, no point for whole numbers,
// "0" before a leading point, "-" for negatives. Magnitudes of 1E+15 and above and below 1E-04
// are written as mantissa, "E", sign and at least two exponent digits: "1.26765060022823E+30",
// "9.5367431640625E-07", "1E+15". Zero (also -0) is "0". Infinity and NaN, which the runtime never
// produced from arithmetic, are "1.#INF", "-1.#INF" and "-1.#IND".
std::u16string DoubleToText(double value);
// The same for a Single: at most 7 significant digits; exponent form from 1E+07 and below 1E-04.
std::u16string SingleToText(float value);

// Rounding to the nearest whole number with halves to the even neighbour (CInt, CLng, Round),
// whatever the floating-point rounding mode is. The result stays a double.
double RoundHalfEven(double value);

// Format(value, "0"): the value rounded to a whole number with halves away from zero, written
// without separators. Values of 1E+15 and above keep 15 significant digits, padded with zeros.
std::u16string FormatWhole(double value);

// UCase: upper-cases character by character; the length never changes ("ß" stays "ß").
std::u16string UpperCase(std::u16string_view text);
// Narrows the full-width forms U+FF01..U+FF5E to ASCII U+0021..U+007E and U+3000 to " ".
std::u16string NarrowFullWidth(std::u16string_view text);

// InStr(start, text, find): the 1-based position of the first occurrence of find at or after
// start, 0 when there is none. An empty find gives start when start <= Len(text) + 1, else 0.
// start is counted from 1; 0 counts as 1.
std::size_t InStr(std::size_t start, std::u16string_view text, std::u16string_view find);
// InStrRev(text, find): the 1-based position of the last occurrence, 0 when there is none.
std::size_t InStrRev(std::u16string_view text, std::u16string_view find);
// Mid(text, start, length): length characters from the 1-based start (to the end with npos);
// empty when start is beyond the end. start 0 counts as 1.
std::u16string Mid(std::u16string_view text, std::size_t start, std::size_t length = npos);
std::u16string Left(std::u16string_view text, std::size_t length);
std::u16string Right(std::u16string_view text, std::size_t length);
// Replace(text, find, with): every non-overlapping occurrence, from left to right. An empty find
// leaves the text unchanged.
std::u16string Replace(std::u16string_view text, std::u16string_view find, std::u16string_view with);

// Trim, LTrim, RTrim: remove spaces (U+0020 only, as the runtime did) at both ends, the left or
// the right end.
std::u16string Trim(std::u16string_view text);
std::u16string LTrim(std::u16string_view text);
std::u16string RTrim(std::u16string_view text);

// UTF-16 text of an ASCII literal, for the helpers' callers (u"" literals work too).
std::u16string FromAscii(std::string_view ascii);

} // namespace runtime
