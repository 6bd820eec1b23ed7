#include "frame/frame_tips.h"

#if __has_include("services/balloon_tips.h")
#include "services/balloon_tips.h"
#define FRAME_HAS_BALLOON_TIPS 1
#endif

namespace frame {

void AddTip(platform::user::HWND window, std::u16string_view text, int left, int top, int right, int bottom) {
#ifdef FRAME_HAS_BALLOON_TIPS
    services::气泡提示::AddBalloonTip(window, text, u"", 0, 0, false, -1, -1, -1, -1, left, top, right, bottom);
#else
    (void)window, (void)text, (void)left, (void)top, (void)right, (void)bottom;
#endif
}

void RemoveAllTips() {
#ifdef FRAME_HAS_BALLOON_TIPS
    services::气泡提示::RemoveAllBalloonTips();
#endif
}

} // namespace frame
