/*
 * Reads a registry value as text in three steps: SplitRegPath separates the root from the rest of
 * the path, RootKeyFromName turns the root's name into a handle, and ReadRegString opens the key
 * and converts the data. A root of 0 is the one sign of failure passed between them.
 */
#include "services/registry_read.h"

#include "platform/forms/app.h"
#include "runtime/codepage.h"
#include "platform/user/message_box.h"

#include <array>
#include <cstring>

namespace services::读写注册表 {

namespace reg = platform::registry;
using runtime::FromAnsi;
using runtime::ToAnsi;

HKEY RootKeyFromName(std::u16string_view name) {
    if (name == u"HKEY_CLASSES_ROOT")
        return reg::HKEY_CLASSES_ROOT;
    if (name == u"HKEY_CURRENT_USER")
        return reg::HKEY_CURRENT_USER;
    if (name == u"HKEY_LOCAL_MACHINE")
        return reg::HKEY_LOCAL_MACHINE;
    if (name == u"HKEY_USERS")
        return reg::HKEY_USERS;
    if (name == u"HKEY_PERFORMANCE_DATA")
        return reg::HKEY_PERFORMANCE_DATA;
    if (name == u"HKEY_CURRENT_CONFIG")
        return reg::HKEY_CURRENT_CONFIG;
    if (name == u"HKEY_DYN_DATA")
        return reg::HKEY_DYN_DATA;
    return 0;
}

void SplitRegPath(std::u16string &keyPath, HKEY &rootKey) {
    // An empty path already fails the first test; the check before back() keeps that call valid in
    // any case.
    if (keyPath.substr(0, 5) != u"HKEY_" || (!keyPath.empty() && keyPath.back() == u'\\')) {
        using namespace platform::user;
        MessageBoxW(HWND(), u"不正确的格式：" + std::u16string(u"\n\n") + keyPath,
                    platform::forms::App::Title(), MB_OK | MB_SYSTEMMODAL | MB_SETFOREGROUND);
        rootKey = 0;
        return;
    }
    const auto slash = keyPath.find(u'\\');
    if (slash != std::u16string::npos) {
        // The root must be looked up before keyPath is overwritten. "HKEY_CURRENT_USER\Control
        // Panel\Desktop" has its slash at 17, leaving "Control Panel\Desktop".
        rootKey = RootKeyFromName(std::u16string_view(keyPath).substr(0, slash));
        keyPath = keyPath.substr(slash + 1);
    } else {
        rootKey = RootKeyFromName(keyPath);
        keyPath.clear();
    }
}

std::u16string ReadRegString(std::u16string_view keyPath, std::u16string_view valueName) {
    std::u16string path(keyPath);
    HKEY root = 0;
    SplitRegPath(path, root);
    if (root == 0)
        return {};
    HKEY key = 0;
    if (reg::RegOpenKeyExA(root, ToAnsi(path), 0, reg::KEY_READ, &key) != reg::ERROR_SUCCESS)
        return {};
    std::array<std::uint8_t, 255> buffer{};
    // Goes in as the buffer's capacity and comes back as the number of bytes stored; longer data
    // makes the query fail.
    reg::DWORD size = 255;
    const reg::LONG result = reg::RegQueryValueExA(key, ToAnsi(valueName), nullptr, buffer.data(), &size);
    // Closed before the result is tested, so the early return below leaks no handle.
    reg::RegCloseKey(key);
    if (result != reg::ERROR_SUCCESS || size == 0)
        return {};
    // The size counts the closing NUL: "abc" is stored as 4 bytes and gives 3 characters. The test
    // for 0 above keeps size - 1 from wrapping round.
    std::string data(reinterpret_cast<const char *>(buffer.data()), size - 1);
    if (const auto nul = data.find('\0'); nul != std::string::npos)
        data.resize(nul);
    return FromAnsi(data);
}

} // namespace services::读写注册表
