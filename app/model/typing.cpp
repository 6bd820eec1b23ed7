#include "app/model/typing.h"

#include <algorithm>
#include <utility>

#include "app/model/enter.h"
#include "runtime/codepage.h"

namespace app {

namespace {

struct Replacement {
    std::u16string_view from;
    std::u16string_view to;
};

// 输入替换: operator words and symbols to the pad's own operators. "-", "＋", "－", "(" and ")"
// stay as they are.
constexpr Replacement kInputReplacements[] = {
    {u"加", u"＋"}, {u"+", u"＋"}, {u"减", u"－"}, {u"_", u"－"}, {u"乘", u"×"}, {u"＊", u"×"}, {u"*", u"×"},
    {u"除", u"÷"},  {u"／", u"÷"}, {u"/", u"÷"},   {u"（", u"("}, {u"［", u"("}, {u"｛", u"("}, {u"[", u"("},
    {u"{", u"("},   {u"）", u")"}, {u"］", u")"},  {u"｝", u")"}, {u"]", u")"},  {u"}", u")"},  {u"^", u"＾"},
};

// 笔记本模式: the letters of a laptop's embedded keypad ("l" and "L" are not among them).
constexpr Replacement kLaptopKeypad[] = {
    {u"0", u"÷"}, {u"u", u"4"},  {u"U", u"4"},  {u"i", u"5"},  {u"I", u"5"},  {u"o", u"6"}, {u"O", u"6"},
    {u"j", u"1"}, {u"J", u"1"},  {u"k", u"2"},  {u"K", u"2"},  {u"m", u"0"},  {u"M", u"0"}, {u"p", u"×"},
    {u"P", u"×"}, {u"÷", u"＋"}, {u"?", u"－"}, {u":", u"－"}, {u";", u"－"},
};

// Characters spoken while typing with the voice readout on.
constexpr Replacement kSpokenCharacters[] = {
    {u"0", u"零.wav"},     {u"1", u"一.wav"},     {u"2", u"二.wav"},     {u"3", u"三.wav"},
    {u"4", u"四.wav"},     {u"5", u"五.wav"},     {u"6", u"六.wav"},     {u"7", u"七.wav"},
    {u"8", u"八.wav"},     {u"9", u"九.wav"},     {u"＋", u"加.wav"},    {u"+", u"加.wav"},
    {u"－", u"减.wav"},    {u"-", u"减.wav"},     {u"×", u"乘以.wav"},   {u"*", u"乘以.wav"},
    {u"÷", u"除以.wav"},   {u"/", u"除以.wav"},   {u"(", u"左括号.wav"}, {u"[", u"左括号.wav"},
    {u"{", u"左括号.wav"}, {u")", u"右括号.wav"}, {u"]", u"右括号.wav"}, {u"}", u"右括号.wav"},
    {u".", u"点.wav"},     {u"＾", u"乘方.wav"},  {u"^", u"乘方.wav"},
};

template <std::size_t N> const Replacement *Find(const Replacement (&table)[N], std::u16string_view key) {
    auto it = std::find_if(std::begin(table), std::end(table),
                           [key](const Replacement &r) { return r.from == key; });
    return it == std::end(table) ? nullptr : it;
}

// The cursor line, kept within the pad. The cursor column may stand beyond the line's end (Up and
// Down keep the column); the text before the cursor is then the whole line and the text from the
// cursor on is empty, and the column itself is left as it is.
std::u16string &CursorLineText(EditorState &state) {
    state.CursorLine = std::clamp(state.CursorLine, 1, kPadLines);
    state.CursorColumn = std::max<int32_t>(state.CursorColumn, 1);
    return state.Lines[state.CursorLine];
}

// The number of characters before the cursor: the whole line when the cursor stands beyond it.
std::size_t CharactersBeforeCursor(const EditorState &state, const std::u16string &line) {
    return std::min(static_cast<std::size_t>(state.CursorColumn) - 1, line.size());
}

} // namespace

bool IsIgnoredKeyCode(int keyAscii) {
    return keyAscii >= 0 && keyAscii <= 31 && keyAscii != 8 && keyAscii != 13;
}

std::u16string ReplaceTypedCharacter(std::u16string_view character, bool inputReplace, bool laptopKeypad) {
    std::u16string result(character);
    if (inputReplace)
        if (const Replacement *r = Find(kInputReplacements, result))
            result = r->to;
    if (laptopKeypad)
        if (const Replacement *r = Find(kLaptopKeypad, result))
            result = r->to;
    return result;
}

std::u16string SpokenCharacterFile(std::u16string_view character) {
    const Replacement *r = Find(kSpokenCharacters, character);
    return r ? std::u16string(r->to) : std::u16string();
}

bool IsSilentKeySound(std::u16string_view keySound) {
    return keySound.empty() || keySound == u"没声";
}

std::u16string TypingSoundFile(const SettingsRecord &options, std::u16string_view character, bool backspace) {
    if (IsSilentKeySound(options.KeySound))
        return {};
    if (options.VoiceReadout && !backspace) {
        std::u16string spoken = SpokenCharacterFile(character);
        if (!spoken.empty())
            return spoken;
    }
    return options.KeySound;
}

void Backspace(EditorModel &editor) {
    EditorState &state = editor.State();
    if (state.HasDeletableSelection()) {
        editor.清除选取();
    } else {
        std::u16string &line = CursorLineText(state);
        if (state.CursorColumn > 1) {
            // The last character of the text before the cursor goes; the cursor moves one column.
            if (std::size_t before = CharactersBeforeCursor(state, line); before >= 1)
                line.erase(before - 1, 1);
            --state.CursorColumn;
        } else if (state.CursorLine >= 2) {
            // Join the line to the one above; the cursor stands between the two former texts.
            const int32_t L = state.CursorLine;
            std::u16string &above = state.Lines[L - 1];
            state.CursorColumn = static_cast<int32_t>(above.size()) + 1;
            above += line;
            for (int k = L; k < kPadLines; ++k)
                state.Lines[k] = std::move(state.Lines[k + 1]);
            state.Lines[kPadLines].clear();
            state.CursorLine = L - 1;
            editor.计算最大垂直滚动条();
        }
    }
    editor.处理光标显示位置();
}

bool InsertCharacter(EditorModel &editor, std::u16string_view character) {
    EditorState &state = editor.State();
    if (state.HasDeletableSelection())
        editor.清除选取();
    std::u16string &line = CursorLineText(state);
    bool inserted = line.size() < kTypedLineLimit;
    if (inserted) {
        line.insert(CharactersBeforeCursor(state, line), character);
        state.CursorColumn = static_cast<int32_t>(std::min<int64_t>(
            int64_t{state.CursorColumn} + static_cast<int64_t>(character.size()), 0x7FFFFFFE));
    }
    editor.处理光标显示位置();
    return inserted;
}

void Picture1_KeyPress(int16_t &keyAscii, SettingsRecord &record, EditorModel &editor,
                       int32_t &emptyEnterCount, PadHost &host) {
    if (IsIgnoredKeyCode(keyAscii))
        return;
    host.SaveUndoSnapshot();

    if (keyAscii == 13) {
        PressEnter(keyAscii, record, editor, emptyEnterCount, host);
        return;
    }

    const bool backspace = keyAscii == 8;
    std::u16string character;
    if (backspace) {
        Backspace(editor);
        host.Redraw();
    } else {
        character =
            ReplaceTypedCharacter(runtime::FromAnsiCode(keyAscii), record.InputReplace, record.LaptopKeypad);
        if (!character.empty())
            keyAscii = runtime::AnsiCode(character.front());
        if (!InsertCharacter(editor, character))
            host.Beep();
        host.Redraw();
    }

    std::u16string sound = TypingSoundFile(record, character, backspace);
    if (!sound.empty())
        host.PlaySoundAsync(sound);
    host.UpdateTips();
}

} // namespace app
