/*
 * Reads and writes single INI values through the profile-string calls; section, key and value go
 * in as ANSI text, the file name stays UTF-16, and what is read is converted back and trimmed by
 * StripNulls.
 */
#include "services/ini_file.h"

#include "platform/kernel/kernel.h"
#include "runtime/codepage.h"

#include <array>

namespace services::操作INI文件的函数 {

using runtime::FromAnsi;
using runtime::ToAnsi;

std::int16_t WriteIniString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                            std::u16string_view value) {
    return static_cast<std::int16_t>(
        platform::kernel::WritePrivateProfileStringA(ToAnsi(section), ToAnsi(key), ToAnsi(value), file));
}

std::u16string ReadIniString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue) {
    constexpr platform::kernel::DWORD kBufferSize = 2048;
    std::array<char, kBufferSize> buffer{};
    // count leaves out the closing zero. For a missing key the call copies the default that it was
    // given, so a non-empty default also comes back converted and trimmed.
    const auto count = platform::kernel::GetPrivateProfileStringA(
        ToAnsi(section), ToAnsi(key), ToAnsi(defaultValue), buffer.data(), kBufferSize, file);
    if (count == 0)
        return std::u16string(defaultValue);
    return StripNulls(FromAnsi(std::string_view(buffer.data(), count)));
}

std::u16string StripNulls(std::u16string_view text) {
    std::u16string s(text);
    for (auto &c : s)
        if (c == u'\0')
            c = u' ';
    // A text of blanks only has no first character to keep and gives an empty result.
    const auto first = s.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    const auto last = s.find_last_not_of(u' ');
    return s.substr(first, last - first + 1);
}

} // namespace services::操作INI文件的函数
