// The panel's user-function editor without its window: the working copy of the user's formula
// functions, the name list, the selected line, the two text boxes and the buttons' states, and
// every rule of adding, renaming, deleting, selecting and editing, with the messages of its
// refusals. The page of the panel shows this state in its controls and hands its events here.
//
// The working copy has the shape of the settings record's CustomFunctions: 201 texts, element 0
// the number of functions as decimal text, element i + 1 the function on list line i, written
// as its three-letter name, its formula, "|" and its description. It reaches the record only
// when the settings page saves it.
//
// Names are three letters (A to Z in either case), not a built-in function's name, and not the
// name of another function compared without regard to case (the evaluator calls them without
// regard to case, so "ABC" beside "abc" could never be reached).
#pragma once

#include "evaluator/evaluator.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

inline constexpr int kMaxUserFunctions = 200;

// The refusal texts that follow the name and CR LF.
inline constexpr std::u16string_view kNameLengthRefusal = u"名字的长度只允许3个字符";
inline constexpr std::u16string_view kNameLettersRefusal = u"名字只允许用3个英文字母";
inline constexpr std::u16string_view kStandardNameRefusal = u"你输入的名字是标准的函数";
inline constexpr std::u16string_view kTooManyRefusal = u"自定函数已有200个";
// The list of built-in names that a user function may not take, upper case, each followed by ",".
inline constexpr std::u16string_view kKeywordList =
    u"SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,BYT,BYF,";

// How the editor reaches the user.
struct UserFunctionDialogs {
    // The text input dialog: InputBX(内容, 标题, 说明); the accepted text, or "" when cancelled.
    std::function<std::u16string(std::u16string_view content, std::u16string_view title,
                                 std::u16string_view prompt)>
        Ask;
    // A message box under the application's title: with the critical-stop icon, or plain (OK
    // button, no icon).
    std::function<void(const std::u16string &text, bool critical)> Tell;
};

class UserFunctionEditor {
  public:
    explicit UserFunctionEditor(UserFunctionDialogs dialogs);

    // Raised after every change of the working copy (the settings page enables 保存).
    std::function<void()> Changed;

    // The set-up: the working copy becomes a copy of the record's table (201 elements) and the
    // list holds the names of elements 1 to n, n being element 0's leading number, rounded, at
    // most 200, none when it is 0 or less. Nothing is selected, the boxes are disabled and empty,
    // 更名 is disabled and 删除 enabled.
    void Load(const 计算::FunctionTable &customFunctions);

    // 新增: asks for a name (the dialog's own default text and prompt, caption "输入名称");
    // an accepted name, trimmed, goes at the end as name & "|", and is selected.
    void Add();
    // 更名: asks for a new name for the selected line (its current name as default); the formula
    // and description stay. Nothing happens without a selection.
    void Rename();
    // 删除: removes the selected line and its element (later ones move up one place). The boxes
    // and the two buttons are disabled; the boxes keep their texts. Nothing happens without a
    // selection.
    void Delete();
    // A click on list line (also run when the editor selects a line itself): the formula box
    // shows the entry from its 4th character up to its "|", the description box what follows
    // the "|"; both boxes and the two buttons are enabled.
    void Select(int line);
    // A change of the formula or description box by the user: with the boxes enabled and a line
    // selected, the line's element becomes name & formula & "|" & description.
    void SetFormula(std::u16string_view text);
    void SetDescription(std::u16string_view text);

    // The state that the page shows.
    const 计算::FunctionTable &Working() const { return working_; }
    const std::vector<std::u16string> &Names() const { return names_; }
    int Selected() const { return selected_; } // -1: no line selected
    const std::u16string &Formula() const { return formula_; }
    const std::u16string &Description() const { return description_; }
    bool BoxesEnabled() const { return boxesEnabled_; }
    bool DeleteEnabled() const { return deleteEnabled_; }
    bool RenameEnabled() const { return renameEnabled_; }

    // The refusal of a name for line skip (-1 for a new one), or "" when the name is accepted:
    // the text of the message and whether it carries the critical-stop icon. A duplicate's line
    // comes back in duplicateLine (-1 otherwise).
    struct Refusal {
        std::u16string Text;
        bool Critical = true;
        int DuplicateLine = -1;
    };
    Refusal CheckName(const std::u16string &name, int skip) const;

  private:
    bool Refuse(const std::u16string &name, int skip);
    void StoreCount();
    void RaiseChanged();

    UserFunctionDialogs dialogs_;
    计算::FunctionTable working_;
    std::vector<std::u16string> names_;
    int selected_ = -1;
    std::u16string formula_, description_;
    bool boxesEnabled_ = false;
    bool deleteEnabled_ = true; // 删除 starts enabled (it does nothing without a selection)
    bool renameEnabled_ = false;
};

} // namespace dialogs
