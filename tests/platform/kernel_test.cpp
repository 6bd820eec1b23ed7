// INI profile strings, the tick count and the module path.
#include "platform/kernel/kernel.h"
#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <sstream>

namespace k = platform::kernel;
using runtime::ToAnsi;

namespace {

// Runs the profile-string calls against real files in a temporary folder that each test gets for
// itself. Tests lay down raw bytes, call the read or write function, then compare raw bytes or the
// decoded value, so line ends and encoding are checked along with the text. The tests after the
// fixture's cover path matching, tick count, module folder and version; where one replaces a
// process-wide source or value, it puts the old one back.
class IniFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::u16string path(const char16_t *name = u"settings.ini") {
        return dir.path().toStdU16String() + u"/" + name;
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the code under test opens it.
    void writeBytes(const std::string &bytes, const char16_t *name = u"settings.ini") {
        std::ofstream(k::LocalPath(path(name)), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::string readBytes(const char16_t *name = u"settings.ini") {
        std::ifstream in(k::LocalPath(path(name)), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Reads through a buffer of the given size; returns the copied text and sets count.
    std::string read(std::string_view section, std::string_view key, std::string_view def,
                     k::DWORD size = 2048, k::DWORD *count = nullptr) {
        // The non-zero filler makes a missing terminator visible, and the eight spare bytes keep
        // buf[n] in range even if the call returns the full size.
        std::string buf(size + 8, '\x7f');
        const k::DWORD n = k::GetPrivateProfileStringA(section, key, def, buf.data(), size, path());
        if (count)
            *count = n;
        // The returned count leaves out the terminator, so the NUL must stand right at index n.
        // EXPECT is used because ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(buf[n], '\0');
        return buf.substr(0, n);
    }
};

TEST_F(IniFileTest, ReadsValuesWithTheProfileRules) {
    writeBytes(ToAnsi(
        u"; comment\r\n[设置]\r\n背景 =  纯色：16777215  \r\n置顶=1\r\nQuoted=\"  a b  \"\r\nEmpty=\r\n"
        u"\r\n[Other]\r\n置顶=0\r\n"));
    struct Case {
        const char16_t *section, *key, *def, *want;
    };
    const Case cases[] = {
        {u"设置", u"背景", u"透明桌面", u"纯色：16777215"}, // blanks around the value go
        {u"设置", u"置顶", u"x", u"1"},                     // first section, not [Other]
        {u"Other", u"置顶", u"x", u"0"},
        {u"other", u"置顶", u"x", u"0"},              // section names ignore case
        {u"设置", u"quoted", u"x", u"  a b  "},       // key names ignore case; quotes go
        {u"设置", u"缺少", u"透明桌面", u"透明桌面"}, // missing key: the default
        {u"没有", u"背景", u"默认  ", u"默认"},       // missing section: default without trailing blanks
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.key));
        EXPECT_EQ(read(ToAnsi(c.section), ToAnsi(c.key), ToAnsi(c.def)), ToAnsi(c.want));
    }
    // Starts at a value the call should not return, so the 0 checked below must come from the
    // call.
    k::DWORD n = 99;
    EXPECT_EQ(read(ToAnsi(u"设置"), "Empty", "default", 2048, &n), "");
    EXPECT_EQ(n, 0u) << "an empty stored value copies nothing, not the default";
}

TEST_F(IniFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(read("a", "b", "def"), "def");
}

TEST_F(IniFileTest, CaseFoldingLeavesDoubleByteCharactersAlone) {
    // Trail bytes of double-byte characters can look like ASCII letters (0x41 "A", 0x61 "a"):
    // folding them would make two different characters match.
    const std::string key1 = "\xD7\x41", key2 = "\xD7\x61"; // two different double-byte characters
    writeBytes("[s]\r\n" + key1 + "=first\r\n");
    // The exact key has to match first; otherwise the miss below could just mean that double-byte
    // keys are never found.
    EXPECT_EQ(read("s", key1, "none"), "first");
    EXPECT_EQ(read("s", key2, "none"), "none");
}

TEST_F(IniFileTest, LongValuesAreCutOnACharacterBoundary) {
    // The value is 6 bytes long: two letters and two characters of 2 bytes each. The size passed
    // in includes the NUL, so 4 leaves 3 bytes, which is "ab" and half a character, and 6 leaves
    // 5, which is "ab中" and one byte that stays unused.
    writeBytes(ToAnsi(u"[s]\r\nv=ab中文\r\n"));
    k::DWORD n = 0;
    EXPECT_EQ(read("s", "v", "", 4, &n), "ab"); // room for 3 bytes: "中" is not split
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(read("s", "v", "", 6, &n), ToAnsi(u"ab中"));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(read("s", "v", "", 1, &n), "");
    // With size 0 not even a terminator may be written. The call is made directly because the read
    // helper expects a NUL at index 0 and would fail here.
    char none[1] = {'x'};
    EXPECT_EQ(k::GetPrivateProfileStringA("s", "v", "", none, 0, path()), 0u);
    EXPECT_EQ(none[0], 'x');
}

TEST_F(IniFileTest, WritesCreateFileAndSectionInCodePage936) {
    ASSERT_NE(k::WritePrivateProfileStringA(ToAnsi(u"设置"), ToAnsi(u"背景"), ToAnsi(u"纯色：255"), path()),
              0);
    EXPECT_EQ(readBytes(), ToAnsi(u"[设置]\r\n背景=纯色：255\r\n"));
    // An existing section gets the new key after its last entry, while the unknown section in the
    // next call goes to the end of the file.
    ASSERT_NE(k::WritePrivateProfileStringA(ToAnsi(u"设置"), ToAnsi(u"置顶"), "1", path()), 0);
    ASSERT_NE(k::WritePrivateProfileStringA("New", "k", "v", path()), 0);
    EXPECT_EQ(readBytes(), ToAnsi(u"[设置]\r\n背景=纯色：255\r\n置顶=1\r\n[New]\r\nk=v\r\n"));
}

TEST_F(IniFileTest, EditsInPlaceKeepingTheRestOfTheFile) {
    // Mixes what an edit could disturb: a comment, blanks around "=", LF ends, an empty line
    // between sections and a last line with no line end.
    const std::string before = "; kept\n[A]\nKey = old  \nother=1\n\n[B]\nx=2";
    writeBytes(before);
    ASSERT_NE(k::WritePrivateProfileStringA("a", "KEY", "new", path()), 0);
    EXPECT_EQ(readBytes(), "; kept\n[A]\nKey=new\nother=1\n\n[B]\nx=2")
        << "stored spelling kept, LF ends kept";
    // The new entry goes before the empty line that separates the sections. It ends in CRLF
    // although its neighbours use LF, hence "\r\n\n" in the expected text.
    ASSERT_NE(k::WritePrivateProfileStringA("A", "added", "3", path()), 0);
    EXPECT_EQ(readBytes(), "; kept\n[A]\nKey=new\nother=1\nadded=3\r\n\n[B]\nx=2") << "after the last entry";
    // "x=2" has no line end, so one must be added first, or the two entries would run together as
    // "x=2y=4".
    ASSERT_NE(k::WritePrivateProfileStringA("B", "y", "4", path()), 0);
    EXPECT_EQ(readBytes(), "; kept\n[A]\nKey=new\nother=1\nadded=3\r\n\n[B]\nx=2\r\ny=4\r\n");
    EXPECT_EQ(read("B", "x", ""), "2");
}

TEST_F(IniFileTest, WriteFailsWhenTheFolderIsMissing) {
    EXPECT_EQ(k::WritePrivateProfileStringA("s", "k", "v", path(u"missing/x.ini")), 0);
}

TEST_F(IniFileTest, AWriteThatFailsPartWayIsReportedAndLeavesTheOldFileWhole) {
    const std::string before =
        ToAnsi(u"[设置]\r\n背景=纯色：8421504\r\n置顶=1\r\n; a note that makes the file longer\r\n");
    writeBytes(before);
    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The edited text would be 67 bytes, so it cannot fit in 32. Only the soft limit is lowered,
    // because an ordinary process could not raise the hard limit again.
    small.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is restored, since the limit covers
    // every file this process writes.
    const k::BOOL written =
        k::WritePrivateProfileStringA(ToAnsi(u"设置"), ToAnsi(u"背景"), "sky.jpg", path());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(written, 0);
    EXPECT_EQ(readBytes(), before);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotWrittenOver) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file can be read as root";
    writeBytes("[s]\r\nkeep=1\r\n");
    // The file stays writable but not readable. Code that took the failed read for an empty file
    // could still write, and would lose "keep=1".
    QFile::setPermissions(dir.path() + "/settings.ini", QFile::WriteOwner);
    EXPECT_EQ(k::WritePrivateProfileStringA("s", "k", "v", path()), 0);
    QFile::setPermissions(dir.path() + "/settings.ini", QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readBytes(), "[s]\r\nkeep=1\r\n");
}

TEST_F(IniFileTest, BackslashesInThePathSeparateFolders) {
    // The folder is made first because a write into a missing folder fails.
    QDir(dir.path()).mkdir(QString::fromUtf8("皮肤"));
    const std::u16string p = dir.path().toStdU16String() + u"\\皮肤\\配置.INI";
    ASSERT_NE(k::WritePrivateProfileStringA("s", "k", "v", p), 0);
    EXPECT_TRUE(QFile::exists(dir.path() + QString::fromUtf8("/皮肤/配置.INI")));
}

TEST(PathTest, NoCaseMatchingFindsExistingComponents) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QString::fromUtf8("声音"));
    QFile f(dir.path() + QString::fromUtf8("/声音/Key.WAV"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const std::u16string base = dir.path().toStdU16String();
    // The request differs from the disk in separators and case; the result must carry the spelling
    // on disk, "Key.WAV".
    EXPECT_EQ(k::LocalPathNoCase(base + u"\\声音\\key.wav"),
              (dir.path() + QString::fromUtf8("/声音/Key.WAV")).toStdString());
    // With no match in the folder, the last component comes back as it was given.
    EXPECT_EQ(k::LocalPathNoCase(base + u"/声音/none.wav"),
              (dir.path() + QString::fromUtf8("/声音/none.wav")).toStdString());
}

TEST(TickCountTest, FakeClockWrapsAsUnsigned32Bits) {
    k::DWORD now = 0xFFFFFF00u;
    // The source reads now by reference, so changing the variable moves the clock. It must be
    // replaced before now goes out of scope.
    auto previous = k::SetTickSource([&now] { return now; });
    const k::DWORD start = k::GetTickCount();
    now += 0x200; // wraps past 2^32
    EXPECT_EQ(k::GetTickCount(), 0x100u);
    // 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32, so an elapsed time stays right across the wrap as
    // long as the subtraction is unsigned.
    EXPECT_EQ(static_cast<k::DWORD>(k::GetTickCount() - start), 0x200u);
    k::SetTickSource(std::move(previous));
    const k::DWORD a = k::GetTickCount();
    k::Sleep(20);
    // One millisecond of slack is allowed below, and no upper bound is set because a busy machine
    // may sleep longer than asked.
    EXPECT_GE(static_cast<k::DWORD>(k::GetTickCount() - a), 19u);
}

TEST(ModuleTest, ProgramFolderIsTheExecutablesFolder) {
    const std::u16string exe = k::GetModuleFileNameW();
    const std::u16string folder = k::ProgramFolder();
    ASSERT_FALSE(exe.empty());
    // Together these checks pin the folder to the direct parent: it ends in a slash, it starts the
    // executable's path, and no further slash follows it.
    EXPECT_EQ(folder.back(), u'/');
    EXPECT_EQ(exe.substr(0, folder.size()), folder);
    EXPECT_EQ(exe.find(u'/', folder.size()), std::u16string::npos);
}

TEST(VersionTest, ReportsLayeredWindowsAndCanBeFaked) {
    // The low byte holds the major version, so the faked 0x0004 below reads as version 4.0.
    EXPECT_EQ(k::GetVersion() & 0xFF, 6u);
    const k::DWORD old = k::SetVersionForTesting(0x0004);
    EXPECT_EQ(k::GetVersion(), 0x0004u);
    k::SetVersionForTesting(old);
}

} // namespace
