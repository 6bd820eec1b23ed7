// The setting toggles' rules, the font-size steps and the toolbar's command table.
#include "app/form1_menus.h"

#include <gtest/gtest.h>

namespace {

using app::SettingToggle;

TEST(SettingToggles, PairsSwitchEachOtherOffOnlyWhenSwitchedOn) {
    struct Case {
        SettingToggle on, other;
        // Pointers to members let one loop body read and write a different pair of flags for each
        // row without asking SettingChecked.
        bool app::SettingsRecord::*onField, app::SettingsRecord::*otherField;
    };
    const Case cases[] = {
        {SettingToggle::设置千分, SettingToggle::设置万分, &app::SettingsRecord::ThousandsGroup,
         &app::SettingsRecord::TenThousandsGroup},
        {SettingToggle::设置万分, SettingToggle::设置千分, &app::SettingsRecord::TenThousandsGroup,
         &app::SettingsRecord::ThousandsGroup},
        {SettingToggle::设置隐藏, SettingToggle::设置透明, &app::SettingsRecord::AutoHide,
         &app::SettingsRecord::AutoTransparent},
        {SettingToggle::设置透明, SettingToggle::设置隐藏, &app::SettingsRecord::AutoTransparent,
         &app::SettingsRecord::AutoHide},
    };
    for (const Case &c : cases) {
        app::SettingsRecord record;
        // The partner is set directly, since a flip that leaves it off proves nothing unless it
        // was on before.
        record.*c.otherField = true;
        app::FlipSetting(record, c.on);
        EXPECT_TRUE(record.*c.onField);
        EXPECT_FALSE(record.*c.otherField) << "switching on clears the partner";
        EXPECT_TRUE(app::SettingChecked(record, c.on));
        EXPECT_FALSE(app::SettingChecked(record, c.other));
        app::FlipSetting(record, c.on);
        EXPECT_FALSE(record.*c.onField);
        EXPECT_FALSE(record.*c.otherField) << "switching off leaves the partner off";
    }
}

TEST(SettingToggles, EveryToggleFlipsItsOwnFlagAndNoOther) {
    for (const auto &item : app::kSettingToggles) {
        app::SettingsRecord record;
        app::SettingsRecord before = record;
        // The next check passes only if a fresh record has this flag off. That also keeps the
        // count below at 1 for the paired toggles, because clearing a partner that is already off
        // changes nothing.
        app::FlipSetting(record, item.Toggle);
        EXPECT_TRUE(app::SettingChecked(record, item.Toggle))
            << std::string(item.Name.begin(), item.Name.end());
        int changed = 0;
        for (const auto &other : app::kSettingToggles)
            if (app::SettingChecked(record, other.Toggle) != app::SettingChecked(before, other.Toggle))
                ++changed;
        EXPECT_EQ(changed, 1);
        app::FlipSetting(record, item.Toggle);
        EXPECT_EQ(record, before);
    }
}

TEST(FontSteps, LargerAndSmallerFollowTheStepTable) {
    struct Case {
        int size, larger, smaller;
    };
    // The rows sit on both sides of the changes of step. Going up, the step already grows at 10,
    // 20, 30 and 40 (9 to 10, but 10 to 12); going down it grows only past them (10 to 9, but 11
    // to 9). The two are therefore no inverses: 19 goes up to 21, and 21 goes down to 18. The rows
    // for 1 and 5 no longer shrink, those for 70 and 90 no longer grow.
    const Case cases[] = {
        {1, 2, 1},    {5, 6, 5},    {6, 7, 5},    {9, 10, 8},   {10, 12, 9},  {11, 13, 9},
        {19, 21, 17}, {20, 23, 18}, {21, 24, 18}, {29, 32, 26}, {30, 35, 27}, {31, 36, 26},
        {39, 44, 34}, {40, 47, 35}, {41, 48, 34}, {69, 76, 62}, {70, 70, 63}, {90, 90, 83},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(app::LargerFontSize(c.size), c.larger) << c.size;
        EXPECT_EQ(app::SmallerFontSize(c.size), c.smaller) << c.size;
    }
    // From 9: 10, then 12; from 6: 5, then unchanged.
    EXPECT_EQ(app::LargerFontSize(app::LargerFontSize(9)), 12);
    EXPECT_EQ(app::SmallerFontSize(app::SmallerFontSize(6)), 5);
}

} // namespace
