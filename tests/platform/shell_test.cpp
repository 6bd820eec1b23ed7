// The shell: the tray's callback messages, a fake shell, and the desktop shell without a tray.
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <cstring>
#include <vector>

namespace s = platform::shell;
namespace u = platform::user;

namespace {

// Covers the shell calls in two settings: a recording fake installed through SetShell, and the
// desktop shell that serves when no fake is installed. The fake answers 1 to its calls and keeps
// what it was given, so a test can compare the arguments afterwards. The installed shell outlives
// a single test, so whoever replaces it must put the previous one back before the fake goes out of
// scope.
class FakeShell : public s::Shell {
  public:
    s::BOOL NotifyIcon(s::DWORD message, const s::NOTIFYICONDATAA &data) override {
        calls.push_back({message, data});
        return 1;
    }
    s::BOOL OpenUrl(std::u16string_view url) override {
        urls.emplace_back(url);
        return 1;
    }
    s::BOOL StartProgram(std::u16string_view program, const std::vector<std::u16string> &args) override {
        programs.emplace_back(program);
        arguments = args;
        return 1;
    }
    std::vector<std::pair<s::DWORD, s::NOTIFYICONDATAA>> calls;
    std::vector<std::u16string> urls, programs;
    std::vector<std::u16string> arguments;
};

TEST(ShellTest, CallsGoToTheInstalledShell) {
    FakeShell fake;
    s::Shell *previous = s::SetShell(&fake);
    s::NOTIFYICONDATAA d;
    d.uFlags = s::NIF_TIP;
    std::strcpy(d.szTip, "tip");
    EXPECT_TRUE(s::Shell_NotifyIconA(s::NIM_ADD, d));
    EXPECT_TRUE(s::OpenUrl(u"mailto:someone@example.org"));
    // The second argument contains spaces and a semicolon, which a command line would split; it
    // has to arrive as one element.
    EXPECT_TRUE(s::StartProgram(u"/usr/bin/true", {u"a b", u"; rm -rf /"}));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_STREQ(fake.calls[0].second.szTip, "tip");
    EXPECT_EQ(fake.urls[0], u"mailto:someone@example.org");
    EXPECT_EQ(fake.arguments, (std::vector<std::u16string>{u"a b", u"; rm -rf /"})) << "arguments stay whole";
    // SetShell returns the shell it replaces, so this restores the old one and shows that the fake
    // was still installed.
    EXPECT_EQ(s::SetShell(previous), &fake);
}

TEST(ShellTest, DesktopShellWithoutATrayStillSucceeds) {
    QWidget owner;
    s::NOTIFYICONDATAA d;
    d.hWnd = u::WindowHandle(&owner);
    d.uFlags = s::NIF_MESSAGE | s::NIF_TIP;
    d.uCallbackMessage = 1125;
    EXPECT_TRUE(s::Shell_NotifyIconA(s::NIM_ADD, d));
    // Adding works only while the icon is absent, modifying and deleting only while it is present.
    EXPECT_FALSE(s::Shell_NotifyIconA(s::NIM_ADD, d)) << "the icon exists";
    EXPECT_TRUE(s::Shell_NotifyIconA(s::NIM_MODIFY, d));
    EXPECT_TRUE(s::Shell_NotifyIconA(s::NIM_DELETE, d));
    EXPECT_FALSE(s::Shell_NotifyIconA(s::NIM_DELETE, d));
    EXPECT_FALSE(s::Shell_NotifyIconA(s::NIM_MODIFY, d));
}

TEST(ShellTest, StartProgramRunsWithoutAShell) {
    EXPECT_FALSE(s::StartProgram(u"/nonexistent/program", {}));
    EXPECT_TRUE(s::StartProgram(u"/bin/true", {u"$(echo)"}));
}

} // namespace
