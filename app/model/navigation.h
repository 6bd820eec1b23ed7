// Keyboard navigation, Shift selection, the Delete key, mouse placing, dragging and double clicks
// on the pad, and the edit commands of the pad (cut, copy, paste, delete, select all, clear), all
// as operations on the editor model. Each operation says what the window has to do afterwards
// (redraw, show the caret, refresh the tips bar, run a menu command, pop up the edit menu); the
// window does it, so the model never calls back into the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/editor_model.h"
#include "app/model/undo_ring.h"

namespace app {

// Virtual-key codes the pad handles.
namespace vk {
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F12 = 123;
} // namespace vk

// The modifier state is a bit set; the rules test it for exact values.
namespace modifier {
inline constexpr int None = 0;
inline constexpr int Shift = 1;
inline constexpr int Ctrl = 2;
inline constexpr int Alt = 4;
} // namespace modifier

// Mouse buttons.
namespace mouse {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
} // namespace mouse

// The menu commands the Ctrl shortcuts run.
enum class MenuCommand { None, 保存为文本, 打开文本, 撤消, 重做, 剪切, 复制, 粘贴, 删除, 全选, 全部清空 };

// The command of Ctrl + key (key an upper-case letter code): S O Z R X C V D A K; None otherwise.
MenuCommand ShortcutCommand(int keyCode);

// What the window does after a key went down, in this order: run Command (a Ctrl shortcut) or
// 简单 (RunHelp, F1) or 配置 (RunSettings, F12); redraw (显示) when Redraw; then, when
// ShowCaretAndTips, make the caret visible at once and refresh the tips bar (提示).
struct KeyDownOutcome {
    int KeyCode = 0; // the key code after the handler: 0 when Ctrl consumed it
    MenuCommand Command = MenuCommand::None;
    bool RunHelp = false;
    bool RunSettings = false;
    bool Redraw = false;
    bool ShowCaretAndTips = false;
};

// What the window does after a mouse event: pop up the edit menu 编辑 at the mouse position, or
// redraw and refresh the tips bar.
struct MouseOutcome {
    bool Redraw = false;
    bool ShowTips = false;
    bool PopupEditMenu = false;
};

class Navigation {
  public:
    Navigation(EditorModel &model, UndoRing &undo) : model_(model), undo_(undo) {}

    // Picture1_KeyDown(key code, modifier state).
    KeyDownOutcome KeyDown(int keyCode, int modifierState);
    // Picture1_MouseDown, Picture1_MouseMove (only while the left button alone is held) and
    // Picture1_DblClick. Coordinates are pixels of the pad.
    MouseOutcome MouseDown(int button, int modifierState, double x, double y);
    MouseOutcome MouseMove(int button, int modifierState, double x, double y);
    MouseOutcome DblClick();

    // The rules KeyDown applies; true when the pad is to be redrawn.
    bool NavigationRule(int keyCode);
    bool ShiftRule(int keyCode);

  private:
    // Moves the cursor for End, Home, Left, Up, Right and Down; true when it is such a key and
    // End or Home or the cursor moved.
    bool MoveCursor(int keyCode);
    void DeleteKey();

    EditorModel &model_;
    UndoRing &undo_;
};

// The system clipboard's plain text.
class ClipboardText {
  public:
    virtual ~ClipboardText() = default;
    // The clipboard's text, nullopt when it holds no text.
    virtual std::optional<std::u16string> Text() const = 0;
    // Empties the clipboard, then puts the text on it.
    virtual void SetText(std::u16string_view text) = 0;
};

// The edit commands of the pad. Each returns true when the pad is to be redrawn (显示).
class EditCommands {
  public:
    EditCommands(EditorModel &model, UndoRing &undo, ClipboardText &clipboard)
        : model_(model), undo_(undo), clipboard_(clipboard) {}

    bool 剪切();
    bool 复制(); // never redraws
    bool 粘贴();
    bool 删除();
    // Selects from (1, 1) to the end of the last non-empty line; a pad without text is left
    // without a selection.
    bool 全选();
    bool 全部清空();

  private:
    EditorModel &model_;
    UndoRing &undo_;
    ClipboardText &clipboard_;
};

} // namespace app
