/*
 * Turns keys, mouse events and edit commands into changes of the EditorState held by the model,
 * and reports through an outcome or a bool what the caller has to redraw or run. KeyDown sorts a
 * key into a Ctrl shortcut, a Shift selection step or a plain move; for a shortcut it only names
 * the command and does not run it. Methods that take an undo snapshot do so before their first
 * change, while mouse presses and drags take none. Lines run from 1 to kPadLines, and column
 * length + 1 is the place behind a line's last character.
 */
#include "app/model/navigation.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

int32_t LineLength(const EditorState &s, int32_t line) {
    if (line < 1 || line > kPadLines)
        return 0;
    // Capped one below the largest int32_t because callers add 1 to the length to get the column
    // behind the text.
    return static_cast<int32_t>(
        std::min<std::size_t>(s.Lines[static_cast<std::size_t>(line)].size(), 0x7FFFFFFE));
}

// These are the keys that MoveCursor handles. A key added there must be added here too, or
// NavigationRule will not pass it on.
bool IsMoveKey(int keyCode) {
    return keyCode == vk::End || keyCode == vk::Home || keyCode == vk::Left || keyCode == vk::Up ||
           keyCode == vk::Right || keyCode == vk::Down;
}

} // namespace

MenuCommand ShortcutCommand(int keyCode) {
    // The codes of the letter keys equal their upper-case characters, so one case per letter is
    // enough.
    switch (keyCode) {
    case 'S':
        return MenuCommand::保存为文本;
    case 'O':
        return MenuCommand::打开文本;
    case 'Z':
        return MenuCommand::撤消;
    case 'R':
        return MenuCommand::重做;
    case 'X':
        return MenuCommand::剪切;
    case 'C':
        return MenuCommand::复制;
    case 'V':
        return MenuCommand::粘贴;
    case 'D':
        return MenuCommand::删除;
    case 'A':
        return MenuCommand::全选;
    case 'K':
        return MenuCommand::全部清空;
    default:
        return MenuCommand::None;
    }
}

// --- keys -------------------------------------------------------------------------------------

KeyDownOutcome Navigation::KeyDown(int keyCode, int modifierState) {
    KeyDownOutcome out;
    out.KeyCode = keyCode;
    // The comparison is exact: Ctrl together with Shift is not a shortcut and goes on to
    // NavigationRule.
    if (modifierState == modifier::Ctrl) {
        out.Command = ShortcutCommand(keyCode);
        // The key is consumed with Ctrl even when no command belongs to it, so Ctrl+Home does not
        // move the cursor.
        out.KeyCode = 0;
        return out;
    }
    // F1 does not return here: it runs on through NavigationRule, which ignores it, and still asks
    // for caret and tips. F12 returns at once without them.
    if (modifierState == modifier::None && keyCode == vk::F1)
        out.RunHelp = true;
    if (modifierState == modifier::None && keyCode == vk::F12) {
        out.RunSettings = true;
        return out;
    }
    if (modifierState == modifier::Shift)
        out.Redraw = ShiftRule(keyCode);
    else
        out.Redraw = NavigationRule(keyCode);
    out.ShowCaretAndTips = true;
    return out;
}

// Returns false when the cursor stays where it is at an edge of the pad or the key is no move key;
// Home and End return true even without a change. Redrawing and scrolling are left to the caller.
bool Navigation::MoveCursor(int keyCode) {
    EditorState &s = model_.State();
    const int32_t c = s.CursorColumn;
    const int32_t l = s.CursorLine;
    const int32_t length = LineLength(s, l);
    switch (keyCode) {
    case vk::End:
        s.CursorColumn = length + 1;
        return true;
    case vk::Home:
        s.CursorColumn = 1;
        return true;
    case vk::Left:
        if (c >= 2) {
            s.CursorColumn = c - 1;
            return true;
        }
        if (l >= 2) {
            s.CursorLine = l - 1;
            s.CursorColumn = LineLength(s, l - 1) + 1;
            return true;
        }
        return false;
    // Up and Down keep the column, which may then lie beyond the end of a shorter line. LineLength
    // and the comparisons elsewhere have to allow for that.
    case vk::Up:
        if (l >= 2) {
            s.CursorLine = l - 1;
            return true;
        }
        return false;
    case vk::Right:
        // A line of 3 characters has cursor columns 1 to 4. From column 4, or from beyond the
        // text, Right goes to column 1 of the next line.
        if (c < length + 1) {
            s.CursorColumn = c + 1;
            return true;
        }
        if (l <= kPadLines - 1) {
            s.CursorLine = l + 1;
            s.CursorColumn = 1;
            return true;
        }
        return false;
    case vk::Down:
        if (l <= kPadLines - 1) {
            s.CursorLine = l + 1;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Navigation::DeleteKey() {
    EditorState &s = model_.State();
    // With a selection, Delete removes just that and leaves the character behind the cursor alone.
    if (s.HasDeletableSelection()) {
        model_.清除选取();
        return;
    }
    const int32_t c = s.CursorColumn;
    const int32_t l = s.CursorLine;
    if (l < 1 || l > kPadLines)
        return;
    std::u16string &line = s.Lines[static_cast<std::size_t>(l)];
    // The cursor stands behind the last character, so there is a line break to remove instead of a
    // character.
    if (c > static_cast<int64_t>(line.size())) {
        if (l >= kPadLines)
            return;
        // The next line joins this one; the lines below close the gap.
        line += s.Lines[static_cast<std::size_t>(l + 1)];
        for (int32_t k = l + 1; k <= kPadLines - 1; ++k)
            s.Lines[static_cast<std::size_t>(k)] = std::move(s.Lines[static_cast<std::size_t>(k + 1)]);
        s.Lines[kPadLines].clear();
        model_.计算最大垂直滚动条();
    } else if (c >= 1) {
        // Column 1 is index 0. A column below 1 deletes nothing.
        line.erase(static_cast<std::size_t>(c - 1), 1);
    }
}

bool Navigation::NavigationRule(int keyCode) {
    EditorState &s = model_.State();
    if (IsMoveKey(keyCode)) {
        // The snapshot comes before the selection is cleared, so the state handed over still has
        // it.
        undo_.为后退保存设置(s);
        s.ClearSelection();
        if (MoveCursor(keyCode))
            model_.处理光标显示位置();
        // The cleared selection is shown also when the cursor stood at the pad's edge.
        return true;
    }
    if (keyCode == vk::Delete) {
        undo_.为后退保存设置(s);
        DeleteKey();
        model_.处理光标显示位置();
        return true;
    }
    return false;
}

bool Navigation::ShiftRule(int keyCode) {
    EditorState &s = model_.State();
    // Only the step that starts a selection takes a snapshot; further Shift steps extend it under
    // the same one. The new selection begins and ends at the cursor's position before the move.
    if (!s.HasSelection()) {
        undo_.为后退保存设置(s);
        s.Select(s.CursorColumn, s.CursorLine, s.CursorColumn, s.CursorLine);
    }
    MoveCursor(keyCode);

    const int32_t c = s.CursorColumn;
    const int32_t l = s.CursorLine;
    // A cursor beyond the end moves the end, and one before the start moves the start, so the
    // start stays in front. With columns 3 to 6 selected on one line, a cursor at 7 gives 3 to 7
    // and one at 2 gives 2 to 6.
    if (l > s.SelEndLine || (l == s.SelEndLine && c > s.SelEndColumn)) {
        s.SelEndColumn = c;
        s.SelEndLine = l;
    } else if (l < s.SelStartLine || (l == s.SelStartLine && c < s.SelStartColumn) ||
               (l > s.SelStartLine && l < s.SelEndLine) ||
               (l == s.SelStartLine && c > s.SelStartColumn && c < s.SelEndColumn)) {
        s.SelStartColumn = c;
        s.SelStartLine = l;
    }
    model_.处理光标显示位置();
    return true;
}

// --- mouse ------------------------------------------------------------------------------------

MouseOutcome Navigation::MouseDown(int button, int /*modifierState*/, double x, double y) {
    MouseOutcome out;
    if (button == mouse::Right) {
        // The right button leaves cursor and selection as they are, so the menu can act on the
        // existing selection.
        out.PopupEditMenu = true;
        return out;
    }
    if (button != mouse::Left)
        return out;
    EditorState &s = model_.State();
    // A point above or below the pad's lines counts as the first or last line. The cursor set here
    // is also the fixed end of a drag in MouseMove.
    const int32_t line = std::clamp(model_.LineUnderPoint(y), 1, kPadLines);
    s.CursorLine = line;
    s.CursorColumn = model_.ColumnUnderPoint(line, x);
    s.ClearSelection();
    out.Redraw = out.ShowTips = true;
    return out;
}

MouseOutcome Navigation::MouseMove(int button, int /*modifierState*/, double x, double y) {
    MouseOutcome out;
    if (button != mouse::Left)
        return out;
    int32_t line = model_.LineUnderPoint(y);
    if (line <= 0)
        return out;
    line = std::min(line, kPadLines);
    const int32_t column = model_.ColumnUnderPoint(line, x);
    EditorState &s = model_.State();
    if ((line == s.CursorLine && column < s.CursorColumn) || line < s.CursorLine)
        s.Select(column, line, s.CursorColumn, s.CursorLine);
    else
        s.Select(s.CursorColumn, s.CursorLine, column, line);
    out.Redraw = out.ShowTips = true;
    return out;
}

MouseOutcome Navigation::DblClick() {
    EditorState &s = model_.State();
    undo_.为后退保存设置(s);
    const int32_t line = std::clamp(s.CursorLine, 1, kPadLines);
    // The end column is one past the last character, so the whole line is covered.
    s.Select(1, line, LineLength(s, line) + 1, line);
    MouseOutcome out;
    out.Redraw = out.ShowTips = true;
    return out;
}

// --- edit commands ----------------------------------------------------------------------------

bool EditCommands::剪切() {
    EditorState &s = model_.State();
    if (!s.HasSelection())
        return false;
    undo_.为后退保存设置(s);
    // The text must be read before the selection is removed.
    std::u16string text = model_.SelectedText();
    model_.清除选取();
    clipboard_.SetText(text);
    return true;
}

bool EditCommands::复制() {
    if (model_.State().HasSelection())
        clipboard_.SetText(model_.SelectedText());
    // Copying does not change the pad, so there is nothing to redraw.
    return false;
}

bool EditCommands::删除() {
    undo_.为后退保存设置(model_.State());
    model_.清除选取();
    return true;
}

bool EditCommands::全选() {
    EditorState &s = model_.State();
    undo_.为后退保存设置(s);
    const int32_t last = model_.LastNonEmptyLine();
    // 0 means that no line has text, and then there is nothing to select.
    if (last == 0)
        s.ClearSelection();
    else
        s.Select(1, 1, LineLength(s, last) + 1, last);
    return true;
}

bool EditCommands::粘贴() {
    EditorState &s = model_.State();
    undo_.为后退保存设置(s);
    // The selection goes first, since it may move the cursor at which the text is inserted.
    model_.清除选取();
    std::optional<std::u16string> clip = clipboard_.Text();
    // The selection may already be gone, so the pad is redrawn also when nothing is pasted.
    if (!clip || clip->empty())
        return true;

    std::vector<std::u16string_view> pieces;
    std::u16string_view text = *clip;
    // Splits at CR LF only; a lone CR or LF stays inside its piece. There is at least one piece,
    // so pieces[0] below exists.
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(u"\r\n", start);
        if (at == std::u16string_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    const int32_t h = static_cast<int32_t>(std::min<std::size_t>(pieces.size() - 1, 0x7FFFFFFE));
    const int32_t l = std::clamp(s.CursorLine, 1, kPadLines);
    const std::size_t c = static_cast<std::size_t>(std::max(s.CursorColumn, 1));

    std::u16string &line = s.Lines[static_cast<std::size_t>(l)];
    // A cursor beyond the end of the line inserts at its end.
    const std::size_t split = std::min(c - 1, line.size());
    std::u16string joined = line.substr(0, split);
    joined += pieces[0];
    // The text behind the cursor stays on this line, even when more pieces follow: "abcd" with the
    // cursor at column 3 and the pieces "1" and "2" gives "ab1cd" and "2" below.
    joined.append(line, split);
    line = std::move(joined);

    if (h > 0 && static_cast<int64_t>(l) + h < kPadLines)
        for (int32_t r = kPadLines; r >= l + h + 1; --r)
            s.Lines[static_cast<std::size_t>(r)] = std::move(s.Lines[static_cast<std::size_t>(r - h)]);
    for (int32_t k = 1; k <= h && l + k <= kPadLines; ++k)
        s.Lines[static_cast<std::size_t>(l + k)] = std::u16string(pieces[static_cast<std::size_t>(k)]);

    s.CursorLine = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(l) + h, kPadLines));
    // After several pieces the cursor stands behind the last one placed; after a single piece it
    // moves on by its length, from column 3 to 5 for "12".
    if (h > 0)
        s.CursorColumn = LineLength(s, s.CursorLine) + 1;
    else
        s.CursorColumn = static_cast<int32_t>(
            std::min<int64_t>(static_cast<int64_t>(c) + static_cast<int64_t>(pieces[0].size()), 0x7FFFFFFE));
    model_.计算最大垂直滚动条();
    model_.处理光标显示位置();
    return true;
}

bool EditCommands::全部清空() {
    EditorState &s = model_.State();
    // An already empty pad returns before the snapshot, so no undo step is taken for a command
    // that changes no text.
    if (model_.LastNonEmptyLine() == 0)
        return false;
    undo_.为后退保存设置(s);
    for (int32_t k = 1; k <= kPadLines; ++k)
        s.Lines[static_cast<std::size_t>(k)].clear();
    model_.ResetScrollBars();
    s.FirstColumn = 0;
    s.FirstLine = 1;
    s.CursorColumn = 1;
    s.CursorLine = 1;
    s.ClearSelection();
    return true;
}

} // namespace app
