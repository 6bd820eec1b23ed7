// The main window's menu tree, its twelve setting toggles, the two font-size steps and the
// built-in help text: the parts of the menus that hold no window.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "app/model/settings_record.h"

namespace app {

// The twelve setting toggles of the menu 设置m, in menu order.
enum class SettingToggle {
    设置千分,
    设置万分,
    设置复制,
    设置保存,
    设置隐藏,
    设置透明,
    设置替换,
    设置语音,
    四舍五入,
    笔记本模式,
    用空格代替,
    结果剪贴板
};

struct SettingToggleItem {
    SettingToggle Toggle;
    std::u16string_view Name;    // the item's name
    std::u16string_view Caption; // what the menu shows
};

// In menu order; 设置字体 "字体设置" stands between 设置替换 and 设置语音 and has no check mark.
extern const std::array<SettingToggleItem, 12> kSettingToggles;

// The flag a toggle shows as its check mark.
bool SettingChecked(const SettingsRecord &record, SettingToggle toggle);
// A toggle's click: the flag flips; switching one of the pairs 千分割/万分割 and 自动隐藏/自动透明 on
// switches the other off.
void FlipSetting(SettingsRecord &record, SettingToggle toggle);

// The editor font one step larger or smaller (whole points): larger adds 1 up to 9, 2 from 10
// to 19, 3 from 20 to 29, 5 from 30 to 39, 7 from 40 to 69 and nothing from 70; smaller
// subtracts 7 from 41, 5 from 31 to 40, 3 from 21 to 30, 2 from 11 to 20, 1 from 6 to 10 and
// nothing below 6.
int LargerFontSize(int size);
int SmallerFontSize(int size);

// The help text of 简单 (F1), pad lines 1 to 9.
extern const std::array<std::u16string_view, 9> kHelpLines;

// The eleven toolbar items' commands (窗口1_工具栏单击).
enum class ToolbarCommand {
    None,
    打开文本,
    保存为文本,
    全部清空,
    撤消,
    重做,
    编辑菜单,
    按,
    放大,
    缩小,
    设置菜单,
    帮助菜单
};
ToolbarCommand ToolbarItemCommand(int item);

} // namespace app
