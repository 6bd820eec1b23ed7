// 读写注册表: path rules, the message, and reading through the store.
#include "services/registry_read.h"

#include "platform/forms/app.h"
#include "runtime/codepage.h"
#include "platform/user/message_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace rr = services::读写注册表;
namespace reg = platform::registry;
namespace u = platform::user;

namespace {

// Reads registry values through the platform's store, with the wallpaper supplied by a lambda and
// message boxes collected in a list instead of shown. The store, the wallpaper source and the box
// handler are shared by the whole process, so SetUp clears or replaces them and TearDown puts the
// earlier ones back. The tests separate two kinds of failure: a malformed path shows a message,
// while a well-formed path that leads nowhere just gives an empty string.
class RegistryReadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reg::ClearStore(true);
        previousSource = reg::SetWallpaperSource([this] { return wallpaper; });
        // The handler answers IDOK at once, so a refused path doesn't wait for a user. The call is
        // copied and can be checked after the read has returned.
        previousBox = u::SetMessageBoxHandler([this](const u::MessageBoxCall &c) {
            boxes.push_back(c);
            return u::IDOK;
        });
        // The message for a refused path uses this title as its caption.
        platform::forms::App::SetTitle(u"计算器");
    }
    void TearDown() override {
        reg::SetWallpaperSource(std::move(previousSource));
        u::SetMessageBoxHandler(std::move(previousBox));
        reg::ClearStore(true);
    }
    // No value stands for having no wallpaper, which reads as an empty string. The lambda looks at
    // this member on each call, so a test can change it between two reads.
    std::optional<std::string> wallpaper;
    reg::WallpaperSource previousSource;
    u::MessageBoxHandler previousBox;
    std::vector<u::MessageBoxCall> boxes;
};

TEST_F(RegistryReadTest, ReadsTheWallpaper) {
    wallpaper = "/home/用户/图片/山.jpg";
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER\\Control Panel\\Desktop", u"Wallpaper"),
              u"/home/用户/图片/山.jpg");
    wallpaper.reset();
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER\\Control Panel\\Desktop", u"Wallpaper"), u"");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(reg::OpenKeyCount(), 0);
}

TEST_F(RegistryReadTest, RefusedPathsShowTheMessage) {
    // Four ways to fail the form check: a root name in small letters, a backslash at the end, an
    // empty path, and HKEY with nothing after it. The message repeats the path exactly as it was
    // given.
    for (const char16_t *path :
         {u"hkey_current_user\\Control Panel", u"HKEY_CURRENT_USER\\Control Panel\\", u"", u"HKEY"}) {
        SCOPED_TRACE(runtime::ToUtf8(path));
        // Cleared for each path, so that the count of one below belongs to this path alone.
        boxes.clear();
        EXPECT_EQ(rr::ReadRegString(path, u"Wallpaper"), u"");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::u16string(u"不正确的格式：\n\n") + path);
        EXPECT_EQ(boxes[0].caption, u"计算器");
        EXPECT_EQ(boxes[0].flags, u::MB_OK | u::MB_SYSTEMMODAL | u::MB_SETFOREGROUND);
    }
}

TEST_F(RegistryReadTest, SplitRegPathSetsTheRootAndTheRest) {
    struct Case {
        const char16_t *path;
        reg::HKEY root;
        const char16_t *rest;
    };
    // The form check and the root lookup are separate steps. HKEY_FOO passes the first and fails
    // the second, so its path is still split although the root is 0. A refused path is not split
    // at all.
    const Case cases[] = {
        {u"HKEY_CURRENT_USER\\Control Panel\\Desktop", reg::HKEY_CURRENT_USER, u"Control Panel\\Desktop"},
        {u"HKEY_LOCAL_MACHINE\\Software", reg::HKEY_LOCAL_MACHINE, u"Software"},
        {u"HKEY_CURRENT_USER", reg::HKEY_CURRENT_USER, u""},
        {u"HKEY_FOO\\Software", 0, u"Software"}, // passes the form check, names no root
        {u"HKEY_Current_User\\x", 0, u"x"},      // names must be in capitals
        {u"hkey_users\\x", 0, u"hkey_users\\x"}, // refused: the path stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.path));
        std::u16string path = c.path;
        // A start value that is no expected result shows that the root is set to 0 for unknown and
        // refused names too, and not just left alone.
        reg::HKEY root = 12345;
        // The path goes in whole and comes back without the root name and the backslash after it.
        rr::SplitRegPath(path, root);
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(path, c.rest);
    }
    EXPECT_EQ(boxes.size(), 1u) << "only the refused path shows the message";
}

TEST_F(RegistryReadTest, UnknownRootAndMissingValuesAreSilentlyEmpty) {
    EXPECT_EQ(rr::ReadRegString(u"HKEY_FOO\\Software", u"x"), u"");
    EXPECT_EQ(rr::ReadRegString(u"HKEY_LOCAL_MACHINE\\Software\\None", u"x"), u"");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RegistryReadTest, RootAloneAndTheDataRules) {
    reg::SeedString(reg::HKEY_CURRENT_USER, "", "AtRoot", runtime::ToAnsi(u"根"));
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER", u"AtRoot"), u"根") << "read from the root key itself";

    // The terminating zero counts towards the limit: 254 characters need 255 bytes and fit, while
    // 255 characters need 256 and give an empty string instead of a shortened one.
    reg::SeedString(reg::HKEY_CURRENT_USER, "K", "Fits", std::string(254, 'a'));
    reg::SeedString(reg::HKEY_CURRENT_USER, "K", "TooLong", std::string(255, 'a'));
    // The length of 6 is given so that the zero in the middle and the one at the end are stored;
    // without it the value would be just "ab".
    reg::SeedValue(reg::HKEY_CURRENT_USER, "K", "Inner", reg::REG_BINARY, std::string("ab\0cd\0", 6));
    reg::SeedValue(reg::HKEY_CURRENT_USER, "K", "Empty", reg::REG_SZ, std::string());
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER\\K", u"Fits"), std::u16string(254, u'a'));
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER\\K", u"TooLong"), u"")
        << "255 bytes and the NUL do not fit";
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER\\K", u"Inner"), u"ab")
        << "cut at the first zero, type not looked at";
    EXPECT_EQ(rr::ReadRegString(u"HKEY_CURRENT_USER\\K", u"Empty"), u"");
    EXPECT_EQ(reg::OpenKeyCount(), 0) << "the key is closed after a failed query too";
}

TEST(RootKeyTest, NamesInCapitalsOnly) {
    EXPECT_EQ(rr::RootKeyFromName(u"HKEY_CLASSES_ROOT"), reg::HKEY_CLASSES_ROOT);
    EXPECT_EQ(rr::RootKeyFromName(u"HKEY_DYN_DATA"), reg::HKEY_DYN_DATA);
    EXPECT_EQ(rr::RootKeyFromName(u"HKEY_CURRENT_CONFIG"), reg::HKEY_CURRENT_CONFIG);
    EXPECT_EQ(rr::RootKeyFromName(u"HKEY_PERFORMANCE_DATA"), reg::HKEY_PERFORMANCE_DATA);
    // Unknown names give 0, the same value SplitRegPath reports for them. Short forms such as HKCU
    // are not known either.
    EXPECT_EQ(rr::RootKeyFromName(u"hkey_users"), 0u);
    EXPECT_EQ(rr::RootKeyFromName(u"HKCU"), 0u);
}

} // namespace
