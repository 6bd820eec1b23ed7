// The password dialog `密码输入框`: sets a password, typed twice, or checks one against the MD5
// digest that its caller passes in, with a three-minute lock at the sixth wrong try. No window of
// the calculator opens it; it stands ready for a caller:
//
//   password::密码输入框 dialog;                          // keep it: the wrong tries survive
//   std::u16string p = dialog.InputBX(u"", u"", u"");      // set mode: the new password or ""
//   std::u16string d = dialog.InputBX(u"打开文件", u"张三", stored);  // check mode
//   bool right = d == stored;
//
// The dialog is modal. Its rows: the name (名称, "所有人士" unless the caller gives one), the
// password and, in set mode, the password again; both password boxes show "?" for every
// character and keep the input method off. Enter moves on to the next box and confirms in the
// last one. In check mode the confirmation row is gone and the buttons 确定 and 取消 take its
// place. While locked the dialog is disabled, cannot be closed, and shows its progress bar
// counting the 1800 ticks of 100 ms.
//
// The dialog holds no password and no digest of its own and writes none anywhere.
#pragma once

#include "password/command.h"
#include "password/password_model.h"
#include "password/progress_bar.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/timer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace password {

class 密码输入框 : public platform::forms::Form, private PasswordDialogView {
  public:
    // random: the source of the decoy slots' numbers (tests); the default is seeded from the clock.
    explicit 密码输入框(PasswordDialogModel::RandomSource random = {});
    ~密码输入框() override;
    密码输入框(const 密码输入框 &) = delete;
    密码输入框 &operator=(const 密码输入框 &) = delete;

    // ---- the public members, in slot order ----
    // 标题: the caption ("密码输入框" when empty); 名称: the name row ("所有人士" when empty);
    // 密码: the stored digest as 32 lowercase hexadecimal digits, or empty for set mode. Shows the
    // dialog modally and returns, in set mode, the confirmed password or "" after a cancel or
    // close; in check mode the digest of the typed password, or the digest of the empty text after
    // a cancel or close.
    std::u16string InputBX(std::u16string_view 标题, std::u16string_view 名称, std::u16string_view 密码);
    void 密码校对0();
    void 密码校对1();
    void 密码校对2();
    void 密码校对3();
    void 密码校对4();
    void 密码校对5();
    void 密码校对6();
    void 密码校对7();
    void 密码校对8();
    void 密码校对9();
    void 密码校对10();
    void 密码校对11();
    void 密码校对12();
    void 密码校对13();
    void 密码校对14();
    void 密码校对15();
    void 密码校对16();
    void 密码校对17();
    void 密码校对18();
    void 密码校对19();
    // A wrong password.
    void 密码校对();

    // ---- the controls and handlers (the caller's tests reach them) ----
    platform::forms::TextBox &Text1() { return *text1_; }
    platform::forms::TextBox &Text2() { return *text2_; }
    platform::forms::TextBox &Text3() { return *text3_; }
    platform::forms::Label &Label1(int index) { return *label1_[static_cast<std::size_t>(index)]; }
    Command &Command1() { return *command1_; }
    Command &Command2() { return *command2_; }
    进度条 &进度条1() { return *进度条1_; }
    platform::forms::Timer &Timer1() { return timer1_; }
    platform::forms::Timer &Timer2() { return timer2_; }
    const PasswordDialogModel &Model() const { return model_; }

    void Timer1_Timer();
    void Timer2_Timer();
    void Command1_Click();
    void Command2_Click();

  private:
    // PasswordDialogView
    void ShowMessage(std::u16string_view text, std::u16string_view title, std::uint32_t flags) override;
    void BeginLock() override;
    void ShowLockProgress(int ticks) override;
    void EndLock() override;
    void Finish() override;

    // The controls as the form's design data has them (each load starts from it).
    void LoadDesign();
    void SetClientSize(double widthTwips, double heightTwips);

    PasswordDialogModel model_;
    platform::forms::TextBox *text1_ = nullptr;
    platform::forms::TextBox *text2_ = nullptr;
    platform::forms::TextBox *text3_ = nullptr;
    std::array<platform::forms::Label *, 3> label1_{};
    Command *command1_ = nullptr;
    Command *command2_ = nullptr;
    进度条 *进度条1_ = nullptr;
    platform::forms::Timer timer1_, timer2_;
};

} // namespace password
