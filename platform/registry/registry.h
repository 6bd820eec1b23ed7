// A read-only registry store. The calculator reads three values from it, answered from the
// desktop, as code page 936 text:
// - the desktop's wallpaper file: HKEY_CURRENT_USER\Control Panel\Desktop, "Wallpaper", from the
//   desktop's own settings (GNOME's org.gnome.desktop.background picture-uri, XFCE's backdrop
//   image, KDE's wallpaper image); nothing when the desktop names none;
// - the system-information tool: HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO,
//   "PATH", the full path of a desktop program that shows the system's hardware and software
//   (hardinfo, KDE's info centre, the GNOME or MATE system monitor, XFCE's about window) found
//   on the PATH, and HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools Location, "MSINFO",
//   the folder that holds it; neither key exists when no such program is installed.
// Every other key is missing unless a test seeds it.
//
// Key paths are compared without regard to ASCII case, "\" separates key names; value names too
// are compared without regard to case.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using HKEY = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_READ = 0x20019;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_MORE_DATA = 234;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Opens a key below a root key (or below an open key); the sub-key path is ANSI text, an empty
// one opens the root itself. Only read access is granted: any write right gives
// ERROR_ACCESS_DENIED. ERROR_FILE_NOT_FOUND for a key the store does not have.
LONG RegOpenKeyExA(HKEY key, std::string_view subKey, DWORD options, DWORD desired, HKEY *result);
// Reads a value of an open key. type and data may be null; size holds the buffer's size on entry
// and the data's size on return (a string's size counts its terminating NUL). A buffer too small
// gives ERROR_MORE_DATA and copies nothing; a missing value ERROR_FILE_NOT_FOUND.
LONG RegQueryValueExA(HKEY key, std::string_view valueName, DWORD *type, std::uint8_t *data, DWORD *size);
LONG RegCloseKey(HKEY key);
// The number of keys opened and not yet closed (tests check that every open is closed).
int OpenKeyCount();

// ---- seeding (tests) -----------------------------------------------------------------------

// Puts a value into the store (the path below the root, ANSI text). A REG_SZ value's data are the
// text's bytes followed by a NUL.
void SeedString(HKEY root, std::string_view path, std::string_view valueName, std::string_view ansiText);
void SeedValue(HKEY root, std::string_view path, std::string_view valueName, DWORD type, std::string bytes);
// Empties the store; with the desktop answers switched off the wallpaper and the
// system-information program are no longer looked up.
void ClearStore(bool keepDesktopAnswer);
// Replaces the wallpaper lookup (tests): the function gives the wallpaper file as UTF-8, or
// nothing. An empty function restores the desktop lookup.
using WallpaperSource = std::function<std::optional<std::string>()>;
WallpaperSource SetWallpaperSource(WallpaperSource source);
// The desktop lookup itself: the wallpaper file named by the desktop settings, if any.
std::optional<std::string> DesktopWallpaperFile();
// Replaces the lookup of the system-information program (tests): the function gives its full
// path as UTF-8, or nothing. An empty function restores the desktop lookup.
using SystemInfoSource = std::function<std::optional<std::string>()>;
SystemInfoSource SetSystemInfoSource(SystemInfoSource source);
// The desktop lookup itself: the first system-information program found on the PATH, if any.
std::optional<std::string> DesktopSystemInfoProgram();

} // namespace platform::registry
