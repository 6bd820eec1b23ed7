/*
 * Gives constant results for number conversions and searches, and returns text unchanged from the
 * string operations. Start positions, lengths and search strings have no effect.
 */
#include "platform/text/vb_runtime.h"

namespace platform::text {

double Val(std::u16string_view) { return 0; }
// Empty for every input, so callers take their path for text that is not a number.
std::optional<double> ToDouble(std::u16string_view) { return std::nullopt; }
std::u16string DoubleToText(double) { return u"0"; }
std::u16string SingleToText(float) { return u"0"; }
double RoundHalfEven(double v) { return v; }
std::u16string FormatWhole(double) { return u"0"; }
std::u16string UpperCase(std::u16string_view t) { return std::u16string(t); }
std::u16string NarrowFullWidth(std::u16string_view t) { return std::u16string(t); }
std::size_t InStr(std::size_t, std::u16string_view, std::u16string_view) { return 0; }
std::size_t InStrRev(std::u16string_view, std::u16string_view) { return 0; }
std::u16string Mid(std::u16string_view t, std::size_t, std::size_t) { return std::u16string(t); }
std::u16string Left(std::u16string_view t, std::size_t) { return std::u16string(t); }
std::u16string Right(std::u16string_view t, std::size_t) { return std::u16string(t); }
std::u16string Replace(std::u16string_view t, std::u16string_view, std::u16string_view) { return std::u16string(t); }
std::u16string Trim(std::u16string_view t) { return std::u16string(t); }
std::u16string LTrim(std::u16string_view t) { return std::u16string(t); }
std::u16string RTrim(std::u16string_view t) { return std::u16string(t); }
// Widens byte by byte without decoding, so 0x41 becomes u'A'. Input must be 7-bit: where char is
// signed, 0x80 would become 0xFF80.
std::u16string FromAscii(std::string_view a) { return std::u16string(a.begin(), a.end()); }

} // namespace platform::text
