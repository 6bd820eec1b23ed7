/*
 * Checks how the settings record is turned into bytes, read back, repaired and kept on disk.
 * Encoding writes the fields in a fixed order, with texts as a two-byte count and code page bytes;
 * decoding accepts bytes of any length. Loading then runs in a set order: decode, fill in the
 * first-run values if the font is missing, and clamp the fields into range. The tests follow this
 * path step by step and then through real files in a temporary folder, including failed writes and
 * left-over temporary files. Most of them start from one varied record whose values the clamps
 * leave unchanged.
 */
#include "app/model/settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/codepage.h"
#include "runtime/file_access.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Offsets of the scalar fields in a record whose texts before them are all empty.
constexpr std::size_t kWindowLeftAt = 2000;      // after 1000 empty lines
// 2000 + 4 x 4 + 8 x 4 = 2048, as Singles and Longs take four bytes each.
constexpr std::size_t kDecimalPlacesAt = 2048;   // after 4 Singles and 8 Longs
// 2048 + 2 + 4 x 2 = 2058, as DecimalPlaces and each flag take two bytes. From here on the offsets
// shift by the length of any text that is not empty.
constexpr std::size_t kFontNameAt = 2058;        // after DecimalPlaces and four flags
constexpr std::size_t kCustomFunctionsAt = 2072; // after the font name, size and six flags

// In twips, 15 to a pixel: 1280 x 15 = 19200 and 720 x 15 = 10800.
constexpr ScreenTwips kScreen{19200, 10800}; // 1280 x 720 pixels

// Each entry is a three-letter name, the formula right behind it, then a bar and the description:
// Ssaa*b/2 is Ssa with the formula a*b/2. Entry i belongs in element i + 1 of the record, because
// element 0 holds the count. The texts are repeated here so that a change of the built-in ones is
// noticed.
const std::u16string kDefaultFunctions[10] = {
    u"Ssaa*b/2|计算三角形面积，Ssa(底,高)",
    u"Ssba*b*Sin(c*(180/pi))/2|计算三角形面积，Ssb(底,斜边,角)",
    u"Spxa*b|计算平行四边形面积，Spx(底,高)",
    u"Slaa*b/2|计算菱形面积，Sla(对角,对角)",
    u"Slba*b|计算菱形面积，Slb(边,高)",
    u"Stx(a+b)*c/2|计算梯形面积，Stx(边,边,高)",
    u"Cyc2*pi*a|计算圆周长，Cyc(半径)",
    u"Lhca*pi*b/180|计算弧长，Lhc(角,半径)",
    u"Ssxa*pi*b^2/360|计算扇形面积，Ssx(角,半径)",
    u"Syxpi*a^2|计算圆形面积，Syx(半径)",
};

// A new folder for each test, removed with its contents at the end of the scope, so tests do not
// see the files of one another.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the chosen name over the six X characters, so this must be an array that
        // can be changed and not a pointer to a literal.
        char name[] = "/tmp/settings_test_XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempFolder() {
        // With an error code remove_all reports a failure here instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path File() const { return SettingsFilePath(path_); }
    const fs::path &Path() const { return path_; }

  private:
    fs::path path_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first. The casts to unsigned char matter where char is signed: 0xFF would otherwise
// become -1 and fill the high byte with ones. Both at and at + 1 must lie inside the text.
uint16_t U16At(const std::string &b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                         << 8);
}

// The record that a load gives when nothing usable is stored. The values come first and the clamps
// second, as in a load; the clamps raise fields that the first run leaves at zero, such as
// FirstLine and CursorLine, to 1.
SettingsRecord FirstRunRecord() {
    SettingsRecord r;
    ApplyFirstRunValues(r, kScreen);
    ApplyLoadClamps(r, kScreen);
    return r;
}

// A record with every field set to something other than its zero value.
SettingsRecord VariedRecord() {
    // Starting from the first-run record fills the function table. The values set below must stay
    // inside the load limits, because some tests send this record through a full load and expect
    // it back unchanged.
    SettingsRecord r = FirstRunRecord();
    r.Lines[1] = u"1+1=2";
    r.Lines[2] = u"壹佰贰拾叁＋sin30";
    r.Lines[1000] = u"last";
    r.WindowLeft = 1234.5f;
    r.WindowTop = 678.25f;
    r.WindowHeight = 5000;
    r.WindowWidth = 7000;
    r.FirstColumn = 3;
    r.FirstLine = 2;
    r.CursorColumn = 4;
    r.CursorLine = 2;
    r.Select(2, 1, 3, 2);
    r.DecimalPlaces = 8;
    r.ThousandsGroup = true;
    r.RepeatResult = true;
    r.EditorFontName = u"文泉驿微米黑";
    r.EditorFontSize = 12;
    r.EditorFontItalic = true;
    r.EditorFontStrikethru = true;
    r.EditorFontUnderline = true;
    // The count is raised with the table: ten built-in functions, and an eleventh in element 11.
    r.CustomFunctions[0] = u"11";
    r.CustomFunctions[11] = u"Abca+b+c|三数之和";
    r.KeySound = u"键音03.WAV";
    r.AutoTransparent = true;
    r.Reserved1 = -2;
    r.RoundDecimals = true;
    r.LaptopKeypad = true;
    r.SpaceSeparators = true;
    r.EditorTransparency = 77;
    r.WindowTransparency = 30;
    r.Reserved2 = 12345;
    return r;
}

// --- layout -----------------------------------------------------------------------------------

TEST(SettingsFile, EveryTextEmptyIs2502Bytes) {
    // 2048 bytes up to DecimalPlaces, then 10 for it and its four flags, 14 up to the functions,
    // 201 x 2 = 402 for their empty texts, 2 for KeySound and 26 for the fields behind it: 2502.
    EXPECT_EQ(EncodeSettings(SettingsRecord{}).size(), 2502u);
    EXPECT_EQ(EncodeSettings(SettingsRecord{}), std::string(2502, '\0'));
}

TEST(SettingsFile, FirstRunOnAnEmptyPadIs2896BytesAndOneLineAddsItsLength) {
    SettingsRecord r = FirstRunRecord();
    // 394 bytes more than the empty record: 378 for the ten functions, 2 for the count 10, 4 for
    // the font name 宋体 and 10 for 键音01.WAV.
    EXPECT_EQ(EncodeSettings(r).size(), 2896u);
    r.Lines[1] = u"1+1";
    EXPECT_EQ(EncodeSettings(r).size(), 2899u);
}

TEST(SettingsFile, FieldsLieInTableOrderLittleEndianWithCodePageTexts) {
    SettingsRecord r;
    r.WindowLeft = 1.0f;
    // Four different bytes, so that a wrong byte order shows up in the comparison below.
    r.FirstColumn = 0x01020304;
    r.SelEndLine = -2;
    r.DecimalPlaces = 0x0A0B;
    r.KeepTextOnExit = true;
    r.EditorFontName = u"宋体";
    r.EditorFontSize = 14;
    r.CustomFunctions[0] = u"10";
    r.Reserved2 = -1;
    const std::string b = EncodeSettings(r);
    // The two texts add their bytes: 4 for 宋体 and 2 for the function count.
    ASSERT_EQ(b.size(), 2502u + 4 + 2);

    float left;
    // Copied byte by byte because the value need not be aligned for a float inside the string.
    std::memcpy(&left, b.data() + kWindowLeftAt, 4);
    EXPECT_EQ(left, 1.0f);
    // The first Long, directly behind the four Singles of four bytes each.
    EXPECT_EQ(b.substr(kWindowLeftAt + 16, 4), std::string("\x04\x03\x02\x01", 4)); // FirstColumn
    EXPECT_EQ(b.substr(kWindowLeftAt + 44, 4), std::string("\xFE\xFF\xFF\xFF", 4)); // SelEndLine
    EXPECT_EQ(U16At(b, kDecimalPlacesAt), 0x0A0B);
    // True is stored as -1, so both bytes are FF. The flag is the fourth behind DecimalPlaces: 2 +
    // 3 x 2 = 8.
    EXPECT_EQ(U16At(b, kDecimalPlacesAt + 8), 0xFFFF); // KeepTextOnExit
    // The count is in bytes, not characters: two characters of two bytes each give 4.
    EXPECT_EQ(U16At(b, kFontNameAt), 4);
    EXPECT_EQ(b.substr(kFontNameAt + 2, 4), "\xCB\xCE\xCC\xE5"); // 宋体 in GBK
    EXPECT_EQ(U16At(b, kFontNameAt + 6), 14);                    // EditorFontSize
    // The 4 bytes of the font name push the function table back by as much, hence the + 4 here and
    // + 6 for the text behind the count.
    EXPECT_EQ(U16At(b, kCustomFunctionsAt + 4), 2);              // element 0
    EXPECT_EQ(b.substr(kCustomFunctionsAt + 6, 2), "10");
    EXPECT_EQ(U16At(b, b.size() - 2), 0xFFFF); // Reserved2
}

TEST(SettingsFile, RoundTripKeepsEveryField) {
    const SettingsRecord r = VariedRecord();
    // No clamps run in between, so this compares the coding alone.
    EXPECT_EQ(DecodeSettings(EncodeSettings(r)), r);
}

TEST(SettingsFile, AFunctionTableOfAnotherSizeIsWrittenAs201Texts) {
    SettingsRecord r = FirstRunRecord();
    r.CustomFunctions.resize(3);
    // Elements 3 to 200 are missing and go out as empty texts. The size is therefore that of the
    // first-run record, less all ten functions, plus the two that remain.
    EXPECT_EQ(EncodeSettings(r).size(), 2896u - 378u + runtime::ToAnsi(r.CustomFunctions[1]).size() +
                                            runtime::ToAnsi(r.CustomFunctions[2]).size());
    r = FirstRunRecord();
    r.CustomFunctions.resize(300, u"x"); // elements past 200 are not part of the file
    EXPECT_EQ(EncodeSettings(r).size(), 2896u);
}

TEST(SettingsFile, BytesBeyondTheRecordAreIgnored) {
    const SettingsRecord r = VariedRecord();
    // Decoding stops after the last field, so a longer file with old bytes at its end still loads.
    EXPECT_EQ(DecodeSettings(EncodeSettings(r) + std::string(300, '\x7F')), r);
}

// --- first run ----------------------------------------------------------------------------------

TEST(SettingsFirstRun, TriggeredByEmptyFontNameOrZeroSize) {
    SettingsRecord r = VariedRecord();
    EXPECT_FALSE(NeedsFirstRunValues(r));
    // Either condition is enough by itself, so the record is restored before the font name is
    // tried.
    r.EditorFontSize = 0;
    EXPECT_TRUE(NeedsFirstRunValues(r));
    r = VariedRecord();
    r.EditorFontName.clear();
    EXPECT_TRUE(NeedsFirstRunValues(r));
}

TEST(SettingsFirstRun, NewFileReadsBackWithTheFirstRunValues) {
    TempFolder folder;
    SettingsRecord r;
    // There is no file yet. The load creates one and reports success, but what it writes is the
    // empty record; the first-run values are in memory only until the settings are stored.
    ASSERT_TRUE(LoadSettingsFile(folder.File(), r, kScreen));
    EXPECT_EQ(ReadAll(folder.File()), std::string(2502, '\0'));

    // Half of the screen width and, below, half of its height: 19200 / 2 and 10800 / 2.
    EXPECT_EQ(r.WindowLeft, 9600);
    EXPECT_EQ(r.WindowTop, 5400);
    EXPECT_EQ(r.WindowWidth, 5400);
    EXPECT_EQ(r.WindowHeight, 4100);
    EXPECT_EQ(r.DecimalPlaces, 24);
    EXPECT_FALSE(r.ThousandsGroup);
    EXPECT_FALSE(r.TenThousandsGroup);
    EXPECT_FALSE(r.RepeatResult);
    EXPECT_TRUE(r.KeepTextOnExit);
    EXPECT_EQ(r.EditorFontName, u"宋体");
    EXPECT_EQ(r.EditorFontSize, 14);
    EXPECT_TRUE(r.EditorFontBold);
    EXPECT_FALSE(r.EditorFontItalic);
    EXPECT_FALSE(r.EditorFontStrikethru);
    EXPECT_FALSE(r.EditorFontUnderline);
    EXPECT_TRUE(r.InputReplace);
    EXPECT_EQ(r.KeySound, u"键音01.WAV");
    EXPECT_TRUE(r.VoiceReadout);
    EXPECT_FALSE(r.LaptopKeypad);
    EXPECT_TRUE(r.ResultToClipboard);
    EXPECT_FALSE(r.SpaceSeparators);
    EXPECT_EQ(r.EditorTransparency, 50);
    // Kept fields of a new file stay zero, raised by the load's lower bounds.
    EXPECT_FALSE(r.AutoHide);
    EXPECT_FALSE(r.AutoTransparent);
    EXPECT_FALSE(r.RoundDecimals);
    EXPECT_EQ(r.WindowTransparency, 0);
    EXPECT_EQ(r.FirstLine, 1);
    EXPECT_EQ(r.FirstColumn, 0);
    EXPECT_EQ(r.CursorColumn, 1);
    EXPECT_EQ(r.CursorLine, 1);
    EXPECT_FALSE(r.HasSelection());

    ASSERT_EQ(r.CustomFunctions.size(), 201u);
    // Element 0 holds the number of functions as text, and the functions start at element 1.
    EXPECT_EQ(r.CustomFunctions[0], u"10");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.CustomFunctions[static_cast<std::size_t>(i + 1)], kDefaultFunctions[i]) << i + 1;
    EXPECT_EQ(r.CustomFunctions[11], u"");
    EXPECT_EQ(CustomFunctionCount(r), 10);
}

// Guards the 378 that the size checks in this file use. Chinese characters take two bytes each in
// the code page, the letters and signs of the formulas one.
TEST(SettingsFirstRun, TheTenFunctionsTake378Bytes) {
    std::size_t bytes = 0;
    for (const auto &f : kDefaultFunctions)
        bytes += runtime::ToAnsi(f).size();
    EXPECT_EQ(bytes, 378u);
}

TEST(SettingsFirstRun, KeptFieldsSurviveAndZeroDecimalPlacesIsNoTrigger) {
    SettingsRecord stored = VariedRecord();
    // Zero is a valid number of decimal places, so it must neither set off the first run nor be
    // raised by the clamps.
    stored.DecimalPlaces = 0;
    SettingsRecord r = DecodeSettings(EncodeSettings(stored));
    EXPECT_FALSE(NeedsFirstRunValues(r));
    ApplyLoadClamps(r, kScreen);
    EXPECT_EQ(r.DecimalPlaces, 0);

    // A first run keeps the pad, the view, the kept options and the uncounted functions.
    stored.EditorFontName.clear();
    r = DecodeSettings(EncodeSettings(stored));
    ApplyFirstRunValues(r, kScreen);
    EXPECT_EQ(r.Lines[2], stored.Lines[2]);
    EXPECT_EQ(r.CursorLine, stored.CursorLine);
    EXPECT_TRUE(r.AutoTransparent);
    EXPECT_TRUE(r.RoundDecimals);
    EXPECT_EQ(r.WindowTransparency, 30);
    // The count goes back from 11 to 10 while element 11 keeps its text, so that function is still
    // stored but no longer counted.
    EXPECT_EQ(r.CustomFunctions[0], u"10");
    EXPECT_EQ(r.CustomFunctions[11], stored.CustomFunctions[11]);
    EXPECT_EQ(r.DecimalPlaces, 24);
}

// --- clamps ------------------------------------------------------------------------------------

struct ClampCase {
    const char *name;
    // Changes the varied record before it is encoded; check then looks at the record as loaded.
    std::function<void(SettingsRecord &)> store;
    std::function<void(const SettingsRecord &)> check;
};

class SettingsClamp : public ::testing::TestWithParam<ClampCase> {};

// The value goes through the file bytes first, as in a real load, and the first-run values are
// filled in before the clamps, so that the clamps have the last word.
TEST_P(SettingsClamp, LoadBringsTheFieldIntoRange) {
    SettingsRecord r = VariedRecord();
    GetParam().store(r);
    SettingsRecord loaded = DecodeSettings(EncodeSettings(r));
    if (NeedsFirstRunValues(loaded))
        ApplyFirstRunValues(loaded, kScreen);
    ApplyLoadClamps(loaded, kScreen);
    GetParam().check(loaded);
}

// A window past the right or lower edge goes to half the screen, but a negative or NaN position
// goes to 0. Widths and heights that are too small or infinite become the minimum, 4500 and 2250.
// Numbers are mostly moved to the nearest limit, so FirstLine 5000 becomes 1000. A selection that
// is out of range or backwards is dropped as a whole and not trimmed. A cursor behind the end of
// its line is allowed and stays.
const ClampCase kClampCases[] = {
    {"LeftPastScreen", [](auto &r) { r.WindowLeft = 30000; }, [](auto &r) { EXPECT_EQ(r.WindowLeft, 9600); }},
    {"TopPastScreen", [](auto &r) { r.WindowTop = 20000; }, [](auto &r) { EXPECT_EQ(r.WindowTop, 5400); }},
    {"NegativeLeft", [](auto &r) { r.WindowLeft = -75; }, [](auto &r) { EXPECT_EQ(r.WindowLeft, 0); }},
    {"NegativeTop", [](auto &r) { r.WindowTop = -1; }, [](auto &r) { EXPECT_EQ(r.WindowTop, 0); }},
    {"NanLeft", [](auto &r) { r.WindowLeft = std::nanf(""); }, [](auto &r) { EXPECT_EQ(r.WindowLeft, 0); }},
    {"NarrowWindow", [](auto &r) { r.WindowWidth = 100; }, [](auto &r) { EXPECT_EQ(r.WindowWidth, 4500); }},
    {"LowWindow", [](auto &r) { r.WindowHeight = 2249; }, [](auto &r) { EXPECT_EQ(r.WindowHeight, 2250); }},
    {"InfiniteWidth", [](auto &r) { r.WindowWidth = INFINITY; },
     [](auto &r) { EXPECT_EQ(r.WindowWidth, 4500); }},
    {"FirstLineZero", [](auto &r) { r.FirstLine = 0; }, [](auto &r) { EXPECT_EQ(r.FirstLine, 1); }},
    {"FirstLinePastPad", [](auto &r) { r.FirstLine = 5000; }, [](auto &r) { EXPECT_EQ(r.FirstLine, 1000); }},
    {"FirstColumnNegative", [](auto &r) { r.FirstColumn = -3; },
     [](auto &r) { EXPECT_EQ(r.FirstColumn, 0); }},
    {"CursorColumnZero", [](auto &r) { r.CursorColumn = 0; }, [](auto &r) { EXPECT_EQ(r.CursorColumn, 1); }},
    {"CursorLineNegative", [](auto &r) { r.CursorLine = -9; }, [](auto &r) { EXPECT_EQ(r.CursorLine, 1); }},
    {"CursorLinePastPad", [](auto &r) { r.CursorLine = 1001; },
     [](auto &r) { EXPECT_EQ(r.CursorLine, 1000); }},
    {"CursorColumnPastLongest", [](auto &r) { r.CursorColumn = 2000000000; },
     [](auto &r) { EXPECT_EQ(r.CursorColumn, 65536); }},
    {"CursorColumnPastLineKept", [](auto &r) { r.CursorColumn = 40; },
     [](auto &r) { EXPECT_EQ(r.CursorColumn, 40); }},
    {"SelectionPastPadDropped", [](auto &r) { r.Select(1, 1, 2, 1001); },
     [](auto &r) { EXPECT_FALSE(r.HasSelection()); }},
    {"SelectionBackwardsDropped", [](auto &r) { r.Select(5, 3, 2, 3); },
     [](auto &r) { EXPECT_FALSE(r.HasSelection()); }},
    {"SelectionHalfZeroDropped", [](auto &r) { r.Select(0, 2, 4, 2); },
     [](auto &r) { EXPECT_FALSE(r.HasSelection()); }},
    {"EmptySelectionKept", [](auto &r) { r.Select(3, 2, 3, 2); },
     [](auto &r) {
         // Start and end may be equal; only an end that lies before the start counts as backwards.
         EXPECT_EQ(r.SelStartColumn, 3);
         EXPECT_EQ(r.SelEndLine, 2);
     }},
    {"FunctionCountAbove200", [](auto &r) { r.CustomFunctions[0] = u"5000"; },
     [](auto &r) {
         // The stored text is rewritten too, so the count and the text in element 0 agree after
         // the load.
         EXPECT_EQ(r.CustomFunctions[0], u"200");
         EXPECT_EQ(CustomFunctionCount(r), 200);
     }},
    {"FunctionCountNegative", [](auto &r) { r.CustomFunctions[0] = u"-4"; },
     [](auto &r) { EXPECT_EQ(CustomFunctionCount(r), 0); }},
    {"FunctionCountText", [](auto &r) { r.CustomFunctions[0] = u"abc"; },
     [](auto &r) { EXPECT_EQ(CustomFunctionCount(r), 0); }},
    {"DecimalPlacesNegative", [](auto &r) { r.DecimalPlaces = -1; },
     [](auto &r) { EXPECT_EQ(r.DecimalPlaces, 0); }},
    {"DecimalPlacesAbove200", [](auto &r) { r.DecimalPlaces = 30000; },
     [](auto &r) { EXPECT_EQ(r.DecimalPlaces, 200); }},
    {"FontSizeNegative", [](auto &r) { r.EditorFontSize = -12; },
     [](auto &r) { EXPECT_GT(r.EditorFontSize, 0); }},
    {"EditorTransparencyZero", [](auto &r) { r.EditorTransparency = 0; },
     [](auto &r) { EXPECT_EQ(r.EditorTransparency, 1); }},
    {"EditorTransparencyAbove100", [](auto &r) { r.EditorTransparency = 250; },
     [](auto &r) { EXPECT_EQ(r.EditorTransparency, 100); }},
    {"WindowTransparencyAbove80", [](auto &r) { r.WindowTransparency = 99; },
     [](auto &r) { EXPECT_EQ(r.WindowTransparency, 80); }},
    {"WindowTransparencyNegative", [](auto &r) { r.WindowTransparency = -5; },
     [](auto &r) { EXPECT_EQ(r.WindowTransparency, 0); }},
};

INSTANTIATE_TEST_SUITE_P(Load, SettingsClamp, ::testing::ValuesIn(kClampCases),
                         [](const auto &row) { return std::string(row.param.name); });

// --- short, damaged and over-long ---------------------------------------------------------------

TEST(SettingsDamaged, ShortFileKeepsWhatItHoldsAndZeroesTheRest) {
    const SettingsRecord r = VariedRecord();
    const std::string full = EncodeSettings(r);
    // Cut inside the KeySound text: everything before it survives, it and the rest read empty.
    const std::size_t keySoundCount = full.size() - 2 - 8 - 16 - runtime::ToAnsi(r.KeySound).size() - 2;
    // Five bytes more keep the count and three of the ten text bytes. The count promises more than
    // is there, so the text must read empty and not as a fragment.
    SettingsRecord cut = DecodeSettings(std::string_view(full).substr(0, keySoundCount + 5));
    EXPECT_EQ(cut.Lines, r.Lines);
    EXPECT_EQ(cut.EditorFontName, r.EditorFontName);
    EXPECT_EQ(cut.CustomFunctions, r.CustomFunctions);
    EXPECT_EQ(cut.KeySound, u"");
    // The fields behind the cut have no bytes left and read as zero or false.
    EXPECT_FALSE(cut.VoiceReadout);
    EXPECT_EQ(cut.EditorTransparency, 0);
    EXPECT_EQ(cut.Reserved2, 0);
}

TEST(SettingsDamaged, EveryLengthOfACutFileReadsWithoutFault) {
    const std::string full = EncodeSettings(VariedRecord());
    // Steps of 7 share no factor with the field sizes 2 and 4, so the cuts fall at every position
    // inside such fields.
    for (std::size_t n = 0; n <= full.size(); n += 7) {
        SettingsRecord r = DecodeSettings(std::string_view(full).substr(0, n));
        // The table has its full size even when no byte was read, so element 0 can be used without
        // a check.
        ASSERT_EQ(r.CustomFunctions.size(), 201u);
        if (NeedsFirstRunValues(r))
            ApplyFirstRunValues(r, kScreen);
        ApplyLoadClamps(r, kScreen);
        ASSERT_GE(r.CursorLine, 1);
        ASSERT_LE(r.CursorLine, 1000);
    }
}

TEST(SettingsDamaged, CountRunningPastTheEndGivesAnEmptyText) {
    std::string bytes = EncodeSettings(SettingsRecord{});
    // The low byte comes first, so 10 27 is 0x2710 = 10000, against 2502 bytes in the file.
    bytes[0] = '\x10'; // line 1 claims 0x2710 bytes, more than the file holds
    bytes[1] = '\x27';
    SettingsRecord r = DecodeSettings(bytes);
    EXPECT_EQ(r.Lines[1], u"");
    EXPECT_EQ(r, SettingsRecord{});
}

TEST(SettingsDamaged, RandomBytesLoadIntoARecordInRange) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string valid = EncodeSettings(VariedRecord());
    for (int round = 0; round < 200; ++round) {
        std::string bytes = valid;
        // Flip a handful of bytes anywhere, counts included, and sometimes cut the file.
        for (int i = 0; i < 20; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        // Every third round also shortens the bytes. The remainder is below the old size, so the
        // cut takes off at least one byte and may leave none.
        if (round % 3 == 0)
            bytes.resize(random() % bytes.size());
        SettingsRecord r = DecodeSettings(bytes);
        if (NeedsFirstRunValues(r))
            ApplyFirstRunValues(r, kScreen);
        ApplyLoadClamps(r, kScreen);
        ASSERT_EQ(r.CustomFunctions.size(), 201u);
        ASSERT_TRUE(r.FirstLine >= 1 && r.FirstLine <= 1000);
        ASSERT_TRUE(r.CursorLine >= 1 && r.CursorLine <= 1000);
        ASSERT_GE(r.CursorColumn, 1);
        ASSERT_GE(r.FirstColumn, 0);
        // The load may have dropped the selection. If one is left, it must lie on the pad and run
        // forward, or be empty.
        if (r.HasSelection()) {
            ASSERT_TRUE(r.SelStartLine >= 1 && r.SelEndLine <= 1000);
            ASSERT_TRUE(r.SelStartLine < r.SelEndLine ||
                        (r.SelStartLine == r.SelEndLine && r.SelStartColumn <= r.SelEndColumn));
        }
        ASSERT_TRUE(CustomFunctionCount(r) >= 0 && CustomFunctionCount(r) <= 200);
        ASSERT_TRUE(r.DecimalPlaces >= 0 && r.DecimalPlaces <= 200);
        // A random size may be zero or negative. Zero sets off the first-run values, and in either
        // case the size must end above zero.
        ASSERT_GT(r.EditorFontSize, 0);
        ASSERT_TRUE(r.EditorTransparency >= 1 && r.EditorTransparency <= 100);
        ASSERT_TRUE(r.WindowTransparency >= 0 && r.WindowTransparency <= 80);
        ASSERT_TRUE(r.WindowLeft >= 0 && r.WindowTop >= 0);
        ASSERT_TRUE(r.WindowWidth >= 4500 && r.WindowHeight >= 2250);
    }
}

TEST(SettingsDamaged, OverLongTextIsCutAtACharacterBoundary) {
    SettingsRecord r = FirstRunRecord();
    // "a" then 40000 two-byte characters: 80001 bytes; 1 + 2 x 32767 = 65535 bytes fit.
    r.Lines[1] = u"a" + std::u16string(40000, u'数');
    // Shows that the count matches the bytes written: if the two differed, this line would be read
    // from the wrong place.
    r.Lines[2] = u"next";
    const std::string bytes = EncodeSettings(r);
    EXPECT_EQ(U16At(bytes, 0), 65535);
    SettingsRecord back = DecodeSettings(bytes);
    EXPECT_EQ(back.Lines[1], u"a" + std::u16string(32767, u'数'));
    EXPECT_EQ(back.Lines[2], u"next");
    // Puts the uncut text back, so that the comparison proves that no other field was changed.
    back.Lines[1] = r.Lines[1];
    EXPECT_EQ(back, r);

    // Without the single-byte start, a two-byte character would straddle the limit: 65534 bytes.
    r.Lines[1] = std::u16string(40000, u'数');
    // 65534 = 2 x 32767. One more byte would fit under the 65535 that a two-byte count can hold,
    // but only half a character.
    EXPECT_EQ(U16At(EncodeSettings(r), 0), 65534);
}

// --- the file ----------------------------------------------------------------------------------

TEST(SettingsStore, WritesExactlyTheRecordAndLeavesNoTemporaryFile) {
    TempFolder folder;
    // The new record is shorter, so an x at the end would show that the old file was written over
    // in place without being cut.
    WriteAll(folder.File(), std::string(9000, 'x')); // a longer older file
    const SettingsRecord r = VariedRecord();
    ASSERT_TRUE(StoreSettingsFile(folder.File(), r));
    EXPECT_EQ(ReadAll(folder.File()), EncodeSettings(r));
    // Only the settings file itself may be left in the folder; a second entry would be a temporary
    // file.
    int entries = 0;
    for (auto &e : fs::directory_iterator(folder.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    SettingsRecord loaded;
    // The load runs the clamps too, so this equality also needs the varied record to lie within
    // their limits.
    ASSERT_TRUE(LoadSettingsFile(folder.File(), loaded, kScreen));
    EXPECT_EQ(loaded, r);
}

TEST(SettingsStore, FailedWriteIsReportedAndKeepsTheOldFile) {
    TempFolder folder;
    const SettingsRecord old = VariedRecord();
    ASSERT_TRUE(StoreSettingsFile(folder.File(), old));
    // Something in the way of every temporary file makes the write fail.
    runtime::SetTemporaryTagSource([] { return std::string("taken"); });
    // A folder under exactly the name that the store will pick. The tag source gives the same tag
    // each time, so further attempts meet the same obstacle.
    fs::create_directory(folder.Path() / runtime::TemporaryName("计算器.设", ::getpid(), "taken"));
    EXPECT_FALSE(StoreSettingsFile(folder.File(), FirstRunRecord()));
    // The tag source is shared by the whole process. An empty function sets it back, so the stores
    // in later tests do not get the fixed tag.
    runtime::SetTemporaryTagSource({});
    // The old file is complete, since the failure came before anything replaced it.
    EXPECT_EQ(ReadAll(folder.File()), EncodeSettings(old));

    // A folder that does not exist is reported the same way, by a false result.
    EXPECT_FALSE(StoreSettingsFile(folder.Path() / "missing" / "计算器.设", old));
}

TEST(SettingsStore, ALinkPlantedByTheTemporarysNameIsNotFollowed) {
    TempFolder folder;
    const fs::path victim = folder.Path() / "another file of the user";
    std::ofstream(victim) << "keep me";
    // The name that the temporary once had, and names of its pattern as the store picks them.
    fs::path older = folder.File();
    older += ".tmp" + std::to_string(::getpid());
    fs::create_symlink(victim, older);
    // The first two tags get a link under their names and the last one stays free, so the store
    // has to pass over two taken names to succeed.
    std::vector<std::string> tags = {"planted", "again", "free"};
    // k + 1 < size leaves out the last tag.
    for (std::size_t k = 0; k + 1 < tags.size(); ++k)
        fs::create_symlink(victim, folder.Path() / runtime::TemporaryName("计算器.设", ::getpid(), tags[k]));
    runtime::SetTemporaryTagSource(
        [tags, next = std::size_t{0}]() mutable { return tags[next++ % tags.size()]; });

    const SettingsRecord record = VariedRecord();
    // The result is kept and checked only after the tag source is set back, because a failed
    // ASSERT leaves the test at once and would skip the reset.
    const bool stored = StoreSettingsFile(folder.File(), record);
    runtime::SetTemporaryTagSource({});
    ASSERT_TRUE(stored);
    // Writing through one of the links would have replaced this text with the bytes of the record.
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_EQ(ReadAll(folder.File()), EncodeSettings(record));
}

TEST(SettingsStore, StartUpRemovesTheTemporariesOfEndedWritersOnly) {
    TempFolder folder;
    fs::create_directory(folder.Path() / "皮肤");
    // Supplies the number of a process that has ended. The child leaves through _exit, which skips
    // the exit handlers it shares with the test program, and waitpid removes it from the process
    // table, so that number no longer names a running process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child), live = std::to_string(::getpid());
    // Three forms count as left over: the older name with no tag, and the dotted name with a tag,
    // both beside the settings file and in the skin folder.
    const std::vector<fs::path> stale = {
        folder.Path() / ("计算器.设.tmp" + ended),                 // as earlier builds named it
        folder.Path() / (".计算器.设.tmp" + ended + "-Q2w3E4r5"),  // beside the settings file
        folder.Path() / (".记录.TXT.tmp" + ended + "-a"),          // beside a text file saved here
        folder.Path() / "皮肤" / (".配置.INI.tmp" + ended + "-b"), // beside the skin settings file
    };
    // Kept are the real files, the temporaries of this running process in either form, and a name
    // in the skin folder that has the number of the ended process but lacks the leading dot.
    const std::vector<fs::path> kept = {
        folder.File(),
        folder.Path() / "记录.TXT",
        folder.Path() / ("计算器.设.tmp" + live),
        folder.Path() / (".计算器.设.tmp" + live + "-Q2w3E4r5"),
        folder.Path() / "皮肤" / "配置.INI",
        folder.Path() / "皮肤" / ("配置.INI.tmp" + ended + "-b"),
    };
    for (const auto &path : stale)
        std::ofstream(path) << "part of a pad";
    for (const auto &path : kept)
        std::ofstream(path) << "keep";

    // The result is the number of files removed, so a file removed by mistake would show here as
    // well as in the loop over the kept ones.
    EXPECT_EQ(RemoveLeftOverTemporaries(folder.Path()), static_cast<int>(stale.size()));
    for (const auto &path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto &path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
}

TEST(SettingsLoad, NegativeWindowPositionLoadsAsZeroAndTheRestSurvives) {
    TempFolder folder;
    SettingsRecord stored = VariedRecord();
    stored.WindowLeft = -300;
    ASSERT_TRUE(StoreSettingsFile(folder.File(), stored));
    SettingsRecord r;
    ASSERT_TRUE(LoadSettingsFile(folder.File(), r, kScreen));
    EXPECT_EQ(r.WindowLeft, 0);
    // Setting the one clamped field back lets a single comparison cover all the others.
    r.WindowLeft = stored.WindowLeft;
    EXPECT_EQ(r, stored);
}

TEST(SettingsLoad, UnreadableFileGivesTheFirstRunValuesAndReportsIt) {
    TempFolder folder;
    // The path exists but cannot be read as a file, which differs from a missing file, where the
    // load succeeds.
    fs::create_directory(folder.File()); // a folder where the file should be
    SettingsRecord r = VariedRecord();
    EXPECT_FALSE(LoadSettingsFile(folder.File(), r, kScreen));
    // The record held other values before the call. They are all replaced, so the caller gets a
    // usable record in spite of the false result.
    EXPECT_EQ(r, FirstRunRecord());
}

} // namespace
} // namespace app
