// The text input dialog `输入对话框`: a small modal dialog that asks for one piece of text, with a
// picture, a prompt, a multi-line text box and the buttons 好了 and 取消. InputBX shows it and
// returns the text accepted with 好了, or "" when the dialog was closed by 取消 or its close box.
//
// Neither button is bound to Enter or Esc: Enter in the box starts a new line (the text then holds
// CR LF), and Esc does nothing. The enabled state of 取消 doubles as the mark that the user
// accepted the text: 好了 disables it just before the dialog closes.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/timer.h"

#include <string>
#include <string_view>

namespace dialogs {

// The design texts, kept when InputBX is given "".
inline constexpr std::u16string_view kInputDialogCaption = u"数据输入对话框";
inline constexpr std::u16string_view kInputDialogText = u"内容";
inline constexpr std::u16string_view kInputDialogPrompt =
    u"请在“内容”框中输入您所需的数据，完成后按“回车”键或单击“好了”按钮，如不想输入数据，按“Ees”键或单击“取消”"
    u"按钮。";

class 输入对话框 : public platform::forms::Form {
  public:
    // A new dialog owned by owner (may be null): centred on it when it loads.
    explicit 输入对话框(platform::forms::Form *owner = nullptr);
    ~输入对话框() override;
    输入对话框(const 输入对话框 &) = delete;
    输入对话框 &operator=(const 输入对话框 &) = delete;

    platform::forms::Label &Label1() { return *label1_; }
    platform::forms::TextBox &Text1() { return *text1_; }
    platform::forms::CommandButton &Command1() { return *command1_; } // 好了
    platform::forms::CommandButton &Command2() { return *command2_; } // 取消
    platform::forms::Timer &Timer1() { return timer1_; }

    // The dialog's result: the box's text as it stands, "" once the dialog closed without 好了.
    std::u16string InputResult;

  private:
    void Form_Load();
    void Timer1_Timer();
    void Text1_Change();
    void Command1_Click();
    void Command2_Click();
    void Form_Unload(std::int16_t &cancel);

    platform::forms::Label *label1_ = nullptr;
    platform::forms::TextBox *text1_ = nullptr;
    platform::forms::CommandButton *command1_ = nullptr;
    platform::forms::CommandButton *command2_ = nullptr;
    platform::forms::Timer timer1_;
    platform::gdi::Picture picture_;
};

// Shows the dialog modally over owner (may be null) and returns the accepted text: 内容 is the
// box's first text, 标题 the caption, 说明 the prompt; each "" keeps the design text. The dialog
// is made for this call and released before it returns.
std::u16string InputBX(std::u16string_view 内容, std::u16string_view 标题, std::u16string_view 说明,
                       platform::forms::Form *owner = nullptr);

} // namespace dialogs
