// The main window's pop-up menus 文件, 编辑, 设置m and 帮助 (the tray's 菜单 is the window's own),
// the eleven toolbar items, the twelve setting toggles and their check marks, the font steps, the
// font command, the help text, and the commands that open the panel and the about box.
#include "app/form1_input_parts.h"

#include "app/form1_menus.h"
#include "platform/forms/app.h"
#include "runtime/vb_runtime.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace app {

namespace forms = platform::forms;

namespace {

QString Q(std::u16string_view s) {
    return QString::fromStdU16String(std::u16string(s));
}

struct MenuBuilder {
    Form1 &form;
    std::map<std::u16string, QAction *, std::less<>> &items;

    QMenu *Menu(std::u16string_view name, std::u16string_view caption) {
        auto *menu = new QMenu(Q(caption), &form);
        menu->setObjectName(Q(name));
        return menu;
    }
    // An item; the shortcut is only shown beside the caption (the pad's key handler runs it).
    QAction *Item(QMenu *menu, std::u16string_view name, std::u16string_view caption,
                  std::u16string_view shortcut, std::function<void()> onClick) {
        QString text = Q(caption);
        if (!shortcut.empty())
            text += QLatin1Char('\t') + Q(shortcut);
        QAction *action = menu->addAction(text);
        action->setObjectName(Q(name));
        QObject::connect(action, &QAction::triggered, &form, [onClick = std::move(onClick)] { onClick(); });
        items[std::u16string(name)] = action;
        return action;
    }
    void Separator(QMenu *menu, std::u16string_view name) {
        QAction *action = menu->addSeparator();
        action->setObjectName(Q(name));
        items[std::u16string(name)] = action;
    }
};

void ToggleClick(Form1 &form, SettingToggle toggle) {
    FlipSetting(form.Settings, toggle);
    form.菜单设置();
}

} // namespace

void Form1::BuildMenus() {
    MenuBuilder b{*this, input_->items};

    文件 = b.Menu(u"文件", u"文件");
    b.Item(文件, u"保存为文本", u"保存为文本", u"Ctrl+S", [this] { 保存为文本_Click(); });
    b.Item(文件, u"打开文本", u"打开文本文件", u"Ctrl+O", [this] { 打开文本_Click(); });

    编辑 = b.Menu(u"编辑", u"编辑");
    b.Item(编辑, u"撤消", u"撤消", u"Ctrl+Z", [this] { 撤消_Click(); });
    b.Item(编辑, u"重做", u"重做", u"Ctrl+R", [this] { 重做_Click(); });
    b.Separator(编辑, u"ooooo1");
    b.Item(编辑, u"剪切", u"剪切", u"Ctrl+X", [this] { 剪切_Click(); });
    b.Item(编辑, u"复制", u"复制", u"Ctrl+C", [this] { 复制_Click(); });
    b.Item(编辑, u"粘贴", u"粘贴", u"Ctrl+V", [this] { 粘贴_Click(); });
    b.Item(编辑, u"删除", u"删除", u"Ctrl+D", [this] { 删除_Click(); });
    b.Separator(编辑, u"ooooo2");
    b.Item(编辑, u"全选", u"全选", u"Ctrl+A", [this] { 全选_Click(); });
    b.Item(编辑, u"全部清空", u"全部清空", u"Ctrl+K", [this] { 全部清空_Click(); });
    const std::u16string_view pageCaptions[] = {u"算术", u"函数", u"换算"};
    for (int index = 0; index < 3; ++index) {
        const std::u16string name = u"按(" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u")";
        b.Item(编辑, name, pageCaptions[index], u"", [this, index] { 按_Click(index); })->setVisible(false);
    }

    设置m = b.Menu(u"设置m", u"设置");
    b.Item(设置m, u"配置", u"配置", u"F12", [this] { 配置_Click(); });
    b.Separator(设置m, u"设置a");
    for (const SettingToggleItem &item : kSettingToggles) {
        const SettingToggle toggle = item.Toggle;
        QAction *action =
            b.Item(设置m, item.Name, item.Caption, u"", [this, toggle] { ToggleClick(*this, toggle); });
        action->setCheckable(true);
        if (toggle == SettingToggle::设置替换)
            b.Item(设置m, u"设置字体", u"字体设置", u"", [this] { 设置字体_Click(); });
    }

    帮助 = b.Menu(u"帮助", u"帮助");
    b.Item(帮助, u"简单", u"帮助", u"", [this] { 简单_Click(); });
    b.Item(帮助, u"关于Vexilo", u"关于Vexilo", u"", [this] { 关于Vexilo_Click(); });

    PopupMenu = [](QMenu *menu, QPoint at) { menu->popup(at); };
}

QAction *Form1::MenuItem(std::u16string_view name) const {
    if (!input_)
        return nullptr;
    auto it = input_->items.find(name);
    return it == input_->items.end() ? nullptr : it->second;
}

void Form1::菜单设置() {
    if (!input_)
        return;
    for (const SettingToggleItem &item : kSettingToggles)
        if (QAction *action = MenuItem(item.Name))
            action->setChecked(SettingChecked(Settings, item.Toggle));
}

void Form1::设置千分_Click() {
    ToggleClick(*this, SettingToggle::设置千分);
}
void Form1::设置万分_Click() {
    ToggleClick(*this, SettingToggle::设置万分);
}
void Form1::设置复制_Click() {
    ToggleClick(*this, SettingToggle::设置复制);
}
void Form1::设置保存_Click() {
    ToggleClick(*this, SettingToggle::设置保存);
}
void Form1::设置隐藏_Click() {
    ToggleClick(*this, SettingToggle::设置隐藏);
}
void Form1::设置透明_Click() {
    ToggleClick(*this, SettingToggle::设置透明);
}
void Form1::设置替换_Click() {
    ToggleClick(*this, SettingToggle::设置替换);
}
void Form1::设置语音_Click() {
    ToggleClick(*this, SettingToggle::设置语音);
}
void Form1::四舍五入_Click() {
    ToggleClick(*this, SettingToggle::四舍五入);
}
void Form1::笔记本模式_Click() {
    ToggleClick(*this, SettingToggle::笔记本模式);
}
void Form1::用空格代替_Click() {
    ToggleClick(*this, SettingToggle::用空格代替);
}
void Form1::结果剪贴板_Click() {
    ToggleClick(*this, SettingToggle::结果剪贴板);
}

void Form1::窗口1_工具栏单击(std::int32_t 按钮) {
    const auto popup = [this](QMenu *menu) {
        if (PopupMenu)
            PopupMenu(menu, QCursor::pos());
    };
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
        popup(编辑);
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
        popup(设置m);
        break;
    case ToolbarCommand::帮助菜单:
        popup(帮助);
        break;
    case ToolbarCommand::None:
        break;
    }
}

void Form1::放大编辑区() {
    Settings.EditorFontSize = static_cast<std::int16_t>(LargerFontSize(Settings.EditorFontSize));
    Picture1->SetFontSize(Settings.EditorFontSize);
    显示();
}

void Form1::缩小编辑区() {
    Settings.EditorFontSize = static_cast<std::int16_t>(SmallerFontSize(Settings.EditorFontSize));
    Picture1->SetFontSize(Settings.EditorFontSize);
    显示();
}

void Form1::设置字体_Click() {
    if (AskFont)
        AskFont();
    // Whether or not a font was confirmed, the record follows the pad's font.
    Settings.EditorFontBold = Picture1->FontBold();
    Settings.EditorFontItalic = Picture1->FontItalic();
    Settings.EditorFontStrikethru = Picture1->FontStrikethru();
    Settings.EditorFontUnderline = Picture1->FontUnderline();
    Settings.EditorFontName = Picture1->FontName();
    Settings.EditorFontSize = static_cast<std::int16_t>(runtime::RoundHalfEven(Picture1->FontSize()));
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
