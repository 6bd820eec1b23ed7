// Typing into the pad: the one entry every character goes through (Picture1_KeyPress), with the
// codes it ignores, the undo snapshot before each change, Backspace and line joins, the
// replacement of operator words and of a laptop's embedded-keypad letters, insertion with the
// 500-character line limit, and the key sounds and spoken characters. Enter (code 13) goes on to
// PressEnter (enter.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/model/editor_model.h"
#include "app/model/settings_record.h"

namespace app {

// A line holds at most this many characters when typed into.
inline constexpr std::size_t kTypedLineLimit = 500;

// What a key press needs from the main window. Sounds are named by their file in the sound
// folder (AppFolder & "声音/"); the window plays them asynchronously, a new sound cutting off the
// one still playing, and a missing file plays nothing.
class PadHost {
  public:
    virtual ~PadHost() = default;

    // --- every key ----------------------------------------------------------------------------
    virtual void SaveUndoSnapshot() = 0; // 为后退保存设置
    virtual void Redraw() = 0;           // 显示
    virtual void UpdateTips() = 0;       // 提示
    virtual void Beep() = 0;             // the system beep
    virtual void PlaySoundAsync(const std::u16string &fileName) = 0;

    // --- Enter --------------------------------------------------------------------------------
    // The evaluator with the record's user functions: 计算::EvaluateExpression(text, CustomFunctions).
    virtual std::u16string Evaluate(const std::u16string &expression) = 0;
    // Around the evaluation: the hourglass pointer and the disabled window, and back.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // Empties the clipboard and puts the text on it.
    virtual void CopyToClipboard(const std::u16string &text) = 0;
    // Shows the parameter window modally, owned by the main window, with Form2's Tag =
    // functionTag ("SIN,1") and Picture1's Tag = argumentText, and returns Picture1's Tag as the
    // window left it (unchanged when cancelled). Afterwards the focus goes back to the main window
    // and the pad (each when visible).
    virtual std::u16string AskArguments(const std::u16string &functionTag,
                                        const std::u16string &argumentText) = 0;
    // 全部清空_Click: clears the pad (itself undoable).
    virtual void ClearPad() = 0;
    // The readout hand-off: disable Picture1, Timer3's Tag = text, start Timer3 (readout.h).
    virtual void StartReadout(const std::u16string &text) = 0;
};

// Codes 0 to 31 other than Backspace (8) and Enter (13) are ignored: nothing at all happens.
bool IsIgnoredKeyCode(int keyAscii);

// The typed character after the input replacement (输入替换) and then the laptop keypad (笔记本模式)
// tables; a character in neither stays. Each table replaces at most once.
std::u16string ReplaceTypedCharacter(std::u16string_view character, bool inputReplace, bool laptopKeypad);

// The word file that speaks a typed character ("1" → "一.wav", "＋" → "加.wav"); empty for a
// character that is not spoken.
std::u16string SpokenCharacterFile(std::u16string_view character);

// True when the key sound is switched off ("" or "没声").
bool IsSilentKeySound(std::u16string_view keySound);

// The file a typed character (or Backspace: an empty character) plays; empty for silence.
std::u16string TypingSoundFile(const SettingsRecord &options, std::u16string_view character, bool backspace);

// Backspace without the sound: deletes the selection (narrow test) when there is one; else at
// column 1 of line 2 or below joins the line to the one above; else removes the character before
// the cursor and moves the cursor one column left. Then keeps the cursor in view. A cursor beyond
// the line's end has the whole line before it: its last character goes.
void Backspace(EditorModel &editor);

// Insertion without the sound: deletes the selection, then puts the character in at the cursor
// and moves the cursor one column right, unless the cursor line already holds 500 or more
// characters (false: nothing inserted, the caller beeps). Then keeps the cursor in view. A cursor
// beyond the line's end types at the end and moves on from its own column.
bool InsertCharacter(EditorModel &editor, std::u16string_view character);

// Picture1_KeyPress: the main window calls it for every character code that reaches the pad (the
// editor's character events, KeyAscii as the ANSI code of the character; the panel's keys). The
// record holds the options and is the editor's state; emptyEnterCount is the window's
// EmptyEnterCount. keyAscii may be replaced: the replaced character's code after the typing
// tables, 0 when Enter consumed the key.
void Picture1_KeyPress(int16_t &keyAscii, SettingsRecord &record, EditorModel &editor,
                       int32_t &emptyEnterCount, PadHost &host);

} // namespace app
