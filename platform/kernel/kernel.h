// Process services: INI profile strings, the tick count, sleeping, the executable's path, the
// system version number and the mapping of the calculator's stored paths onto this file system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::kernel {

using DWORD = std::uint32_t;
using BOOL = int;

// ---- paths ---------------------------------------------------------------------------------

// A path of the calculator's (UTF-16; "\" as well as "/" separate folders) as a file-system path
// in UTF-8 with "/" separators.
std::string LocalPath(std::u16string_view path);
// The same path with each existing component matched without regard to case when the exact name
// is missing (the calculator's folders were matched so); components that match nothing are kept
// as written.
std::string LocalPathNoCase(std::u16string_view path);

// ---- INI profile strings -------------------------------------------------------------------
//
// Files of "[section]" lines and "key=value" lines, in code page 936 (section, key and value
// bytes are ANSI text; the file name is the calculator's path, see LocalPath). Section and key
// names are compared without regard to ASCII case (double-byte characters compare exactly);
// blanks around names and values are ignored; a value in matching quotes loses them; lines that
// start with ";" are comments. Lines end with CR LF or LF; written lines end with CR LF.

// Copies the value of key in section into buffer (at most size - 1 bytes, cut on a character
// boundary, followed by a NUL) and returns the number of bytes copied without the NUL. A missing
// file, section or key copies the default (without trailing blanks); a key stored with an empty
// value copies nothing and returns 0. size 0 returns 0 and writes nothing.
DWORD GetPrivateProfileStringA(std::string_view section, std::string_view key, std::string_view defaultValue,
                               char *buffer, DWORD size, std::u16string_view file);
// Writes key=value into section, creating the file and the section (at the end of the file) as
// needed. An existing key's line is replaced in place (its name keeps its stored spelling); a new
// key goes after the section's last entry. Everything else in the file stays byte for byte. The
// file is replaced as a whole (a temporary beside it is flushed and renamed over it), so it is
// never seen half written. Returns 0 when the file cannot be written (a missing folder, no
// permission, a full disk) or is there but cannot be read; the old file is then as it was.
// Non-zero on success.
BOOL WritePrivateProfileStringA(std::string_view section, std::string_view key, std::string_view value,
                                std::u16string_view file);

// ---- time ----------------------------------------------------------------------------------

// Milliseconds since the system started, as an unsigned 32-bit value that wraps after about
// 49.7 days. Compare two readings by their unsigned difference.
DWORD GetTickCount();
// Replaces the clock (tests); an empty function restores the system clock. Returns the previous.
using TickSource = std::function<DWORD()>;
TickSource SetTickSource(TickSource source);
// Blocks the calling thread for the given milliseconds (no messages are handled meanwhile).
void Sleep(DWORD milliseconds);

// ---- module and version --------------------------------------------------------------------

// The executable's full path (from /proc/self/exe), as text.
std::u16string GetModuleFileNameW();
// The executable's folder with a trailing "/".
std::u16string ProgramFolder();

// The system version number in the form the calculator reads: major version in the low byte,
// minor in the second byte. This layer reports 6.2 (layered windows are available).
DWORD GetVersion();
// Replaces the reported value (tests); 0 restores the default. Returns the previous value.
DWORD SetVersionForTesting(DWORD value);

} // namespace platform::kernel
