/*
 * Ties the settings page's eight check boxes to flags of the settings record through pointers to
 * members, so that loading and storing both loop over one table. SetUpTicks and the two
 * transparency functions turn a stored record into what the page shows, and StoreSettingsPage
 * carries the page's values back. A box's position in the table is also the index used by
 * PairedCheckBox, kSetUpTickOrder and the tick array, so a reordering has to be made in all of
 * them.
 */
#include "dialogs/panel_settings.h"

namespace dialogs {

using app::SettingsRecord;

const std::array<SettingsCheckBox, kSettingsCheckBoxCount> kSettingsCheckBoxes = {{
    {u"千分割", &SettingsRecord::ThousandsGroup, u"计算后的结果，显示为每千(3位数)用“，”分割。"},
    {u"万分割", &SettingsRecord::TenThousandsGroup, u"计算后的结果，显示为每万(4位数)用“ ＇”分割。"},
    {u"复制", &SettingsRecord::RepeatResult, u"将计算结果，复制到下一行。"},
    {u"关闭时保存", &SettingsRecord::KeepTextOnExit,
     u"关闭计算器时保存计算器中内容，下次开启时自动恢复其内容，就象没关过一样。"},
    {u"输入替换", &SettingsRecord::InputReplace, u"当按 +-*/^ 按钮时，自动替换成 ＋－×÷＾ "},
    {u"真人发音", &SettingsRecord::VoiceReadout, u"用电脑说出真人发音来"},
    {u"自动隐藏", &SettingsRecord::AutoHide,
     u"没在Vexilo计算器上时，计算器自动隐藏了，只要鼠标移动到屏幕边缘，计算器就分自动出现。"},
    {u"自动透明", &SettingsRecord::AutoTransparent, u"没在Vexilo计算器上时，计算器就变的透明。"},
}};

int PairedCheckBox(int index) {
    switch (index) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 6:
        return 7;
    case 7:
        return 6;
    default:
        return -1;
    }
}

CheckBoxTicks SetUpTicks(const SettingsRecord &record) {
    CheckBoxTicks ticks{};
    // Later ticks win: with flags 6 and 7 both set, 7 is ticked first, then 6 ticks itself and
    // clears 7. A flag that is not set is skipped and leaves its pair alone.
    for (int index : kSetUpTickOrder) {
        if (!(record.*kSettingsCheckBoxes[static_cast<std::size_t>(index)].Field))
            continue;
        ticks[static_cast<std::size_t>(index)] = true;
        if (const int other = PairedCheckBox(index); other >= 0)
            ticks[static_cast<std::size_t>(other)] = false;
    }
    return ticks;
}

namespace {

std::u16string Decimal(long long n) {
    std::u16string out;
    for (char c : std::to_string(n))
        out += static_cast<char16_t>(c);
    return out;
}

} // namespace

std::u16string DecimalPlacesCaption(int value) {
    return u"计算结果的小数点后显示：" + Decimal(value) + u"位";
}

std::u16string EditorTransparencyCaption(int value) {
    return u"编辑区透明:" + Decimal(value);
}

std::u16string WindowTransparencyCaption(int value) {
    return u"整体透明:" + Decimal(value);
}

std::int32_t SetUpEditorTransparency(std::int32_t stored) {
    // An outlier is not moved to the nearer bound: 0 and 101 both give 80.
    return stored < kEditorTransparencyMin || stored > kEditorTransparencyMax ? 80 : stored;
}

std::int32_t SetUpWindowTransparency(std::int32_t stored) {
    return stored < 0 || stored > kWindowTransparencyMax ? 0 : stored;
}

int KeySoundEntryIndex(const std::vector<std::u16string> &entries, std::u16string_view keySound) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == keySound)
            return static_cast<int>(i);
    return -1;
}

void StoreSettingsPage(SettingsRecord &record, const SettingsPageValues &page,
                       const 计算::FunctionTable &workingFunctions) {
    for (std::size_t i = 0; i < kSettingsCheckBoxes.size(); ++i)
        record.*kSettingsCheckBoxes[i].Field = page.Ticks[i];
    record.KeySound = page.KeySound;
    record.DecimalPlaces = static_cast<std::int16_t>(page.DecimalPlaces);
    // Emptying every slot first means that a shorter working table leaves no old function text
    // behind.
    record.CustomFunctions.assign(app::kCustomFunctionSlots, std::u16string());
    for (std::size_t i = 0; i < record.CustomFunctions.size() && i < workingFunctions.size(); ++i)
        record.CustomFunctions[i] = workingFunctions[i];
}

} // namespace dialogs
