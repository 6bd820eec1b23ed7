// 读写注册表: reads one text value from the registry, given the key as one path that starts
// with the name of a root key ("HKEY_CURRENT_USER\Control Panel\Desktop").
#pragma once

#include "platform/registry/registry.h"

#include <string>
#include <string_view>

namespace services::读写注册表 {

using platform::registry::HKEY;

// The value's data as text; empty when there is nothing to read (a refused path, an unknown
// root, a missing key or value, data of 255 bytes or more).
std::u16string ReadRegString(std::u16string_view keyPath, std::u16string_view valueName);
// Checks the path's form. A path that does not start with "HKEY_" or that ends with "\" is
// refused with the message "不正确的格式：" (two line feeds, the path) in a system-modal box
// with the program's title; rootKey becomes 0 and the path stays. Otherwise rootKey is the root
// named before the first "\" (or by the whole path) and the path becomes the rest.
void SplitRegPath(std::u16string &keyPath, HKEY &rootKey);
// The root key of a root name in capitals ("HKEY_CURRENT_USER"); 0 for any other name.
HKEY RootKeyFromName(std::u16string_view name);

} // namespace services::读写注册表
