// The user-function editor without its window, with a fake input dialog: adding, renaming,
// deleting, selecting and editing on the working copy, every refusal with its message, and the
// names it accepts (three letters, never a built-in name, never another's in any case).
#include "dialogs/user_functions.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using dialogs::UserFunctionEditor;

// One call of the input dialog, copied into owned strings because the views passed in may not
// outlive the call. The content is the default text offered to the user.
struct Asked {
    std::u16string content, title, prompt;
};
// One message the editor gave. The defaulted comparison lets whole lists be compared, which checks
// the number of messages along with their text and kind.
struct Told {
    std::u16string text;
    bool critical;
    bool operator==(const Told &) const = default;
};

// Drives the editor through its callbacks: answers feeds the input dialog, asked and told record
// what the editor says, and changes counts its change notices. A test loads a table first, then
// acts and looks at the working copy.
class UserFunctionEditorTest : public ::testing::Test {
  protected:
    // The callbacks capture this and use members declared after editor, so they must not be called
    // while the editor is still being constructed.
    UserFunctionEditorTest()
        : editor({[this](std::u16string_view c, std::u16string_view t, std::u16string_view p) {
                      asked.push_back({std::u16string(c), std::u16string(t), std::u16string(p)});
                      // An empty answer is what a cancelled dialog gives, so a test that queues
                      // nothing behaves as if the user had cancelled.
                      if (answers.empty())
                          return std::u16string();
                      std::u16string a = answers.front();
                      answers.pop_front();
                      return a;
                  },
                  [this](const std::u16string &text, bool critical) {
                      told.push_back({text, critical});
                  }}) {
        editor.Changed = [this] { ++changes; };
    }

    static 计算::FunctionTable Table(std::vector<std::u16string> entries) {
        计算::FunctionTable t(201);
        // The count is written as a single digit, so this helper serves for at most nine entries;
        // two entries give "2".
        t[0] = std::u16string(u"") + char16_t(u'0' + entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            t[i + 1] = entries[i];
        return t;
    }
    // Adds with the given answer and returns what was told (empty when accepted).
    std::vector<Told> AddAnswering(std::u16string answer) {
        // Cleared first so that the result covers this call alone; asked and changes keep adding
        // up over the test.
        told.clear();
        // Answers are taken from the front, so one left unused by an earlier step would be given
        // before this one.
        answers.push_back(std::move(answer));
        editor.Add();
        return told;
    }

    UserFunctionEditor editor;
    std::deque<std::u16string> answers;
    std::vector<Asked> asked;
    std::vector<Told> told;
    int changes = 0;
};

TEST_F(UserFunctionEditorTest, LoadShowsTheNamesOfTheCountedEntries) {
    // The count is text and is read as a number: 2.6 rounds up to 3 while 2.5 goes to the even 2.
    // Negative or unreadable text counts as none, and 999 is held to the 200 slots there are.
    const struct {
        std::u16string count;
        std::size_t lines;
    } cases[] = {{u"2", 2},  {u"2.5", 2}, {u"2.6", 3}, {u"0", 0},
                 {u"-3", 0}, {u"abc", 0}, {u"", 0},    {u"999", 200}};
    for (const auto &c : cases) {
        计算::FunctionTable t(201);
        // For i = 1 this gives "Fbx1|", the name Fbx with the formula 1. The letters repeat after
        // 26 entries, so loading has to accept duplicate names.
        for (int i = 1; i <= 200; ++i)
            t[i] = u"F" + std::u16string(1, char16_t(u'a' + i % 26)) + u"x1|";
        t[0] = c.count;
        editor.Load(t);
        EXPECT_EQ(editor.Names().size(), c.lines)
            << "count \"" << std::string(c.count.begin(), c.count.end()) << "\"";
        // Entries beyond the count are not shown but must survive: with a count of 2 the other 198
        // stay in the table.
        EXPECT_EQ(editor.Working(), t) << "the working copy is the whole table";
    }
    // An entry has no mark after its name: the first three characters are the name, then comes the
    // formula up to the "|", then the description. This is why a name must have exactly three
    // letters.
    editor.Load(Table({u"Ssaa*b/2|计算三角形面积，Ssa(底,高)"}));
    EXPECT_EQ(editor.Names(), std::vector<std::u16string>{u"Ssa"});
    EXPECT_EQ(editor.Selected(), -1);
    EXPECT_FALSE(editor.BoxesEnabled());
    EXPECT_FALSE(editor.RenameEnabled());
    // Unlike renaming, deleting is enabled after a load with nothing selected; Delete itself then
    // does nothing, as the delete test shows.
    EXPECT_TRUE(editor.DeleteEnabled());
    EXPECT_EQ(changes, 0) << "loading is no change";
}

TEST_F(UserFunctionEditorTest, AddAppendsSelectsAndCounts) {
    editor.Load(Table({u"Ssaa*b/2|面积"}));
    EXPECT_TRUE(AddAnswering(u"  Abc  ").empty()) << "blanks around three letters are trimmed";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].content, u"") << "the dialog keeps its own default text";
    EXPECT_EQ(asked[0].title, u"输入名称");
    EXPECT_EQ(asked[0].prompt, u"");
    EXPECT_EQ(editor.Names(), (std::vector<std::u16string>{u"Ssa", u"Abc"}));
    // A new entry is its name and the separator, with formula and description empty. It goes into
    // slot 2 because the count was 1.
    EXPECT_EQ(editor.Working()[2], u"Abc|");
    EXPECT_EQ(editor.Working()[0], u"2");
    EXPECT_EQ(editor.Selected(), 1) << "the new line is selected";
    EXPECT_TRUE(editor.BoxesEnabled());
    EXPECT_EQ(editor.Formula(), u"");
    EXPECT_EQ(editor.Description(), u"");
    EXPECT_EQ(changes, 1);

    // A cancelled dialog does nothing.
    EXPECT_TRUE(AddAnswering(u"").empty());
    EXPECT_EQ(editor.Names().size(), 2u);
    EXPECT_EQ(changes, 1);
}

TEST_F(UserFunctionEditorTest, RefusalsAndTheirMessages) {
    editor.Load(Table({u"Ssaa*b/2|面积", u"abcA+1|"}));
    // The order of the tests shows in the messages: two Chinese characters are refused for their
    // length, not for being no letters. Each message quotes the answer after trimming, so " ab "
    // comes back as "ab".
    const struct {
        std::u16string answer;
        Told message;
    } cases[] = {
        // The dialog's default text, accepted at once, is two characters long.
        {u"内容", {u"内容\r\n名字的长度只允许3个字符", true}},
        {u" ab ", {u"ab\r\n名字的长度只允许3个字符", true}},
        {u"abcd", {u"abcd\r\n名字的长度只允许3个字符", true}},
        {u"sin", {u"sin\r\n你输入的名字是标准的函数", true}},
        {u"Sin", {u"Sin\r\n你输入的名字是标准的函数", true}},
        {u"BYF", {u"BYF\r\n你输入的名字是标准的函数", true}},
        // Only letters: digits would rewrite every number of the pad, "," and "|" break the lists.
        {u"100", {u"100\r\n名字只允许用3个英文字母", true}},
        {u"a,b", {u"a,b\r\n名字只允许用3个英文字母", true}},
        {u"ab|", {u"ab|\r\n名字只允许用3个英文字母", true}},
        {u"面积啊", {u"面积啊\r\n名字只允许用3个英文字母", true}},
        {u"a b", {u"a b\r\n名字只允许用3个英文字母", true}},
        // Duplicates, compared without regard to case: the evaluator calls names so.
        {u"abc", {u"“abc ”已存在,请用其它名字", false}},
        {u"ABC", {u"“ABC ”已存在,请用其它名字", false}},
        {u"ssA", {u"“ssA ”已存在,请用其它名字", false}},
    };
    // A copy taken before the loop, so that each refusal is compared with the table as it was
    // loaded.
    const 计算::FunctionTable before = editor.Working();
    for (const auto &c : cases) {
        EXPECT_EQ(AddAnswering(c.answer), std::vector<Told>{c.message})
            << std::string(c.answer.begin(), c.answer.end());
        EXPECT_EQ(editor.Working(), before) << "a refusal leaves the working copy";
        EXPECT_EQ(editor.Names().size(), 2u);
    }
    EXPECT_EQ(changes, 0) << "a refusal does not enable 保存";
    // A duplicate's line is selected, as a click would.
    AddAnswering(u"SSA");
    EXPECT_EQ(editor.Selected(), 0);
    EXPECT_EQ(editor.Formula(), u"a*b/2");
    EXPECT_EQ(editor.Description(), u"面积");
}

TEST_F(UserFunctionEditorTest, TwoHundredFunctionsRefuseEveryAnswerFirst) {
    // Filled by hand because the Table helper writes one-digit counts only. The equal names do not
    // matter, as the limit is reached before names are compared.
    计算::FunctionTable t(201);
    t[0] = u"200";
    for (int i = 1; i <= 200; ++i)
        t[i] = u"Fun|";
    editor.Load(t);
    EXPECT_EQ(AddAnswering(u" toolong "), (std::vector<Told>{{u"toolong\r\n自定函数已有200个", true}}))
        << "the limit is tested before the name";
    EXPECT_EQ(AddAnswering(u"Xyz"), (std::vector<Told>{{u"Xyz\r\n自定函数已有200个", true}}));
    EXPECT_EQ(editor.Names().size(), 200u);
}

TEST_F(UserFunctionEditorTest, RenameKeepsFormulaAndDescription) {
    editor.Load(Table({u"Ssaa*b/2|面积", u"Cyc2*pi*a|周长"}));
    answers.push_back(u"Xyz"); // nothing selected: nothing is asked
    editor.Rename();
    EXPECT_TRUE(asked.empty());
    // The answer queued above was not used up by the refused rename, so the next one receives it.
    editor.Select(1);
    editor.Rename();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].content, u"Cyc") << "the current name is the default text";
    EXPECT_EQ(asked[0].title, u"输入名称");
    // Only the first three characters are replaced; everything from the formula on stays as it
    // was.
    EXPECT_EQ(editor.Working()[2], u"Xyz2*pi*a|周长");
    EXPECT_EQ(editor.Names()[1], u"Xyz");
    EXPECT_EQ(editor.Working()[0], u"2") << "a rename leaves the count";
    EXPECT_EQ(changes, 1);

    // The line's own name, in another case, is accepted; another line's is not.
    answers.push_back(u"XYZ");
    // The line being renamed is left out of the duplicate search, otherwise XYZ would clash with
    // its own Xyz.
    editor.Rename();
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(editor.Working()[2], u"XYZ2*pi*a|周长");
    answers.push_back(u"ssa");
    editor.Rename();
    EXPECT_EQ(told, (std::vector<Told>{{u"“ssa ”已存在,请用其它名字", false}}));
    EXPECT_EQ(editor.Names()[1], u"XYZ");
    EXPECT_EQ(editor.Selected(), 0) << "the other line is selected";
    // Edits after a rename are written under the new name.
    editor.Select(1);
    // The entry is put together again from name, formula and description, so the name used must be
    // the renamed one and not the one read at loading.
    editor.SetFormula(u"3*a");
    EXPECT_EQ(editor.Working()[2], u"XYZ3*a|周长");
}

TEST_F(UserFunctionEditorTest, DeleteMovesTheLaterEntriesUp) {
    editor.Load(Table({u"Aaaa|1", u"Bbbb|2", u"Cccc|3"}));
    editor.Delete(); // nothing selected
    EXPECT_EQ(editor.Names().size(), 3u);
    editor.Select(0);
    editor.Delete();
    EXPECT_EQ(editor.Names(), (std::vector<std::u16string>{u"Bbb", u"Ccc"}));
    EXPECT_EQ(editor.Working()[0], u"2");
    EXPECT_EQ(editor.Working()[1], u"Bbbb|2");
    EXPECT_EQ(editor.Working()[2], u"Cccc|3");
    // The slot freed at the end is blanked rather than removed, so the table keeps its fixed 201
    // slots and no second copy of Ccc is left behind.
    EXPECT_EQ(editor.Working()[3], u"");
    EXPECT_EQ(editor.Working().size(), 201u);
    // The boxes keep the deleted function's texts, disabled, with both buttons.
    EXPECT_FALSE(editor.BoxesEnabled());
    EXPECT_EQ(editor.Formula(), u"a");
    EXPECT_EQ(editor.Description(), u"1");
    EXPECT_FALSE(editor.DeleteEnabled());
    EXPECT_FALSE(editor.RenameEnabled());
    EXPECT_EQ(editor.Selected(), -1);
    EXPECT_EQ(changes, 1);
    // A change of the disabled boxes writes nothing.
    editor.SetFormula(u"zzz");
    EXPECT_EQ(editor.Working()[1], u"Bbbb|2");
    EXPECT_EQ(changes, 1);
    editor.Select(1);
    EXPECT_TRUE(editor.DeleteEnabled());
    EXPECT_TRUE(editor.RenameEnabled());
    EXPECT_EQ(editor.Formula(), u"c");
}

TEST_F(UserFunctionEditorTest, EditsWriteTheSelectedEntry) {
    editor.Load(Table({u"Ssaa*b/2|计算三角形面积，Ssa(底,高)"}));
    editor.Select(0);
    EXPECT_EQ(editor.Formula(), u"a*b/2");
    EXPECT_EQ(editor.Description(), u"计算三角形面积，Ssa(底,高)");
    // Each setter rewrites the whole entry but changes only its own half, so the description has
    // to come through this edit and the new formula through the next.
    editor.SetFormula(u"a*b");
    EXPECT_EQ(editor.Working()[1], u"Ssaa*b|计算三角形面积，Ssa(底,高)");
    editor.SetDescription(u"平行");
    EXPECT_EQ(editor.Working()[1], u"Ssaa*b|平行");
    // One notice for each of the two edits; loading and selecting add none, though selecting fills
    // the same boxes.
    EXPECT_EQ(changes, 2);
    // An entry without its "|": the rest is the formula, the description empty.
    editor.Load(Table({u"Abcx+1"}));
    editor.Select(0);
    EXPECT_EQ(editor.Formula(), u"x+1");
    EXPECT_EQ(editor.Description(), u"");
}

} // namespace
