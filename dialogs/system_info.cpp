/*
 * Reads registry values through the ANSI calls and uses them to find and start the
 * system-information tool. StartSysInfo asks GetKeyValue for a full path first and for a folder
 * second, then makes one attempt to start what it found. Every way of ending without a started
 * program leads to the same message box.
 */
#include "dialogs/system_info.h"

#include "platform/kernel/kernel.h"
#include "platform/shell/shell.h"
#include "platform/user/message_box.h"
#include "runtime/codepage.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace dialogs {

namespace registry = platform::registry;

bool GetKeyValue(registry::HKEY keyRoot, std::u16string_view keyName, std::u16string_view subKeyRef,
                 std::u16string &keyVal) {
    registry::HKEY key = 0;
    // Read rights only: the tool's path is only read.
    if (registry::RegOpenKeyExA(keyRoot, runtime::ToAnsi(keyName), 0, registry::KEY_READ, &key) !=
        registry::ERROR_SUCCESS) {
        keyVal.clear();
        return false;
    }
    std::array<std::uint8_t, 1024> buffer{};
    // Goes in as the buffer's capacity and comes back as the number of bytes the value holds.
    registry::DWORD size = static_cast<registry::DWORD>(buffer.size());
    registry::DWORD type = registry::REG_NONE;
    const registry::LONG queried =
        registry::RegQueryValueExA(key, runtime::ToAnsi(subKeyRef), &type, buffer.data(), &size);
    // Closing before the result is examined covers both the failure and the success path.
    registry::RegCloseKey(key);
    if (queried != registry::ERROR_SUCCESS) {
        keyVal.clear();
        return false;
    }
    std::string data(reinterpret_cast<const char *>(buffer.data()), size);
    // The reported size of a text value normally counts its terminating zero, so the text is cut
    // at the first zero byte.
    if (const std::size_t nul = data.find('\0'); nul != std::string::npos)
        data.resize(nul);
    if (type == registry::REG_SZ) {
        keyVal = runtime::FromAnsi(data);
    } else if (type == registry::REG_DWORD) {
        std::uint32_t number = 0;
        // The bytes are joined lowest first, whatever the host's byte order: 01 02 00 00 gives 1 +
        // 2 x 256 = 513.
        for (std::size_t i = 0; i < 4 && i < size; ++i)
            number |= static_cast<std::uint32_t>(buffer[i]) << (8 * i);
        keyVal = runtime::FromUtf8(std::to_string(number));
    }
    return true;
}

void StartSysInfo(platform::user::HWND owner, std::u16string_view title) {
    std::u16string path;
    std::u16string value;
    // The first value found settles the choice: the folder is read only if this read fails, not if
    // the path later fails to start. A value of another type leaves the text empty, which leads to
    // the message.
    if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, kSysInfoPathKey, kSysInfoPathValue, value)) {
        path = value;
    } else if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, kSysInfoFolderKey, kSysInfoFolderValue, value)) {
        const std::u16string file = value + u"\\MSINFO32.EXE";
        // Passing an error code makes a missing or unreadable file count as "not a file" instead
        // of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(platform::kernel::LocalPathNoCase(file), error))
            path = file;
    }
    // The path in the file system: "\" read as "/", names matched without regard to case.
    if (!path.empty() &&
        platform::shell::StartProgram(runtime::FromUtf8(platform::kernel::LocalPathNoCase(path)), {}) !=
            platform::shell::FALSE)
        return;
    platform::user::MessageBoxW(owner, kSysInfoUnavailable, title,
                                platform::user::MB_OK | platform::user::MB_SYSTEMMODAL |
                                    platform::user::MB_SETFOREGROUND);
}

} // namespace dialogs
