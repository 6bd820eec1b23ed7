// The read-only registry store.
#include "platform/registry/registry.h"
#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace r = platform::registry;

namespace {

// Tests the registry calls against an in-memory store and a wallpaper source that the test
// controls. SetUp empties the store and installs the source, tests seed values or set the
// wallpaper and then open, query and close keys, and TearDown undoes both. The tests outside the
// fixture check the lookups behind such sources, using a temporary folder and changed environment
// variables.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        r::ClearStore(true);
        // The lambda reads the member at each call, so a test can change the wallpaper after
        // SetUp. It holds this, so TearDown must take it out before the fixture is destroyed.
        previous = r::SetWallpaperSource([this] { return wallpaper; });
    }
    void TearDown() override {
        r::SetWallpaperSource(std::move(previous));
        r::ClearStore(true);
    }
    // The size goes in as the buffer's capacity and comes back as the number of bytes stored,
    // including the NUL. A failure returns an empty string, so callers tell the cases apart by
    // result.
    std::string query(r::HKEY key, const char *name, r::LONG *result, r::DWORD capacity = 255) {
        std::string buf(capacity, '\0');
        r::DWORD size = capacity;
        r::DWORD type = 0;
        *result = r::RegQueryValueExA(key, name, &type, reinterpret_cast<std::uint8_t *>(buf.data()), &size);
        return *result == r::ERROR_SUCCESS ? buf.substr(0, size) : std::string();
    }
    std::optional<std::string> wallpaper;
    r::WallpaperSource previous;
};

TEST_F(RegistryTest, WallpaperComesFromTheDesktop) {
    // The source gives UTF-8, while the query must return the same path in the ANSI code page.
    wallpaper = "/usr/share/backgrounds/山水.jpg";
    r::HKEY key = 0;
    ASSERT_EQ(r::RegOpenKeyExA(r::HKEY_CURRENT_USER, "control panel\\DESKTOP", 0, r::KEY_READ, &key),
              r::ERROR_SUCCESS);
    r::LONG result = 0;
    const std::string data = query(key, "WallPaper", &result);
    EXPECT_EQ(result, r::ERROR_SUCCESS);
    EXPECT_EQ(data, runtime::ToAnsi(u"/usr/share/backgrounds/山水.jpg") + '\0') << "ANSI text with its NUL";
    EXPECT_EQ(r::RegCloseKey(key), r::ERROR_SUCCESS);

    wallpaper.reset();
    ASSERT_EQ(r::RegOpenKeyExA(r::HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, r::KEY_READ, &key),
              r::ERROR_SUCCESS);
    query(key, "Wallpaper", &result);
    EXPECT_EQ(result, r::ERROR_FILE_NOT_FOUND) << "no wallpaper: no value, the key stays";
    r::RegCloseKey(key);
    // Both handles opened above were closed, so the count must be back to zero.
    EXPECT_EQ(r::OpenKeyCount(), 0);
}

TEST_F(RegistryTest, OtherKeysAreMissingUnlessSeeded) {
    r::HKEY key = 0;
    EXPECT_EQ(r::RegOpenKeyExA(r::HKEY_LOCAL_MACHINE, "Software\\Nothing", 0, r::KEY_READ, &key),
              r::ERROR_FILE_NOT_FOUND);
    // A failed open must not leave a usable handle behind.
    EXPECT_EQ(key, 0u);
    // Seeding one path also makes its parent keys openable. The lookups below use different case
    // for the keys and the value name.
    r::SeedString(r::HKEY_LOCAL_MACHINE, "Software\\Tools", "Path", "/opt/tool");
    ASSERT_EQ(r::RegOpenKeyExA(r::HKEY_LOCAL_MACHINE, "SOFTWARE", 0, r::KEY_READ, &key), r::ERROR_SUCCESS)
        << "a parent of a seeded key exists";
    r::HKEY sub = 0;
    ASSERT_EQ(r::RegOpenKeyExA(key, "tools", 0, r::KEY_READ, &sub), r::ERROR_SUCCESS) << "below an open key";
    r::LONG result = 0;
    EXPECT_EQ(query(sub, "path", &result), std::string("/opt/tool") + '\0');
    r::RegCloseKey(sub);
    r::RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyAndSizeRules) {
    r::HKEY key = 0;
    // An empty subkey means the root key itself; asking for write access is refused even there.
    EXPECT_EQ(r::RegOpenKeyExA(r::HKEY_CURRENT_USER, "", 0, 0x20006 /* KEY_WRITE */, &key),
              r::ERROR_ACCESS_DENIED);
    r::SeedString(r::HKEY_CURRENT_USER, "", "Root", std::string(254, 'x'));
    // With its NUL this value takes 256 bytes, one more than the 255 that query offers.
    r::SeedString(r::HKEY_CURRENT_USER, "", "Long", std::string(255, 'x'));
    ASSERT_EQ(r::RegOpenKeyExA(r::HKEY_CURRENT_USER, "", 0, r::KEY_READ, &key), r::ERROR_SUCCESS);
    r::LONG result = 0;
    EXPECT_EQ(query(key, "Root", &result).size(), 255u) << "254 bytes and the NUL fit 255";
    query(key, "Long", &result);
    EXPECT_EQ(result, r::ERROR_MORE_DATA);
    // With no data pointer, a size of 0 is not an error: the call succeeds and reports the 256
    // bytes needed.
    r::DWORD size = 0;
    EXPECT_EQ(r::RegQueryValueExA(key, "Long", nullptr, nullptr, &size), r::ERROR_SUCCESS);
    EXPECT_EQ(size, 256u) << "the size alone can be asked";
    EXPECT_EQ(r::RegCloseKey(key), r::ERROR_SUCCESS);
    // A closed handle stays invalid for both a second close and a query.
    EXPECT_EQ(r::RegCloseKey(key), r::ERROR_INVALID_HANDLE);
    EXPECT_EQ(r::RegQueryValueExA(key, "Root", nullptr, nullptr, &size), r::ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, SystemInformationProgramAnswersBothLookUps) {
    std::optional<std::string> program = "/opt/信息/hardinfo";
    // The source captures program by reference, so the reset further down changes the answer for
    // both lookups at once.
    const r::SystemInfoSource before = r::SetSystemInfoSource([&] { return program; });
    // The first key answers with the program itself, the second with the folder that holds it.
    const struct {
        const char *key, *value, *answer;
    } lookUps[] = {
        {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", "/opt/信息/hardinfo"},
        {"software\\microsoft\\shared tools location", "msinfo", "/opt/信息"},
    };
    for (const auto &l : lookUps) {
        r::HKEY key = 0;
        ASSERT_EQ(r::RegOpenKeyExA(r::HKEY_LOCAL_MACHINE, l.key, 0, r::KEY_READ, &key), r::ERROR_SUCCESS)
            << l.key;
        r::LONG result = 0;
        EXPECT_EQ(query(key, l.value, &result), runtime::ToAnsi(runtime::FromUtf8(l.answer)) + '\0') << l.key;
        r::RegCloseKey(key);
    }
    // Without a program the keys themselves vanish, unlike the wallpaper case, where the key stays
    // and just the value is missing.
    program.reset();
    for (const auto &l : lookUps) {
        r::HKEY key = 0;
        EXPECT_EQ(r::RegOpenKeyExA(r::HKEY_LOCAL_MACHINE, l.key, 0, r::KEY_READ, &key),
                  r::ERROR_FILE_NOT_FOUND)
            << "no program installed: no key " << l.key;
    }
    // Put back while program is still alive, since the installed source refers to that local
    // variable.
    r::SetSystemInfoSource(before);
    EXPECT_EQ(r::OpenKeyCount(), 0);
}

TEST(DesktopSystemInfoTest, FirstProgramOnThePathIsFound) {
    QTemporaryDir bin;
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is narrowed to the empty temporary folder, so programs installed on the test machine
    // cannot affect the result.
    qputenv("PATH", bin.path().toUtf8());
    EXPECT_FALSE(r::DesktopSystemInfoProgram().has_value()) << "none installed";
    // Both programs exist before the lookup, and the expected one is created last, so neither
    // creation order nor being the sole candidate can explain the answer.
    for (const char *name : {"gnome-system-monitor", "hardinfo"}) {
        QFile f(bin.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The files are not run; the execute permission lets them pass for installed programs.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(r::DesktopSystemInfoProgram().value_or(""), (bin.path() + "/hardinfo").toStdString())
        << "hardinfo comes before the system monitor";
    // The environment belongs to the whole process, so later tests would otherwise search a
    // deleted folder.
    qputenv("PATH", oldPath);
}

TEST(DesktopWallpaperTest, KdeSettingsFileIsRead) {
    QTemporaryDir home;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    // Points the settings lookup at the temporary folder, so the real desktop settings of whoever
    // runs the test are not read.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    QFile f(home.path() + "/plasma-org.kde.plasma.desktop-appletsrc");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Containments][1][Wallpaper][org.kde.image][General]\nImage=file:///home/u/pic.png\n");
    // Closing flushes the text to disk before the lookup reads it.
    f.close();
    EXPECT_EQ(r::DesktopWallpaperFile().value_or(""), "/home/u/pic.png");
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
}

} // namespace
