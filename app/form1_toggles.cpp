// The setting toggles, the font-size steps, the help text and the toolbar's commands.
#include "app/form1_menus.h"

namespace app {

// Holds the fixed tables and rules behind the menus and the toolbar, working only on a settings
// record or plain numbers. BuildMenus walks this table to create the items and 菜单设置 walks it again
// to set their check marks, finding each item by Name, so names must be unique while captions can
// change freely. Checking and flipping a toggle both go through Field, which keeps the mark and
// the stored flag in step.
const std::array<SettingToggleItem, 12> kSettingToggles{{
    {SettingToggle::设置千分, u"设置千分", u"千分割"},
    {SettingToggle::设置万分, u"设置万分", u"万分割"},
    {SettingToggle::设置复制, u"设置复制", u"结果复制"},
    {SettingToggle::设置保存, u"设置保存", u"关闭时保存"},
    {SettingToggle::设置隐藏, u"设置隐藏", u"自动隐藏"},
    {SettingToggle::设置透明, u"设置透明", u"自动透明"},
    {SettingToggle::设置替换, u"设置替换", u"输入替换"},
    {SettingToggle::设置语音, u"设置语音", u"真人发音"},
    {SettingToggle::四舍五入, u"四舍五入", u"小数用四舍五入"},
    {SettingToggle::笔记本模式, u"笔记本模式", u"笔记本数字键盘模式"},
    {SettingToggle::用空格代替, u"用空格代替", u"用空格代替千分隔和万分隔的 , ' 符号"},
    {SettingToggle::结果剪贴板, u"结果剪贴板", u"计算结果复制到系统剪贴板"},
}};

namespace {

// Returns a reference into the record, so one mapping serves reading and writing. A new toggle
// needs a case here: a value without one ends at the last return and would act on ThousandsGroup.
bool &Field(SettingsRecord &record, SettingToggle toggle) {
    switch (toggle) {
    case SettingToggle::设置千分:
        return record.ThousandsGroup;
    case SettingToggle::设置万分:
        return record.TenThousandsGroup;
    case SettingToggle::设置复制:
        return record.RepeatResult;
    case SettingToggle::设置保存:
        return record.KeepTextOnExit;
    case SettingToggle::设置隐藏:
        return record.AutoHide;
    case SettingToggle::设置透明:
        return record.AutoTransparent;
    case SettingToggle::设置替换:
        return record.InputReplace;
    case SettingToggle::设置语音:
        return record.VoiceReadout;
    case SettingToggle::四舍五入:
        return record.RoundDecimals;
    case SettingToggle::笔记本模式:
        return record.LaptopKeypad;
    case SettingToggle::用空格代替:
        return record.SpaceSeparators;
    case SettingToggle::结果剪贴板:
        return record.ResultToClipboard;
    }
    return record.ThousandsGroup;
}

} // namespace

bool SettingChecked(const SettingsRecord &record, SettingToggle toggle) {
    // The cast only lets Field be shared with the writing side; the flag is copied out as a bool
    // and the record stays unchanged.
    return Field(const_cast<SettingsRecord &>(record), toggle);
}

void FlipSetting(SettingsRecord &record, SettingToggle toggle) {
    bool &flag = Field(record, toggle);
    flag = !flag;
    // Switching off leaves the partner alone, so both flags of a pair may be off. With
    // ThousandsGroup on, flipping 设置万分 on clears ThousandsGroup; flipping it again leaves both
    // off.
    if (!flag)
        return;
    switch (toggle) {
    case SettingToggle::设置千分:
        record.TenThousandsGroup = false;
        break;
    case SettingToggle::设置万分:
        record.ThousandsGroup = false;
        break;
    case SettingToggle::设置隐藏:
        record.AutoTransparent = false;
        break;
    case SettingToggle::设置透明:
        record.AutoHide = false;
        break;
    default:
        break;
    }
}

// The bounds are tested in rising order, so each test needs only its upper limit. From 29 the
// sizes run 32, 37, 42, 49, 56, 63, 70 and stop there; 69 still steps, to 76.
int LargerFontSize(int size) {
    if (size <= 9)
        return size + 1;
    if (size <= 19)
        return size + 2;
    if (size <= 29)
        return size + 3;
    if (size <= 39)
        return size + 5;
    if (size <= 69)
        return size + 7;
    return size;
}

// Not an exact inverse of LargerFontSize, since the step depends on the starting size: 39 grows to
// 44, but 44 shrinks to 37. Repeated steps from above end at 5, and smaller sizes come back
// unchanged.
int SmallerFontSize(int size) {
    if (size <= 5)
        return size;
    if (size <= 10)
        return size - 1;
    if (size <= 20)
        return size - 2;
    if (size <= 30)
        return size - 3;
    if (size <= 40)
        return size - 5;
    return size - 7;
}

// 简单_Click clears the pad and copies element k to line k + 1. The length is also fixed in the
// header, so both must change together; a missing entry would give a blank line.
const std::array<std::u16string_view, 9> kHelpLines{{
    u"Vexilo_Orvanta，计算板表达式计算器软件",
    u"★点键盘按钮-->函数：可以找出常用函数、三角函数、日期函数、24点计算函数等",
    u"★输入函数名后直接按回车键，自动出现参数输入窗口，方便输入函数的参数",
    u"★点下底部的提示栏，提示栏中的内容会出现在编辑器中",
    u"★连续按3下回车，就能清屏",
    u"★最多可以连续撤消100次",
    u"★笔记本电脑请选上设置里的“笔记本键盘...”这样不用切换数字方式，直接就能输入数字了",
    u"★点编辑按钮中出现菜单，名称后面是快捷键，你可以使用快捷键加快操作",
    u"★更多功能，请点【设置】按钮，或者里面的配置",
}};

// Items count from 1. Any other number, such as 0 or 12, gives None, which the toolbar's click
// handler ignores.
ToolbarCommand ToolbarItemCommand(int item) {
    switch (item) {
    case 1:
        return ToolbarCommand::打开文本;
    case 2:
        return ToolbarCommand::保存为文本;
    case 3:
        return ToolbarCommand::全部清空;
    case 4:
        return ToolbarCommand::撤消;
    case 5:
        return ToolbarCommand::重做;
    case 6:
        return ToolbarCommand::编辑菜单;
    case 7:
        return ToolbarCommand::按;
    case 8:
        return ToolbarCommand::放大;
    case 9:
        return ToolbarCommand::缩小;
    case 10:
        return ToolbarCommand::设置菜单;
    case 11:
        return ToolbarCommand::帮助菜单;
    default:
        return ToolbarCommand::None;
    }
}

} // namespace app
