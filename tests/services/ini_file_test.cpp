// 操作INI文件的函数 over real files in a temporary folder.
#include "services/ini_file.h"

#include "platform/kernel/kernel.h"
#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace ini = services::操作INI文件的函数;
using runtime::ToAnsi;

namespace {

// Each test gets its own temporary folder and runs the INI functions on a real file in it. write()
// stores exact ANSI bytes and bytes() reads them back raw, neither of them going through the
// functions under test. A reading test therefore doesn't depend on the writer, and the writing
// test can compare the stored bytes themselves. The blank and zero trimming is tested apart, on
// plain strings without a file.
class IniServiceTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // The path is joined with a backslash, Windows style. The fixture's own streams need LocalPath
    // to open it, while the functions under test are given it unchanged.
    std::u16string file() { return dir.path().toStdU16String() + u"\\配置.INI"; }
    // Binary mode keeps each \r\n as written. The stream is a temporary, so the file is flushed
    // and closed before the caller's next line reads it.
    void write(const std::u16string &text) {
        std::ofstream(platform::kernel::LocalPath(file()), std::ios::binary) << ToAnsi(text);
    }
    std::string bytes() {
        std::ifstream in(platform::kernel::LocalPath(file()), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(IniServiceTest, ReadsTheValueOrTheDefault) {
    write(u"[设置]\r\n背景=  纯色：8421504 \r\n置顶=\r\n[其他]\r\n背景=x\r\n");
    struct Case {
        const char16_t *section, *key, *def, *want;
    };
    const Case cases[] = {
        {u"设置", u"背景", u"透明桌面", u"纯色：8421504"}, // Chinese value whole, no blanks, nothing after it
        {u"设置", u"置顶", u"0", u"0"},                    // empty stored value: the default
        {u"设置", u"缺少", u"透明桌面", u"透明桌面"},      // missing key: the default
        {u"没有", u"背景", u"  默认  ",
         u"  默认  "}, // missing section: the default, passed on and trimmed...
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(runtime::ToUtf8(c.key));
        if (std::u16string(c.section) == u"没有")
            EXPECT_EQ(ini::ReadIniString(file(), c.section, c.key, c.def), u"默认")
                << "the system's copy loses its blanks";
        else
            EXPECT_EQ(ini::ReadIniString(file(), c.section, c.key, c.def), c.want);
    }
}

TEST_F(IniServiceTest, MissingFileAndEmptyDefault) {
    EXPECT_EQ(ini::ReadIniString(file(), u"设置", u"背景", u"透明桌面"), u"透明桌面");
    EXPECT_EQ(ini::ReadIniString(file(), u"设置", u"背景", u""), u"");
}

TEST_F(IniServiceTest, WritesInCodePage936AndReadsBack) {
    EXPECT_NE(ini::WriteIniString(file(), u"设置", u"背景", u"纯色：255"), 0);
    EXPECT_NE(ini::WriteIniString(file(), u"设置", u"置顶", u"1"), 0);
    EXPECT_EQ(bytes(), ToAnsi(u"[设置]\r\n背景=纯色：255\r\n置顶=1\r\n"));
    // Replacing a value with a longer one must leave the key after it readable, which the last
    // check shows.
    EXPECT_NE(ini::WriteIniString(file(), u"设置", u"背景", u"透明桌面"), 0);
    EXPECT_EQ(ini::ReadIniString(file(), u"设置", u"背景", u""), u"透明桌面");
    EXPECT_EQ(ini::ReadIniString(file(), u"设置", u"置顶", u"0"), u"1");
}

TEST_F(IniServiceTest, WriteIntoAMissingFolderReturnsZero) {
    EXPECT_EQ(ini::WriteIniString(dir.path().toStdU16String() + u"/皮肤/配置.INI", u"设置", u"置顶", u"1"),
              0);
}

TEST_F(IniServiceTest, LongValuesComeBackCutToTheBuffer) {
    write(u"[s]\r\nv=" + std::u16string(3000, u'x') + u"\r\n");
    EXPECT_EQ(ini::ReadIniString(file(), u"s", u"v", u""), std::u16string(2047, u'x'));
}

TEST(StripNullsTest, ZerosBecomeBlanksThenTheEndsAreTrimmed) {
    // The length is given because the literal holds zeros, and without it the string would end
    // after "  ab". The 10 units take in the literal's own terminator. The inner zero becomes the
    // blank in "ab c", and those at the end are trimmed away.
    EXPECT_EQ(ini::StripNulls(std::u16string(u"  ab\0c \0\0", 10)), u"ab c");
    EXPECT_EQ(ini::StripNulls(std::u16string(u"\0\0", 2)), u"");
    EXPECT_EQ(ini::StripNulls(u"\t x \t"), u"\t x \t") << "only blanks are trimmed";
}

} // namespace
