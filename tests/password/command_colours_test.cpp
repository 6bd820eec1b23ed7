// The drawn button's colour arithmetic, its four colour schemes, its access key and its font text.
#include "command_fixture.h"

namespace {

using namespace command_test;
using password::AccessKeyOf;
using password::GreyOf;
using password::LightenColor;
using password::ShiftColor;

// Colours are packed with blue in the top byte, 0xBBGGRR. The amount is added to each channel and
// the result is held within 0 to 255. With the blue flag, only blue changes by its value times the
// amount over 192. In the 0x6B3C1E row, green still gets the full 48 (60 + 48 = 108 = 0x6C), and
// so does red (30 + 48 = 78 = 0x4E).
TEST(ShiftColor, CapsFloorsHalvesAndBlueProportion) {
    struct Case {
        std::int32_t colour;
        int amount;
        bool blue, soft;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0x808080, 200, false, false, 0xFFFFFF}, {0x808080, -200, false, false, 0},
        {0x101010, 47, false, true, 0x272727},  // soft: 47 becomes 23
        {0x101010, -47, false, true, 0x000000}, // -23, floored
        {0x404040, -47, false, true, 0x292929}, // -23 (truncated toward zero)
        {0xC00000, -32, true, false, 0xA00000}, // B: 192 + (192 x -32) \ 192; R, G floored
        {0x640000, -25, true, false, 0x570000}, // B: 100 + (-2500 \ 192 = -13)
        {0x6B3C1E, 48, true, false, 0x856C4E},  // B: 107 + (5136 \ 192 = 26) = 133
        {0xF0F0F0, 48, true, false, 0xFFFFFF},  // capped
        {0x123456, 0, true, false, 0x123456},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShiftColor(c.colour, c.amount, c.blue, c.soft), c.expected)
            << std::hex << c.colour << " " << std::dec << c.amount;
}

TEST(LightenColor, MovesEachChannelTowardsWhite) {
    EXPECT_EQ(LightenColor(0, 176), 0xB0B0B0);
    EXPECT_EQ(LightenColor(0xFFFFFF, 176), 0xFFFFFF);
    EXPECT_EQ(LightenColor(0x808080, 128), 0xBFBFBF); // 128 + (127 x 128) \ 255
    EXPECT_EQ(LightenColor(0x6A240A, 176), 0xD0BBB3);
}

TEST(GreyOf, WeightsWithTheInnerRounding) {
    EXPECT_EQ(GreyOf(255, 0, 0), 76); // nearest(76.5) = 76
    EXPECT_EQ(GreyOf(0, 255, 0), 150);
    EXPECT_EQ(GreyOf(0, 0, 255), 28);
    // Rounding the red share before the sum is what keeps white at 254. Adding 76.5 unrounded
    // would give exactly 255, so merging the two roundings breaks this line.
    EXPECT_EQ(GreyOf(255, 255, 255), 254); // 76 + 150.45 + 28.05 = 254.5, halves to even
    EXPECT_EQ(GreyOf(0, 0, 0), 0);
}

// A doubled ampersand stands for a literal one and gives no key, and neither does an ampersand
// with nothing after it. In "&&&X" one pair is used up and the remaining ampersand marks X. The
// key comes back in lower case.
TEST(AccessKeyOf, TheCharacterAfterTheSingleAmpersand) {
    struct Case {
        const char16_t *caption, *key;
    };
    const Case cases[] = {{u"&OK", u"o"},      {u"A&&B", u""},  {u"A&&B&C", u"c"}, {u"X&", u""},
                          {u"&", u""},         {u"A", u""},     {u"A&&B&&C", u""}, {u"确定(&Y)", u"y"},
                          {u"Save &As", u"a"}, {u"&&&X", u"x"}, {u"", u""}};
    // The failure message gives the index because a char16_t caption would not be streamed as
    // text.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(AccessKeyOf(cases[i].caption), cases[i].key) << "case " << i;
}

// The round trip passes an empty fallback, so name, size and flags must all be recovered from the
// text itself. The half-point size and the non-ASCII names are there to be lost if the format
// drops them.
TEST(ButtonFont, TextRoundTrip) {
    const password::ButtonFont fonts[] = {{u"宋体", 9, false, false, false, false},
                                          {u"Tahoma", 10.5, true, false, true, false},
                                          {u"黑体", 12, false, true, false, true}};
    for (const auto &f : fonts)
        EXPECT_EQ(password::FontFromText(password::FontText(f), {}), f);
    EXPECT_EQ(password::FontText(fonts[1]), u"Tahoma,10.5,bold,underline");
    const password::ButtonFont fallback{u"宋体", 9, true, false, false, false};
    // Empty text returns the whole fallback, its bold flag included.
    EXPECT_EQ(password::FontFromText(u"", fallback), fallback);
    // A size that is not a number takes the fallback's size, and text with a name alone still
    // replaces the name.
    EXPECT_EQ(password::FontFromText(u"Arial,x", fallback).size, 9);
    EXPECT_EQ(password::FontFromText(u"Arial", fallback).name, u"Arial");
}

using CommandSchemes = CommandFixture;

// One button goes through all the schemes in turn, so slots left over from the previous scheme
// would show up as mismatches. The four colours set first are all different, which makes a slot
// filled from the wrong property visible.
TEST_F(CommandSchemes, EachSchemeGivesItsSlots) {
    Command *b = Make(7);
    const std::int32_t face = 0x4080C0;
    b->背景色(face);
    b->前景色(0x102030);
    b->前景提示色(0x0000FF);
    b->文字色(0x00FF00);
    struct Expect {
        std::int32_t scheme, faceColour, shadow, light, highlight, dark, text, hoverText, select, hoverFill;
    };
    // Must equal the back colour that SetUp gives the host form, since scheme 4 derives its face
    // and bevels from it.
    const std::int32_t hostFace = 0xE0F0D0;
    // Scheme 1 takes system colours, 2 the button's own colours, 3 fixed values and 4 the host's
    // colour. The unlisted number 9 has to give the same slots as 1. For scheme 2 the shadow is
    // 0x4080C0 less 64 per channel, 0x004080, with blue just reaching 0. Scheme 3's hover fill is
    // a literal: LightenColor(0x800000, 176) would give 0xD7B0B0 instead.
    const Expect cases[] = {
        {1, Sys(user::COLOR_BTNFACE), Sys(user::COLOR_BTNSHADOW), Sys(user::COLOR_3DLIGHT),
         Sys(user::COLOR_BTNHIGHLIGHT), Sys(user::COLOR_3DDKSHADOW), Sys(user::COLOR_BTNTEXT),
         Sys(user::COLOR_BTNTEXT), Sys(user::COLOR_HIGHLIGHT), LightenColor(Sys(user::COLOR_HIGHLIGHT), 176)},
        {2, face, ShiftColor(face, -64, false, false), ShiftColor(face, 31, false, false),
         ShiftColor(face, 47, false, false), ShiftColor(face, -192, false, false), 0x102030, 0x0000FF,
         ShiftColor(face, -128, false, false), face},
        {3, 0xC0C0C0, 0x808080, 0xDFDFDF, 0xFFFFFF, 0, 0, 0, 0x800000, 0xD1ADAD},
        {4, hostFace, ShiftColor(hostFace, -64, false, false), ShiftColor(hostFace, 31, false, false),
         ShiftColor(hostFace, 47, false, false), ShiftColor(hostFace, -192, false, false), 0x000000, 0x000000,
         Sys(user::COLOR_HIGHLIGHT), LightenColor(Sys(user::COLOR_HIGHLIGHT), 176)},
        {9, Sys(user::COLOR_BTNFACE), Sys(user::COLOR_BTNSHADOW), Sys(user::COLOR_3DLIGHT),
         Sys(user::COLOR_BTNHIGHLIGHT), Sys(user::COLOR_3DDKSHADOW), Sys(user::COLOR_BTNTEXT),
         Sys(user::COLOR_BTNTEXT), Sys(user::COLOR_HIGHLIGHT), LightenColor(Sys(user::COLOR_HIGHLIGHT), 176)},
    };
    for (const Expect &e : cases) {
        // The slots are read straight after this call with no event loop in between, so the setter
        // itself has to bring them up to date.
        b->色彩配置(e.scheme);
        const auto &c = b->SchemeColours();
        EXPECT_EQ(c.Face, e.faceColour) << "scheme " << e.scheme;
        EXPECT_EQ(c.Shadow, e.shadow) << "scheme " << e.scheme;
        EXPECT_EQ(c.Light, e.light) << "scheme " << e.scheme;
        EXPECT_EQ(c.Highlight, e.highlight) << "scheme " << e.scheme;
        EXPECT_EQ(c.DarkShadow, e.dark) << "scheme " << e.scheme;
        EXPECT_EQ(c.Text, e.text) << "scheme " << e.scheme;
        EXPECT_EQ(c.HoverText, e.hoverText) << "scheme " << e.scheme;
        EXPECT_EQ(c.Select, e.select) << "scheme " << e.scheme;
        EXPECT_EQ(c.HoverFill, e.hoverFill) << "scheme " << e.scheme;
        // The mask follows 文字色 in every scheme listed, even those that ignore the button's other
        // colours.
        EXPECT_EQ(c.Mask, 0x00FF00) << "scheme " << e.scheme;
        EXPECT_EQ(c.GradientBase, ShiftColor(e.faceColour, 48, false, false))
            << "type 7: not blue proportional";
        // the face fill shows it
        EXPECT_EQ(At(b, 10, 10), e.faceColour) << "scheme " << e.scheme;
    }
}

// The expected values pass an already halved amount with the soft flag off, so the halving is
// checked without relying on ShiftColor's own soft path.
TEST_F(CommandSchemes, SoftBevelsHalveTheShiftsAndType3ShiftsBlueProportionally) {
    Command *b = Make(3);
    b->背景色(0x6B3C1E);
    b->色彩配置(2);
    EXPECT_EQ(b->SchemeColours().GradientBase, ShiftColor(0x6B3C1E, 48, true, false));
    EXPECT_EQ(b->SchemeColours().Shadow, ShiftColor(0x6B3C1E, -64, false, false));
    b->软斜角(true);
    EXPECT_EQ(b->SchemeColours().GradientBase, ShiftColor(0x6B3C1E, 24, true, false));
    EXPECT_EQ(b->SchemeColours().Shadow, ShiftColor(0x6B3C1E, -32, false, false));
}

TEST_F(CommandSchemes, SystemColourReferencesAreTranslated) {
    Command *b = Make(7);
    // A set top bit marks a system colour reference whose low byte is the index: 5 is the window
    // colour, and 0x0D below is the highlight. The slots must hold the resolved colour, not the
    // reference.
    b->背景色(0x80000005); // the window colour
    b->前景色(0x8000000D);
    b->色彩配置(2);
    EXPECT_EQ(b->SchemeColours().Face, Sys(user::COLOR_WINDOW));
    EXPECT_EQ(b->SchemeColours().Text, Sys(user::COLOR_HIGHLIGHT));
}

// Scheme 4 has to pick up the host's new colour in both the slots and the painted pixel once
// AmbientChanged runs. Scheme 2 must keep 背景色 whatever the host does.
TEST_F(CommandSchemes, AmbientChangesFollowTheParentExceptUnderCustomColours) {
    Command *b = Make(7);
    b->色彩配置(4);
    host_->SetBackColor(0x00203040);
    b->AmbientChanged();
    EXPECT_EQ(b->SchemeColours().Face, 0x203040);
    EXPECT_EQ(At(b, 10, 10), 0x203040);
    b->背景色(0x111111);
    b->色彩配置(2);
    host_->SetBackColor(0x00405060);
    b->AmbientChanged();
    EXPECT_EQ(b->SchemeColours().Face, 0x111111);
}

} // namespace
