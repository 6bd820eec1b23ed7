// The main window's pop-up menus 文件, 编辑, 设置m and 帮助 (the tray's 菜单 is the window's own),
// the eleven toolbar items, the twelve setting toggles and their check marks, the font steps, the
// font command, the help text, and the commands that open the panel and the about box.
#include "app/form1_input_parts.h"

#include "app/form1_menus.h"
#include "platform/forms/app.h"
#include "runtime/vb_runtime.h"

namespace app {

namespace forms = platform::forms;

namespace {

// Builds the menus of the window, each item under its name.
struct MenuBuilder {
    Form1Controls &controls;
    QWidget *form;

    forms::Menu *Menu(std::u16string_view name, std::u16string_view caption) {
        auto *menu = new forms::Menu(form, name, caption);
        menu->SetVisible(false); // a pop-up only
        return menu;
    }
    // An item; the shortcut is only shown beside the caption (the pad's key handler runs it).
    forms::Menu *Item(forms::Menu *menu, std::u16string_view name, std::u16string_view caption,
                      std::u16string_view shortcut, std::function<void()> onClick) {
        auto *item = new forms::Menu(*menu, name, caption);
        item->SetShortcutText(shortcut);
        item->Click = std::move(onClick);
        controls.Items[std::u16string(name)] = item;
        return item;
    }
    void Separator(forms::Menu *menu, std::u16string_view name) {
        controls.Items[std::u16string(name)] = new forms::Menu(*menu, name, u"-");
    }
};

} // namespace

void Form1::BuildMenus() {
    MenuBuilder b{c_, this};

    c_.文件 = b.Menu(u"文件", u"文件");
    b.Item(c_.文件, u"保存为文本", u"保存为文本", u"Ctrl+S", [this] { 保存为文本_Click(); });
    b.Item(c_.文件, u"打开文本", u"打开文本文件", u"Ctrl+O", [this] { 打开文本_Click(); });

    c_.编辑 = b.Menu(u"编辑", u"编辑");
    b.Item(c_.编辑, u"撤消", u"撤消", u"Ctrl+Z", [this] { 撤消_Click(); });
    b.Item(c_.编辑, u"重做", u"重做", u"Ctrl+R", [this] { 重做_Click(); });
    b.Separator(c_.编辑, u"ooooo1");
    b.Item(c_.编辑, u"剪切", u"剪切", u"Ctrl+X", [this] { 剪切_Click(); });
    b.Item(c_.编辑, u"复制", u"复制", u"Ctrl+C", [this] { 复制_Click(); });
    b.Item(c_.编辑, u"粘贴", u"粘贴", u"Ctrl+V", [this] { 粘贴_Click(); });
    b.Item(c_.编辑, u"删除", u"删除", u"Ctrl+D", [this] { 删除_Click(); });
    b.Separator(c_.编辑, u"ooooo2");
    b.Item(c_.编辑, u"全选", u"全选", u"Ctrl+A", [this] { 全选_Click(); });
    b.Item(c_.编辑, u"全部清空", u"全部清空", u"Ctrl+K", [this] { 全部清空_Click(); });
    const std::u16string_view pageCaptions[] = {u"算术", u"函数", u"换算"};
    for (int index = 0; index < 3; ++index) {
        const std::u16string name = u"按(" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u")";
        forms::Menu *item =
            b.Item(c_.编辑, name, pageCaptions[index], u"", [this, index] { 按_Click(index); });
        item->SetIndex(index);
        item->SetVisible(false);
    }

    c_.设置m = b.Menu(u"设置m", u"设置");
    b.Item(c_.设置m, u"配置", u"配置", u"F12", [this] { 配置_Click(); });
    b.Separator(c_.设置m, u"设置a");
    for (const SettingToggleItem &item : kSettingToggles) {
        const SettingToggle toggle = item.Toggle;
        b.Item(c_.设置m, item.Name, item.Caption, u"", [this, toggle] { ToggleClick(toggle); });
        if (toggle == SettingToggle::设置替换)
            b.Item(c_.设置m, u"设置字体", u"字体设置", u"", [this] { 设置字体_Click(); });
    }

    c_.帮助 = b.Menu(u"帮助", u"帮助");
    b.Item(c_.帮助, u"简单", u"帮助", u"", [this] { 简单_Click(); });
    b.Item(c_.帮助, u"关于Vexilo", u"关于Vexilo", u"", [this] { 关于Vexilo_Click(); });

    outside_.PopupMenu = [](forms::Menu *menu, platform::user::POINT at) {
        forms::PopupMenu(*menu, at, false);
    };
}

void Form1::Popup(forms::Menu *menu) {
    platform::user::POINT at;
    platform::user::GetCursorPos(at);
    if (outside_.PopupMenu && menu)
        outside_.PopupMenu(menu, at);
}

void Form1::菜单设置() {
    for (const SettingToggleItem &item : kSettingToggles)
        if (forms::Menu *menu = c_.Item(item.Name))
            menu->SetChecked(SettingChecked(Settings, item.Toggle));
}

void Form1::ToggleClick(SettingToggle toggle) {
    FlipSetting(Settings, toggle);
    菜单设置();
}

void Form1::窗口1_工具栏单击(std::int32_t 按钮) {
    const auto popup = [this](forms::Menu *menu) { Popup(menu); };
    switch (ToolbarItemCommand(按钮)) {
    case ToolbarCommand::打开文本:
        打开文本_Click();
        break;
    case ToolbarCommand::保存为文本:
        保存为文本_Click();
        break;
    case ToolbarCommand::全部清空:
        全部清空_Click();
        break;
    case ToolbarCommand::撤消:
        撤消_Click();
        break;
    case ToolbarCommand::重做:
        重做_Click();
        break;
    case ToolbarCommand::编辑菜单:
        popup(c_.编辑);
        break;
    case ToolbarCommand::按:
        按_Click(0);
        break;
    case ToolbarCommand::放大:
        放大编辑区();
        break;
    case ToolbarCommand::缩小:
        缩小编辑区();
        break;
    case ToolbarCommand::设置菜单:
        popup(c_.设置m);
        break;
    case ToolbarCommand::帮助菜单:
        popup(c_.帮助);
        break;
    case ToolbarCommand::None:
        break;
    }
}

void Form1::放大编辑区() {
    Settings.EditorFontSize = static_cast<std::int16_t>(LargerFontSize(Settings.EditorFontSize));
    c_.Picture1->SetFontSize(Settings.EditorFontSize);
    显示();
}

void Form1::缩小编辑区() {
    Settings.EditorFontSize = static_cast<std::int16_t>(SmallerFontSize(Settings.EditorFontSize));
    c_.Picture1->SetFontSize(Settings.EditorFontSize);
    显示();
}

void Form1::设置字体_Click() {
    if (outside_.AskFont)
        outside_.AskFont();
    // Whether or not a font was confirmed, the record follows the pad's font.
    TakePadFont();
    // The pad shows the chosen font at once rather than at the next key.
    显示();
}

void Form1::简单_Click() {
    全部清空_Click();
    for (std::size_t k = 0; k < kHelpLines.size(); ++k)
        Settings.Lines[k + 1] = std::u16string(kHelpLines[k]);
    显示();
}

void Form1::按_Click(int Index) {
    // The panel comes with its own window; until it is there the command does nothing.
    if (!ShowPanel)
        return;
    forms::Screen::SetMousePointer(forms::vbHourglass);
    ShowPanel(Index);
    FocusPad();
    forms::Screen::SetMousePointer(forms::vbDefault);
}

void Form1::配置_Click() {
    按_Click(3);
}

void Form1::关于Vexilo_Click() {
    if (ShowAbout)
        ShowAbout();
}

} // namespace app
