/*
 * Every conversion here ignores its argument and gives empty text, except AnsiCode, which returns
 * 63 for any character.
 */
#include "platform/text/codepage.h"

namespace platform::text {

std::string ToAnsi(std::u16string_view) { return {}; }
std::u16string FromAnsi(std::string_view) { return {}; }
int16_t AnsiCode(char16_t) { return 63; }
std::u16string FromAnsiCode(int) { return {}; }
std::u16string FromUtf8(std::string_view) { return {}; }
std::string ToUtf8(std::u16string_view) { return {}; }

} // namespace platform::text
