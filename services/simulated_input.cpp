#include "services/simulated_input.h"

#include "platform/sound/sound.h"
#include "runtime/codepage.h"

namespace services::模拟鼠标 {

namespace user = platform::user;

namespace {

// Delivers a press or release to this program's window under the screen point, as the input
// queue would: later, in order, at the point where the cursor stood (queued, not sent: a press
// handler that starts a drag must not run before ClickAtPoint has queued the release). A press
// brings its window to the front, as a real one does. Over no window of ours nothing happens.
void Deliver(int x, int y, user::UINT message) {
    user::PostOwnMouseEvent(user::HWND(), message, user::POINT{x, y});
}

} // namespace

void ClickAtPoint(int x, int y, int button, int action) {
    // 1.-2. Remember the cursor and move it to the point.
    std::int32_t oldX = 0, oldY = 0;
    GetCursorPosition(oldX, oldY);
    user::SetCursorPos(x, y);
    // 3. The button's press and release messages.
    user::UINT down = 0;
    if (button == 1)
        down = user::WM_LBUTTONDOWN;
    else if (button == 2)
        down = user::WM_RBUTTONDOWN;
    else if (button == 3)
        down = user::WM_MBUTTONDOWN;
    const user::UINT up = down == 0 ? 0 : down + 1;
    // 4. Press and release where the cursor stands.
    if (down != 0) {
        if (action == 1 || action == 3)
            Deliver(x, y, down);
        if (action == 2 || action == 3)
            Deliver(x, y, up);
    }
    // 5. Back to where it was.
    user::SetCursorPos(oldX, oldY);
}

void GetCursorPosition(std::int32_t &x, std::int32_t &y) {
    user::POINT p;
    user::GetCursorPos(p);
    x = p.x;
    y = p.y;
}

} // namespace services::模拟鼠标

namespace services::模拟键盘 {

int ScanCodeOf(std::int32_t keyCode) {
    if (keyCode < 0)
        return 0;
    return static_cast<int>(platform::user::MapVirtualKeyA(static_cast<platform::user::UINT>(keyCode), 0) &
                            0xFFu);
}

std::int32_t MakeKeyLParam(std::int32_t keyCode, std::int32_t message) {
    const std::uint32_t high = message == 256 ? 0x00u : 0xC0u;
    const std::uint32_t scan = static_cast<std::uint32_t>(ScanCodeOf(keyCode)) & 0xFFu;
    return static_cast<std::int32_t>(high << 24 | scan << 16 | 0x0001u);
}

void PostKeyDown(HWND window, std::int32_t keyCode) {
    platform::user::PostMessageA(window, 256, static_cast<platform::user::WPARAM>(keyCode),
                                 static_cast<platform::user::LPARAM>(MakeKeyLParam(keyCode, 256)));
}

} // namespace services::模拟键盘

namespace services::播放WAV {

namespace {
std::string Path(std::u16string_view p) {
    return runtime::ToUtf8(p);
}
} // namespace

void PlayWavAsync(std::u16string_view filePath) {
    platform::sound::PlaySoundFile(Path(filePath),
                                   platform::sound::SND_ASYNC | platform::sound::SND_NODEFAULT);
}

void PlayWavSync(std::u16string_view filePath) {
    platform::sound::PlaySoundFile(Path(filePath),
                                   platform::sound::SND_SYNC | platform::sound::SND_NODEFAULT);
}

} // namespace services::播放WAV

namespace services::读写内存 {

std::uint32_t GetWindowProcessId(platform::user::HWND window) {
    platform::user::DWORD pid = 0;
    platform::user::GetWindowThreadProcessId(window, &pid);
    return pid;
}

} // namespace services::读写内存
