/*
 * Shows tips in tip windows of their own and keeps track of them in one process-wide string.
 * AddBalloonTip looks up the record for its window and rectangle, destroys the tip window found
 * there, then creates, registers and fills a new one. RemoveAllBalloonTips walks the same string,
 * destroys the tip window of each record and empties it. Both depend on the exact record format,
 * so a change to how records are written must be matched in both readers.
 */
#include "services/balloon_tips.h"

#include "platform/comdlg/tooltip.h"
#include "runtime/codepage.h"

#include <string>

namespace services::气泡提示 {

namespace tip = platform::comdlg;
namespace user = platform::user;

namespace {

// The string lives until the process ends and has no lock. Code in this file may modify it;
// TipRegistry hands it out read-only.
std::u16string &Registry() {
    static std::u16string registry;
    return registry;
}

std::u16string Number(long long v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// stoll throws on empty, non-numeric or out-of-range text; all of these become 0, a null window
// handle.
long long ParseNumber(std::u16string_view s) {
    std::string narrow(s.begin(), s.end());
    try {
        return std::stoll(narrow);
    } catch (...) {
        return 0;
    }
}

constexpr std::uint32_t kPopup = 0x80000000u; // WS_POPUP

} // namespace

const std::u16string &TipRegistry() {
    return Registry();
}

HWND CreateTooltipWindow(HWND window, int style) {
    // The caller's style is ORed in, so it can add styles but not remove the fixed ones.
    return tip::CreateTooltipWindow(window, kPopup | tip::TTS_ALWAYSTIP | tip::TTS_NOPREFIX |
                                                static_cast<std::uint32_t>(style));
}

void SetupTooltip(HWND tipWindow, HWND window, std::u16string_view text, std::u16string_view title, int icon,
                  bool centred, std::int32_t backColour, std::int32_t textColour, std::int32_t visibleTime,
                  std::int32_t initialDelay, const platform::gdi::RECT &rect) {
    // Must stay alive until the add-tool message has been sent, as info only points into it.
    const std::string ansiText = runtime::ToAnsi(text);
    tip::TTTOOLINFOA info;
    info.cbSize = 44;
    info.uFlags = tip::TTF_SUBCLASS | tip::TTF_TRANSPARENT | (centred ? tip::TTF_CENTERTIP : 0u);
    info.hwnd = window;
    info.uId = 0;
    info.rect = rect;
    info.lpszText = ansiText.c_str();
    tip::TooltipMessage(tipWindow, tip::TTM_ADDTOOLA, 0, reinterpret_cast<user::LPARAM>(&info));
    // The icon travels in the title message, so without a title it is not sent either.
    if (!title.empty()) {
        const std::string ansiTitle = runtime::ToAnsi(title);
        tip::TooltipMessage(tipWindow, tip::TTM_SETTITLEA, static_cast<user::WPARAM>(icon),
                            reinterpret_cast<user::LPARAM>(ansiTitle.c_str()));
    }
    // Any negative colour keeps the default, while 0 is a real colour, black, and is sent.
    if (backColour >= 0)
        tip::TooltipMessage(tipWindow, tip::TTM_SETTIPBKCOLOR, static_cast<user::WPARAM>(backColour), 0);
    if (textColour >= 0)
        tip::TooltipMessage(tipWindow, tip::TTM_SETTIPTEXTCOLOR, static_cast<user::WPARAM>(textColour), 0);
    // Only -1 keeps the default time; other values are passed on as they are.
    if (visibleTime != -1)
        tip::TooltipMessage(tipWindow, tip::TTM_SETDELAYTIME, tip::TTDT_AUTOPOP, visibleTime);
    if (initialDelay != -1)
        tip::TooltipMessage(tipWindow, tip::TTM_SETDELAYTIME, tip::TTDT_INITIAL, initialDelay);
}

void AddBalloonTip(HWND window, std::u16string_view text, std::u16string_view title, int icon, int style,
                   bool centred, std::int32_t backColour, std::int32_t textColour, std::int32_t visibleTime,
                   std::int32_t initialDelay, int left, int top, int right, int bottom) {
    std::u16string &registry = Registry();
    // 1. The key: the rectangle and the window; an old record for it goes, with its tip window.
    const std::u16string key = u"[" + Number(left) + u";" + Number(top) + u";" + Number(right) + u";" +
                               Number(bottom) + u"," + Number(window.id) + u",";
    // For rectangle 0;0;100;20 and window 5 the key is "[0;0;100;20,5,". The "[" ties a match to
    // the start of a record, and the last comma keeps window 5 from matching window 57.
    const std::size_t at = registry.find(key);
    if (at != std::u16string::npos) {
        const std::size_t end = registry.find(u']', at);
        const std::size_t stop = end == std::u16string::npos ? registry.size() : end;
        // The handle is read before the erase, because the view points into the registry itself.
        const long long old =
            ParseNumber(std::u16string_view(registry).substr(at + key.size(), stop - at - key.size()));
        registry.erase(at, (end == std::u16string::npos ? registry.size() : end + 1) - at);
        tip::DestroyTooltipWindow(HWND(static_cast<std::int32_t>(old)));
    }
    // 2.-3. A new tip window, registered.
    const HWND made = CreateTooltipWindow(window, style);
    // On failure the old tip is already gone and no new record is written.
    if (!made)
        return;
    registry += key + Number(made.id) + u"]";
    // 4. Without a window the tip window stays registered, with no tool.
    if (!window)
        return;
    // 5. The rectangle, or the whole client area.
    platform::gdi::RECT rect{left, top, right, bottom};
    // Added up in 64 bits so that large coordinates cannot overflow. The test is on the sum, so
    // -5, 0, 5, 0 also selects the client area. The key above keeps the numbers as they were
    // passed.
    if (static_cast<long long>(left) + top + right + bottom == 0)
        user::GetClientRect(window, rect);
    // 6.
    SetupTooltip(made, window, text, title, icon, centred, backColour, textColour, visibleTime, initialDelay,
                 rect);
}

void RemoveAllBalloonTips() {
    std::u16string &registry = Registry();
    if (registry.empty())
        return;
    // Drops the first "[" and the last "]", so that "][" is left as the separator:
    // "[0;0;9;9,5,70][1;1;2;2,5,71]" splits into "0;0;9;9,5,70" and "1;1;2;2,5,71", with tip
    // windows 70 and 71.
    const std::u16string inner =
        registry.size() >= 2 ? registry.substr(1, registry.size() - 2) : std::u16string();
    std::size_t start = 0;
    while (start <= inner.size()) {
        std::size_t next = inner.find(u"][", start);
        const std::u16string record =
            inner.substr(start, next == std::u16string::npos ? std::u16string::npos : next - start);
        // The third field, after the second ",".
        const std::size_t first = record.find(u',');
        const std::size_t second = first == std::u16string::npos ? first : record.find(u',', first + 1);
        // A record without a second comma names no tip window and is passed over.
        if (second != std::u16string::npos)
            tip::DestroyTooltipWindow(
                HWND(static_cast<std::int32_t>(ParseNumber(record.substr(second + 1)))));
        if (next == std::u16string::npos)
            break;
        start = next + 2;
    }
    registry.clear();
}

} // namespace services::气泡提示
