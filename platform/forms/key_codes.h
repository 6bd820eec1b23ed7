// The form framework's keyboard and mouse codes: key codes (the platform's virtual-key codes),
// shift states, mouse buttons, and their translation from Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QKeyEvent;

namespace platform::forms {

// Key codes. Letters are their upper-case character codes, digits their character codes.
enum KeyCode : std::int16_t {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyClear = 12,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyPause = 19,
    vbKeyCapital = 20,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKey0 = 48,
    vbKey9 = 57,
    vbKeyA = 65,
    vbKeyZ = 90,
    vbKeyNumpad0 = 96,
    vbKeyNumpad9 = 105,
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112,
    vbKeyF12 = 123,
    vbKeyNumlock = 144,
    vbKeyScrollLock = 145
};
// Shift state bits of key and mouse events.
enum ShiftState : std::int16_t { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
// Mouse buttons: the button of a press or release, the sum of those held during a move.
enum MouseButton : std::int16_t { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// The key code of a Qt key event (0 for a key the framework had no code for). Keys of the
// keypad give the keypad codes while Num Lock is on (Qt marks them with KeypadModifier).
std::int16_t KeyCodeOf(const QKeyEvent &event);
// The key code of a Qt key (Qt::Key value), keypad or not.
std::int16_t KeyCodeOfQtKey(int qtKey, bool keypad);
// The shift state of Qt keyboard modifiers (Qt::KeyboardModifiers as int).
std::int16_t ShiftOf(int qtModifiers);
// The mouse button codes of Qt mouse buttons (Qt::MouseButtons as int).
std::int16_t ButtonsOf(int qtButtons);

// The KeyPress codes that a key press produces, one per character, as ANSI codes
// (runtime::AnsiCode: a double-byte character as its negative 16-bit code-page value). Ctrl with a
// letter gives the control character (Ctrl+A 1 ... Ctrl+Z 26); Enter 13, Backspace 8, Escape 27,
// Tab 9 whatever the text says. Keys without text (arrows, F-keys) give none.
std::vector<std::int16_t> KeyPressCodesOf(const QKeyEvent &event);
// The KeyPress codes of committed text (an input method's commit), one per character.
std::vector<std::int16_t> KeyPressCodesOfText(const std::u16string &text);

} // namespace platform::forms
