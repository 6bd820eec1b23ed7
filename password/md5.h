// 加密算法: the MD5 digest of a short text as hexadecimal text, in one of eight word orders.
//
// The digest is the standard MD5 (RFC 1321) of the text's bytes in code page 936: a Chinese
// character counts as its two code-page bytes, so two texts give the same digest only when they
// are the same text (a character that code page 936 cannot spell counts as "?"). For a text of
// single-byte characters these are just its ANSI bytes.
//
// The digest's four 32-bit words A, B, C, D (each read from four digest bytes, the least
// significant first) are written in the order the mode asks, each through WordHex, in
// lowercase:
//   mode 1: B C   2: A B C D (the standard 32-digit text)   3: A C   4: B D   5: D A
//   mode 6: D C B A   7: C B A D   8: B D A C   any other mode: the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace 加密算法 {

std::u16string MD5Hex(std::u16string_view message, std::int32_t mode);
// A number counts as its default decimal text: 7 is "7", a single-precision 0.25 is "0.25", a
// double as the runtime writes it (15 significant digits).
std::u16string MD5Hex(std::int32_t message, std::int32_t mode);
std::u16string MD5Hex(float message, std::int32_t mode);
std::u16string MD5Hex(double message, std::int32_t mode);

// The word's four bytes from the least significant to the most significant, each as two
// upper-case hexadecimal digits: 0x01234567 gives "67452301", 0xABCDEF00 "00EFCDAB".
std::u16string WordHex(std::uint32_t word);

} // namespace 加密算法
