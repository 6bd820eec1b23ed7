// The settings record of the calculator: everything it remembers between runs, held in memory
// for the life of the process and stored as raw bytes in the file 计算器.设 in the program folder.
//
// The first thirteen fields form the EditorState (the pad, the window geometry, the view, the
// cursor and the selection), the unit the undo ring copies. SettingsRecord derives from it, so
// the editor code works on the record's own fields and a snapshot is a plain slice copy.
//
// Widths in the file: Integer fields are int16_t, Long fields int32_t, Single fields float, a flag
// is 16 bits (-1 true, 0 false; any non-zero value reads as true), texts are a 16-bit byte count
// followed by that many code page 936 bytes. Texts in memory are UTF-16.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/model/pad_lines.h"
#include "evaluator/evaluator.h"

namespace app {

// The pad always has exactly 1000 lines, numbered 1 to 1000.
inline constexpr int kPadLines = 1000;
static_assert(PadLines::kCount == kPadLines + 1);
// CustomFunctions: element 0 the count as decimal text, elements 1..200 the functions.
inline constexpr int kCustomFunctionSlots = 201;
inline constexpr int kMaxCustomFunctions = 200;

struct EditorState {
    // Lines[1] .. Lines[1000] are the pad; Lines[0] is never used (always empty). They mark the
    // lines that may have changed, so that the undo ring reads only those.
    PadLines Lines;
    float WindowLeft = 0;     // twips
    float WindowTop = 0;      // twips
    float WindowHeight = 0;   // twips
    float WindowWidth = 0;    // twips
    int32_t FirstColumn = 0;  // first visible column, in 5-pixel steps
    int32_t FirstLine = 0;    // first visible line
    int32_t CursorColumn = 0; // the cursor stands before character CursorColumn (1 = line start)
    int32_t CursorLine = 0;
    int32_t SelStartColumn = 0; // 0 = no selection
    int32_t SelStartLine = 0;
    int32_t SelEndColumn = 0; // exclusive
    int32_t SelEndLine = 0;

    // A selection is present when any of the four selection fields is not 0 (copy, cut, tips
    // and the Shift keys use this test).
    bool HasSelection() const {
        return SelStartColumn != 0 || SelStartLine != 0 || SelEndColumn != 0 || SelEndLine != 0;
    }
    // The narrower test of deleting the selection and of the Delete key.
    bool HasDeletableSelection() const { return SelStartColumn >= 1 && SelStartLine >= 1; }
    void ClearSelection() { SelStartColumn = SelStartLine = SelEndColumn = SelEndLine = 0; }
    // Makes the selection run from (startColumn, startLine) to (endColumn, endLine).
    void Select(int32_t startColumn, int32_t startLine, int32_t endColumn, int32_t endLine) {
        SelStartColumn = startColumn;
        SelStartLine = startLine;
        SelEndColumn = endColumn;
        SelEndLine = endLine;
    }

    bool operator==(const EditorState &) const = default;
};

struct SettingsRecord : EditorState {
    int16_t DecimalPlaces = 0;      // digits kept after the point in results
    bool ThousandsGroup = false;    // 千分割
    bool TenThousandsGroup = false; // 万分割
    bool RepeatResult = false;      // 结果复制
    bool KeepTextOnExit = false;    // 关闭时保存
    std::u16string EditorFontName;
    int16_t EditorFontSize = 0; // whole points
    bool EditorFontBold = false;
    bool EditorFontItalic = false;
    bool EditorFontStrikethru = false;
    bool EditorFontUnderline = false;
    bool InputReplace = false; // 输入替换
    // Always kCustomFunctionSlots elements: [0] the count, [1..count] "NAMformula|description".
    计算::FunctionTable CustomFunctions = 计算::FunctionTable(kCustomFunctionSlots);
    std::u16string KeySound;      // file name in 声音/; "没声" or "" = silent
    bool VoiceReadout = false;    // 真人发音
    bool AutoHide = false;        // 自动隐藏
    bool AutoTransparent = false; // 自动透明
    int16_t Reserved1 = 0;
    bool RoundDecimals = false;     // 四舍五入
    bool LaptopKeypad = false;      // 笔记本模式
    bool ResultToClipboard = false; // 结果剪贴板
    bool SpaceSeparators = false;   // 用空格代替
    int32_t EditorTransparency = 0; // 编辑区透明, percent
    int32_t WindowTransparency = 0; // 整体透明, percent, 0 = opaque
    int16_t Reserved2 = 0;

    bool operator==(const SettingsRecord &) const = default;
};

// The file name of the settings file inside the program folder.
inline constexpr std::u16string_view kSettingsFileName = u"计算器.设";
// The settings file of a program folder: the folder followed by 计算器.设.
std::filesystem::path SettingsFilePath(const std::filesystem::path &appFolder);

// The record as the file holds it, byte for byte. A text longer than 65535 bytes in code page
// 936 is cut at a character boundary so that its count stays true.
std::string EncodeSettings(const SettingsRecord &record);
// The record from the file's bytes. Bytes beyond the record are ignored; fields that a short or
// damaged file does not hold read as zero or empty (a text whose count runs past the end is
// empty, and everything after it too). CustomFunctions always has kCustomFunctionSlots elements.
SettingsRecord DecodeSettings(std::string_view bytes);

// The screen size the load needs, in twips.
struct ScreenTwips {
    float Width = 0;
    float Height = 0;
};

// True when the record is a first run: the font name empty or the font size 0.
bool NeedsFirstRunValues(const SettingsRecord &record);
// Fills every field that has a first-run value (options, font, window, the ten user functions).
void ApplyFirstRunValues(SettingsRecord &record, ScreenTwips screen);
// The invariants of the load: window position and size, and every value that must stay in range
// (the view, cursor and selection inside the pad, counts and percentages in their ranges).
void ApplyLoadClamps(SettingsRecord &record, ScreenTwips screen);

// The number of user functions that element 0 gives, 0..200 (the leading number of the text).
int CustomFunctionCount(const SettingsRecord &record);

// Load: creates the file all-zero when it is missing, reads it, fills the first-run values when
// needed and applies the clamps. The record is always usable afterwards; false when the file
// could not be created or read (the record then holds the first-run values).
bool LoadSettingsFile(const std::filesystem::path &file, SettingsRecord &record, ScreenTwips screen);
// Store: writes the whole record to a temporary file beside it, flushes it to disk and renames it
// over the old one. False when any step failed; the old file is then left as it was.
bool StoreSettingsFile(const std::filesystem::path &file, const SettingsRecord &record);
// Start-up: removes the temporaries that writers which no longer run (a run killed while saving)
// left in the program folder, beside the settings file and beside text files saved there, and in
// its skin folder beside 皮肤/配置.INI. Returns how many went.
int RemoveLeftOverTemporaries(const std::filesystem::path &appFolder);

} // namespace app
