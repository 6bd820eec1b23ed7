// The password dialog's rules without a window: the two modes, the typed text, the slots of the
// check mode, the wrong-try count with its messages, the lock and the result. The dialog
// (密码输入框) holds one model for its whole life, so the wrong-try count survives from one
// InputBX call to the next until a success; tests drive it with a fake window and fire the lock's
// ticks themselves.
//
// Set mode (the caller passes no digest): the user types a new password twice; matching entries
// are a success and the result is the password, anything else gives "".
// Check mode (the caller passes the stored digest, 32 lowercase hexadecimal digits): the typed
// password's MD5 digest is looked for among twenty slots, one of which holds the caller's digest
// and nineteen digests of random numbers. The result is the digest of the typed text on success
// and the digest of the empty text after a cancel or close, for the caller to compare. Wrong
// tries 1 and 2 show a short message, 3 to 5 also say how many chances are left (2, 1, 0), every
// further one locks the dialog for 1800 ticks of 100 ms (three minutes) without a message.
//
// The model keeps no password and no digest of its own: the only digest it knows is the one the
// caller passed in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace password {

// The message box texts, titles and flags of the dialog.
inline constexpr std::u16string_view kTitle = u"验证密码";
inline constexpr std::u16string_view kMismatchText =
    u"验证时发现您两次输入的密码不对，\r\n为了密码不被错误设置，导致无法打\r\n开文件，请再试一次！";
inline constexpr std::u16string_view kWrongText = u"密码不对，无法打开文件，请再试一次！(请注意大小写)";
// Information icon, OK button, system-modal, brought to the foreground.
inline constexpr std::uint32_t kMismatchFlags = 0x11040;
// Error icon, OK button, system-modal, brought to the foreground.
inline constexpr std::uint32_t kWrongFlags = 0x11010;
// Ticks of 100 ms that a lock lasts.
inline constexpr int kLockTicks = 1800;
// The wrong try's message for a count of 1 to 5; empty above 5 (the lock starts instead).
std::u16string WrongTryMessage(int wrongTries);

// What the model asks of its window.
class PasswordDialogView {
  public:
    virtual ~PasswordDialogView() = default;
    virtual void ShowMessage(std::u16string_view text, std::u16string_view title, std::uint32_t flags) = 0;
    // The lock begins: the whole dialog disabled, 进度条1 shown with 最小值 1 and 最大值 1800, Timer2
    // started (a tick every 100 ms, handed to Timer2Tick).
    virtual void BeginLock() = 0;
    // 进度条1's 值 during the lock.
    virtual void ShowLockProgress(int ticks) = 0;
    // The lock ends: 进度条1 hidden, Timer2 stopped, the dialog enabled again.
    virtual void EndLock() = 0;
    // A success: 取消 disabled as the success mark, and the dialog unloads.
    virtual void Finish() = 0;
};

class PasswordDialogModel {
  public:
    // A random number in [0, 1) of single precision.
    using RandomSource = std::function<float()>;
    // Without a source, one seeded from the clock.
    explicit PasswordDialogModel(RandomSource random = {});

    // InputBX's preparation of a call: check mode when a digest is given (the random generator is
    // seeded again and the slots filled), set mode otherwise. The typed text and the lock's ticks
    // start empty; the wrong-try count stays.
    void Begin(std::u16string_view digest);
    bool CheckMode() const { return checkMode_; }

    // Every change of Text2.
    void Text2Changed(std::u16string_view text) { EnteredText_ = std::u16string(text); }
    // 确定: set mode compares the two entries (exactly); check mode looks for the digest of Text2.
    void Confirm(std::u16string_view text2, std::u16string_view text3, PasswordDialogView &view);
    // The slot acceptor 密码校对k: a success when k is the slot that holds the caller's digest,
    // nothing otherwise.
    void 密码校对(int k, PasswordDialogView &view);
    // A wrong password.
    void 密码校对(PasswordDialogView &view);
    // One 100-ms tick of Timer2 while locked.
    void Timer2Tick(PasswordDialogView &view);
    // The dialog unloads: a close that is not a success empties the typed text.
    void Closing();
    // What InputBX returns once the dialog has closed.
    std::u16string Result() const;

    // ---- state ----
    const std::u16string &EnteredText() const { return EnteredText_; }
    int WrongTries() const { return WrongTries_; }
    int LockTicks() const { return LockTicks_; }
    bool Locked() const { return locked_; }
    bool Succeeded() const { return succeeded_; }
    const std::array<std::u16string, 20> &SlotDigests() const { return SlotDigests_; }
    const std::u16string &RealSlotDigest() const { return RealSlotDigest_; }

  private:
    void Succeed(PasswordDialogView &view);

    RandomSource random_;
    bool checkMode_ = false;
    std::u16string EnteredText_;
    int WrongTries_ = 0;
    int LockTicks_ = 0;
    bool locked_ = false;
    bool succeeded_ = false;
    std::array<std::u16string, 20> SlotDigests_;
    std::u16string RealSlotDigest_;
};

} // namespace password
