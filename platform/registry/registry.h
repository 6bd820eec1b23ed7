// A read-only registry store. The calculator reads one value from it, the desktop's wallpaper
// file: HKEY_CURRENT_USER\Control Panel\Desktop, "Wallpaper", answered from the desktop's own
// settings (GNOME's org.gnome.desktop.background picture-uri, XFCE's backdrop image, KDE's
// wallpaper image), as code page 936 text; nothing when the desktop names none. Every other key
// is missing unless a test seeds it.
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
// Empties the store; with the desktop answer switched off the wallpaper is no longer looked up.
void ClearStore(bool keepDesktopAnswer);
// Replaces the wallpaper lookup (tests): the function gives the wallpaper file as UTF-8, or
// nothing. An empty function restores the desktop lookup.
using WallpaperSource = std::function<std::optional<std::string>()>;
WallpaperSource SetWallpaperSource(WallpaperSource source);
// The desktop lookup itself: the wallpaper file named by the desktop settings, if any.
std::optional<std::string> DesktopWallpaperFile();

} // namespace platform::registry
