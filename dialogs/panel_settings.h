// The panel's settings page without its window: the eight check boxes and the record fields they
// show, the pairs that exclude each other, the order the set-up ticks them in, the texts of the
// slider labels, the ranges the set-up brings the transparencies into, the key-sound list, and
// what 保存 copies into the settings record.
//
// The two transparency sliders and the font button change the record (and the main window) at
// once; everything else on the page reaches the record only through 保存.
#pragma once

#include "app/model/settings_record.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

inline constexpr int kSettingsCheckBoxCount = 8;

struct SettingsCheckBox {
    std::u16string_view Caption;
    bool app::SettingsRecord::*Field;
    std::u16string_view Hint;
};
// By index (Check1(0) .. Check1(7)).
extern const std::array<SettingsCheckBox, kSettingsCheckBoxCount> kSettingsCheckBoxes;

// The box that ticking box index unticks: 0 and 1 (千分割, 万分割), 6 and 7 (自动隐藏, 自动透明);
// -1 for the others.
int PairedCheckBox(int index);
// The boxes in the order the set-up ticks them; each tick runs the pair rule, so of a pair whose
// flags are both set 万分割 and 自动隐藏 stay ticked.
inline constexpr std::array<int, kSettingsCheckBoxCount> kSetUpTickOrder = {0, 1, 2, 3, 4, 5, 7, 6};

using CheckBoxTicks = std::array<bool, kSettingsCheckBoxCount>;
// The ticks the set-up leaves for a record: each box whose flag is set is ticked in
// kSetUpTickOrder, and each tick unticks its pair.
CheckBoxTicks SetUpTicks(const app::SettingsRecord &record);

// The labels of the three sliders.
std::u16string DecimalPlacesCaption(int value);      // "计算结果的小数点后显示：" & value & "位"
std::u16string EditorTransparencyCaption(int value); // "编辑区透明:" & value
std::u16string WindowTransparencyCaption(int value); // "整体透明:" & value

// The sliders' ranges, and what the set-up makes of a stored value outside them: an editor
// transparency outside 1 to 100 becomes 80, a whole-window one outside 0 to 80 becomes 0.
inline constexpr int kDecimalPlacesMax = 200;
inline constexpr int kEditorTransparencyMin = 1, kEditorTransparencyMax = 100;
inline constexpr int kWindowTransparencyMax = 80;
std::int32_t SetUpEditorTransparency(std::int32_t stored);
std::int32_t SetUpWindowTransparency(std::int32_t stored);

// The key-sound list: "没声" first, then the names of the files "键音*.WAV" of the sound folder,
// in upper case; the stored key sound is selected only when an entry equals it exactly.
inline constexpr std::u16string_view kSilentKeySoundEntry = u"没声";
inline constexpr std::u16string_view kKeySoundPattern = u"键音*.WAV";
int KeySoundEntryIndex(const std::vector<std::u16string> &entries, std::u16string_view keySound);

// What 保存 takes from the page.
struct SettingsPageValues {
    CheckBoxTicks Ticks{};
    std::u16string KeySound; // the list's text; empty when no entry is selected
    int DecimalPlaces = 0;
};
// 保存's copy into the record: the eight flags, the key sound, the decimal places and all 201
// elements of the working copy of the user functions.
void StoreSettingsPage(app::SettingsRecord &record, const SettingsPageValues &page,
                       const 计算::FunctionTable &workingFunctions);

// The question asked when the panel closes with unsaved changes.
inline constexpr std::u16string_view kUnsavedQuestion = u"设置已修改，是否要保存设置？";

} // namespace dialogs
