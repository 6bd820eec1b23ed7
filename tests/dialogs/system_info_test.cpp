// The about box's registry reading and its start of the system-information tool, against a
// seeded registry, a fake shell and answered message boxes; and the build settings it shows.
#include "dialogs/program_info.h"
#include "dialogs/system_info.h"

#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/user/message_box.h"
#include "runtime/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace r = platform::registry;
namespace user = platform::user;

// Stands in for the desktop: it records what it is asked to open or start and runs nothing, so a
// test can name paths that do not exist.
struct FakeShell : platform::shell::Shell {
    platform::shell::BOOL NotifyIcon(platform::shell::DWORD,
                                     const platform::shell::NOTIFYICONDATAA &) override {
        return 1;
    }
    platform::shell::BOOL OpenUrl(std::u16string_view url) override {
        urls.emplace_back(url);
        return 1;
    }
    // The call is recorded before the result is chosen, so a start that fails through startWorks
    // still appears in started. That list grows with each call, while arguments holds those of the
    // last call alone.
    platform::shell::BOOL StartProgram(std::u16string_view program,
                                       const std::vector<std::u16string> &args) override {
        started.emplace_back(program);
        arguments = args;
        return startWorks ? 1 : 0;
    }
    std::vector<std::u16string> urls, started, arguments;
    bool startWorks = true;
};

class SystemInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r::ClearStore(false); // nothing but what the test seeds
        // The shell and the message box handler are global and point into this fixture, so the
        // former ones are kept here and put back in TearDown before the fixture is destroyed.
        previousShell = platform::shell::SetShell(&shell);
        previousBox = user::SetMessageBoxHandler([this](const user::MessageBoxCall &call) {
            boxes.push_back(call);
            return user::IDOK;
        });
    }
    void TearDown() override {
        platform::shell::SetShell(previousShell);
        user::SetMessageBoxHandler(std::move(previousBox));
        r::ClearStore(true);
        // Checked after each test of this fixture, so a registry read that returns early without
        // closing its key fails here, whatever the test itself was about.
        EXPECT_EQ(r::OpenKeyCount(), 0) << "every key is closed";
    }
    FakeShell shell;
    platform::shell::Shell *previousShell = nullptr;
    user::MessageBoxHandler previousBox;
    std::vector<user::MessageBoxCall> boxes;
};

TEST_F(SystemInfoTest, GetKeyValueReadsTextsAndNumbers) {
    r::SeedString(r::HKEY_LOCAL_MACHINE, "Software\\Test", "Text", runtime::ToAnsi(u"D:\\工具\\信息.exe"));
    // The bytes are little-endian: 0x2a is 42 and 0x01 in the second place adds 256, giving the
    // 298 expected below. The length 4 is passed because a string built from the literal alone
    // would end at its first zero byte.
    r::SeedValue(r::HKEY_LOCAL_MACHINE, "Software\\Test", "Number", r::REG_DWORD,
                 std::string("\x2a\x01\0\0", 4));
    r::SeedValue(r::HKEY_LOCAL_MACHINE, "Software\\Test", "Binary", r::REG_BINARY, "xy");
    // The closing zero counts towards the buffer: 1024 characters need 1025 bytes and are refused,
    // while the 1023 of the next value fill the 1024 bytes exactly.
    r::SeedString(r::HKEY_LOCAL_MACHINE, "Software\\Test", "Long", std::string(1024, 'x'));
    r::SeedString(r::HKEY_LOCAL_MACHINE, "Software\\Test", "Fits", std::string(1023, 'x'));
    std::u16string value = u"before";
    EXPECT_TRUE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Text", value));
    EXPECT_EQ(value, u"D:\\工具\\信息.exe") << "double-byte text whole, no trailing zero";
    EXPECT_TRUE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Number", value));
    EXPECT_EQ(value, u"298");
    // A text set beforehand tells a value left alone from one that was cleared. A binary value
    // counts as read, with a true result, though nothing is stored.
    value = u"kept";
    EXPECT_TRUE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Binary", value));
    EXPECT_EQ(value, u"kept") << "another type leaves the text as it came";
    EXPECT_TRUE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Fits", value));
    EXPECT_EQ(value.size(), 1023u);
    EXPECT_FALSE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Long", value))
        << "more than the 1024-byte buffer";
    EXPECT_EQ(value, u"");
    // Set again before each failing read, so that the empty text afterwards shows that the failure
    // cleared it.
    value = u"x";
    EXPECT_FALSE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Test", u"Missing", value));
    EXPECT_EQ(value, u"");
    value = u"x";
    // Here the key itself is absent, where the case before had the key but not the value; both end
    // alike.
    EXPECT_FALSE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, u"Software\\Nothing", u"Text", value));
    EXPECT_EQ(value, u"");
}

TEST_F(SystemInfoTest, ReadsWithReadRightsOnly) {
    // The store grants read rights only, as a user's registry does for HKEY_LOCAL_MACHINE: a
    // key opened with write rights as well could never be read.
    r::HKEY key = 0;
    EXPECT_EQ(r::RegOpenKeyExA(r::HKEY_LOCAL_MACHINE, "", 0, 0x2003F, &key), r::ERROR_ACCESS_DENIED);
    r::SeedString(r::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", "/opt/sysinfo");
    std::u16string value;
    EXPECT_TRUE(dialogs::GetKeyValue(r::HKEY_LOCAL_MACHINE, dialogs::kSysInfoPathKey,
                                     dialogs::kSysInfoPathValue, value));
    EXPECT_EQ(value, u"/opt/sysinfo");
}

TEST_F(SystemInfoTest, StartsTheToolTheRegistryNames) {
    r::SeedString(r::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                  "/usr/bin/hardinfo");
    dialogs::StartSysInfo(user::HWND{}, u"标题");
    EXPECT_EQ(shell.started, std::vector<std::u16string>{u"/usr/bin/hardinfo"})
        << "not tested for existence first";
    EXPECT_TRUE(shell.arguments.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SystemInfoTest, FolderValueNeedsTheToolInIt) {
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    // SetUp emptied the store, so the PATH value is absent and this one decides. It names a
    // folder, to which the tool's file name still has to be joined.
    r::SeedString(r::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", path);
    dialogs::StartSysInfo(user::HWND{}, u"标题");
    EXPECT_TRUE(shell.started.empty()) << "no MSINFO32.EXE in the folder";
    ASSERT_EQ(boxes.size(), 1u);

    QFile tool(folder.path() + "/msinfo32.exe"); // matched without regard to case
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // An empty file is enough, since the tool only has to be found and the fake shell does not run
    // it.
    tool.close();
    dialogs::StartSysInfo(user::HWND{}, u"标题");
    // The path carries the file's name as it is spelled on disk, not the upper-case name searched
    // for. The box count below stays at one because boxes still holds the message of the first
    // call.
    EXPECT_EQ(shell.started, std::vector<std::u16string>{runtime::FromUtf8(path + "/msinfo32.exe")});
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SystemInfoTest, UnavailableMessage) {
    // Neither value, and a tool that does not start: the same single message.
    dialogs::StartSysInfo(user::HWND{}, u"标题");
    r::SeedString(r::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                  "/no/such/tool");
    shell.startWorks = false;
    dialogs::StartSysInfo(user::HWND{}, u"标题");
    ASSERT_EQ(boxes.size(), 2u);
    for (const user::MessageBoxCall &box : boxes) {
        EXPECT_EQ(box.text, u"此时系统信息不可用");
        EXPECT_EQ(box.caption, u"标题");
        // The value is the sum of 0x1000 for system-modal and 0x10000 for the foreground; OK only
        // and no icon are both zero and add nothing.
        EXPECT_EQ(box.flags, 0x11000u) << "OK only, no icon, system-modal, to the foreground";
    }
}

TEST(ProgramInfo, BuildSettings) {
    EXPECT_FALSE(dialogs::ApplicationTitle().empty());
    const std::u16string version = dialogs::VersionText();
    // The shortest text that fits is a V, three one-digit numbers and two points, as in V1.2.3,
    // which is six characters. The assertion also guards the access to the first character below.
    ASSERT_GE(version.size(), 6u);
    EXPECT_EQ(version[0], u'V');
    EXPECT_EQ(std::count(version.begin(), version.end(), u'.'), 2);
    // The expected link is put together from the other settings, so the test holds when the
    // address or the title is changed. The title goes in as it stands, without percent-encoding.
    EXPECT_EQ(dialogs::MailLink(),
              u"mailto:" + dialogs::ContactMail() + u"?subject=关于" + dialogs::ApplicationTitle());
    EXPECT_FALSE(dialogs::ContactText().empty());
}

} // namespace
