// The password dialog's rules without a window: set and check mode, the messages of the wrong
// tries, the lock over 1800 ticks of a fake clock, the count that survives between calls, the
// decoy slots and the results of success, cancel and close.
#include "password/md5.h"
#include "password/password_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using password::PasswordDialogModel;
using 加密算法::MD5Hex;

// A window that records what the model asks of it; the test is the clock that fires Timer2.
struct FakeView : password::PasswordDialogView {
    struct Message {
        std::u16string text, title;
        std::uint32_t flags;
    };
    std::vector<Message> messages;
    std::vector<int> progress;
    int lockBegun = 0, lockEnded = 0, finished = 0;
    bool locked = false;

    void ShowMessage(std::u16string_view text, std::u16string_view title, std::uint32_t flags) override {
        messages.push_back({std::u16string(text), std::u16string(title), flags});
    }
    void BeginLock() override {
        ++lockBegun;
        locked = true;
    }
    void ShowLockProgress(int ticks) override { progress.push_back(ticks); }
    void EndLock() override {
        ++lockEnded;
        locked = false;
    }
    void Finish() override { ++finished; }
};

// Random numbers from a list, again from its start when it runs out.
PasswordDialogModel::RandomSource Sequence(std::vector<float> values) {
    return [values, i = std::size_t{0}]() mutable { return values[i++ % values.size()]; };
}

// 20 decoy numbers, then 0.3 for the slot: Int(0.3 x 20) = 6.
std::vector<float> Draws() {
    std::vector<float> v;
    for (int i = 0; i < 20; ++i)
        v.push_back(0.03125f * static_cast<float>(i + 1)); // 0.03125, 0.0625, ... 0.625
    v.push_back(0.3f);
    return v;
}

const std::u16string kStored = MD5Hex(u"Open中文1", 2); // the caller's digest of its password

class CheckMode : public ::testing::Test {
  protected:
    void SetUp() override { model.Begin(kStored); }
    void Type(std::u16string_view text) {
        model.Text2Changed(text);
        model.Confirm(text, u"", view);
    }
    void Wrong() { Type(u"wrong"); }
    void RunLock(int ticks) {
        for (int i = 0; i < ticks; ++i)
            model.Timer2Tick(view);
    }
    PasswordDialogModel model{Sequence(Draws())};
    FakeView view;
};

TEST(WrongTryMessage, TextsOfTheFirstFiveTries) {
    const std::u16string base = u"密码不对，无法打开文件，请再试一次！(请注意大小写)";
    EXPECT_EQ(password::WrongTryMessage(1), base);
    EXPECT_EQ(password::WrongTryMessage(2), base);
    EXPECT_EQ(password::WrongTryMessage(3), base + u"\r\n\r\n您还有2次机会，否则会锁死软件3分钟.");
    EXPECT_EQ(password::WrongTryMessage(4), base + u"\r\n\r\n您还有1次机会，否则会锁死软件3分钟.");
    EXPECT_EQ(password::WrongTryMessage(5), base + u"\r\n\r\n您还有0次机会，否则会锁死软件3分钟.");
    EXPECT_EQ(password::WrongTryMessage(6), u"");
}

TEST(SetMode, EntriesThatDifferAreRefusedWithTheMessage) {
    PasswordDialogModel model;
    FakeView view;
    model.Begin(u"");
    EXPECT_FALSE(model.CheckMode());
    model.Text2Changed(u"Secret");
    model.Confirm(u"Secret", u"secret", view); // only the case of one letter differs
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(
        view.messages[0].text,
        u"验证时发现您两次输入的密码不对，\r\n为了密码不被错误设置，导致无法打\r\n开文件，请再试一次！");
    EXPECT_EQ(view.messages[0].title, u"验证密码");
    EXPECT_EQ(view.messages[0].flags, 0x11040u);
    EXPECT_EQ(view.finished, 0);
    EXPECT_EQ(model.WrongTries(), 0) << "a mismatch is no wrong try";
    // the same entries twice: the password comes back
    model.Confirm(u"Secret", u"Secret", view);
    EXPECT_EQ(view.finished, 1);
    model.Closing();
    EXPECT_EQ(model.Result(), u"Secret");
}

TEST(SetMode, CancelCloseAndEmptyEntriesGiveTheEmptyText) {
    PasswordDialogModel model;
    FakeView view;
    model.Begin(u"");
    model.Text2Changed(u"abc");
    model.Closing(); // 取消 or the close box
    EXPECT_EQ(model.Result(), u"");
    // both boxes empty: a success that returns "", like a cancel
    model.Begin(u"");
    model.Confirm(u"", u"", view);
    EXPECT_EQ(view.finished, 1);
    model.Closing();
    EXPECT_EQ(model.Result(), u"");
}

TEST_F(CheckMode, SlotsHoldTheDigestAmongDecoys) {
    EXPECT_TRUE(model.CheckMode());
    const auto &slots = model.SlotDigests();
    EXPECT_EQ(slots[6], kStored);
    EXPECT_EQ(model.RealSlotDigest(), MD5Hex(u"6", 2));
    EXPECT_EQ(slots[0], MD5Hex(0.03125f, 2));
    EXPECT_EQ(slots[19], MD5Hex(0.625f, 2));
    for (int i = 0; i < 20; ++i) {
        if (i == 6)
            continue;
        EXPECT_NE(slots[static_cast<std::size_t>(i)], kStored) << "slot " << i;
    }
}

TEST_F(CheckMode, RightPasswordIsASuccess) {
    Type(u"Open中文1");
    EXPECT_EQ(view.finished, 1);
    EXPECT_TRUE(view.messages.empty());
    model.Closing();
    EXPECT_EQ(model.Result(), kStored);
}

TEST_F(CheckMode, WrongTriesOneToFiveShowTheirMessages) {
    for (int i = 1; i <= 5; ++i) {
        Wrong();
        EXPECT_EQ(model.WrongTries(), i);
        ASSERT_EQ(view.messages.size(), static_cast<std::size_t>(i));
        EXPECT_EQ(view.messages.back().text, password::WrongTryMessage(i));
        EXPECT_EQ(view.messages.back().title, u"验证密码");
        EXPECT_EQ(view.messages.back().flags, 0x11010u);
        EXPECT_EQ(view.lockBegun, 0);
    }
    // letter case counts
    Type(u"open中文1");
    EXPECT_EQ(model.WrongTries(), 6);
}

TEST_F(CheckMode, TheSixthLocksFor1800TicksAndTheNextLocksAgain) {
    for (int i = 0; i < 5; ++i)
        Wrong();
    Wrong();
    EXPECT_EQ(view.messages.size(), 5u) << "no message for the sixth";
    EXPECT_EQ(view.lockBegun, 1);
    EXPECT_TRUE(model.Locked());
    EXPECT_EQ(model.LockTicks(), 0);
    RunLock(1799);
    EXPECT_TRUE(model.Locked());
    EXPECT_EQ(view.lockEnded, 0);
    EXPECT_EQ(view.progress.size(), 1799u);
    EXPECT_EQ(view.progress.front(), 1);
    EXPECT_EQ(view.progress.back(), 1799);
    // while locked nothing is tried
    Type(u"Open中文1");
    EXPECT_EQ(view.finished, 0);
    RunLock(1);
    EXPECT_FALSE(model.Locked());
    EXPECT_EQ(view.lockEnded, 1);
    EXPECT_EQ(view.progress.back(), 1800);
    RunLock(5); // a late tick changes nothing
    EXPECT_EQ(view.progress.size(), 1800u);
    // only a success resets the count: the next wrong try locks at once, for a full 1800 ticks
    Wrong();
    EXPECT_EQ(model.WrongTries(), 7);
    EXPECT_EQ(view.lockBegun, 2);
    EXPECT_EQ(view.messages.size(), 5u);
    EXPECT_EQ(model.LockTicks(), 0);
    RunLock(1799);
    EXPECT_TRUE(model.Locked());
    RunLock(1);
    EXPECT_FALSE(model.Locked());
    EXPECT_EQ(view.lockEnded, 2);
}

TEST_F(CheckMode, TheCountSurvivesBetweenCallsUntilASuccess) {
    Wrong();
    Wrong();
    model.Closing(); // closed without success
    EXPECT_EQ(model.Result(), MD5Hex(u"", 2));
    model.Begin(kStored); // the next call
    EXPECT_EQ(model.WrongTries(), 2);
    Wrong();
    EXPECT_EQ(view.messages.back().text, password::WrongTryMessage(3));
    // a right password after the wrong ones resets the count
    Type(u"Open中文1");
    EXPECT_EQ(view.finished, 1);
    EXPECT_EQ(model.WrongTries(), 0);
    model.Begin(kStored);
    Wrong();
    EXPECT_EQ(model.WrongTries(), 1);
}

TEST_F(CheckMode, CancelAndCloseReturnTheDigestOfTheEmptyText) {
    model.Text2Changed(u"Open中文1"); // typed, but not confirmed
    model.Closing();
    EXPECT_EQ(model.Result(), u"d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(CheckMode, ADecoyDigestIsNeitherASuccessNorAMiss) {
    Type(u"0.25"); // the digest of the decoy number 0.25 (slot 7)
    EXPECT_EQ(view.finished, 0);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(model.WrongTries(), 0);
    // the slot acceptors of decoy slots do nothing either; the real slot's accepts
    model.密码校对(7, view);
    EXPECT_EQ(view.finished, 0);
    model.密码校对(6, view);
    EXPECT_EQ(view.finished, 1);
}

TEST(CheckModeDigests, ADigestInAnyOtherFormNeverMatches) {
    PasswordDialogModel model(Sequence(Draws()));
    FakeView view;
    std::u16string upper = kStored;
    for (char16_t &c : upper)
        if (c >= u'a' && c <= u'f')
            c = static_cast<char16_t>(c - u'a' + u'A');
    model.Begin(upper);
    model.Text2Changed(u"Open中文1");
    model.Confirm(u"Open中文1", u"", view);
    EXPECT_EQ(view.finished, 0);
    EXPECT_EQ(model.WrongTries(), 1);
}

TEST(CheckModeDigests, ChineseTextsNoLongerShareADigest) {
    // "中a12" and "中a99" gave one digest when each character took one byte: now they differ
    PasswordDialogModel model(Sequence(Draws()));
    FakeView view;
    model.Begin(MD5Hex(u"中a12", 2));
    model.Text2Changed(u"中a99");
    model.Confirm(u"中a99", u"", view);
    EXPECT_EQ(view.finished, 0);
    EXPECT_EQ(model.WrongTries(), 1);
    model.Confirm(u"中a12", u"", view);
    EXPECT_EQ(view.finished, 1);
}

TEST(CheckModeDigests, TheClockSeededGeneratorGivesNumbersBelowOne) {
    PasswordDialogModel model;
    model.Begin(kStored);
    int found = 0;
    for (const auto &slot : model.SlotDigests()) {
        EXPECT_EQ(slot.size(), 32u);
        found += slot == kStored;
    }
    EXPECT_EQ(found, 1);
}

} // namespace
