#include "services/simulated_input.h"

#include "platform/sound/sound.h"
#include "runtime/codepage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace services::模拟鼠标 {

namespace user = platform::user;

namespace {

// Delivers a press or release to this program's window under the screen point, as the input
// queue would: later, in order, at the point where the cursor stood. (Queued, not sent: a press
// handler that starts a drag must not run before ClickAtPoint has queued the release.)
void Deliver(int x, int y, Qt::MouseButton button, bool press) {
    QWidget *target = user::WidgetOf(user::WindowFromPoint(user::POINT{x, y}));
    if (!target)
        return; // no window of ours there
    if (press)  // a click brings its window to the front, as a real one does
        user::SetForegroundWindow(user::WindowHandle(target->window()));
    const QPoint global(x, y);
    const QPointF local = target->mapFromGlobal(global);
    Qt::MouseButtons held = press ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton);
    auto *event = new QMouseEvent(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local,
                                  QPointF(global), button, held, Qt::NoModifier);
    QCoreApplication::postEvent(target, event);
}

} // namespace

void ClickAtPoint(int x, int y, int button, int action) {
    // 1.-2. Remember the cursor and move it to the point.
    std::int32_t oldX = 0, oldY = 0;
    GetCursorPosition(oldX, oldY);
    user::SetCursorPos(x, y);
    // 3. The button.
    Qt::MouseButton which = button == 1   ? Qt::LeftButton
                            : button == 2 ? Qt::RightButton
                            : button == 3 ? Qt::MiddleButton
                                          : Qt::NoButton;
    // 4. Press and release where the cursor stands.
    if (which != Qt::NoButton) {
        if (action == 1 || action == 3)
            Deliver(x, y, which, true);
        if (action == 2 || action == 3)
            Deliver(x, y, which, false);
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
