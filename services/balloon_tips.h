// 气泡提示: pop-up tips over a window or a rectangle of it, one tip window per tip. Re-adding a
// tip for the same window and rectangle replaces the old one; one call ends them all.
#pragma once

#include "platform/user/user.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace services::气泡提示 {

using platform::user::HWND;

// Makes and registers a tip window for the rectangle (client pixels) of the window; four values
// that add up to 0 mean the whole client area. icon: 0 none, 1 information, 2 warning, 3 error
// (sent with a non-empty title). style: tip window styles added to the fixed ones. centred: the
// tip stands centred below the rectangle. Colours below 0 and times of -1 keep the defaults.
void AddBalloonTip(HWND window, std::u16string_view text, std::u16string_view title, int icon, int style,
                   bool centred, std::int32_t backColour, std::int32_t textColour, std::int32_t visibleTime,
                   std::int32_t initialDelay, int left, int top, int right, int bottom);
// Ends every tip window in the registry (those of every window) and empties it.
void RemoveAllBalloonTips();

// Used by AddBalloonTip: a new tip window owned by the window, 0 on failure.
HWND CreateTooltipWindow(HWND window, int style);
// Used by AddBalloonTip: registers the tool and sets title, colours and times.
void SetupTooltip(HWND tip, HWND window, std::u16string_view text, std::u16string_view title, int icon,
                  bool centred, std::int32_t backColour, std::int32_t textColour, std::int32_t visibleTime,
                  std::int32_t initialDelay, const platform::gdi::RECT &rect);

// The registry: one record per tip window made,
//   "[" left ";" top ";" right ";" bottom "," window "," tip window "]"
// in decimal, records one after another. The key of a record is its text up to and including
// the second ",". The rectangle's numbers are separated, so that (1, 23, ...) and (12, 3, ...)
// have different keys.
const std::u16string &TipRegistry();

} // namespace services::气泡提示
