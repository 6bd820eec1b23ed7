// The password dialog as a caller opens it: both modes behind InputBX, the design of its rows and
// buttons, the typing rules, the messages and the lock, driven from inside its modal loop.
#include "password/md5.h"
#include "password/password_dialog.h"
#include "platform/user/message_box.h"
#include "support/wait.h"
#include "support/when.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace forms = platform::forms;
namespace user = platform::user;
using password::密码输入框;
using 加密算法::MD5Hex;

// Runs action once the dialog is open and set up (its one-shot timer has run); a dialog still open
// 20 seconds later is cancelled so that a failing test ends.
void WhenOpen(密码输入框 &dialog, std::function<void()> action) {
    // The dialog is a local of the test, so it may be destroyed while the wait is still running;
    // the QPointer then turns null instead of dangling.
    QPointer<密码输入框> guard(&dialog);
    // A destroyed dialog also ends the wait, or the condition could never become true. Timer1 is
    // disabled once the set-up has run, so visible alone is not enough.
    test_support::When([guard] { return !guard || (guard->isVisible() && !guard->Timer1().Enabled()); },
                       [guard, action] {
                           if (!guard)
                               return;
                           action();
                           // The 20 seconds count from the end of the action. With the dialog as
                           // context object, Qt drops the call if the dialog is destroyed first. A
                           // locked dialog is disabled and is therefore not cancelled here.
                           QTimer::singleShot(20000, guard, [guard] {
                               if (guard && guard->isVisible() && guard->isEnabled())
                                   guard->Command2_Click();
                           });
                       });
}

// Types a text into a box as keys would, then presses Enter in it.
void TypeAndEnter(forms::TextBox &box, const QString &text) {
    QTest::keyClicks(box.EditPart(), text);
    QTest::keyClick(box.EditPart(), Qt::Key_Return);
}

// Replaces the message box with a recorder that answers IDOK at once, so no box waits for a user.
// gtest builds a new fixture for each test, while messages_ keeps growing over several InputBX
// calls within one test.
class PasswordDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler captures this, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previous_ = user::SetMessageBoxHandler([this](const user::MessageBoxCall &call) {
            messages_.push_back(call);
            return user::IDOK;
        });
    }
    void TearDown() override { user::SetMessageBoxHandler(previous_); }

    std::vector<user::MessageBoxCall> messages_;
    user::MessageBoxHandler previous_;
};

// The action passed to WhenOpen runs inside InputBX further down, so its expectations are checked
// before that call returns. The empty third argument selects set mode.
TEST_F(PasswordDialog, SetModeTypedTwice) {
    密码输入框 dialog;
    WhenOpen(dialog, [&] {
        EXPECT_EQ(dialog.Caption(), u"新密码");
        EXPECT_EQ(dialog.Text1().Text(), u"所有人士");
        EXPECT_TRUE(dialog.Text2().HasFocus()) << "the set-up gives the password box the focus";
        EXPECT_TRUE(dialog.Text3().Visible());
        EXPECT_TRUE(user::IsTopmost(dialog.hWnd()));
        TypeAndEnter(dialog.Text2(), "Abc");
        EXPECT_TRUE(dialog.Text3().HasFocus()) << "Enter moves on to the confirmation";
        TypeAndEnter(dialog.Text3(), "abc");
        // A failing ASSERT leaves only this lambda, not the test; the dialog then stays open until
        // WhenOpen cancels it.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].caption, u"验证密码");
        EXPECT_EQ(messages_[0].flags, 0x11040u);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with both texts";
        EXPECT_EQ(dialog.Text2().Text(), u"Abc");
        EXPECT_EQ(dialog.Text3().Text(), u"abc");
        // SetText replaces the refused entry as a whole, whereas typed keys would depend on the
        // cursor and selection left in the box.
        dialog.Text3().SetText(u"Abc");
        QTest::keyClick(dialog.Text3().EditPart(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.InputBX(u"新密码", u"", u""), u"Abc");
    EXPECT_FALSE(dialog.Loaded());
}

TEST_F(PasswordDialog, PasswordBoxesShowQuestionMarksWithTheInputMethodOff) {
    密码输入框 dialog;
    WhenOpen(dialog, [&] {
        for (forms::TextBox *box : {&dialog.Text2(), &dialog.Text3()}) {
            EXPECT_EQ(box->PasswordChar(), u"?");
            EXPECT_EQ(box->IMEMode(), forms::vbIMEDisable);
            EXPECT_EQ(box->MaxLength(), 80);
            EXPECT_FALSE(box->EditPart()->testAttribute(Qt::WA_InputMethodEnabled));
        }
        EXPECT_EQ(dialog.Text1().MaxLength(), 80);
        QTest::keyClicks(dialog.Text2().EditPart(), "pw");
        auto *line = qobject_cast<QLineEdit *>(dialog.Text2().EditPart());
        ASSERT_TRUE(line);
        // The mask affects the display only: two typed keys show as two question marks, while the
        // model receives the plain text.
        EXPECT_EQ(line->displayText(), QStringLiteral("??"));
        EXPECT_EQ(dialog.Model().EnteredText(), u"pw");
        dialog.Command2_Click();
    });
    // The cancelled set mode returns the empty text. The controls can still be read after the
    // call, which shows that the second argument fills Text1 and that an empty title falls back to
    // the default caption.
    EXPECT_EQ(dialog.InputBX(u"", u"李四", u""), u"");
    EXPECT_EQ(dialog.Text1().Text(), u"李四");
    EXPECT_EQ(dialog.Caption(), u"密码输入框");
}

TEST_F(PasswordDialog, CheckModeButtonsStandWhereTheyCanBePressed) {
    密码输入框 dialog;
    const std::u16string stored = MD5Hex(u"开门Sesame", 2);
    WhenOpen(dialog, [&] {
        EXPECT_FALSE(dialog.Text3().Visible());
        EXPECT_FALSE(dialog.Label1(2).Visible());
        // rect() starts at 0,0 and geometry() is relative to the parent, so the two can be
        // compared for direct children of the dialog.
        const QRect client = dialog.rect();
        for (password::Command *b : {&dialog.Command1(), &dialog.Command2()}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(client.contains(b->geometry())) << "inside the client area";
            EXPECT_GE(b->geometry().top(), dialog.Text2().Widget()->geometry().bottom());
        }
        // a click on 取消 with the mouse
        QTest::mouseClick(&dialog.Command2(), Qt::LeftButton, {}, dialog.Command2().rect().center());
    });
    // A cancel in check mode returns the digest of the empty text, not an empty string, so a
    // caller has to compare the result with its stored digest.
    EXPECT_EQ(dialog.InputBX(u"", u"", stored), MD5Hex(u"", 2));
}

TEST_F(PasswordDialog, CheckModeRightPasswordByEnterAndByTheButton) {
    密码输入框 dialog;
    const std::u16string stored = MD5Hex(u"开门Sesame", 2);
    WhenOpen(dialog, [&] {
        dialog.Text2().SetText(u"开门Sesame");
        QTest::keyClick(dialog.Text2().EditPart(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.InputBX(u"打开文件", u"张三", stored), stored);
    // Each InputBX call needs its own WhenOpen. The dialog is hidden again at this point, so the
    // new wait holds until the next call shows it.
    WhenOpen(dialog, [&] {
        dialog.Text2().SetText(u"开门Sesame");
        QTest::mouseClick(&dialog.Command1(), Qt::LeftButton, {}, dialog.Command1().rect().center());
    });
    EXPECT_EQ(dialog.InputBX(u"", u"", stored), stored);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PasswordDialog, WrongTriesLockTheDialogAndCountOnBetweenCalls) {
    密码输入框 dialog;
    const std::u16string stored = MD5Hex(u"right", 2);
    // two wrong tries, then a cancel
    WhenOpen(dialog, [&] {
        TypeAndEnter(dialog.Text2(), "wrong1");
        TypeAndEnter(dialog.Text2(), "2");
        dialog.Command2_Click();
    });
    EXPECT_EQ(dialog.InputBX(u"", u"", stored), MD5Hex(u"", 2));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].text, password::WrongTryMessage(2));
    EXPECT_EQ(messages_[1].flags, 0x11010u);
    // the next call goes on counting: 3, 4, 5, then the lock
    WhenOpen(dialog, [&] {
        // With two tries already counted, these four are numbers 3 to 6. The first three add
        // messages, making five in all, and the sixth starts the lock without one. Whatever the
        // box keeps between entries, a text ending in x is never "right".
        for (int i = 0; i < 4; ++i)
            TypeAndEnter(dialog.Text2(), "x");
        EXPECT_EQ(messages_.size(), 5u);
        EXPECT_EQ(messages_.back().text, password::WrongTryMessage(5));
        EXPECT_TRUE(dialog.Model().Locked());
        EXPECT_FALSE(dialog.isEnabled());
        EXPECT_TRUE(dialog.进度条1().isVisible());
        EXPECT_EQ(dialog.进度条1().最小值(), 1);
        // 1800 ticks of 100 ms are 180 seconds, the three minutes announced in the messages.
        EXPECT_EQ(dialog.进度条1().最大值(), 1800);
        EXPECT_TRUE(dialog.Timer2().Enabled());
        EXPECT_EQ(dialog.Timer2().Interval(), 100);
        // the close box does nothing while locked
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
        // the ticks: 1800 of them end the lock
        dialog.Timer2().SetEnabled(false);
        // Timer2 was stopped just before, so these direct calls are the only ticks counted: after
        // 1799 the dialog is still disabled, and one more enables it.
        for (int i = 0; i < 1799; ++i)
            dialog.Timer2_Timer();
        EXPECT_EQ(dialog.进度条1().值(), 1799);
        EXPECT_FALSE(dialog.isEnabled());
        dialog.Timer2_Timer();
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_FALSE(dialog.进度条1().isVisible());
        EXPECT_FALSE(dialog.Timer2().Enabled());
        // the right one now
        dialog.Text2().SetText(u"right");
        dialog.Command1_Click();
    });
    EXPECT_EQ(dialog.InputBX(u"", u"", stored), stored);
    // The count stood at 6 after the lock; the end of the lock does not clear it, the right
    // password does.
    EXPECT_EQ(dialog.Model().WrongTries(), 0);
}

// In set mode both boxes hold the same text, which Enter would accept, yet closing returns the
// empty text. In check mode closing gives the digest of the empty text, as a cancel does.
TEST_F(PasswordDialog, TheCloseBoxIsACancel) {
    密码输入框 dialog;
    WhenOpen(dialog, [&] {
        dialog.Text2().SetText(u"typed");
        dialog.Text3().SetText(u"typed");
        dialog.close();
    });
    EXPECT_EQ(dialog.InputBX(u"", u"", u""), u"");
    WhenOpen(dialog, [&] { dialog.close(); });
    EXPECT_EQ(dialog.InputBX(u"", u"", MD5Hex(u"x", 2)), MD5Hex(u"", 2));
}

TEST_F(PasswordDialog, SlotAcceptorsOfTheDecoysDoNothing) {
    // the slot numbers: 20 decoys, then Int(0.5 x 20) = 10 for the caller's digest
    std::vector<float> draws(20, 0.125f);
    draws.push_back(0.5f);
    std::size_t i = 0;
    // The lambda copies draws and i, so its own counter advances while the outer i stays 0. One
    // round uses all 21 numbers, and the modulo starts the list again for a further round.
    密码输入框 dialog([draws, i]() mutable { return draws[i++ % draws.size()]; });
    const std::u16string stored = MD5Hex(u"right", 2);
    WhenOpen(dialog, [&] {
        EXPECT_EQ(dialog.Model().SlotDigests()[10], stored);
        // Slots 3 and 19 hold decoys, so the dialog must stay open after both calls. Only slot 10
        // holds the caller's digest, and its acceptor ends the dialog with success.
        dialog.密码校对3();
        dialog.密码校对19();
        EXPECT_TRUE(dialog.isVisible());
        dialog.Text2().SetText(u"right");
        dialog.密码校对10();
    });
    EXPECT_EQ(dialog.InputBX(u"", u"", stored), stored);
}

} // namespace
