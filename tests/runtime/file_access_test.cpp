// Whole-file access: only regular files are opened for reading; a file is replaced through an
// exclusively created temporary that no planted link can redirect; the temporaries of writers
// that are gone are removed, and nothing else.
#include "runtime/file_access.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, so a test can compare the whole listing with what it
// expects.
class Files : public ::testing::Test {
  protected:
    fs::path folder;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // same string then holds the folder's real path.
        std::string pattern = (fs::temp_directory_path() / "file-access-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The tag source outlives a test, so the one set by TagsInTurn is cleared here; otherwise
        // later tests would pick scripted names.
        runtime::SetTemporaryTagSource({});
        fs::remove_all(folder);
    }

    // The unnamed stream is closed at the end of its statement, so the bytes are in the file
    // before the path is returned. Binary mode keeps them as given.
    fs::path Write(const std::string &name, const std::string &bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string Bytes(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Hidden names are listed too, so a leftover temporary, whose name starts with a dot, shows up
    // in the comparison.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Temporary names take these tags, one after the other.
    static void TagsInTurn(std::vector<std::string> tags) {
        // The list must not be empty. Once it runs out, its last tag repeats: first, second, third
        // gives third from the third call on, and a single tag is returned for every call.
        runtime::SetTemporaryTagSource(
            [tags, next = std::size_t{0}]() mutable { return tags[std::min(next++, tags.size() - 1)]; });
    }
};

// The id of a process that has just ended.
long EndedProcess() {
    // The child leaves through _exit, so it neither flushes the test's copied output buffers nor
    // runs its exit handlers. The parent must reap it: an unreaped child stays a zombie, and its
    // id would still look like that of an existing process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// ---- reading ---------------------------------------------------------------------------------

TEST_F(Files, OnlyRegularFilesAreOpenedForReading) {
    const fs::path text = Write("pad.TXT", "1+1\r\n");
    fs::create_symlink(text, folder / "link to pad");
    fs::create_symlink("/dev/zero", folder / "link to zero");
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0); // no writer: opening must not wait

    struct Case {
        fs::path path;
        bool opens;
    };
    // A link is judged by its target: the one to the text file opens, the one to the device does
    // not.
    for (const Case &c :
         {Case{text, true}, Case{folder / "link to pad", true}, Case{folder / "missing", false},
          Case{folder / "folder", false}, Case{"/dev/zero", false}, Case{folder / "link to zero", false},
          Case{folder / "fifo", false}}) {
        const int fd = runtime::OpenRegularFile(c.path);
        EXPECT_EQ(fd >= 0, c.opens) << c.path;
        if (fd >= 0) {
            char buffer[8] = {};
            // The buffer has room for eight bytes, so a count of five means the descriptor stands
            // at the start of the file and reaches its end.
            EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5) << c.path;
            ::close(fd);
        }
    }
}

// ---- replacing -------------------------------------------------------------------------------

TEST_F(Files, ReplacingWritesTheNewBytesKeepsThePermissionsAndLeavesNoTemporary) {
    // The old text is the longer one, so writing over it without truncating would leave a visible
    // tail.
    const fs::path file = Write("计算器.设", "old bytes, longer than the new ones");
    // Mode 0640 is set explicitly, so that the permissions checked below come from the old file
    // and not from a default for new ones.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(runtime::ReplaceFile(file, "new"));
    EXPECT_EQ(Bytes(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), std::set<std::string>{"计算器.设"});
}

TEST_F(Files, APlantedLinkByTheTemporarysNameIsNeverFollowed) {
    const fs::path file = Write("计算器.设", "old");
    const fs::path victim = Write("victim", "keep me");
    const std::string self = std::to_string(::getpid());
    // The name that earlier builds wrote through, and the very names the writer is about to pick.
    fs::create_symlink(victim, folder / ("计算器.设.tmp" + self));
    // The first tag leads to a link with an existing target, which a writer following it would
    // overwrite.
    fs::create_symlink(victim, folder / runtime::TemporaryName("计算器.设", ::getpid(), "first"));
    // The second leads to a dangling link. An ordinary creating open would follow it and make the
    // target; an exclusive one fails because the name is taken.
    fs::create_symlink(folder / "created through a link",
                       folder / runtime::TemporaryName("计算器.设", ::getpid(), "second"));
    TagsInTurn({"first", "second", "third"});

    // The writer has to pass over the first two names and succeed with the third.
    ASSERT_TRUE(runtime::ReplaceFile(file, "new"));
    EXPECT_EQ(Bytes(file), "new");
    EXPECT_EQ(Bytes(victim), "keep me");
    EXPECT_FALSE(fs::exists(folder / "created through a link"));
    // Renaming a planted link into place would have left a link here.
    EXPECT_FALSE(fs::is_symlink(file));
}

TEST_F(Files, ALinkByTheFilesOwnNameIsReplacedNotWrittenThrough) {
    const fs::path victim = Write("victim", "keep me");
    fs::create_symlink(victim, folder / "计算器.设");
    // Success must swap the directory entry itself: the name becomes a regular file, and the
    // former target keeps its bytes.
    ASSERT_TRUE(runtime::ReplaceFile(folder / "计算器.设", "new"));
    EXPECT_FALSE(fs::is_symlink(folder / "计算器.设"));
    EXPECT_EQ(Bytes(folder / "计算器.设"), "new");
    EXPECT_EQ(Bytes(victim), "keep me");
}

TEST(TemporaryNames, TagsAreRandomLettersAndDigits) {
    std::set<std::string> tags;
    for (int i = 0; i < 100; ++i) {
        const std::string tag = runtime::RandomTemporaryTag();
        EXPECT_EQ(tag.size(), 8u);
        // The cast is needed because isalnum is undefined for negative char values.
        EXPECT_TRUE(std::all_of(tag.begin(), tag.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        })) << tag;
        tags.insert(tag);
    }
    // A repeat among a hundred tags would shrink the set. With eight characters drawn evenly from
    // 62, that is a chance of about 2 in 100 billion.
    EXPECT_EQ(tags.size(), 100u);
    // The sweep for stale files reads the writer's process id and the tag back out of this form,
    // so naming and sweeping must change together.
    EXPECT_EQ(runtime::TemporaryName("计算器.设", 4711, "q3ZxK0aB"), ".计算器.设.tmp4711-q3ZxK0aB");
}

TEST_F(Files, AFailedReplaceLeavesTheOldFileAndNoTemporary) {
    const fs::path file = Write("配置.INI", "[设置]\r\n背景=sky.jpg\r\n");
    // Every name the writer may pick is taken.
    TagsInTurn({"taken"});
    // A folder holds the one name on offer, and each retry gets the same tag, so the writer must
    // give up at some point instead of looping.
    fs::create_directory(folder / runtime::TemporaryName("配置.INI", ::getpid(), "taken"));
    EXPECT_FALSE(runtime::ReplaceFile(file, "cut sho"));
    EXPECT_EQ(Bytes(file), "[设置]\r\n背景=sky.jpg\r\n");
    // No temporary can be created in a folder that does not exist, so this fails as well.
    EXPECT_FALSE(runtime::ReplaceFile(folder / "missing folder" / "配置.INI", "x"));
}

// ---- stale temporaries -------------------------------------------------------------------------

TEST_F(Files, StaleTemporariesOfEndedWritersGoAndNothingElse) {
    // A temporary is stale only when its writer has ended, so the test needs one id of each kind;
    // its own process serves as the live one.
    const long ended = EndedProcess();
    const long live = ::getpid();
    auto tmp = [](const std::string &name, long pid, const std::string &tag) {
        return runtime::TemporaryName(name, pid, tag);
    };
    const std::set<std::string> stale = {
        tmp("计算器.设", ended, "a1B2c3D4"), tmp("记录.TXT", ended, "x"), tmp("配置.INI", ended, "0"),
        ".记录.TXT.tmp" + std::to_string(ended) + "-17", // as earlier builds named a text file's
    };
    // Each name here misses one condition for removal. The tag not-a-tag, for example, contains
    // hyphens, while tags are made of letters and digits.
    const std::set<std::string> kept = {
        "计算器.设",
        "记录.TXT",
        tmp("计算器.设", live, "a1B2c3D4"),            // its writer runs
        ".记录.TXT.tmp",                               // no writer
        ".记录.TXT.tmpabc-x",                          // no process id
        ".记录.TXT.tmp" + std::to_string(ended),       // no tag
        "记录.TXT.tmp" + std::to_string(ended) + "-x", // not hidden
        tmp("记录.TXT", ended, "not-a-tag"),
        tmp("记录.TXT", 99999999999L, "x"), // no process id can be that long
    };
    for (const std::string &name : stale)
        Write(name, "part of a pad");
    for (const std::string &name : kept)
        Write(name, "keep");
    // A link and a folder by a stale name are no temporaries of ours.
    const std::string link = tmp("link", ended, "x"), folderName = tmp("folder", ended, "x");
    fs::create_symlink(folder / "记录.TXT", folder / link);
    fs::create_directory(folder / folderName);

    // Four files are stale, so the count must be 4; the link and the folder are not counted.
    EXPECT_EQ(runtime::RemoveStaleTemporaries(folder), static_cast<int>(stale.size()));
    std::set<std::string> expected = kept;
    expected.insert(link);
    expected.insert(folderName);
    // Comparing the full listing catches both a stale file left behind and a file wrongly removed.
    EXPECT_EQ(Entries(), expected);
}

TEST_F(Files, WithANameOnlyThatFilesTemporariesGoAndTheOlderFormToo) {
    const long ended = EndedProcess();
    // The older form has neither the leading dot nor a tag, just the file's name, .tmp and the
    // process id.
    const std::string older = "计算器.设.tmp" + std::to_string(ended);
    const std::string mine = runtime::TemporaryName("计算器.设", ended, "q");
    const std::string other = runtime::TemporaryName("记录.TXT", ended, "q");
    const std::string otherOlder = "记录.TXT.tmp" + std::to_string(ended);
    for (const std::string &name : {older, mine, other, otherOlder})
        Write(name, "x");
    // The two removed are the older and the current form for the given name; the other file's pair
    // stays, although its writer has ended too.
    EXPECT_EQ(runtime::RemoveStaleTemporaries(folder, "计算器.设"), 2);
    EXPECT_EQ(Entries(), (std::set<std::string>{other, otherOlder}));
}

TEST_F(Files, ReplacingAFileRemovesItsOwnStaleTemporaries) {
    const long ended = EndedProcess();
    const std::string mine = runtime::TemporaryName("记录.TXT", ended, "q");
    const std::string other = runtime::TemporaryName("别的.TXT", ended, "q");
    Write(mine, "x");
    Write(other, "x");
    // The target does not exist yet, so this also shows that ReplaceFile creates a file. The sweep
    // it performs is limited to that file's name.
    ASSERT_TRUE(runtime::ReplaceFile(folder / "记录.TXT", "1+1=2\r\n"));
    EXPECT_EQ(Entries(), (std::set<std::string>{"记录.TXT", other}));
}

} // namespace
