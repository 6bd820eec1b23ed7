#include "services/simulated_input.h"

#include "platform/sound/sound.h"
#include "platform/text/codepage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace services::模拟鼠标 {

namespace user = platform::user;

namespace {

// Delivers a press or release to this program's window under the screen point, as the input
// queue would: later, in order, at the point where the cursor stood.
void Deliver(int x, int y, Qt::MouseButton button, bool press) {
    QWidget *target = user::WidgetOf(user::WindowFromPoint(user::POINT{x, y}));
    if (!target)
        return; // no window of ours there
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

int ScanCodeOf(std::int32_t k) {
    // Letters, digits and the keys the calculator's windows can be sent (set-1 make codes).
    static const char *letters = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16"
                                 "\x2F\x11\x2D\x15\x2C"; // A..Z
    if (k >= 'A' && k <= 'Z')
        return static_cast<unsigned char>(letters[k - 'A']);
    if (k >= '1' && k <= '9')
        return 0x02 + (k - '1');
    if (k == '0')
        return 0x0B;
    if (k >= 0x60 && k <= 0x69) { // numeric keypad 0..9
        static const int pad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        return pad[k - 0x60];
    }
    if (k >= 0x70 && k <= 0x79) // F1..F10
        return 0x3B + (k - 0x70);
    switch (k) {
    case 0x08: return 0x0E; // backspace
    case 0x09: return 0x0F; // tab
    case 0x0D: return 0x1C; // enter
    case 0x10: return 0x2A; // shift
    case 0x11: return 0x1D; // control
    case 0x12: return 0x38; // alt
    case 0x14: return 0x3A; // caps lock
    case 0x1B: return 0x01; // escape
    case 0x20: return 0x39; // space
    case 0x21: return 0x49; // page up
    case 0x22: return 0x51; // page down
    case 0x23: return 0x4F; // end
    case 0x24: return 0x47; // home
    case 0x25: return 0x4B; // left
    case 0x26: return 0x48; // up
    case 0x27: return 0x4D; // right
    case 0x28: return 0x50; // down
    case 0x2D: return 0x52; // insert
    case 0x2E: return 0x53; // delete
    case 0x6A: return 0x37; // keypad *
    case 0x6B: return 0x4E; // keypad +
    case 0x6D: return 0x4A; // keypad -
    case 0x6E: return 0x53; // keypad .
    case 0x6F: return 0x35; // keypad /
    case 0x7A: return 0x57; // F11
    case 0x7B: return 0x58; // F12
    case 0xBA: return 0x27; // ;
    case 0xBB: return 0x0D; // =
    case 0xBC: return 0x33; // ,
    case 0xBD: return 0x0C; // -
    case 0xBE: return 0x34; // .
    case 0xBF: return 0x35; // /
    case 0xC0: return 0x29; // `
    case 0xDB: return 0x1A; // [
    case 0xDC: return 0x2B; // backslash
    case 0xDD: return 0x1B; // ]
    case 0xDE: return 0x28; // '
    default: return 0;
    }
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
std::string Path(std::u16string_view p) { return platform::text::ToUtf8(p); }
} // namespace

void PlayWavAsync(std::u16string_view filePath) {
    platform::sound::PlaySoundFile(Path(filePath), platform::sound::SND_ASYNC | platform::sound::SND_NODEFAULT);
}

void PlayWavSync(std::u16string_view filePath) {
    platform::sound::PlaySoundFile(Path(filePath), platform::sound::SND_SYNC | platform::sound::SND_NODEFAULT);
}

} // namespace services::播放WAV

namespace services::读写内存 {

std::uint32_t GetWindowProcessId(platform::user::HWND window) {
    platform::user::DWORD pid = 0;
    platform::user::GetWindowThreadProcessId(window, &pid);
    return pid;
}

} // namespace services::读写内存
