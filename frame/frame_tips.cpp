/*
 * Passes the frame's tip requests on to the balloon-tip service; AddTip names a window and a
 * rectangle, RemoveAllTips names neither.
 */
#include "frame/frame_tips.h"

#include "services/balloon_tips.h"

namespace frame {

void AddTip(platform::user::HWND window, std::u16string_view text, int left, int top, int right, int bottom) {
    services::气泡提示::AddBalloonTip(window, text, u"", 0, 0, false, -1, -1, -1, -1, left, top, right,
                                      bottom);
}

void RemoveAllTips() {
    services::气泡提示::RemoveAllBalloonTips();
}

} // namespace frame
