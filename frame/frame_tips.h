// The frame's balloon tips: one tip per caption button, the icon box and each toolbar item,
// through the program's balloon-tip module.
#pragma once

#include "platform/user/user.h"

#include <string_view>

namespace frame {

// A tip with an empty title and the default look, delays and colours, for the rectangle
// (left, top, right, bottom) of the window's client area.
void AddTip(platform::user::HWND window, std::u16string_view text, int left, int top, int right, int bottom);
// Removes every balloon tip that the program has added.
void RemoveAllTips();

} // namespace frame
