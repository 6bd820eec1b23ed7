// Decimal numbers in digit form: what a decimal text in normal form says, held as limbs of nine
// digits lined up on the point, so that a run of operators can go on from one result to the next
// without writing it as text and reading it back. The four operations give exactly the results,
// and fail exactly where, the text arithmetic does (evaluator/decimal_text.h): the 16-bit length
// limits look at the shape of the operand texts as written (leading and trailing zeros count),
// which DecimalOperand keeps beside the value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/digit_arithmetic.h"

namespace 计算 {

// A value in normal form: no trailing zero after the point, no zero limb at the top.
struct DecimalNumber {
    bool negative = false;         // "-" in front, also of zero ("-0")
    digits::Limbs limbs;           // value = limbs × 10^(−9 × fractionLimbs); zero is no limb
    std::size_t fractionLimbs = 0; // ceil(places / 9)
    std::size_t places = 0;        // digits after the point

    bool IsZero() const { return limbs.empty(); }
    // Digits before the point in the normal form ("0" counts as one).
    std::size_t WholeDigits() const;
    // The length of the normal-form text.
    std::size_t TextLength() const {
        return (negative ? 1 : 0) + WholeDigits() + (places > 0 ? 1 + places : 0);
    }
    // The normal-form text, as TrimDecimalZeros gives it.
    std::u16string Text() const;
    // Appends the normal-form text, or only its first `written` places (without trailing zeros
    // dropped).
    void AppendText(std::u16string &out, std::size_t written = static_cast<std::size_t>(-1)) const;
    // Writes the normal-form text (TextLength characters) at out.
    void WriteText(char16_t *out) const;
    // Writes the text's shape over TextLength zeros at out: its "-" and its ".".
    void WriteShape(char16_t *out) const;
    // The normal-form text of the value cut after `kept` places (the digits after them dropped).
    std::u16string CutText(std::size_t kept) const;

  private:
    void Write(char16_t *out, std::size_t written) const;
};

// The shape of an operand text after its spaces at both ends are trimmed.
struct OperandShape {
    bool negative = false;
    bool hasPoint = false;
    std::size_t wholeDigits = 0;    // characters between the sign and the first point
    std::size_t fractionDigits = 0; // characters after the first point, up to a second one
    std::size_t length = 0;         // of the trimmed text
    bool zeroText = false;          // the trimmed text is "0"
    bool empty = false;             // the trimmed text is empty
};

// An operand: its shape and its value (a character that is no digit counts as 0).
struct DecimalOperand {
    OperandShape shape;
    const DecimalNumber *value = nullptr;
};

// An operand read from its text; owns its value.
class TextOperand {
  public:
    explicit TextOperand(std::u16string_view text);
    // The operand text as a collector takes it, read without its group separators.
    struct WithoutSeparators {};
    TextOperand(std::u16string_view text, WithoutSeparators);
    TextOperand(const TextOperand &) = delete;
    TextOperand &operator=(const TextOperand &) = delete;
    DecimalOperand Operand() const { return {shape_, &value_}; }

  private:
    void Read(std::u16string_view text);
    OperandShape shape_;
    DecimalNumber value_;
};

// A result used as the next operand, with the shape of its normal-form text; `magnitude` drops
// its sign (a "-" that the operand collector leaves in the text).
DecimalOperand OperandOf(const DecimalNumber &value, bool magnitude = false);

// The operations; each throws the overflow failure where its text form does.
DecimalNumber AddNumbers(const DecimalOperand &a, const DecimalOperand &b);
DecimalNumber SubtractNumbers(const DecimalOperand &a, const DecimalOperand &b);
DecimalNumber MultiplyNumbers(const DecimalOperand &a, const DecimalOperand &b);
// False (and the quotient untouched) when the divisor is zero and the dividend's text is not "0".
bool DivideNumbers(const DecimalOperand &a, const DecimalOperand &b, DecimalNumber &quotient);

// A run of quotients value ÷ d1 ÷ d2 ÷ … by whole divisors of one limb, each as DivideNumbers
// gives it, worked out together: each step goes down its dividend a few limbs behind the step
// before it, so the steps overlap. What the length limits of each step look at is kept in
// RunStep; DivideRun does not check them (the caller does, step by step, in order).
struct RunStep {
    bool dividendZeroText = false; // the dividend was "0" (the quotient is "0", nothing is checked)
    std::size_t dividendLength = 0, dividendWholeDigits = 0, dividendPlaces = 0;
    std::size_t quotientWholeDigits = 0, quotientPlaces = 0; // places before the trailing zeros go
    std::size_t textLength = 0;                              // of the quotient's normal form
    bool negative = false;
};
// The length limits of one step, as DivideNumbers checks them (throws the overflow failure);
// divisorLength is that of the divisor's text.
void CheckRunStep(const RunStep &step, std::size_t divisorLength);
// Divides `value` (its sign kept) by the divisors (0 < d < 10^9) one after another and returns
// how many steps it did: all of them, or fewer when a step's result is zero or has a text longer
// than longestText, or when the unit added at a step's last place carried into limbs the next
// step had already used. `value` is then the quotient of the last step done.
std::size_t DivideRun(DecimalNumber &value, const digits::Limb *divisors, std::size_t count,
                      std::vector<RunStep> &steps, std::size_t longestText = static_cast<std::size_t>(-1));

} // namespace 计算
