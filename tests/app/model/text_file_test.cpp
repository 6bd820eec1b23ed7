// Text files of the pad: code page 936 lines with CR LF, lone CR and lone LF, unreadable files,
// and a failed save that leaves the old file as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/model/text_file.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::u16string>;

// Each test gets a new fixture object and with it a folder of its own, so fixed names such as
// pad.TXT can recur in several tests without meeting each other.
class TextFiles : public ::testing::Test {
  protected:
    fs::path folder;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "text-file-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. After
        // the call pattern holds the real folder name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Write(const std::string &name, const std::string &bytes) {
        fs::path path = folder / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed to the caller.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Returns the raw bytes with CR and LF untouched. A file that cannot be opened gives an empty
    // string, so compare against non-empty content when the file must exist.
    static std::string Bytes(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // directory_iterator gives entries in no fixed order, so a comparison with more than one
    // expected name would need sorting first.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

struct SplitCase {
    const char *name;
    std::string bytes;
    // Expected result with an empty element at index 0, so that text line n stands at index n.
    // Even empty input yields this one element.
    Lines lines;
};

class LineEnds : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineEnds, SplitAtCrLfAndLoneCr) {
    EXPECT_EQ(SplitTextLines(GetParam().bytes), GetParam().lines);
}

// A line end closes a line but does not open another: "x\r\n" gives only x after the leading
// element. In "a\r\r\nb" the first CR ends a, the CR LF pair then ends an empty line, and b
// follows. The space after \xC4 in the last case is needed, because a hex escape would otherwise
// swallow the digit 1.
INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
                         ::testing::Values(SplitCase{"Empty", "", {u""}},
                                           SplitCase{"TwoLines", "x\r\ny", {u"", u"x", u"y"}},
                                           SplitCase{"LastLineEnded", "x\r\n", {u"", u"x"}},
                                           SplitCase{"LoneCrEndsALine", "x\ry\r", {u"", u"x", u"y"}},
                                           SplitCase{"LoneLfStaysInside", "x\ny", {u"", u"x\ny"}},
                                           SplitCase{"CrThenCrLf", "a\r\r\nb", {u"", u"a", u"", u"b"}},
                                           SplitCase{"EmptyLines", "\r\n\r\n", {u"", u"", u""}},
                                           SplitCase{"CodePage936",
                                                     "\xD6\xD0\xCE\xC4 1+1=2\r\n\xBC\xC6\xCB\xE3\r\n",
                                                     {u"", u"中文 1+1=2", u"计算"}}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(JoinTextLines, EveryLineEndsWithCrLf) {
    EXPECT_EQ(JoinTextLines({u"a", u"", u"b"}), "a\r\n\r\nb\r\n");
    // With the second argument true, lines that are empty or hold only spaces are dropped, so four
    // lines become two.
    EXPECT_EQ(JoinTextLines({u"a", u"", u"  ", u"b"}, true), "a\r\nb\r\n");
    EXPECT_EQ(JoinTextLines({u"中文"}), "\xD6\xD0\xCE\xC4\r\n");
    EXPECT_EQ(JoinTextLines({}), "");
}

TEST_F(TextFiles, RoundTripInCodePage936) {
    // The lone LF inside one element must survive the trip, since only CR ends a line when the
    // file is read back.
    const Lines written = {u"1+1=2", u"", u"中文：１２３×４÷５", u"x\ny", u"last"};
    const fs::path path = folder / "pad.TXT";
    ASSERT_TRUE(WriteTextLines(path, written));
    EXPECT_EQ(Bytes(path), runtime::ToAnsi(u"1+1=2\r\n\r\n中文：１２３×４÷５\r\nx\ny\r\nlast\r\n"));
    auto read = ReadTextLines(path);
    ASSERT_TRUE(read.has_value());
    // Writing takes the lines without a leading element, while reading adds one, so the expected
    // value is one longer than what was written.
    Lines expected = {u""};
    expected.insert(expected.end(), written.begin(), written.end());
    EXPECT_EQ(*read, expected);
}

TEST_F(TextFiles, UnreadableFileIsReported) {
    EXPECT_FALSE(ReadTextLines(folder / "missing.TXT").has_value());
    EXPECT_FALSE(ReadTextLines(folder).has_value()); // a folder is no text file
    // An empty file is a successful read holding just the leading element, which keeps it apart
    // from the empty optional of a failed read.
    auto empty = ReadTextLines(Write("empty.TXT", ""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, Lines{u""});
}

TEST_F(TextFiles, OnlyRegularFilesAreRead) {
    ASSERT_EQ(::mkfifo((folder / "fifo.TXT").c_str(), 0600), 0); // no writer: reading must not wait
    fs::create_symlink("/dev/zero", folder / "zero.TXT");
    fs::create_symlink(Write("pad.TXT", "1+1\r\n"), folder / "link.TXT");
    for (const fs::path &path : {fs::path("/dev/zero"), folder / "fifo.TXT", folder / "zero.TXT"}) {
        // Starts with the other failure value, so the check below passes only if ReadTextLines
        // really set it.
        TextReadFailure failure = TextReadFailure::TooLarge;
        EXPECT_FALSE(ReadTextLines(path, &failure).has_value()) << path;
        EXPECT_EQ(failure, TextReadFailure::Unreadable) << path;
    }
    auto linked = ReadTextLines(folder / "link.TXT"); // a link to a text file is that file
    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(*linked, (Lines{u"", u"1+1"}));
}

// A file whose first bytes are `head` and whose length is `size` (the rest reads as zero bytes).
fs::path SparseFile(const fs::path &path, const std::string &head, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary) << head;
    // Growing the file this way adds zero bytes without writing them out. A size below the length
    // of head would cut the head off instead.
    fs::resize_file(path, size);
    return path;
}

// The file is twice kMaxTextFileBytes, so a check of the file size alone would refuse it. Reading
// has to succeed once the 1000th line has ended.
TEST_F(TextFiles, ReadingStopsAtTheEndOfThePadsLastLine) {
    std::string head;
    for (int k = 1; k <= 1200; ++k)
        head += std::to_string(k) + "\r\n";
    // Far larger than any pad, but its first 1000 lines come first.
    auto lines = ReadTextLines(SparseFile(folder / "long.TXT", head, 2 * kMaxTextFileBytes));
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1001u);
    EXPECT_EQ((*lines)[1], u"1");
    EXPECT_EQ((*lines)[1000], u"1000");
}

// The limit counts only while the 1000th line is still open, and a file of exactly
// kMaxTextFileBytes is accepted. In the second case 999 CRs end 999 lines, and the zero bytes
// after them form a 1000th line that runs past the limit.
TEST_F(TextFiles, AFileTooLargeForAnyPadIsRefused) {
    struct Case {
        const char *name;
        std::string head;
        std::uintmax_t size;
        bool read;
    };
    const std::string line(500, 'x');
    // Each line is 500 characters plus CR LF, so the text is 1000 * 502 = 502000 bytes.
    std::string thousandLines;
    for (int k = 0; k < 1000; ++k)
        thousandLines += line + "\r\n";
    for (const Case &c :
         {Case{"one line beyond the limit", "1+1", kMaxTextFileBytes + 1, false},
          Case{"999 lines, then more than the limit", std::string(999, '\r'), kMaxTextFileBytes + 10, false},
          Case{"one line up to the limit", "1+1", kMaxTextFileBytes, true},
          Case{"1000 lines of 500 characters", thousandLines, thousandLines.size(), true}}) {
        TextReadFailure failure = TextReadFailure::Unreadable;
        auto lines = ReadTextLines(SparseFile(folder / "big.TXT", c.head, c.size), &failure);
        EXPECT_EQ(lines.has_value(), c.read) << c.name;
        if (!c.read) {
            EXPECT_EQ(failure, TextReadFailure::TooLarge) << c.name;
        }
        fs::remove(folder / "big.TXT");
    }
}

TEST_F(TextFiles, SaveReplacesTheOldFileAndLeavesNoTemporaryFile) {
    // The old text is longer than the new, so overwriting in place without shortening the file
    // would leave a visible tail.
    const fs::path path = Write("pad.TXT", "old text that is longer than the new one\r\n");
    // Mode 0640 differs from the 0600 that mkstemp gives and from the common default 0644, so a
    // replacement file that does not take over the old mode is noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteTextLines(path, {u"new"}));
    EXPECT_EQ(Bytes(path), "new\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"pad.TXT"});
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TextFiles, FailedSaveLeavesTheOldFileIntact) {
    const std::string old = "keep me\r\n";
    const fs::path path = Write("pad.TXT", old);

    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that WriteTextLines can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. Each line
    // below takes 32 + 2 bytes, so 64 bytes run out within the second of the 100 lines.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved_ok = WriteTextLines(path, Lines(100, u"a line of text that does not fit"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler apply to the whole process, so both are restored before any expectation
    // can print or return early.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(Bytes(path), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"pad.TXT"});
}

TEST_F(TextFiles, SaveIntoAMissingFolderFails) {
    // The save reports false and neither creates the folder nor throws.
    EXPECT_FALSE(WriteTextLines(folder / "no such folder" / "pad.TXT", {u"x"}));
}

TEST(PadText, SavingWritesUpToTheLastNonEmptyLine) {
    EditorState pad;
    EXPECT_EQ(PadLinesForSaving(pad), Lines{u""});
    pad.Lines[2] = u"b";
    pad.Lines[7] = u"g";
    Lines expected = {u"", u"b", u"", u"", u"", u"", u"g"};
    EXPECT_EQ(PadLinesForSaving(pad), expected);
}

TEST(PadText, OpeningFillsThePadAndResetsTheView) {
    EditorState pad;
    // Every line is filled first, so any line that loading fails to clear shows up as old text.
    for (int k = 1; k <= kPadLines; ++k)
        pad.Lines[k] = u"old";
    pad.CursorLine = 50;
    pad.CursorColumn = 3;
    pad.FirstLine = 40;
    pad.FirstColumn = 7;
    pad.Select(1, 2, 3, 4);
    LoadLinesIntoPad(pad, {u"", u"one", u"two", u"three"});
    EXPECT_EQ(pad.Lines[1], u"one");
    EXPECT_EQ(pad.Lines[3], u"three");
    EXPECT_EQ(pad.Lines[4], u"");
    EXPECT_EQ(pad.Lines[1000], u"");
    EXPECT_EQ(pad.CursorLine, 1);
    EXPECT_EQ(pad.CursorColumn, 1);
    EXPECT_EQ(pad.FirstLine, 1);
    // The first visible column counts from 0, while the cursor and the first line count from 1.
    EXPECT_EQ(pad.FirstColumn, 0);
    EXPECT_FALSE(pad.HasSelection());
}

TEST(PadText, OpeningALongFileTakesItsFirst1000Lines) {
    EditorState pad;
    // Index 0 is the leading element, so this holds 1200 lines, 200 more than are taken.
    Lines lines(1201);
    for (std::size_t k = 1; k < lines.size(); ++k)
        lines[k] = runtime::FromAscii(std::to_string(k));
    LoadLinesIntoPad(pad, lines);
    EXPECT_EQ(pad.Lines[1000], u"1000");
}

} // namespace
} // namespace app
