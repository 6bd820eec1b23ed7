// Typing into the pad: ignored codes, the replacement tables, insertion with the line limit,
// Backspace with its line joins, and the key sounds and spoken characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/typing.h"
#include "pad_fakes.h"
#include "runtime/codepage.h"

namespace app {
namespace {

using testing::PadFixture;

// The two flags switch two independent tables, so a case can run with one of them, both or
// neither. A character that no active table holds must come back as it was typed.
struct ReplaceCase {
    const char16_t *typed;
    bool inputReplace;
    bool laptop;
    const char16_t *expected;
};

class ReplaceTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTable, TypedCharacterBecomes) {
    const ReplaceCase &c = GetParam();
    EXPECT_EQ(ReplaceTypedCharacter(c.typed, c.inputReplace, c.laptop), std::u16string(c.expected));
}

// Several spellings fold into one sign, so that a pad holds "×" whether 乘, ＊ or * was typed. The
// plain minus is not folded although the underscore is: "-" stays "-" and "_" becomes "－".
INSTANTIATE_TEST_SUITE_P(
    InputReplace, ReplaceTable,
    ::testing::Values(ReplaceCase{u"加", true, false, u"＋"}, ReplaceCase{u"+", true, false, u"＋"},
                      ReplaceCase{u"减", true, false, u"－"}, ReplaceCase{u"_", true, false, u"－"},
                      ReplaceCase{u"乘", true, false, u"×"}, ReplaceCase{u"＊", true, false, u"×"},
                      ReplaceCase{u"*", true, false, u"×"}, ReplaceCase{u"除", true, false, u"÷"},
                      ReplaceCase{u"／", true, false, u"÷"}, ReplaceCase{u"/", true, false, u"÷"},
                      ReplaceCase{u"（", true, false, u"("}, ReplaceCase{u"［", true, false, u"("},
                      ReplaceCase{u"｛", true, false, u"("}, ReplaceCase{u"[", true, false, u"("},
                      ReplaceCase{u"{", true, false, u"("}, ReplaceCase{u"）", true, false, u")"},
                      ReplaceCase{u"］", true, false, u")"}, ReplaceCase{u"｝", true, false, u")"},
                      ReplaceCase{u"]", true, false, u")"}, ReplaceCase{u"}", true, false, u")"},
                      ReplaceCase{u"^", true, false, u"＾"},
                      // Characters the table leaves as they are.
                      ReplaceCase{u"-", true, false, u"-"}, ReplaceCase{u"＋", true, false, u"＋"},
                      ReplaceCase{u"－", true, false, u"－"}, ReplaceCase{u"(", true, false, u"("},
                      ReplaceCase{u")", true, false, u")"}, ReplaceCase{u"a", true, false, u"a"},
                      // Without the option nothing is replaced.
                      ReplaceCase{u"加", false, false, u"加"}, ReplaceCase{u"*", false, false, u"*"},
                      ReplaceCase{u"u", false, false, u"u"}));

// With both options on, the input table runs first and the laptop table gets its result. That
// order is what turns "/" into "＋"; the other way round, "/" would pass the laptop table untouched
// and end as "÷".
INSTANTIATE_TEST_SUITE_P(
    LaptopKeypad, ReplaceTable,
    ::testing::Values(ReplaceCase{u"0", false, true, u"÷"}, ReplaceCase{u"u", false, true, u"4"},
                      ReplaceCase{u"U", false, true, u"4"}, ReplaceCase{u"i", false, true, u"5"},
                      ReplaceCase{u"I", false, true, u"5"}, ReplaceCase{u"o", false, true, u"6"},
                      ReplaceCase{u"O", false, true, u"6"}, ReplaceCase{u"j", false, true, u"1"},
                      ReplaceCase{u"J", false, true, u"1"}, ReplaceCase{u"k", false, true, u"2"},
                      ReplaceCase{u"K", false, true, u"2"}, ReplaceCase{u"m", false, true, u"0"},
                      ReplaceCase{u"M", false, true, u"0"}, ReplaceCase{u"p", false, true, u"×"},
                      ReplaceCase{u"P", false, true, u"×"}, ReplaceCase{u"÷", false, true, u"＋"},
                      ReplaceCase{u"?", false, true, u"－"}, ReplaceCase{u":", false, true, u"－"},
                      ReplaceCase{u";", false, true, u"－"}, ReplaceCase{u"l", false, true, u"l"},
                      ReplaceCase{u"L", false, true, u"L"}, ReplaceCase{u"5", false, true, u"5"},
                      // Each table replaces at most once: "m" gives "0", not "÷"; "0" gives "÷", not "＋".
                      ReplaceCase{u"m", true, true, u"0"}, ReplaceCase{u"0", true, true, u"÷"},
                      // Both tables in turn: "/" becomes "÷" and then "＋".
                      ReplaceCase{u"/", true, true, u"＋"}, ReplaceCase{u"p", true, true, u"×"}));

// An empty file name means that the character has no spoken word, and the key sound then plays in
// its place, as the sound cases below show for "a". The full-width bracket "（" has no word of its
// own, while the plain "(" does.
TEST(TypingSpokenCharacters, TableGivesTheWordFiles) {
    const std::vector<std::pair<std::u16string, std::u16string>> table = {
        {u"0", u"零.wav"},
        {u"1", u"一.wav"},
        {u"2", u"二.wav"},
        {u"3", u"三.wav"},
        {u"4", u"四.wav"},
        {u"5", u"五.wav"},
        {u"6", u"六.wav"},
        {u"7", u"七.wav"},
        {u"8", u"八.wav"},
        {u"9", u"九.wav"},
        {u"＋", u"加.wav"},
        {u"+", u"加.wav"},
        {u"－", u"减.wav"},
        {u"-", u"减.wav"},
        {u"×", u"乘以.wav"},
        {u"*", u"乘以.wav"},
        {u"÷", u"除以.wav"},
        {u"/", u"除以.wav"},
        {u"(", u"左括号.wav"},
        {u"[", u"左括号.wav"},
        {u"{", u"左括号.wav"},
        {u")", u"右括号.wav"},
        {u"]", u"右括号.wav"},
        {u"}", u"右括号.wav"},
        {u".", u"点.wav"},
        {u"＾", u"乘方.wav"},
        {u"^", u"乘方.wav"},
        {u"a", u""},
        {u"=", u""},
        {u"（", u""},
        {u"", u""},
    };
    for (const auto &[character, file] : table)
        EXPECT_EQ(SpokenCharacterFile(character), file) << "for " << runtime::ToUtf8(character);
}

// Codes can be negative, as -20319 is here, and such a code must be accepted. A bare test for less
// than 32 would therefore drop it; the ignored range starts at 0 and leaves out 8 and 13.
TEST(TypingKeyCodes, OnlyControlCodesOtherThanBackspaceAndEnterAreIgnored) {
    for (int code : {0, 1, 7, 9, 10, 12, 27, 31})
        EXPECT_TRUE(IsIgnoredKeyCode(code)) << code;
    for (int code : {8, 13, 32, 48, 127, 255, -20319})
        EXPECT_FALSE(IsIgnoredKeyCode(code)) << code;
}

class Typing : public ::testing::Test, protected PadFixture {};

// The fixture's record has the input replacement on without this test setting it. Press returns
// the code after replacement, so * comes back as the code of ×. The last three keys give "(4)"
// because "]" turns into ")".
TEST_F(Typing, ReplacedCharactersGoInAndKeyAsciiCarriesTheReplacement) {
    Type(u"2乘3");
    EXPECT_EQ(record.Lines[1], u"2×3");
    EXPECT_EQ(record.CursorColumn, 4);
    EXPECT_EQ(Press(runtime::AnsiCode(u'*')), runtime::AnsiCode(u'×'));
    Type(u"(4]");
    EXPECT_EQ(record.Lines[1], u"2×3×(4)");
}

// The keys u, p and j go through the laptop table alone and give 4, × and 1. The slash goes
// through both tables, first to ÷ and then to ＋.
TEST_F(Typing, LaptopKeypadWithInputReplace) {
    record.LaptopKeypad = true;
    Type(u"upj/");
    EXPECT_EQ(record.Lines[1], u"4×1＋");
}

// Column 3 splits "1+3" into "1+" and "3". The new character goes between the two parts and the
// cursor steps over it, from 3 to 4.
TEST_F(Typing, InsertsAtTheCursorBetweenLeftAndRightPart) {
    SetLine(1, u"1+3");
    PutCursor(1, 3);
    Type(u"2");
    EXPECT_EQ(record.Lines[1], u"1+23");
    EXPECT_EQ(record.CursorColumn, 4);
}

// A cursor beyond the line's end (Down onto a shorter line keeps the column): the whole line is
// the text before it, and the column moves by one from where it stood.
TEST_F(Typing, CursorBeyondTheLineEndTypesAtTheEnd) {
    SetLine(1, u"12");
    PutCursor(1, 9);
    Type(u"3");
    EXPECT_EQ(record.Lines[1], u"123");
    EXPECT_EQ(record.CursorColumn, 10);
    Type(u"4");
    EXPECT_EQ(record.Lines[1], u"1234");
    EXPECT_EQ(record.CursorColumn, 11);
}

// Beyond the end the column still goes down by one, from 9 to 8, although the character removed
// was at column 3. On the empty line there is nothing to remove, yet the column goes from 3 to 2.
// The line is not joined to the one above, since that needs column 1.
TEST_F(Typing, BackspaceBeyondTheLineEndRemovesItsLastCharacter) {
    SetLine(1, u"123");
    PutCursor(1, 9);
    Press(8);
    EXPECT_EQ(record.Lines[1], u"12");
    EXPECT_EQ(record.CursorColumn, 8);
    SetLine(2, u"");
    PutCursor(2, 3);
    Press(8);
    EXPECT_EQ(record.Lines[2], u"");
    EXPECT_EQ(record.CursorColumn, 2);
    EXPECT_EQ(record.CursorLine, 2);
}

// The selection covers columns 2 and 3, the text "23", because its end column is exclusive.
// Deleting it leaves "14" with the cursor at column 2, and the 9 goes in there.
TEST_F(Typing, TypingOverASelectionReplacesIt) {
    SetLine(1, u"1234");
    record.Select(2, 1, 4, 1);
    Type(u"9");
    EXPECT_EQ(record.Lines[1], u"194");
    EXPECT_FALSE(record.HasSelection());
    EXPECT_EQ(record.CursorColumn, 3);
}

// Comparing the whole record catches a change in any of its compared fields, not just in the text.
// An empty call list also rules out a redraw, a sound and a tips update for these codes.
TEST_F(Typing, ControlCodesChangeNothingAndTakeNoSnapshot) {
    SetLine(1, u"12");
    PutCursor(1, 2);
    const SettingsRecord before = record;
    for (int16_t code : {0, 9, 10, 27, 31})
        EXPECT_EQ(Press(code), code);
    EXPECT_TRUE(record == before);
    EXPECT_TRUE(host.calls.empty());
}

// The four columns are the start, the middle, the position just after the last character and one
// beyond the end. A refused key must leave the cursor where it was, or it would drift away from
// text that did not change.
TEST_F(Typing, LineLimitRefusesWithABeepWhereverTheCursorStands) {
    const std::u16string full(500, u'7');
    for (int column : {1, 250, 501, 600}) {
        SetLine(1, full);
        PutCursor(1, column);
        host.calls.clear();
        Type(u"1");
        EXPECT_EQ(record.Lines[1], full) << column;
        EXPECT_EQ(record.CursorColumn, column);
        // The snapshot is taken all the same: each accepted code is one undoable step.
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.front(), u"undo");
        EXPECT_TRUE(host.Called(u"beep"));
    }
    // The limit is inclusive: a line of 499 characters takes one more and reaches 500 without a
    // beep.
    SetLine(1, std::u16string(499, u'7'));
    PutCursor(1, 500);
    host.calls.clear();
    Type(u"1");
    EXPECT_EQ(record.Lines[1].size(), 500u);
    EXPECT_FALSE(host.Called(u"beep"));
}

// The snapshot must come before the change, or undo would bring back the text with the new
// character already in it. The redraw, the sound and the tips follow in this fixed order.
TEST_F(Typing, EveryAcceptedKeySnapshotsFirstThenRedrawsSoundsAndTips) {
    Type(u"5");
    EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"undo", u"redraw", u"sound 键音01.WAV", u"tips"}));
}

// Backspace takes the character left of the cursor. At column 4 that is the 2 in column 3, and the
// cursor moves there.
TEST_F(Typing, BackspaceRemovesTheCharacterBeforeTheCursor) {
    SetLine(1, u"1+23");
    PutCursor(1, 4);
    Press(8);
    EXPECT_EQ(record.Lines[1], u"1+3");
    EXPECT_EQ(record.CursorColumn, 3);
}

TEST_F(Typing, BackspaceAtColumnOneJoinsTheLineToTheOneAbove) {
    for (int k = 1; k <= 6; ++k)
        SetLine(k, u"L" + std::u16string(1, u'0' + k));
    SetLine(1000, u"last");
    PutCursor(5, 1);
    Press(8);
    EXPECT_EQ(record.Lines[4], u"L4L5");
    EXPECT_EQ(record.CursorLine, 4);
    EXPECT_EQ(record.CursorColumn, 3); // between the two former texts
    EXPECT_EQ(record.Lines[5], u"L6");
    EXPECT_EQ(record.Lines[999], u"last");
    EXPECT_EQ(record.Lines[1000], u"");
}

// The limit of 500 applies to typed characters. A join may exceed it, 400 + 400 = 800, so code
// that reads lines must not count on 500 as their greatest length.
TEST_F(Typing, BackspaceJoinIsNotLimitedTo500Characters) {
    SetLine(1, std::u16string(400, u'1'));
    SetLine(2, std::u16string(400, u'2'));
    PutCursor(2, 1);
    Press(8);
    EXPECT_EQ(record.Lines[1].size(), 800u);
}

// With no character before the cursor and no line above, the key is still accepted, so its
// snapshot is taken before it is known that nothing will change.
TEST_F(Typing, BackspaceAtTheStartOfThePadChangesNothingButIsUndoable) {
    SetLine(1, u"12");
    PutCursor(1, 1);
    Press(8);
    EXPECT_EQ(record.Lines[1], u"12");
    EXPECT_EQ(record.CursorColumn, 1);
    EXPECT_EQ(host.calls.front(), u"undo");
}

// The selection is "cd", and the cursor ends at its start, column 3. If the key went on to remove
// a character after deleting the selection, the "b" would be lost too.
TEST_F(Typing, BackspaceWithASelectionDeletesOnlyTheSelection) {
    SetLine(1, u"abcdef");
    record.Select(3, 1, 5, 1);
    PutCursor(1, 5);
    Press(8);
    EXPECT_EQ(record.Lines[1], u"abef");
    EXPECT_EQ(record.CursorColumn, 3);
    EXPECT_FALSE(record.HasSelection());
}

struct SoundCase {
    const char *name;
    bool voice;
    const char16_t *keySound;
    const char16_t *typed; // "\b" for Backspace
    std::vector<std::u16string> expected;
};

class TypingSounds : public ::testing::TestWithParam<SoundCase>, protected PadFixture {};

TEST_P(TypingSounds, PlayAfterEachKey) {
    const SoundCase &c = GetParam();
    record.VoiceReadout = c.voice;
    record.KeySound = c.keySound;
    // The one character before the cursor gives Backspace something to remove, even when it is the
    // first key of a case.
    SetLine(1, u"x");
    PutCursor(1, 2);
    for (const char16_t *p = c.typed; *p; ++p)
        Press(*p == u'\b' ? 8 : runtime::AnsiCode(*p));
    EXPECT_EQ(host.Sounds(), c.expected);
}

// The voice speaks the character after replacement: 乘 has no word file itself but becomes ×, which
// has one. The key sound setting decides first, so 没声 silences the voice as well, and an empty
// name plays nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingSounds,
    ::testing::Values(
        SoundCase{
            "VoiceSpeaksDigitsAndOperators", true, u"键音01.WAV", u"12+", {u"一.wav", u"二.wav", u"加.wav"}},
        SoundCase{
            "VoiceSpeaksTheReplacedCharacter", true, u"键音01.WAV", u"乘(", {u"乘以.wav", u"左括号.wav"}},
        SoundCase{"VoicePlaysTheKeySoundForOtherCharacters", true, u"键音01.WAV", u"a", {u"键音01.WAV"}},
        SoundCase{"VoicePlaysTheKeySoundForBackspace", true, u"键音02.WAV", u"\b", {u"键音02.WAV"}},
        SoundCase{"WithoutVoiceEveryKeyClicks",
                  false,
                  u"键音03.WAV",
                  u"1a\b",
                  {u"键音03.WAV", u"键音03.WAV", u"键音03.WAV"}},
        SoundCase{"SilentKeySoundSilencesTheVoiceToo", true, u"没声", u"12a", {}},
        SoundCase{"EmptyKeySoundIsSilent", false, u"", u"12", {}}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace app
