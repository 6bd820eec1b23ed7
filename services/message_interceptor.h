// 窗口消息拦截: a small control that watches another window through the hook of 窗口操作.
// Wheel turns, WM_COPYDATA transfers and messages above WM_USER are copied into queues during the
// message and raised later from 10 ms timers as 滚轮动作, 数据接收 and 自定消息; WM_GETMINMAXINFO
// is answered at once from the four size limits.
#pragma once

#include "platform/forms/forms.h"
#include "platform/forms/timer.h"
#include "services/window_ops.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace services {

using platform::user::HWND;

struct WheelRecord {
    std::int16_t Shift = 0;
    bool 向上滚 = false;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool Done = false;
};
struct CopyDataRecord {
    std::int32_t 接收窗口ID = 0;
    std::int32_t 自定ID = 0;
    std::int32_t 附加ID = 0;
    std::u16string 数据;
    bool Done = false;
};
struct UserMessageRecord {
    std::int32_t 接收窗口ID = 0;
    std::int32_t 消息ID = 0;
    std::int32_t 自定ID = 0;
    std::int32_t 附加ID = 0;
    bool Done = false;
};

// The control is an ordinary child window of its host (it keeps itself 32 x 32 pixels); the host
// places it where it is not in the way.
class 窗口消息拦截 : public platform::forms::UserControl, public 窗口操作::InterceptorHookTarget {
  public:
    explicit 窗口消息拦截(QWidget *host = nullptr);
    // Does not unhook: the host stops the interception before the control ends.
    ~窗口消息拦截() override;

    void 停止拦截消息();
    void 开始拦截消息();
    HWND 被拦截ID() const { return watched_; }
    void Set被拦截ID(HWND window) { watched_ = window; }
    // Stores the limits (pixels). Here the window's size limits are also refreshed at once while
    // intercepting, because this window system applies them as fixed widget limits.
    void 限制窗口大小(std::int32_t 大w, std::int32_t 大h, std::int32_t 小w, std::int32_t 小h);
    bool Intercepting() const { return intercepting_; }

    HWND ControlHwnd() override;
    void ProcessMessage(HWND window, platform::user::UINT message, platform::user::WPARAM wParam,
                        platform::user::LPARAM lParam, bool &handled) override;

    std::function<void(std::int16_t Shift, bool 向上滚, std::int32_t X, std::int32_t Y)> 滚轮动作;
    std::function<void(std::int32_t 接收窗口ID, std::int32_t 自定ID, std::int32_t 附加ID,
                       const std::u16string &数据)>
        数据接收;
    std::function<void(std::int32_t 接收窗口ID, std::int32_t 消息ID, std::int32_t 自定ID,
                       std::int32_t 附加ID)>
        自定消息;

    // The queues and timers (read by tests).
    const std::vector<WheelRecord> &WheelQueue() const { return wheelQueue_; }
    const std::vector<CopyDataRecord> &CopyDataQueue() const { return copyDataQueue_; }
    const std::vector<UserMessageRecord> &UserMessageQueue() const { return userQueue_; }
    platform::forms::Timer Timer1; // wheel
    platform::forms::Timer Timer2; // copy data
    platform::forms::Timer Timer3; // user messages

  private:
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    HWND watched_;
    bool intercepting_ = false;
    std::int32_t 大w_ = 0, 大h_ = 0, 小w_ = 0, 小h_ = 0;
    std::vector<WheelRecord> wheelQueue_;
    std::vector<CopyDataRecord> copyDataQueue_;
    std::vector<UserMessageRecord> userQueue_;
};

} // namespace services
