// The pad's keys and mouse: the Ctrl shortcuts, F1 and F12, moving the cursor, Shift selection,
// Delete, placing the cursor with the mouse, drag selection, the double click on a line and the
// right-button edit menu.
#include "app/form1_input_parts.h"

namespace app {

// Turns keys and mouse actions on the pad into window commands: input_->navigation works out an
// outcome, and the code here carries out the commands and flags it holds. Shortcuts call the same
// _Click methods as the menu items, so both routes behave alike. The three mouse handlers share
// AfterMouse, while Picture1_KeyDown acts on its own, richer outcome.
void Form1::InputParts::RunShortcut(MenuCommand command) {
    switch (command) {
    case MenuCommand::保存为文本:
        form.保存为文本_Click();
        break;
    case MenuCommand::打开文本:
        form.打开文本_Click();
        break;
    case MenuCommand::撤消:
        form.撤消_Click();
        break;
    case MenuCommand::重做:
        form.重做_Click();
        break;
    case MenuCommand::剪切:
        form.剪切_Click();
        break;
    case MenuCommand::复制:
        form.复制_Click();
        break;
    case MenuCommand::粘贴:
        form.粘贴_Click();
        break;
    case MenuCommand::删除:
        form.删除_Click();
        break;
    case MenuCommand::全选:
        form.全选_Click();
        break;
    case MenuCommand::全部清空:
        form.全部清空_Click();
        break;
    case MenuCommand::None:
        break;
    }
}

// The flags are independent: one outcome can open the menu, redraw and refresh the tips, in that
// order.
void Form1::InputParts::AfterMouse(const MouseOutcome &outcome) {
    if (outcome.PopupEditMenu)
        form.Popup(form.c_.编辑);
    if (outcome.Redraw)
        form.显示();
    if (outcome.ShowTips)
        form.提示();
}

void Form1::Picture1_KeyDown(std::int16_t &KeyCode, std::int16_t &Shift) {
    const KeyDownOutcome outcome = input_->navigation.KeyDown(KeyCode, Shift);
    // The caller gets the model's key code back through the reference, before any command runs.
    KeyCode = static_cast<std::int16_t>(outcome.KeyCode);
    input_->RunShortcut(outcome.Command);
    if (outcome.RunHelp)
        简单_Click();
    if (outcome.RunSettings)
        配置_Click();
    // Drawn after the commands, so that it shows what they left. It also precedes the tips because
    // 显示 raises a cursor line or column below 1 to 1.
    if (outcome.Redraw)
        显示();
    if (outcome.ShowCaretAndTips) {
        ShowCaret(true);
        提示();
    }
}

void Form1::Picture1_MouseDown(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    input_->AfterMouse(input_->navigation.MouseDown(Button, Shift, X, Y));
}

void Form1::Picture1_MouseMove(std::int16_t &Button, std::int16_t &Shift, float &X, float &Y) {
    input_->AfterMouse(input_->navigation.MouseMove(Button, Shift, X, Y));
}

void Form1::Picture1_DblClick() {
    input_->AfterMouse(input_->navigation.DblClick());
}

} // namespace app
