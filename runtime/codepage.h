// Code page 936 (GBK), the ANSI code page of the calculator's files and key codes, and the
// conversions between it, UTF-16 (the program's strings) and UTF-8. Standard library and
// iconv only; conversions do not depend on the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// UTF-16 to code page 936 bytes. A character with no GBK form becomes "?" (63).
std::string ToAnsi(std::u16string_view text);
// Code page 936 bytes to UTF-16. A byte sequence that is not GBK becomes U+003F per byte.
std::u16string FromAnsi(std::string_view bytes);

// The ANSI code of one character, as the form framework hands it to KeyPress: a single-byte
// character gives 0..255, a double-byte one its code-page value as a negative 16-bit number
// (0xB0A1 → -20319), a character with no GBK form 63.
int16_t AnsiCode(char16_t ch);
// The character of an ANSI code (the inverse of AnsiCode); an empty text for a code that
// names no character.
std::u16string FromAnsiCode(int code);

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

} // namespace runtime
