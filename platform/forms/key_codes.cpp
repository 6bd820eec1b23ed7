/*
 * Translates Qt's keyboard and mouse input into the numbers that the framework's events carry: key
 * codes, shift masks, button masks and the character codes of KeyPress. The key code comes from
 * the Qt key and the keypad flag, while character codes come mainly from the text the press
 * produced, so the two paths are independent. The functions keep no state, and input without a
 * counterpart gives 0 or an empty list.
 */
#include "platform/forms/key_codes.h"

#include "runtime/codepage.h"

#include <QKeyEvent>

namespace platform::forms {

// Ranges are handled by offset first, then the keypad's operators, then single keys. Qt::Key_C
// gives 67 in either case of the letter; Qt::Key_5 gives vbKeyNumpad0 + 5 with keypad set, else
// vbKey0 + 5.
std::int16_t KeyCodeOfQtKey(int key, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::int16_t>(key - Qt::Key_A + 65);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::int16_t>(key - Qt::Key_0 + (keypad ? vbKeyNumpad0 : vbKey0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::int16_t>(key - Qt::Key_F1 + vbKeyF1);
    // Must come before the general switch, which maps the same Qt keys to the main keyboard: there
    // the asterisk is the 8 key (56) and plus is 187. Keypad keys not listed here, such as Enter
    // or the arrows, go on to that switch.
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk:
            return vbKeyMultiply;
        case Qt::Key_Plus:
            return vbKeyAdd;
        case Qt::Key_Minus:
            return vbKeySubtract;
        // The keypad's decimal key yields a period or a comma depending on the layout.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return vbKeyDecimal;
        case Qt::Key_Slash:
            return vbKeyDivide;
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Backspace:
        return vbKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; Shift itself travels in the shift mask.
    case Qt::Key_Backtab:
        return vbKeyTab;
    case Qt::Key_Clear:
        return vbKeyClear;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vbKeyReturn;
    case Qt::Key_Shift:
        return vbKeyShift;
    case Qt::Key_Control:
        return vbKeyControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return vbKeyMenu;
    case Qt::Key_Pause:
        return vbKeyPause;
    case Qt::Key_CapsLock:
        return vbKeyCapital;
    case Qt::Key_Escape:
        return vbKeyEscape;
    case Qt::Key_Space:
        return vbKeySpace;
    case Qt::Key_PageUp:
        return vbKeyPageUp;
    case Qt::Key_PageDown:
        return vbKeyPageDown;
    case Qt::Key_End:
        return vbKeyEnd;
    case Qt::Key_Home:
        return vbKeyHome;
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Up:
        return vbKeyUp;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Down:
        return vbKeyDown;
    case Qt::Key_Print:
        return 44;
    case Qt::Key_Insert:
        return vbKeyInsert;
    case Qt::Key_Delete:
        return vbKeyDelete;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return 91;
    case Qt::Key_Super_R:
        return 92;
    // The context menu key, not Alt, which returns vbKeyMenu above.
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_NumLock:
        return vbKeyNumlock;
    case Qt::Key_ScrollLock:
        return vbKeyScrollLock;
    // Shifted digits give the digit's key.
    case Qt::Key_ParenRight:
        return 48;
    case Qt::Key_Exclam:
        return 49;
    case Qt::Key_At:
        return 50;
    case Qt::Key_NumberSign:
        return 51;
    case Qt::Key_Dollar:
        return 52;
    case Qt::Key_Percent:
        return 53;
    case Qt::Key_AsciiCircum:
        return 54;
    case Qt::Key_Ampersand:
        return 55;
    case Qt::Key_Asterisk:
        return 56;
    case Qt::Key_ParenLeft:
        return 57;
    // Punctuation keys of a US layout.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 222;
    default:
        return 0;
    }
}

std::int16_t KeyCodeOf(const QKeyEvent &event) {
    return KeyCodeOfQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

// The masks add up when several modifiers are held; the keypad and Meta flags are dropped.
std::int16_t ShiftOf(int qtModifiers) {
    std::int16_t s = 0;
    if (qtModifiers & Qt::ShiftModifier)
        s |= vbShiftMask;
    if (qtModifiers & Qt::ControlModifier)
        s |= vbCtrlMask;
    if (qtModifiers & Qt::AltModifier)
        s |= vbAltMask;
    return s;
}

// Accepts one button or a set of held ones; buttons other than these three add nothing, so a side
// button alone gives 0.
std::int16_t ButtonsOf(int qtButtons) {
    std::int16_t b = 0;
    if (qtButtons & Qt::LeftButton)
        b |= vbLeftButton;
    if (qtButtons & Qt::RightButton)
        b |= vbRightButton;
    if (qtButtons & Qt::MiddleButton)
        b |= vbMiddleButton;
    return b;
}

// Codes keep the order of the text, and an empty text gives an empty list.
std::vector<std::int16_t> KeyPressCodesOfText(const std::u16string &text) {
    std::vector<std::int16_t> codes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            codes.push_back(63); // no code-page form
            // Skips the low half, so the pair yields one question mark and not a further code.
            ++i;
            continue;
        }
        // Control characters are dropped here; KeyPressCodesOf supplies those of Enter, Backspace,
        // Escape and Tab from the key itself.
        if (c < 32 || c == 127)
            continue;
        codes.push_back(runtime::AnsiCode(c));
    }
    return codes;
}

std::vector<std::int16_t> KeyPressCodesOf(const QKeyEvent &event) {
    const int key = event.key();
    const auto mods = event.modifiers();
    // Tested before the modifiers, so these keys give their code even with Ctrl or Alt held.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {13};
    case Qt::Key_Backspace:
        return {8};
    case Qt::Key_Escape:
        return {27};
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {9};
    default:
        break;
    }
    // Alt comes before Ctrl, so Ctrl+Alt with a letter gives no code.
    if (mods.testFlag(Qt::AltModifier))
        return {};
    if (mods.testFlag(Qt::ControlModifier)) {
        // Ctrl with a letter gives 1 to 26: Ctrl+C is 2 + 1 = 3. Other Ctrl combinations give
        // nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return {static_cast<std::int16_t>(key - Qt::Key_A + 1)};
        return {};
    }
    // The text already reflects Shift, Caps Lock and the layout, which the key alone does not.
    return KeyPressCodesOfText(event.text().toStdU16String());
}

} // namespace platform::forms
