// Message boxes with the flags the calculator uses, and a seam that lets tests answer them.
#pragma once

#include "platform/user/user.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform::user {

enum MessageBoxFlag : UINT {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_APPLMODAL = 0x0,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000
};
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

struct MessageBoxCall {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT flags = 0;
};

// Shows a modal message box and returns the button chosen (IDCANCEL when it is closed by the
// window's close button or Escape where there is a Cancel button; the single button's answer
// otherwise). MB_SYSTEMMODAL and MB_TOPMOST keep it above every window; MB_SETFOREGROUND raises
// and activates it. Text and caption are shown as given (line feeds break lines).
int MessageBoxW(HWND owner, std::u16string_view text, std::u16string_view caption, UINT flags);

// Replaces the dialog by a function (tests): every MessageBoxW call goes to it and returns its
// answer. An empty function restores the dialog. Returns the previous function.
using MessageBoxHandler = std::function<int(const MessageBoxCall &)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform::user
