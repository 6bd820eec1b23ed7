// The about box's reading of the registry and its start of the system-information tool.
#pragma once

#include "platform/registry/registry.h"
#include "platform/user/user.h"

#include <string>
#include <string_view>

namespace dialogs {

// Where the registry names the system-information tool: the tool's full path, or the folder
// that holds MSINFO32.EXE.
inline constexpr std::u16string_view kSysInfoPathKey = u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr std::u16string_view kSysInfoPathValue = u"PATH";
inline constexpr std::u16string_view kSysInfoFolderKey = u"SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr std::u16string_view kSysInfoFolderValue = u"MSINFO";
inline constexpr std::u16string_view kSysInfoUnavailable = u"此时系统信息不可用";

// Reads one value of a key, opened with read rights only: true with the value's text in keyVal
// (a text value without its terminating zero, a 32-bit number in decimal; a value of any other
// type leaves keyVal as it came), or false with keyVal empty when the key or the value is
// missing or the value needs more than 1024 bytes. The key is closed in every case.
bool GetKeyValue(platform::registry::HKEY keyRoot, std::u16string_view keyName, std::u16string_view subKeyRef,
                 std::u16string &keyVal);

// Starts the system-information tool that the registry names (HKEY_LOCAL_MACHINE: the tool's
// path, else a folder holding MSINFO32.EXE), or, when there is none or it cannot be started,
// shows "此时系统信息不可用" (OK only, no icon, system-modal, brought to the foreground) under
// title, owned by owner.
void StartSysInfo(platform::user::HWND owner, std::u16string_view title);

} // namespace dialogs
