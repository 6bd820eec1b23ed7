// The panel's fixed tables and rules that need no window: its five page buttons, the keypad and
// its character codes, the 26 function keys, the hints of each, the hint keys and the rule that
// sets the panel's height from the hint label.
//
// Everything the panel types reaches the main window as ANSI codes of code page 936, one at a
// time, as Picture1_KeyPress takes them: a full-width operator such as "＋" is its double-byte
// code page value as a negative 16-bit number (0xA3AB is -23637).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// ---- pages ----------------------------------------------------------------------------------

inline constexpr int kPanelPages = 5;
// Page numbers (the index of page frame and page button alike).
enum PanelPage : int {
    kKeypadPage = 0,
    kFunctionKeyPage = 1,
    kUnitsPage = 2,
    kSettingsPage = 3,
    kUserFunctionPage = 4
};

struct PageButton {
    int Index;
    std::u16string_view Caption;
    std::u16string_view Hint;
};
// The page buttons from left to right on screen: 标准 (0), 函数 (1), 函数 (4), 转换 (2), 设置 (3).
extern const std::array<PageButton, kPanelPages> kPageButtonsOnScreen;
// The hint of page button index (0 to 4).
std::u16string_view PageButtonHint(int index);

// ---- keypad ---------------------------------------------------------------------------------

inline constexpr int kKeypadKeys = 20;
struct KeypadKey {
    std::u16string_view Caption;
    std::u16string_view Sends; // the one character the key types; "\b" backspace, "\r" Enter
    std::u16string_view Hint;
};
// By index (Command1(0) .. Command1(19)).
extern const std::array<KeypadKey, kKeypadKeys> kKeypad;
// The indices of the keys on screen, four rows of five.
extern const std::array<std::array<int, 5>, 4> kKeypadRows;
// The ANSI code that key index sends: "0".."9" 48..57, backspace 8, "." 46, the full-width
// "＋" and "－" and the "×" and "÷" as negative code page values, "(" 40, ")" 41, "^" 94, Enter 13.
std::int16_t KeypadCode(int index);

// ---- function keys --------------------------------------------------------------------------

inline constexpr int kFunctionKeys = 26;
// Caption of Command2(index): the name the key types, in its case ("Sin", "pi", "e").
extern const std::array<std::u16string_view, kFunctionKeys> kFunctionKeyCaptions;
// The indices of the keys on screen, eight rows of five or fewer.
extern const std::vector<std::vector<int>> kFunctionKeyRows;
// The hint of function key index: its lines joined by CR LF.
std::u16string FunctionKeyHint(int index);
// The codes a function key types: each character of its caption, first to last.
std::vector<std::int16_t> FunctionKeyCodes(int index);

// The ANSI codes of a text, one per character (as the panel hands names to the main window).
std::vector<std::int16_t> AnsiCodes(std::u16string_view text);

// ---- hints ----------------------------------------------------------------------------------

// The groups of the hint keys: keypad keys and page buttons share "1".
enum class HintGroup : int { KeypadOrPage = 1, FunctionKey = 2, SettingsCheckBox = 3 };
// The key of a control's hint: the group's digit followed by the index in decimal ("12", "225").
std::u16string HintKey(HintGroup group, int index);
// The key 选 lays out with; no hover makes it.
inline constexpr std::u16string_view kSelectHintKey = u"0";

// Whether a mouse-move at (x, y) in a control's own pixels lies outside a control of that size:
// X < 0, Y < 0, X > width or Y > height (the edges themselves count as inside).
bool PointerOutside(float x, float y, double width, double height);

// The panel's height in twips for a hint label at labelTop with labelHeight (pixels):
// (top + height) x twips per vertical pixel + 150.
double PanelHeightTwips(double labelTop, double labelHeight, int twipsPerPixelY);
// The hint label's top: the visible page's top + its height + 5 pixels.
inline double HintLabelTop(double pageTop, double pageHeight) {
    return pageTop + pageHeight + 5;
}

} // namespace dialogs
