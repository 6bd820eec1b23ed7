// Four small services for the calculator's windows:
// 模拟鼠标: a mouse click at a screen point (into this program's own windows only) and the cursor
//           position; 模拟键盘: the key data of a keyboard message and posting a key-down;
// 播放WAV: WAV files played asynchronously or synchronously; 读写内存: the process of a window.
#pragma once

#include "platform/user/user.h"

#include <cstdint>
#include <string_view>

namespace services::模拟鼠标 {

using platform::user::HWND;

// x, y in screen pixels; button 1 left, 2 right, 3 middle (any other: no event); action 1 press,
// 2 release, 3 both. The cursor is moved to the point and back afterwards. The press and release
// reach the window of this program under the point; over another program's window or none they
// are dropped (a program here cannot click into others).
void ClickAtPoint(int x, int y, int button, int action);
// The cursor's screen position in pixels.
void GetCursorPosition(std::int32_t &x, std::int32_t &y);

} // namespace services::模拟鼠标

namespace services::模拟键盘 {

using platform::user::HWND;

// The key data: "00" for message 256 (WM_KEYDOWN) else "C0", the key's scan code as two hex
// digits ("00" for a key code without one, such as 300), then "0001". 'A' (scan code 1E) down
// gives 0x001E0001; released, 0xC01E0001 (a negative value).
std::int32_t MakeKeyLParam(std::int32_t keyCode, std::int32_t message);
// The scan code of a key code (MapVirtualKeyA, the PC keyboard's set 1), 0 when it has none.
int ScanCodeOf(std::int32_t keyCode);
// Posts WM_KEYDOWN with the key code and its key data to one of this program's windows and
// returns at once.
void PostKeyDown(HWND window, std::int32_t keyCode);

} // namespace services::模拟键盘

namespace services::播放WAV {

// The path as the program keeps it ("\" read as "/"; names matched without regard to case).
// A missing file plays nothing and no default sound stands in.
void PlayWavAsync(std::u16string_view filePath);
void PlayWavSync(std::u16string_view filePath);

} // namespace services::播放WAV

namespace services::读写内存 {

// The id of the process that owns the window; 0 for a handle that is no window.
std::uint32_t GetWindowProcessId(platform::user::HWND window);

} // namespace services::读写内存
