/*
 * Judges what was typed and keeps the state behind that judgement. Begin opens a call by fixing
 * the mode and, for a check, filling the slots; Confirm then leads either to Succeed or to the
 * wrong-try count. Window effects go through the view passed to each call. Closing must run before
 * Result is read after a cancel, while WrongTries_ outlasts Begin.
 */
#include "password/password_model.h"

#include "password/md5.h"

#include <chrono>
#include <memory>
#include <random>

namespace password {

namespace {

// A generator seeded from the clock (and the system's entropy), giving floats in [0, 1).
PasswordDialogModel::RandomSource ClockSeeded() {
    // Held by a shared pointer so that copies of the returned function advance one engine. Seeding
    // waits for the first number asked for.
    auto engine = std::make_shared<std::mt19937>();
    return [engine, seeded = false]() mutable {
        if (!seeded) {
            std::random_device device;
            const auto now =
                static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            std::seed_seq seq{now, device(), device()};
            engine->seed(seq);
            seeded = true;
        }
        // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
        // never rounds up to 1.
        return static_cast<float>((*engine)() >> 8) * (1.0f / 16777216.0f);
    };
}

} // namespace

std::u16string WrongTryMessage(int wrongTries) {
    if (wrongTries < 1 || wrongTries > 5)
        return std::u16string();
    std::u16string text(kWrongText);
    // The range check above keeps 5 - wrongTries a single digit: a count of 3 gives "2".
    if (wrongTries >= 3)
        text += u"\r\n\r\n您还有" + std::u16string(1, static_cast<char16_t>(u'0' + (5 - wrongTries))) +
                u"次机会，否则会锁死软件3分钟.";
    return text;
}

PasswordDialogModel::PasswordDialogModel(RandomSource random)
    : random_(random ? std::move(random) : ClockSeeded()) {}

void PasswordDialogModel::Begin(std::u16string_view digest) {
    checkMode_ = !digest.empty();
    succeeded_ = false;
    locked_ = false;
    SlotDigests_ = {};
    RealSlotDigest_.clear();
    if (checkMode_) {
        for (auto &slot : SlotDigests_)
            slot = 加密算法::MD5Hex(random_(), 2);
        // A random 0.37 gives 7.4 and so slot 7. The clamp keeps a source that returns 1 within
        // the array.
        int k = static_cast<int>(random_() * 20);
        k = k < 0 ? 0 : (k > 19 ? 19 : k);
        SlotDigests_[static_cast<std::size_t>(k)] = std::u16string(digest);
        // The slot number is kept only as the digest of its decimal text, which 密码校对 compares.
        RealSlotDigest_ = 加密算法::MD5Hex(k, 2);
    }
    EnteredText_.clear();
    LockTicks_ = 0;
}

void PasswordDialogModel::Confirm(std::u16string_view text2, std::u16string_view text3,
                                  PasswordDialogView &view) {
    if (locked_ || succeeded_)
        return;
    if (!checkMode_) {
        // A mismatch leaves the dialog open and does not touch the wrong-try count. Two empty
        // entries match.
        if (text2 != text3) {
            view.ShowMessage(kMismatchText, kTitle, kMismatchFlags);
            return;
        }
        EnteredText_ = std::u16string(text3);
        Succeed(view);
        return;
    }
    const std::u16string d = 加密算法::MD5Hex(text2, 2);
    for (int i = 0; i < 20; ++i)
        if (SlotDigests_[static_cast<std::size_t>(i)] == d) {
            密码校对(i, view);
            return;
        }
    密码校对(view);
}

void PasswordDialogModel::密码校对(int k, PasswordDialogView &view) {
    if (RealSlotDigest_.empty() || 加密算法::MD5Hex(k, 2) != RealSlotDigest_)
        return; // a decoy slot: neither a success nor a miss
    WrongTries_ = 0;
    Succeed(view);
}

void PasswordDialogModel::密码校对(PasswordDialogView &view) {
    ++WrongTries_;
    // The count stays above 5 after a lock, so the next miss locks again at once.
    if (WrongTries_ <= 5) {
        view.ShowMessage(WrongTryMessage(WrongTries_), kTitle, kWrongFlags);
        return;
    }
    // Set before BeginLock, so that events handled during it already see the lock.
    locked_ = true;
    LockTicks_ = 0;
    view.BeginLock();
}

void PasswordDialogModel::Timer2Tick(PasswordDialogView &view) {
    if (!locked_)
        return;
    ++LockTicks_;
    view.ShowLockProgress(LockTicks_);
    // The count is read again here because drawing may have let further ticks run.
    if (LockTicks_ >= kLockTicks) {
        locked_ = false;
        view.EndLock();
    }
}

void PasswordDialogModel::Succeed(PasswordDialogView &view) {
    succeeded_ = true;
    view.Finish();
}

void PasswordDialogModel::Closing() {
    if (!succeeded_)
        EnteredText_.clear();
}

std::u16string PasswordDialogModel::Result() const {
    return checkMode_ ? 加密算法::MD5Hex(EnteredText_, 2) : EnteredText_;
}

} // namespace password
