/*
 * Watches another window's messages and turns some of them into events of this control.
 * ProcessMessage runs inside the hooked message: it answers the size query on the spot, but only
 * copies wheel, copy-data and user messages into a queue and starts that queue's timer. The
 * timer's tick passes the queue to DeliverQueue, which calls the event handlers outside the
 * watched window's message. A timer runs only while there is work: the first tick that delivers
 * nothing stops it, and the next queued message starts it again.
 */
#include "services/message_interceptor.h"

#include "platform/forms/app.h"
#include "runtime/codepage.h"

#include <cstring>

namespace services {

namespace user = platform::user;

namespace {

// The cast to 16 bits keeps the sign, which wheel turns and screen coordinates need: 0xFFF6 gives
// -10, not 65526.
std::int16_t LoWord(std::uint32_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}
std::int16_t HiWord(std::uint32_t v) {
    return static_cast<std::int16_t>((v >> 16) & 0xFFFF);
}

// A free slot (Done) is reused before the queue grows.
template <typename Record> std::size_t PlaceRecord(std::vector<Record> &queue) {
    for (std::size_t i = 0; i < queue.size(); ++i)
        if (queue[i].Done)
            return i;
    queue.emplace_back();
    return queue.size() - 1;
}

// One tick: raises every pending record of the slots present at the start; returns whether
// something was delivered.
template <typename Record, typename Raise> bool DeliverQueue(std::vector<Record> &queue, Raise raise) {
    // The count is fixed before the first handler runs, so slots appended by messages that arrive
    // during a handler wait for the next tick.
    const std::size_t count = queue.size();
    bool delivered = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (queue[i].Done)
            continue;
        // A copy, because a handler can let new messages in, and emplace_back may then move the
        // queue's storage and leave a reference dangling.
        const Record record = queue[i];
        raise(record);
        // Set only after the handler returns: until then PlaceRecord cannot give this slot to a
        // new message, which this line would otherwise mark as delivered.
        queue[i].Done = true;
        delivered = true;
    }
    return delivered;
}

} // namespace

窗口消息拦截::窗口消息拦截(QWidget *host) : platform::forms::UserControl(host) {
    for (platform::forms::Timer *t : {&Timer1, &Timer2, &Timer3}) {
        t->SetInterval(10);
        t->SetEnabled(false);
    }
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer2.OnTimer = [this] { Timer2_Timer(); };
    Timer3.OnTimer = [this] { Timer3_Timer(); };
    Resize = [this] {
        // The size test ends the cycle: a Resize raised by this Move finds 32 x 32 and does
        // nothing.
        if (Width() != 32 || Height() != 32)
            Move(Left(), Top(), 32, 32);
    };
    Move(0, 0, 32, 32);
}

窗口消息拦截::~窗口消息拦截() = default;

// Unhooks whatever watched_ holds now, so the watched handle must not be changed between start and
// stop.
void 窗口消息拦截::停止拦截消息() {
    if (watched_ && intercepting_) {
        窗口操作::UnhookWindowMessages(*this, watched_);
        intercepting_ = false;
    }
}

void 窗口消息拦截::开始拦截消息() {
    if (watched_) {
        intercepting_ = true;
        窗口操作::HookWindowMessages(*this, watched_);
    }
}

void 窗口消息拦截::限制窗口大小(std::int32_t 大w, std::int32_t 大h, std::int32_t 小w, std::int32_t 小h) {
    大w_ = 大w;
    大h_ = 大h;
    小w_ = 小w;
    小h_ = 小h;
    if (intercepting_ && watched_)
        user::RefreshSizeLimits(watched_);
}

HWND 窗口消息拦截::ControlHwnd() {
    return hWnd();
}

void 窗口消息拦截::ProcessMessage(HWND window, user::UINT message, user::WPARAM wParam, user::LPARAM lParam,
                                  bool &handled) {
    handled = false;
    const auto w32 = static_cast<std::uint32_t>(wParam);
    const auto l32 = static_cast<std::uint32_t>(lParam);
    switch (message) {
    case user::WM_GETMINMAXINFO: {
        // With no limits set the message stays unhandled. The 64-bit sum cannot overflow.
        if (static_cast<std::int64_t>(大w_) + 大h_ + 小w_ + 小h_ < 1)
            return;
        auto *target = reinterpret_cast<user::MINMAXINFO *>(lParam);
        if (!target)
            return;
        const int screenW =
            static_cast<int>(platform::forms::Screen::Width()) / platform::forms::Screen::TwipsPerPixelX();
        const int screenH =
            static_cast<int>(platform::forms::Screen::Height()) / platform::forms::Screen::TwipsPerPixelY();
        user::MINMAXINFO info;
        std::memcpy(&info, target, sizeof info);
        // Both maximum values must be set to replace the system's maximum size; otherwise that
        // size also becomes the largest tracking size below. The maximized position is an eighth
        // of the screen in pixels: 1024 x 768 gives (128, 96).
        if (大w_ != 0 && 大h_ != 0) {
            info.ptMaxSize = {大w_, 大h_};
            info.ptMaxPosition = {screenW / 8, screenH / 8};
        }
        info.ptMaxTrackSize = info.ptMaxSize;
        info.ptMinTrackSize = {小w_, 小h_};
        std::memcpy(target, &info, sizeof info);
        handled = true;
        return;
    }
    case user::WM_MOUSEWHEEL: {
        const std::size_t i = PlaceRecord(wheelQueue_);
        // The high word of wParam is the signed wheel distance: 120 is a turn up, -120 (0xFF88) a
        // turn down.
        wheelQueue_[i] = WheelRecord{LoWord(w32), HiWord(w32) > 0, LoWord(l32), HiWord(l32), false};
        Timer1.SetEnabled(true);
        return;
    }
    case user::WM_COPYDATA: {
        const auto *cds = reinterpret_cast<const user::COPYDATASTRUCT *>(lParam);
        std::u16string received;
        // The sender's block is valid only during the message, so its bytes are converted to a
        // string of our own now. Without data the record is still queued, with an empty text.
        if (cds && cds->cbData >= 1 && cds->lpData)
            received =
                runtime::FromAnsi(std::string_view(static_cast<const char *>(cds->lpData), cds->cbData));
        const std::size_t i = PlaceRecord(copyDataQueue_);
        copyDataQueue_[i] =
            CopyDataRecord{window.id, static_cast<std::int32_t>(w32),
                           cds ? static_cast<std::int32_t>(cds->dwData) : 0, std::move(received), false};
        Timer2.SetEnabled(true);
        return;
    }
    default:
        // WM_USER itself is not queued, only the numbers above it.
        if (message > user::WM_USER) {
            const std::size_t i = PlaceRecord(userQueue_);
            userQueue_[i] =
                UserMessageRecord{window.id, static_cast<std::int32_t>(message),
                                  static_cast<std::int32_t>(w32), static_cast<std::int32_t>(l32), false};
            Timer3.SetEnabled(true);
        }
        return;
    }
}

void 窗口消息拦截::Timer1_Timer() {
    const bool delivered = DeliverQueue(wheelQueue_, [this](const WheelRecord &r) {
        if (滚轮动作)
            滚轮动作(r.Shift, r.向上滚, r.X, r.Y);
    });
    if (!delivered)
        Timer1.SetEnabled(false);
}

void 窗口消息拦截::Timer2_Timer() {
    const bool delivered = DeliverQueue(copyDataQueue_, [this](const CopyDataRecord &r) {
        if (数据接收)
            数据接收(r.接收窗口ID, r.自定ID, r.附加ID, r.数据);
    });
    if (!delivered)
        Timer2.SetEnabled(false);
}

void 窗口消息拦截::Timer3_Timer() {
    const bool delivered = DeliverQueue(userQueue_, [this](const UserMessageRecord &r) {
        if (自定消息)
            自定消息(r.接收窗口ID, r.消息ID, r.自定ID, r.附加ID);
    });
    if (!delivered)
        Timer3.SetEnabled(false);
}

} // namespace services
