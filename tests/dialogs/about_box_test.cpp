// The about box: its texts, modeless and topmost over its owner, one box per owner, the two
// links through the desktop's handler and the system-information button against a seeded
// registry.
#include "dialogs/about_box.h"
#include "dialogs/program_info.h"

#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/user/message_box.h"
#include "platform/user/user.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include "support/wait.h"

#include <vector>

namespace {

namespace forms = platform::forms;
namespace r = platform::registry;
namespace user = platform::user;
using dialogs::frmAbout;

// Stands in for the desktop: it records links and programs instead of opening them, and the tests
// read the two lists afterwards.
struct FakeShell : platform::shell::Shell {
    platform::shell::BOOL NotifyIcon(platform::shell::DWORD,
                                     const platform::shell::NOTIFYICONDATAA &) override {
        return 1;
    }
    platform::shell::BOOL OpenUrl(std::u16string_view url) override {
        urls.emplace_back(url);
        return 0; // no handler: the box says nothing
    }
    // Keeps the program and drops its arguments; the 1 reports a successful start.
    platform::shell::BOOL StartProgram(std::u16string_view program,
                                       const std::vector<std::u16string> &) override {
        started.emplace_back(program);
        return 1;
    }
    std::vector<std::u16string> urls, started;
};

// Puts fakes in place of the shell and the message box and empties the registry store, so that a
// test depends on nothing installed on the machine.
class AboutBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r::ClearStore(false);
        previousShell = platform::shell::SetShell(&shell);
        // Answers OK at once, so no message box waits for a user, and keeps the call for the test
        // to read.
        previousBox = user::SetMessageBoxHandler([this](const user::MessageBoxCall &call) {
            boxes.push_back(call);
            return user::IDOK;
        });
        owner = std::make_unique<forms::Form>();
        owner->Move(1500, 1500, 6000, 4500);
        owner->Show();
    }
    void TearDown() override {
        // The owner goes first: its about box is its child and is destroyed with it while the
        // fakes are still installed. The shell fake is a member, so it must be taken out before
        // the fixture ends.
        owner.reset();
        platform::shell::SetShell(previousShell);
        user::SetMessageBoxHandler(std::move(previousBox));
        r::ClearStore(true);
    }
    FakeShell shell;
    platform::shell::Shell *previousShell = nullptr;
    user::MessageBoxHandler previousBox;
    std::vector<user::MessageBoxCall> boxes;
    std::unique_ptr<forms::Form> owner;
};

TEST_F(AboutBoxTest, ShowsTitleAndVersionModelessAndTopmost) {
    frmAbout &box = dialogs::ShowAbout(*owner); // returns at once: the box is modeless
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.parentWidget(), owner.get()) << "owned by the window that opened it";
    EXPECT_EQ(box.Caption(), u"关于 " + dialogs::ApplicationTitle());
    EXPECT_EQ(box.lblTitle().Caption(), dialogs::ApplicationTitle());
    EXPECT_EQ(box.lblVersion().Caption(), dialogs::VersionText());
    EXPECT_EQ(box.Label1().Caption(), u"Vexilo软件工作室");
    EXPECT_EQ(box.Text1().Text(), dialogs::ContactText());
    EXPECT_NE(user::GetWindowLongA(box.hWnd(), user::GWL_EXSTYLE) & user::WS_EX_TOPMOST, 0);
    EXPECT_EQ(box.BorderStyle(), forms::vbFormFixedDialog);
    // The tolerance of 15 twips is one pixel; the expected size is 383 by 201 pixels.
    EXPECT_NEAR(box.ScaleWidth(), 5745, 15);
    EXPECT_NEAR(box.ScaleHeight(), 3015, 15);
}

TEST_F(AboutBoxTest, OneBoxPerOwner) {
    // A QPointer turns null when the box is deleted, which a plain pointer could not show below.
    QPointer<frmAbout> first = &dialogs::ShowAbout(*owner);
    EXPECT_EQ(&dialogs::ShowAbout(*owner), first.data()) << "opening it again shows the same box";
    forms::Form other;
    other.Show();
    frmAbout &second = dialogs::ShowAbout(other);
    EXPECT_NE(&second, first.data()) << "another owner has a box of its own";
    // Setting the button's value to true acts as a click.
    first->cmdOK().SetValue(true);
    EXPECT_FALSE(first->isVisible());
    // Qt's processEvents leaves deferred deletions pending when no event loop runs around it, so
    // they are sent by hand; otherwise the wait could run out with the box still alive.
    EXPECT_TRUE(test_support::WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop does
        return first.isNull();
    })) << "确定 unloads and releases it";
    // Opening once more after the release must give a usable box and not reach for the deleted
    // one.
    EXPECT_NE(&dialogs::ShowAbout(*owner), nullptr);
}

TEST_F(AboutBoxTest, LinksOpenThroughTheDesktop) {
    frmAbout &box = dialogs::ShowAbout(*owner);
    // The mail link is clicked before the home page, and the list compared below keeps that order.
    box.Command2().SetValue(true);
    box.Command3().SetValue(true);
    EXPECT_EQ(shell.urls, (std::vector<std::u16string>{dialogs::MailLink(), dialogs::HomePage()}));
    EXPECT_TRUE(boxes.empty()) << "a missing handler gives no message";
    EXPECT_TRUE(shell.started.empty()) << "nothing is started through a command line";
}

TEST_F(AboutBoxTest, SystemInformationButton) {
    frmAbout &box = dialogs::ShowAbout(*owner);
    // The store was emptied in SetUp, so no program can be found and the message appears.
    box.cmdSysInfo().SetValue(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"此时系统信息不可用");
    EXPECT_EQ(boxes[0].caption, dialogs::ApplicationTitle());

    r::SeedString(r::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                  "/usr/bin/hardinfo");
    box.cmdSysInfo().SetValue(true);
    EXPECT_EQ(shell.started, std::vector<std::u16string>{u"/usr/bin/hardinfo"});
    // Still the one message from the first click: a program that is found starts without a word.
    EXPECT_EQ(boxes.size(), 1u);
    std::u16string value;
    EXPECT_TRUE(
        box.GetKeyValue(r::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", u"PATH", value));
    EXPECT_EQ(value, u"/usr/bin/hardinfo");
}

} // namespace
