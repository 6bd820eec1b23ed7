// The settings page's rules without a window: which record field each box shows, the pairs and
// the set-up order, the slider labels and the ranges the set-up brings the transparencies into,
// the key-sound list, and what 保存 copies into the record.
#include "dialogs/panel_settings.h"

#include <gtest/gtest.h>

namespace {

using namespace dialogs;
using app::SettingsRecord;

TEST(SettingsPage, BoxesShowTheirFields) {
    // Comparing pointers to members checks which field a box is tied to. A check of values could
    // miss a box tied to its neighbour's field whenever both hold the same value.
    const struct {
        int index;
        std::u16string_view caption;
        bool SettingsRecord::*field;
    } cases[] = {
        {0, u"千分割", &SettingsRecord::ThousandsGroup}, {1, u"万分割", &SettingsRecord::TenThousandsGroup},
        {2, u"复制", &SettingsRecord::RepeatResult},     {3, u"关闭时保存", &SettingsRecord::KeepTextOnExit},
        {4, u"输入替换", &SettingsRecord::InputReplace}, {5, u"真人发音", &SettingsRecord::VoiceReadout},
        {6, u"自动隐藏", &SettingsRecord::AutoHide},     {7, u"自动透明", &SettingsRecord::AutoTransparent},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kSettingsCheckBoxes[c.index].Caption, c.caption) << c.index;
        EXPECT_EQ(kSettingsCheckBoxes[c.index].Field, c.field) << c.index;
    }
    EXPECT_EQ(kSettingsCheckBoxes[4].Hint, u"当按 +-*/^ 按钮时，自动替换成 ＋－×÷＾ ") << "ends with a blank";
}

TEST(SettingsPage, PairsAndSetUpOrder) {
    // Each row is a box and its partner, with -1 for a box that has none. Pairs are listed from
    // both ends because either box must be able to clear the other.
    const int pairs[][2] = {{0, 1}, {1, 0}, {6, 7}, {7, 6}, {2, -1}, {3, -1}, {4, -1}, {5, -1}};
    for (const auto &p : pairs)
        EXPECT_EQ(PairedCheckBox(p[0]), p[1]) << p[0];

    // Ticked in the order 0, 1, 2, 3, 4, 5, 7, 6: of a pair whose flags are both set, 万分割 and
    // 自动隐藏 stay.
    SettingsRecord both;
    // Ticking 1 clears 0, and 6 comes after 7, so it clears 7. Together with box 3 this leaves 1,
    // 3 and 6.
    both.ThousandsGroup = both.TenThousandsGroup = true;
    both.AutoHide = both.AutoTransparent = true;
    both.KeepTextOnExit = true;
    EXPECT_EQ(SetUpTicks(both), (CheckBoxTicks{false, true, false, true, false, false, true, false}));

    // Only one flag of each pair is set, so no tick clears another and every set flag shows.
    SettingsRecord single;
    single.ThousandsGroup = true;
    single.AutoTransparent = true;
    single.RepeatResult = single.InputReplace = single.VoiceReadout = true;
    EXPECT_EQ(SetUpTicks(single), (CheckBoxTicks{true, false, true, false, true, true, false, true}));
    EXPECT_EQ(SetUpTicks(SettingsRecord{}), CheckBoxTicks{});
}

TEST(SettingsPage, SliderLabelsAndTransparencyRanges) {
    EXPECT_EQ(DecimalPlacesCaption(8), u"计算结果的小数点后显示：8位");
    EXPECT_EQ(DecimalPlacesCaption(200), u"计算结果的小数点后显示：200位");
    EXPECT_EQ(EditorTransparencyCaption(50), u"编辑区透明:50");
    EXPECT_EQ(WindowTransparencyCaption(0), u"整体透明:0");
    // Rows are the stored value and the one used. From 1 to 100 a value stays; anything else
    // becomes 80, including 0.
    const int editor[][2] = {{0, 80}, {-5, 80}, {101, 80}, {1, 1}, {50, 50}, {100, 100}};
    for (const auto &e : editor)
        EXPECT_EQ(SetUpEditorTransparency(e[0]), e[1]) << e[0];
    // Here 0 to 80 stays and anything else becomes 0. A value just too high is not cut to the
    // limit: 81 gives 0, not 80.
    const int window[][2] = {{-1, 0}, {81, 0}, {0, 0}, {80, 80}, {35, 35}};
    for (const auto &w : window)
        EXPECT_EQ(SetUpWindowTransparency(w[0]), w[1]) << w[0];
}

TEST(SettingsPage, StoredKeySoundIsSelectedOnlyOnAnExactMatch) {
    const std::vector<std::u16string> entries = {u"没声", u"键音01.WAV", u"键音02.WAV"};
    EXPECT_EQ(KeySoundEntryIndex(entries, u"键音02.WAV"), 2);
    // Case counts, so a name stored in lower case is not found in the upper-cased list.
    EXPECT_EQ(KeySoundEntryIndex(entries, u"键音02.wav"), -1);
    EXPECT_EQ(KeySoundEntryIndex(entries, u"没声"), 0);
    // An empty name selects nothing; it is not taken as 没声, which is entry 0.
    EXPECT_EQ(KeySoundEntryIndex(entries, u""), -1);
}

TEST(SettingsPage, SaveCopiesTheUnsavedFields) {
    SettingsRecord record;
    record.EditorTransparency = 33; // the sliders' fields are the record's already
    record.KeySound = u"键音01.WAV";
    SettingsPageValues page;
    // Boxes 0, 2, 3, 5 and 7 are ticked, one from each pair and two without a partner, so a field
    // filled from the wrong box shows up.
    page.Ticks = {true, false, true, true, false, true, false, true};
    page.KeySound = u"";
    page.DecimalPlaces = 150;
    计算::FunctionTable working(201);
    // Entry 0 is the count as text and entry 1 the function Abc with the formula x. The table is
    // copied whole, without being checked or rebuilt.
    working[0] = u"1";
    working[1] = u"Abcx|desc";
    StoreSettingsPage(record, page, working);
    EXPECT_TRUE(record.ThousandsGroup);
    EXPECT_FALSE(record.TenThousandsGroup);
    EXPECT_TRUE(record.RepeatResult);
    EXPECT_TRUE(record.KeepTextOnExit);
    EXPECT_FALSE(record.InputReplace);
    EXPECT_TRUE(record.VoiceReadout);
    EXPECT_FALSE(record.AutoHide) << "自动隐藏 and 自动透明 are saved like the others";
    EXPECT_TRUE(record.AutoTransparent);
    EXPECT_EQ(record.KeySound, u"") << "no entry selected: silent";
    EXPECT_EQ(record.DecimalPlaces, 150);
    EXPECT_EQ(record.CustomFunctions, working);
    // Still 33, because saving must leave alone the fields that the sliders have already written.
    EXPECT_EQ(record.EditorTransparency, 33);
}

} // namespace
