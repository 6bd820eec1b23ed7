// The position tests of the evaluator: whether a text match really is a constant, a function
// name or an operator, judged from the characters around it, and the removal of digit-group
// separators. Positions are 1-based, as in the working text of the pipeline.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"

namespace 计算 {

// The built-in function names, each followed by ",". The main window's Enter handling and the
// user-function editor use the same text.
inline constexpr std::u16string_view KeywordList =
    u"SIN,COS,TAN,LOG,ABS,ATN,EXP,FIX,INT,SGN,SQR,WDA,DAD,DDF,PJS,MXS,MIS,RSD,HEX,HEF,OCT,OCF,BYT,BYF,";

// The number of user functions that element 0 of the table gives: its leading number rounded
// to the nearest whole number, halves to even; 0 when there is none (or no element 0). The
// count is not checked against the table's size: the caller fails when it reads past the end.
int UserFunctionCount(const FunctionTable &table);

// The user functions of one evaluation: the table, the count and the upper-cased names, read
// once. The name list (KeywordList followed by each user name and ",") is built on first use.
class NameList {
  public:
    explicit NameList(const FunctionTable &table);
    explicit NameList(FunctionTable &&) = delete; // holds the table by reference

    // The count of element 0 (may exceed the table; then Entry and Name fail past its end).
    int Count() const { return count_; }
    // Entry i (1-based) as stored. Throws the subscript failure past the end of the table.
    const std::u16string &Entry(int i) const;
    // The first three characters of entry i, upper-cased. Throws as Entry does.
    std::u16string_view Name(int i) const;
    // KeywordList followed by the user names, each with ",". Throws when the count runs past
    // the table.
    std::u16string_view Text() const;
    // Whether the probe occurs in the name list as a substring.
    bool Contains(std::u16string_view probe) const;
    // False when no user name starts with the character (a quick test before Name).
    bool MayStartName(char16_t c) const {
        return c < 128 ? (asciiStarts_[c / 64] >> (c % 64)) & 1 : otherStarts_;
    }

  private:
    void BuildNames() const;

    const FunctionTable &table_;
    int count_ = 0;
    int known_ = 0; // entries that exist: 1..min(count, size-1)
    // Their names, made on first use: three characters each (fewer for a short entry, as
    // lengths_ says).
    mutable std::u16string names_;
    mutable std::vector<std::uint8_t> lengths_;
    mutable bool namesBuilt_ = false;
    std::uint64_t asciiStarts_[2]{}; // first characters of the user names below 128
    bool otherStarts_ = false;       // some user name starts with another character
    mutable std::u16string text_;
    mutable bool built_ = false;
};

// "PI" (length 2) or "E" (length 1) at p: after an operator or bracket, at the start, or two
// characters after a name of the list; and followed by an operator, a bracket or the end.
bool IsConstantAt(std::u16string_view text, int p, int length, const NameList &names);
// A function name (length 3) at p: at the start, after an operator or bracket or directly after
// another name; followed by a digit, "-", ".", a bracket, an operator or the end of the text.
bool IsFunctionAt(std::u16string_view text, int p, int length, const NameList &names);
// As IsFunctionAt, for HEF: the letters "A" to "F" may follow as well.
bool IsHexFunctionAt(std::u16string_view text, int p, int length, const NameList &names);
// An operator (length 1) at p: a digit, "-", "." or "(" on both sides.
bool IsOperatorAt(std::u16string_view text, int p, int length);

// The text without any ",", "'" or " ".
std::u16string StripGroupSeparators(std::u16string_view text);

// The collectors of the pipeline (defined with it, in evaluate_expression.cpp). They return
// views into the text, exactly as the characters stand, separators included.
struct Operands {
    std::u16string_view left;  // ends right before the operator
    std::u16string_view right; // starts right after it
};
// The operands around the operator at the 1-based position: digits, ".", ",", "'" and " " on
// both sides; "-" on the left only as the first character of the text, on the right only
// directly after the operator.
Operands CollectOperands(std::u16string_view text, int position);
// The argument behind the three-letter name at the 1-based position: digits, ".", ",", "'",
// " ", and "-" as its first character. May be empty.
std::u16string_view CollectArgument(std::u16string_view text, int namePosition);
// The argument of HEF: as CollectArgument, with the letters "A" to "F" and without " ".
std::u16string_view CollectHexArgument(std::u16string_view text, int namePosition);

} // namespace 计算
