/*
 * Checks how key presses, mouse actions and edit commands change a text pad of 1000 numbered
 * lines, with no window involved. One fixture builds a pad state and puts the editor model, the
 * undo ring, the navigation and the edit commands over it, so an action through one of them shows
 * in the same state. A test fills lines, places cursor and selection, acts, and then compares the
 * state, the returned outcome and the undo position. Two tables drive the repetitive cases, one
 * for keys and one for pasting, and fixed text metrics make pixel points and scroll positions
 * predictable.
 */
#include "app/model/navigation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

// Every character 10 pixels wide; lines 21 pixels high; 12 lines in view.
class FakeMetrics : public EditorMetrics {
  public:
    double ScaleWidth() const override { return 328; }
    double ScaleHeight() const override { return 277; }
    double TextWidth(std::u16string_view text) const override {
        return 10.0 * static_cast<double>(text.size());
    }
    // The height of the text alone. The 21 pixel lines named above hold 5 pixels more, which this
    // fake does not supply, so changing the 16 would shift the lines that the mouse tests expect
    // for their y values.
    double TextHeight(std::u16string_view) const override { return 16; }
};

// A clipboard in memory. An empty optional means that it holds no text, which differs from holding
// an empty string.
class FakeClipboard : public ClipboardText {
  public:
    std::optional<std::u16string> text;
    // Counts the calls of SetText, so a test can tell an untouched clipboard from one that was
    // written again with the same text.
    int writes = 0;
    std::optional<std::u16string> Text() const override { return text; }
    void SetText(std::u16string_view t) override {
        text = std::u16string(t);
        ++writes;
    }
};

struct Position {
    int32_t column, line;
    bool operator==(const Position &) const = default;
};
// The end column lies one behind the last selected character: {2, 1, 5, 1} on abcdef covers bcd.
// Four zeros, the default, mean no selection, while {3, 2, 3, 2} is an empty selection that does
// exist.
struct Selection {
    int32_t sc = 0, sl = 0, ec = 0, el = 0;
    bool operator==(const Selection &) const = default;
};

// GoogleTest finds this operator through the namespace of Position, so it has to stay beside the
// type; otherwise a failed comparison prints raw bytes.
std::ostream &operator<<(std::ostream &o, const Position &p) {
    return o << "(" << p.column << "," << p.line << ")";
}
std::ostream &operator<<(std::ostream &o, const Selection &s) {
    return o << "(" << s.sc << "," << s.sl << ")-(" << s.ec << "," << s.el << ")";
}

// The decimal digits are plain ASCII, so widening them one by one gives the right UTF-16 text.
std::u16string Number(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

class NavigationTest : public ::testing::Test {
  protected:
    NavigationTest() {
        state.FirstLine = 1;
        Place({1, 1});
    }
    void Place(Position p) {
        state.CursorColumn = p.column;
        state.CursorLine = p.line;
    }
    Position Cursor() const { return {state.CursorColumn, state.CursorLine}; }
    Selection Sel() const {
        return {state.SelStartColumn, state.SelStartLine, state.SelEndColumn, state.SelEndLine};
    }
    void SetSel(Selection s) { state.Select(s.sc, s.sl, s.ec, s.el); }
    void Numbered(int from, int to) {
        for (int k = from; k <= to; ++k)
            state.Lines[static_cast<std::size_t>(k)] = u"n" + Number(k);
    }

    // The order of these members matters: C++ builds them from top to bottom, and the model, the
    // navigation and the edit commands are each constructed from members above them.
    EditorState state;
    FakeMetrics metrics;
    EditorModel model{state, metrics};
    UndoRing undo;
    Navigation nav{model, undo};
    FakeClipboard clipboard;
    EditCommands edit{model, undo, clipboard};
};

// --- keys, as a table -----------------------------------------------------------------------------

struct KeyCase {
    const char *name;
    // The pad before the keys and also after them, since moving must not change text. Lines left
    // out are not compared.
    std::map<int, std::u16string> lines;
    Position cursor;
    Selection selection;
    std::vector<std::pair<int, int>> keys; // (key code, modifier state), pressed in order
    Position cursorAfter;
    Selection selectionAfter;
    // The undo position expected at the end. It starts at 0 and grows by one with each snapshot,
    // so it serves as their count.
    int snapshots;
};

const std::map<int, std::u16string> kFiveLines = {
    {1, u"abcdef"}, {2, u"ghijklmnop"}, {3, u"abc"}, {4, u"abcd"}, {5, u"xy"}};
constexpr int None = modifier::None, Shift = modifier::Shift;
// The key code of Shift itself, for the row where Shift is pressed with no other key.
constexpr int ShiftKey = 16;

// Without Shift, a navigation key takes one snapshot and clears the selection, even when the
// cursor cannot move. With Shift, a snapshot is taken only if there was no selection yet, so three
// Shift+Right presses take one. There is no fixed anchor: Left, Up and Home set the start of the
// selection to the new cursor, while Right, Down and End set its end. From column 5, Shift+Left
// gives 4 to 5, and the following Shift+Right puts the end on 5 again, leaving one character
// selected.
const KeyCase kKeyCases[] = {
    {"LeftAtLineStartGoesToPreviousLineEnd", kFiveLines, {1, 5}, {}, {{vk::Left, None}}, {5, 4}, {}, 1},
    {"RightAtLineEndGoesToNextLineStart", kFiveLines, {5, 4}, {}, {{vk::Right, None}}, {1, 5}, {}, 1},
    {"LeftAtPadStartMovesNothingButClearsTheSelection",
     kFiveLines,
     {1, 1},
     {1, 1, 3, 1},
     {{vk::Left, None}},
     {1, 1},
     {},
     1},
    {"UpOnLineOneMovesNothing", kFiveLines, {3, 1}, {}, {{vk::Up, None}}, {3, 1}, {}, 1},
    {"DownOnLine1000MovesNothing", {}, {2, 1000}, {}, {{vk::Down, None}}, {2, 1000}, {}, 1},
    {"RightAtEndOfLine1000MovesNothing",
     {{1000, u"z"}},
     {2, 1000},
     {},
     {{vk::Right, None}},
     {2, 1000},
     {},
     1},
    {"DownKeepsTheColumnOnAShorterLine", kFiveLines, {9, 2}, {}, {{vk::Down, None}}, {9, 3}, {}, 1},
    {"LeftFromPastTheEndStepsOneColumn",
     kFiveLines,
     {9, 2},
     {},
     {{vk::Down, None}, {vk::Left, None}},
     {8, 3},
     {},
     2},
    {"RightFromPastTheEndGoesToTheNextLine", kFiveLines, {9, 3}, {}, {{vk::Right, None}}, {1, 4}, {}, 1},
    {"UpKeepsTheColumn", kFiveLines, {4, 3}, {}, {{vk::Up, None}}, {4, 2}, {}, 1},
    {"EndAndHome", kFiveLines, {3, 2}, {2, 2, 4, 2}, {{vk::End, None}}, {11, 2}, {}, 1},
    {"Home", kFiveLines, {3, 2}, {}, {{vk::Home, None}}, {1, 2}, {}, 1},
    {"CtrlShiftLeftMovesLikeLeft",
     kFiveLines,
     {3, 1},
     {2, 1, 3, 1},
     {{vk::Left, Shift | modifier::Ctrl}},
     {2, 1},
     {},
     1},
    {"AltRightMovesLikeRight", kFiveLines, {3, 1}, {}, {{vk::Right, modifier::Alt}}, {4, 1}, {}, 1},
    {"OtherKeyDoesNothing", kFiveLines, {3, 1}, {2, 1, 3, 1}, {{'Q', None}}, {3, 1}, {2, 1, 3, 1}, 0},

    {"ShiftRightThreeTimesSelectsThree",
     kFiveLines,
     {2, 1},
     {},
     {{vk::Right, Shift}, {vk::Right, Shift}, {vk::Right, Shift}},
     {5, 1},
     {2, 1, 5, 1},
     1},
    {"ShiftLeftThenRightKeepsOneCharacter",
     kFiveLines,
     {5, 1},
     {},
     {{vk::Left, Shift}, {vk::Right, Shift}},
     {5, 1},
     {4, 1, 5, 1},
     1},
    {"ShiftDownSelectsToTheSameColumnBelow",
     kFiveLines,
     {3, 2},
     {},
     {{vk::Down, Shift}},
     {3, 3},
     {3, 2, 3, 3},
     1},
    {"ShiftAloneMakesAnEmptySelection", kFiveLines, {3, 2}, {}, {{ShiftKey, Shift}}, {3, 2}, {3, 2, 3, 2}, 1},
    {"ShiftWithASelectionTakesNoSnapshot",
     kFiveLines,
     {4, 1},
     {2, 1, 4, 1},
     {{vk::Right, Shift}},
     {5, 1},
     {2, 1, 5, 1},
     0},
    {"ShiftUpBeforeTheStartMovesTheStart",
     kFiveLines,
     {4, 3},
     {2, 3, 4, 3},
     {{vk::Up, Shift}},
     {4, 2},
     {4, 2, 4, 3},
     0},
    {"ShiftLeftIntoTheSelectionMovesTheStart",
     kFiveLines,
     {6, 2},
     {2, 2, 6, 2},
     {{vk::Left, Shift}},
     {5, 2},
     {5, 2, 6, 2},
     0},
    {"ShiftHomeThenEnd",
     kFiveLines,
     {4, 2},
     {},
     {{vk::Home, Shift}, {vk::End, Shift}},
     {11, 2},
     {1, 2, 11, 2},
     1},
    {"ShiftLeftAtPadStartMovesNothing", kFiveLines, {1, 1}, {}, {{vk::Left, Shift}}, {1, 1}, {1, 1, 1, 1}, 1},
    {"ShiftDownPastTheEndLineMovesTheEnd",
     kFiveLines,
     {3, 2},
     {1, 1, 3, 2},
     {{vk::Down, Shift}},
     {3, 3},
     {1, 1, 3, 3},
     0},
    {"ShiftLetterMovesNothing", kFiveLines, {3, 2}, {}, {{'A', Shift}}, {3, 2}, {3, 2, 3, 2}, 1},
};

// Takes the pad from NavigationTest and the row from WithParamInterface. TestWithParam would not
// do here, as it derives from Test itself and would bring in that base a second time.
class KeyTable : public NavigationTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, MovesTheCursorAndSelection) {
    const KeyCase &c = GetParam();
    for (const auto &[k, text] : c.lines)
        state.Lines[static_cast<std::size_t>(k)] = text;
    Place(c.cursor);
    SetSel(c.selection);
    // The keys of a row act on the same pad one after another, so a later key starts from the
    // cursor and selection left by the earlier one.
    for (auto [key, mods] : c.keys) {
        KeyDownOutcome out = nav.KeyDown(key, mods);
        EXPECT_TRUE(out.ShowCaretAndTips);
        EXPECT_EQ(out.KeyCode, key);
        // Also holds for the row with Ctrl and Shift together: that combination goes the way of
        // the plain movement keys and yields no menu command.
        EXPECT_EQ(out.Command, MenuCommand::None);
    }
    EXPECT_EQ(Cursor(), c.cursorAfter);
    EXPECT_EQ(Sel(), c.selectionAfter);
    EXPECT_EQ(undo.UndoPosition(), c.snapshots);
    for (const auto &[k, text] : c.lines)
        EXPECT_EQ(state.Lines[static_cast<std::size_t>(k)], text) << "line " << k << " unchanged";
}

// The row names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const auto &row) { return std::string(row.param.name); });

// End moves the cursor from column 2 to column 4 and drops the selection. Undo can bring both back
// only if the snapshot was taken before either was changed.
TEST_F(NavigationTest, TheSnapshotHoldsTheStateBeforeTheMove) {
    state.Lines[1] = u"abc";
    Place({2, 1});
    SetSel({1, 1, 3, 1});
    nav.KeyDown(vk::End, None);
    undo.撤消(state);
    EXPECT_EQ(Cursor(), (Position{2, 1}));
    EXPECT_EQ(Sel(), (Selection{1, 1, 3, 1}));
}

TEST_F(NavigationTest, MovingDownBelowTheViewScrollsIt) {
    Numbered(1, 40);
    model.计算最大垂直滚动条();
    Place({1, 12});
    EXPECT_TRUE(nav.KeyDown(vk::Down, None).Redraw);
    EXPECT_EQ(state.FirstLine, 2);
    for (int i = 0; i < 3; ++i)
        nav.KeyDown(vk::Down, Shift);
    EXPECT_EQ(state.FirstLine, 5);
}

// --- Ctrl, F1, F12 ------------------------------------------------------------------------------

TEST_F(NavigationTest, CtrlRunsTheShortcutAndClearsTheKeyWhateverItIs) {
    // The last two pairs have no shortcut. They show that a Ctrl press without a command still has
    // its key code cleared.
    const std::pair<int, MenuCommand> cases[] = {
        {'S', MenuCommand::保存为文本}, {'O', MenuCommand::打开文本}, {'Z', MenuCommand::撤消},
        {'R', MenuCommand::重做},       {'X', MenuCommand::剪切},     {'C', MenuCommand::复制},
        {'V', MenuCommand::粘贴},       {'D', MenuCommand::删除},     {'A', MenuCommand::全选},
        {'K', MenuCommand::全部清空},   {'Q', MenuCommand::None},     {vk::Left, MenuCommand::None},
    };
    state.Lines[1] = u"abc";
    Place({2, 1});
    for (auto [key, command] : cases) {
        KeyDownOutcome out = nav.KeyDown(key, modifier::Ctrl);
        EXPECT_EQ(out.Command, command) << key;
        EXPECT_EQ(out.KeyCode, 0);
        EXPECT_FALSE(out.Redraw || out.ShowCaretAndTips || out.RunHelp || out.RunSettings);
    }
    // Ctrl+Left alone moves nothing, unlike Ctrl+Shift+Left in the key table.
    EXPECT_EQ(Cursor(), (Position{2, 1}));
    // KeyDown only reports which command was chosen. Taking a snapshot is left to the command when
    // it is run, so twelve shortcuts leave the undo position at 0.
    EXPECT_EQ(undo.UndoPosition(), 0);
}

TEST_F(NavigationTest, F1RunsTheHelpThenShowsTheCaretAndF12OnlyTheSettings) {
    KeyDownOutcome help = nav.KeyDown(vk::F1, None);
    EXPECT_TRUE(help.RunHelp);
    EXPECT_TRUE(help.ShowCaretAndTips);
    EXPECT_FALSE(help.RunSettings);
    KeyDownOutcome settings = nav.KeyDown(vk::F12, None);
    EXPECT_TRUE(settings.RunSettings);
    EXPECT_FALSE(settings.ShowCaretAndTips || settings.Redraw || settings.RunHelp);
    // With Shift held, F1 is no longer the help key but falls under the Shift rules: with no
    // selection present it starts an empty one, which costs the one snapshot counted below.
    EXPECT_FALSE(nav.KeyDown(vk::F1, Shift).RunHelp);
    EXPECT_EQ(undo.UndoPosition(), 1) << "Shift+F1 made an empty selection";
}

// --- Delete -------------------------------------------------------------------------------------

TEST_F(NavigationTest, DeleteRemovesTheCharacterAtTheCursor) {
    state.Lines[3] = u"abcdef";
    Place({3, 3});
    EXPECT_TRUE(nav.KeyDown(vk::Delete, None).Redraw);
    EXPECT_EQ(state.Lines[3], u"abdef");
    // The cursor keeps its column, because the characters behind the deleted c move up to it.
    EXPECT_EQ(Cursor(), (Position{3, 3}));
    EXPECT_EQ(undo.UndoPosition(), 1);
}

TEST_F(NavigationTest, DeleteAtTheLineEndJoinsTheNextLine) {
    Numbered(1, 1000);
    for (int column : {3, 9}) { // at the end, and past it
        Numbered(1, 1000);
        Place({column, 7});
        nav.KeyDown(vk::Delete, None);
        EXPECT_EQ(state.Lines[7], u"n7n8");
        EXPECT_EQ(state.Lines[8], u"n9");
        EXPECT_EQ(state.Lines[999], u"n1000");
        EXPECT_EQ(state.Lines[1000], u"");
        // Column 9 lies behind the two characters of n7. The next line is still joined directly,
        // without padding, and the cursor stays at column 9.
        EXPECT_EQ(Cursor(), (Position{column, 7}));
    }
    EXPECT_EQ(model.VScroll().Maximum, 988); // 999 - 12 + 1
}

TEST_F(NavigationTest, DeleteAtTheEndOfLine1000ChangesNothing) {
    state.Lines[1000] = u"end";
    Place({4, 1000});
    nav.KeyDown(vk::Delete, None);
    EXPECT_EQ(state.Lines[1000], u"end");
    EXPECT_EQ(undo.UndoPosition(), 1);
}

// The rest of the first line and the rest of the last are joined: a from abc and fg from defg give
// afg. The cursor goes to the start of the removed text.
TEST_F(NavigationTest, DeleteWithASelectionDeletesIt) {
    state.Lines[1] = u"abc";
    state.Lines[2] = u"defg";
    Place({3, 2});
    SetSel({2, 1, 3, 2});
    nav.KeyDown(vk::Delete, None);
    EXPECT_EQ(state.Lines[1], u"afg");
    EXPECT_EQ(state.Lines[2], u"");
    EXPECT_EQ(Cursor(), (Position{2, 1}));
    EXPECT_EQ(Sel(), Selection{});
}

// --- mouse --------------------------------------------------------------------------------------

TEST_F(NavigationTest, ClickPlacesTheCursorBeforeTheCharacterUnderThePoint) {
    state.Lines[1] = u"abcdef";
    state.Lines[2] = u"gh";
    const struct {
        double x, y;
        Position cursor;
    } cases[] = {
        {15, 5, {2, 1}}, {10, 5, {1, 1}}, {200, 5, {7, 1}}, {25, 22, {3, 2}}, {25, 100, {1, 5}},
    };
    for (auto c : cases) {
        // Set anew before each click, so that every round proves that a click drops the selection.
        SetSel({1, 1, 2, 1});
        MouseOutcome out = nav.MouseDown(mouse::Left, None, c.x, c.y);
        EXPECT_TRUE(out.Redraw && out.ShowTips);
        EXPECT_EQ(Cursor(), c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(Sel(), Selection{});
    }
    EXPECT_EQ(undo.UndoPosition(), 0);
}

// y = 250 is 11 lines below the first, and 995 + 11 = 1006 is brought back to the last line of the
// pad.
TEST_F(NavigationTest, ClickBelowLine1000StaysOnLine1000) {
    state.FirstLine = 995;
    nav.MouseDown(mouse::Left, None, 0, 250);
    EXPECT_EQ(Cursor(), (Position{1, 1000}));
}

TEST_F(NavigationTest, RightClickPopsUpTheEditMenuAndOtherButtonsDoNothing) {
    Place({2, 3});
    MouseOutcome right = nav.MouseDown(mouse::Right, None, 100, 100);
    EXPECT_TRUE(right.PopupEditMenu);
    EXPECT_FALSE(right.Redraw);
    // 4 is a button value other than left and right. It must leave the cursor alone and ask for
    // nothing.
    MouseOutcome middle = nav.MouseDown(4, None, 100, 100);
    EXPECT_FALSE(middle.PopupEditMenu || middle.Redraw || middle.ShowTips);
    EXPECT_EQ(Cursor(), (Position{2, 3}));
}

TEST_F(NavigationTest, DragSelectsBetweenTheAnchorAndThePoint) {
    for (int k = 1; k <= 8; ++k)
        state.Lines[static_cast<std::size_t>(k)] = u"abcdefgh";
    const struct {
        Position anchor;
        double x, y;
        Selection selection;
    } cases[] = {
        {{5, 6}, 25, 70, {3, 4, 5, 6}},  // up to line 4: from the point to the anchor
        {{5, 6}, 25, 110, {3, 6, 5, 6}}, // same line, left of the anchor
        {{5, 6}, 65, 110, {5, 6, 7, 6}}, // same line, right of it
        {{5, 6}, 15, 150, {5, 6, 2, 8}}, // a later line
        {{5, 6}, 45, 110, {5, 6, 5, 6}}, // on the anchor
    };
    for (auto c : cases) {
        Place(c.anchor);
        MouseOutcome out = nav.MouseMove(mouse::Left, None, c.x, c.y);
        EXPECT_TRUE(out.Redraw && out.ShowTips);
        EXPECT_EQ(Sel(), c.selection) << c.x << "," << c.y;
        // Dragging changes the selection but not the cursor, so the next move still measures from
        // the same anchor.
        EXPECT_EQ(Cursor(), c.anchor);
    }
    EXPECT_EQ(undo.UndoPosition(), 0);
    EXPECT_EQ(state.FirstLine, 1) << "the view does not follow the mouse";
}

TEST_F(NavigationTest, DragAboveLineOneOrWithOtherButtonsDoesNothing) {
    Place({2, 1});
    EXPECT_FALSE(nav.MouseMove(mouse::Left, None, 10, -5).Redraw);
    // The left button has to be the only one held; left and right together do not select.
    EXPECT_FALSE(nav.MouseMove(mouse::Left | mouse::Right, None, 10, 30).Redraw);
    EXPECT_FALSE(nav.MouseMove(0, None, 10, 30).Redraw);
    EXPECT_EQ(Sel(), Selection{});
    state.FirstLine = 995;
    nav.MouseMove(mouse::Left, None, 10, 270);
    EXPECT_EQ(Sel(), (Selection{2, 1, 1, 1000}));
}

TEST_F(NavigationTest, DoubleClickSelectsTheCursorLine) {
    state.Lines[4] = u"12+3=15";
    Place({3, 4});
    EXPECT_TRUE(nav.DblClick().Redraw);
    EXPECT_EQ(Sel(), (Selection{1, 4, 8, 4}));
    EXPECT_EQ(undo.UndoPosition(), 1);
}

// --- edit commands ------------------------------------------------------------------------------

TEST_F(NavigationTest, CopyAndCutPutTheSelectedText) {
    state.Lines[1] = u"abc";
    state.Lines[2] = u"defg";
    // Copying returns false here and also further down, where it does copy, so the result does not
    // say whether text was put on the clipboard.
    EXPECT_FALSE(edit.复制());
    EXPECT_EQ(clipboard.writes, 0) << "nothing selected, clipboard untouched";
    EXPECT_FALSE(edit.剪切());
    EXPECT_EQ(undo.UndoPosition(), 0);

    SetSel({2, 1, 3, 2});
    EXPECT_FALSE(edit.复制());
    EXPECT_EQ(clipboard.text, u"bc\r\nde");
    EXPECT_EQ(undo.UndoPosition(), 0);

    // Emptied so that the text found afterwards must come from the cut and not from the copy
    // before it.
    clipboard.text.reset();
    EXPECT_TRUE(edit.剪切());
    EXPECT_EQ(clipboard.text, u"bc\r\nde");
    EXPECT_EQ(state.Lines[1], u"afg");
    EXPECT_EQ(Cursor(), (Position{2, 1}));
    EXPECT_EQ(undo.UndoPosition(), 1);
}

struct PasteCase {
    const char *name;
    std::u16string clip;
    Position cursor;
    // Lines to compare after the paste. The others are not checked.
    std::map<int, std::u16string> expect;
    Position cursorAfter;
};

const PasteCase kPasteCases[] = {
    {"OneLine", u"x", {2, 1}, {{1, u"axbc"}, {2, u"n2"}}, {3, 1}},
    {"TwoLinesKeepTheRestBehindTheFirstPiece",
     u"x\r\ny",
     {2, 1},
     {{1, u"axbc"}, {2, u"y"}, {3, u"n2"}, {1000, u"n999"}},
     {2, 2}},
    {"EndingWithCrLfAddsAnEmptyLine", u"x\r\n", {2, 1}, {{1, u"axbc"}, {2, u""}, {3, u"n2"}}, {1, 2}},
    {"LoneCrAndLfStayInsideTheLine", u"x\ry\nz", {4, 1}, {{1, u"abcx\ry\nz"}, {2, u"n2"}}, {9, 1}},
    {"PastTheLineEnd", u"x", {7, 1}, {{1, u"abcx"}}, {8, 1}},
    {"TenLinesAtLine998DropWhatDoesNotFit",
     u"p0\r\np1\r\np2\r\np3\r\np4\r\np5\r\np6\r\np7\r\np8\r\np9",
     {1, 998},
     {{997, u"n997"}, {998, u"p0n998"}, {999, u"p1"}, {1000, u"p2"}},
     {3, 1000}},
    {"TwoLinesAtLine999", u"a\r\nb", {1, 999}, {{999, u"an999"}, {1000, u"b"}}, {2, 1000}},
};

class PasteTable : public NavigationTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTable, InsertsThePiecesAtTheCursor) {
    const PasteCase &c = GetParam();
    Numbered(1, 1000);
    state.Lines[1] = u"abc";
    Place(c.cursor);
    clipboard.text = c.clip;
    EXPECT_TRUE(edit.粘贴());
    for (const auto &[k, text] : c.expect)
        EXPECT_EQ(state.Lines[static_cast<std::size_t>(k)], text) << "line " << k;
    EXPECT_EQ(Cursor(), c.cursorAfter);
    EXPECT_EQ(undo.UndoPosition(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paste, PasteTable, ::testing::ValuesIn(kPasteCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(NavigationTest, PasteReplacesTheSelectionAndScrollsToTheCursor) {
    Numbered(1, 30);
    state.Lines[1] = u"abcdef";
    SetSel({2, 1, 5, 1});
    std::u16string many;
    for (int i = 0; i < 20; ++i)
        many += u"l\r\n";
    clipboard.text = many;
    edit.粘贴();
    EXPECT_EQ(state.Lines[1], u"alef");
    EXPECT_EQ(state.Lines[20], u"l");
    EXPECT_EQ(state.Lines[21], u"");
    EXPECT_EQ(state.Lines[22], u"n2");
    EXPECT_EQ(Cursor(), (Position{1, 21}));
    EXPECT_EQ(state.FirstLine, 10);
}

// The clipboard holds no text at all. The selection is removed all the same, under one snapshot.
TEST_F(NavigationTest, PasteWithoutClipboardTextStillDeletesTheSelection) {
    state.Lines[1] = u"abcdef";
    SetSel({2, 1, 4, 1});
    EXPECT_TRUE(edit.粘贴());
    EXPECT_EQ(state.Lines[1], u"adef");
    EXPECT_EQ(undo.UndoPosition(), 1);
}

// With no selection the text stays as it was, yet the snapshot is taken, unlike cutting, which
// leaves the undo position alone in that case.
TEST_F(NavigationTest, DeleteCommandAlwaysTakesASnapshot) {
    state.Lines[1] = u"abc";
    EXPECT_TRUE(edit.删除());
    EXPECT_EQ(state.Lines[1], u"abc");
    EXPECT_EQ(undo.UndoPosition(), 1);
}

TEST_F(NavigationTest, SelectAllRunsToTheEndOfTheLastLineOfText) {
    Numbered(1, 5);
    state.Lines[5] = u"12345";
    EXPECT_TRUE(edit.全选());
    EXPECT_EQ(Sel(), (Selection{1, 1, 6, 5}));
    EXPECT_EQ(undo.UndoPosition(), 1);
    EXPECT_EQ(model.SelectedText(), u"n1\r\nn2\r\nn3\r\nn4\r\n12345");
}

// An empty selection is set first, to show that selecting all on an empty pad removes it. The
// snapshot is still taken.
TEST_F(NavigationTest, SelectAllOnAnEmptyPadLeavesNoSelection) {
    SetSel({2, 3, 2, 3});
    EXPECT_TRUE(edit.全选());
    EXPECT_EQ(Sel(), Selection{});
    EXPECT_FALSE(edit.复制());
    EXPECT_EQ(clipboard.writes, 0);
    EXPECT_EQ(undo.UndoPosition(), 1);
}

TEST_F(NavigationTest, ClearAllEmptiesThePadAndResetsTheView) {
    // Nothing to clear means false and no snapshot, so pressing it on an empty pad adds no undo
    // step.
    EXPECT_FALSE(edit.全部清空()) << "an empty pad";
    EXPECT_EQ(undo.UndoPosition(), 0);

    Numbered(1, 100);
    model.计算最大垂直滚动条();
    model.SetVScrollValue(50);
    model.SetHScrollValue(5);
    Place({3, 60});
    SetSel({1, 55, 2, 60});
    EXPECT_TRUE(edit.全部清空());
    EXPECT_EQ(model.LastNonEmptyLine(), 0);
    EXPECT_EQ(Cursor(), (Position{1, 1}));
    EXPECT_EQ(Sel(), Selection{});
    EXPECT_EQ(state.FirstLine, 1);
    EXPECT_EQ(state.FirstColumn, 0);
    EXPECT_EQ(model.VScroll(), (ScrollBarState{1, 1, 1}));
    EXPECT_EQ(model.HScroll(), (ScrollBarState{0, 1, 0}));
    EXPECT_EQ(undo.UndoPosition(), 1);

    // One step back returns the text and the cursor together, so the snapshot was taken before
    // clearing.
    undo.撤消(state);
    EXPECT_EQ(state.Lines[100], u"n100");
    EXPECT_EQ(Cursor(), (Position{3, 60}));
}

} // namespace
} // namespace app
