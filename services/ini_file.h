// 操作INI文件的函数: single values of INI files through the profile-string functions of the
// platform layer. Texts go to the file in code page 936 and come back as UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace services::操作INI文件的函数 {

// Writes value under key in section of file; non-zero on success, 0 when the file cannot be
// written (the file is then as it was).
std::int16_t WriteIniString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                            std::u16string_view value);
// The value of key in section of file, read through a 2048-byte buffer. A missing file, section
// or key, and an empty stored value, give the default; a value never keeps blanks at its ends.
std::u16string ReadIniString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue);
// Every zero character becomes a blank, then blanks at both ends go.
std::u16string StripNulls(std::u16string_view text);

} // namespace services::操作INI文件的函数
