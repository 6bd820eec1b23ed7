/*
 * Edits a working copy of the user-defined functions and keeps a list of their names beside it.
 * Slot 0 of the copy holds the count as text, and list line n belongs to slot n + 1, whose text is
 * a three-letter name, the formula, "|" and the description. Load fills both, and Add, Rename,
 * Delete and the two text setters must keep them in step. Changes stay in the working copy and are
 * announced through Changed, while questions and refusals go through the dialogs callbacks.
 */
#include "dialogs/user_functions.h"

#include "runtime/vb_runtime.h"

#include <cmath>
#include <string>

namespace dialogs {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";
// One slot more than the number of functions, because slot 0 holds the count.
constexpr int kSlots = kMaxUserFunctions + 1;

bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// ASCII upper case: the names that reach the comparisons are letters only.
std::u16string Upper(std::u16string_view s) {
    return runtime::UpperCase(s);
}

std::u16string Decimal(int n) {
    std::u16string out;
    for (char c : std::to_string(n))
        out += static_cast<char16_t>(c);
    return out;
}

} // namespace

UserFunctionEditor::UserFunctionEditor(UserFunctionDialogs dialogs)
    : dialogs_(std::move(dialogs)), working_(kSlots) {}

void UserFunctionEditor::Load(const 计算::FunctionTable &customFunctions) {
    working_.assign(kSlots, std::u16string());
    // Surplus input is ignored and missing slots stay empty, so the copy always has kSlots
    // elements and the later slot accesses stay in range.
    for (std::size_t i = 0; i < working_.size() && i < customFunctions.size(); ++i)
        working_[i] = customFunctions[i];
    names_.clear();
    const double value = runtime::RoundHalfEven(runtime::Val(working_[0]));
    // The test is written as "not above 0" so that a NaN also gives 0, and the upper limit is
    // applied before the cast because an oversized double cannot be converted to int. Rounding is
    // half to even, so a stored "2.5" loads two names.
    const int count = !(value > 0)                ? 0
                      : value > kMaxUserFunctions ? kMaxUserFunctions
                                                  : static_cast<int>(value);
    for (int i = 1; i <= count; ++i)
        names_.push_back(runtime::Left(working_[static_cast<std::size_t>(i)], 3));
    selected_ = -1;
    formula_.clear();
    description_.clear();
    boxesEnabled_ = false;
    deleteEnabled_ = true;
    renameEnabled_ = false;
}

// Tests run from form to conflict, and the first failure decides the message; an empty Text means
// the name is accepted. Later steps rely on the earlier ones: a name that reaches the keyword
// search is known to be three ASCII letters.
UserFunctionEditor::Refusal UserFunctionEditor::CheckName(const std::u16string &name, int skip) const {
    Refusal refusal;
    if (name.size() != 3) {
        refusal.Text = name + std::u16string(kCrLf) + std::u16string(kNameLengthRefusal);
        return refusal;
    }
    for (char16_t c : name)
        if (!IsLetter(c)) {
            refusal.Text = name + std::u16string(kCrLf) + std::u16string(kNameLettersRefusal);
            return refusal;
        }
    const std::u16string upper = Upper(name);
    // The comma ties the match to the end of a list item, so letters that straddle two items
    // cannot match.
    if (kKeywordList.find(upper + u",") != std::u16string_view::npos) {
        refusal.Text = name + std::u16string(kCrLf) + std::u16string(kStandardNameRefusal);
        return refusal;
    }
    for (int line = 0; line < static_cast<int>(names_.size()); ++line) {
        // Case is ignored, so "abc" and "ABC" collide. The skipped line lets Rename keep a
        // function's own name or change only its case; Add passes -1 and skips none.
        if (line == skip || Upper(names_[static_cast<std::size_t>(line)]) != upper)
            continue;
        refusal.Text = u"“" + name + u" ”已存在,请用其它名字";
        refusal.Critical = false;
        refusal.DuplicateLine = line;
        return refusal;
    }
    return {};
}

// Returns true when the name was refused, and the caller must then stop. A duplicate also moves
// the selection to the function that already has the name, after the message has been shown.
bool UserFunctionEditor::Refuse(const std::u16string &name, int skip) {
    const Refusal refusal = CheckName(name, skip);
    if (refusal.Text.empty())
        return false;
    if (dialogs_.Tell)
        dialogs_.Tell(refusal.Text, refusal.Critical);
    if (refusal.DuplicateLine >= 0)
        Select(refusal.DuplicateLine);
    return true;
}

void UserFunctionEditor::Add() {
    const std::u16string answer = dialogs_.Ask ? dialogs_.Ask(u"", u"输入名称", u"") : std::u16string();
    // An empty answer ends quietly, but one of blanks alone passes here, is trimmed to nothing and
    // is then refused for its length.
    if (answer.empty())
        return;
    const std::u16string name = runtime::Trim(answer);
    // Checked before the slot is written: with fewer than kMaxUserFunctions names, names_.size() +
    // 1 is still a valid slot.
    if (static_cast<int>(names_.size()) >= kMaxUserFunctions) {
        if (dialogs_.Tell)
            dialogs_.Tell(name + std::u16string(kCrLf) + std::u16string(kTooManyRefusal), true);
        return;
    }
    if (Refuse(name, -1))
        return;
    // The slot number uses the size before the name is appended. Select has to follow the append,
    // since it ignores lines beyond the list.
    working_[names_.size() + 1] = name + u"|";
    names_.push_back(name);
    Select(static_cast<int>(names_.size()) - 1);
    StoreCount();
    RaiseChanged();
}

void UserFunctionEditor::Rename() {
    if (selected_ < 0)
        return;
    const int line = selected_;
    const std::u16string answer = dialogs_.Ask
                                      ? dialogs_.Ask(names_[static_cast<std::size_t>(line)], u"输入名称", u"")
                                      : std::u16string();
    if (answer.empty())
        return;
    const std::u16string name = runtime::Trim(answer);
    if (Refuse(name, line))
        return;
    std::u16string &entry = working_[static_cast<std::size_t>(line) + 1];
    // Only the first three characters are exchanged: renaming "abcx+1|note" to "xyz" gives
    // "xyzx+1|note".
    entry = name + (entry.size() > 3 ? entry.substr(3) : std::u16string());
    names_[static_cast<std::size_t>(line)] = name;
    RaiseChanged();
}

void UserFunctionEditor::Delete() {
    if (selected_ < 0 || selected_ >= static_cast<int>(names_.size()))
        return;
    const std::size_t line = static_cast<std::size_t>(selected_);
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(line));
    working_.erase(working_.begin() + static_cast<std::ptrdiff_t>(line) + 1);
    working_.push_back(std::u16string());
    selected_ = -1;
    StoreCount();
    boxesEnabled_ = false;
    deleteEnabled_ = false;
    renameEnabled_ = false;
    RaiseChanged();
}

void UserFunctionEditor::Select(int line) {
    if (line < 0 || line >= static_cast<int>(names_.size()))
        return;
    selected_ = line;
    const std::u16string &entry = working_[static_cast<std::size_t>(line) + 1];
    // The formula runs from the 4th character to the first "|" after the name.
    boxesEnabled_ = false;
    // Only the first bar after the name separates: "abcx+1|note|y" has it at position 6, giving
    // the formula "x+1" and the description "note|y". Without a bar, everything after the name is
    // the formula.
    const std::size_t bar = entry.size() > 3 ? entry.find(u'|', 3) : std::u16string::npos;
    const std::u16string rest = entry.size() > 3 ? entry.substr(3) : std::u16string();
    if (bar == std::u16string::npos) {
        formula_ = rest;
        description_.clear();
    } else {
        formula_ = entry.substr(3, bar - 3);
        description_ = entry.substr(bar + 1);
    }
    boxesEnabled_ = true;
    deleteEnabled_ = true;
    renameEnabled_ = true;
}

void UserFunctionEditor::SetFormula(std::u16string_view text) {
    formula_ = std::u16string(text);
    // The box's text is remembered in any case, but it reaches the working copy only while a
    // function is selected and the boxes are enabled.
    if (!boxesEnabled_ || selected_ < 0)
        return;
    // The whole entry is rebuilt from its three parts, so description_ must belong to the selected
    // line; Select loads both texts together for this reason.
    working_[static_cast<std::size_t>(selected_) + 1] =
        names_[static_cast<std::size_t>(selected_)] + formula_ + u"|" + description_;
    RaiseChanged();
}

void UserFunctionEditor::SetDescription(std::u16string_view text) {
    description_ = std::u16string(text);
    if (!boxesEnabled_ || selected_ < 0)
        return;
    working_[static_cast<std::size_t>(selected_) + 1] =
        names_[static_cast<std::size_t>(selected_)] + formula_ + u"|" + description_;
    RaiseChanged();
}

void UserFunctionEditor::StoreCount() {
    // Must run after names_ has changed, because Load trusts this number to decide how many slots
    // to list.
    working_[0] = Decimal(static_cast<int>(names_.size()));
}

void UserFunctionEditor::RaiseChanged() {
    if (Changed) {
        // Calling a copy keeps the running handler alive even if it replaces or clears Changed.
        auto handler = Changed;
        handler();
    }
}

} // namespace dialogs
