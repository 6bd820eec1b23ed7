// The one-argument functions and the writing-out of exponent forms.

#include "evaluator/failure.h"
#include "evaluator/scalar_functions.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using runtime::ToUtf8;

struct Row {
    const char16_t *name;
    const char16_t *argument; // read as its leading number, as the pipeline reads it
    const char16_t *result;
};

void PrintTo(const Row &r, std::ostream *os) {
    *os << ToUtf8(r.name) << ToUtf8(r.argument);
}

std::u16string Evaluate(const Row &r) {
    return 计算::ScalarResultText(计算::ScalarFunction(r.name, runtime::Val(r.argument)));
}

class ScalarTable : public testing::TestWithParam<Row> {};
TEST_P(ScalarTable, ResultText) {
    EXPECT_EQ(ToUtf8(Evaluate(GetParam())), ToUtf8(GetParam().result));
}
INSTANTIATE_TEST_SUITE_P(
    Functions, ScalarTable,
    testing::Values(Row{u"SIN", u"30", u"0.5"}, Row{u"SIN", u"", u"0"}, Row{u"SIN", u"90", u"1"},
                    Row{u"SIN", u"180", u"0.00000000000000323108914886517"},
                    Row{u"COS", u"60", u"0.500000000000001"}, Row{u"COS", u"0", u"1"},
                    Row{u"TAN", u"45", u"0.999999999999998"}, Row{u"TAN", u"90", u"618986325617924"},
                    Row{u"ATN", u"1", u"45"}, Row{u"ATN", u"-1", u"-45"}, Row{u"LOG", u"1", u"0"},
                    Row{u"LOG", u"10", u"2.30258509299405"}, Row{u"ABS", u"-5", u"5"},
                    Row{u"ABS", u"2.5", u"2.5"}, Row{u"EXP", u"0", u"1"},
                    Row{u"EXP", u"1", u"2.71828182845905"}, Row{u"EXP", u"50", u"5184705528587070000000"},
                    Row{u"EXP", u"-20", u"0.00000000206115362243856"}, Row{u"FIX", u"-2.5", u"-2"},
                    Row{u"FIX", u"2.9", u"2"}, Row{u"FIX", u"-0.5", u"0"}, Row{u"INT", u"-2.5", u"-3"},
                    Row{u"INT", u"2.9", u"2"}, Row{u"SGN", u"-7", u"-1"}, Row{u"SGN", u"0", u"0"},
                    Row{u"SGN", u"0.001", u"1"}, Row{u"SQR", u"2", u"1.4142135623731"},
                    Row{u"SQR", u"16", u"4"}, Row{u"SQR", u"0", u"0"}, Row{u"ABS", u"1.2.3", u"1.2"}));

struct FailureRow {
    const char16_t *name;
    double x;
    const char16_t *message;
};

class ScalarFailures : public testing::TestWithParam<FailureRow> {};
TEST_P(ScalarFailures, RuntimeFailure) {
    const FailureRow &r = GetParam();
    try {
        计算::ScalarFunction(r.name, r.x);
        FAIL() << ToUtf8(r.name) << r.x;
    } catch (const 计算::RuntimeFailure &failure) {
        EXPECT_EQ(ToUtf8(failure.message()), ToUtf8(r.message));
    }
}
INSTANTIATE_TEST_SUITE_P(Functions, ScalarFailures,
                         testing::Values(FailureRow{u"LOG", 0, u"无效的过程调用或参数"},
                                         FailureRow{u"LOG", -1, u"无效的过程调用或参数"},
                                         FailureRow{u"SQR", -4, u"无效的过程调用或参数"},
                                         FailureRow{u"EXP", 1000, u"溢出"}, FailureRow{u"EXP", 710, u"溢出"},
                                         FailureRow{u"SIN", std::numeric_limits<double>::infinity(), u"溢出"},
                                         FailureRow{u"XYZ", 1, u"无效的过程调用或参数"}));

TEST(ScalarFunction, ExpJustBelowTheDoubleLimitIsNoFailure) {
    EXPECT_EQ(ToUtf8(runtime::DoubleToText(计算::ScalarFunction(u"EXP", 709))), "8.21840746155497E+307");
}

TEST(ScalarFunction, DegreesUseTheFifteenDigitPi) {
    const double factor = 3.14159265358979 / 180;
    EXPECT_EQ(计算::ScalarFunction(u"SIN", 1), std::sin(1 * factor));
    EXPECT_EQ(计算::ScalarFunction(u"ATN", 2), std::atan(2.0) * (180 / 3.14159265358979));
}

class ExpandTable : public testing::TestWithParam<std::pair<const char16_t *, const char16_t *>> {};
TEST_P(ExpandTable, PlainDigits) {
    EXPECT_EQ(ToUtf8(计算::ExpandExponentForm(GetParam().first)), ToUtf8(GetParam().second));
}
INSTANTIATE_TEST_SUITE_P(
    Functions, ExpandTable,
    testing::Values(std::pair{u"-1.5E-07", u"-0.00000015"}, std::pair{u"1E+15", u"1000000000000000"},
                    std::pair{u"5.18470552858707E+21", u"5184705528587070000000"},
                    std::pair{u"2.06115362243856E-09", u"0.00000000206115362243856"},
                    std::pair{u"1E-05", u"0.00001"}, std::pair{u"-2E+16", u"-20000000000000000"},
                    std::pair{u"1.23456789012345E+15", u"1234567890123450"}, std::pair{u"0.5", u"0.5"},
                    std::pair{u"", u""}, std::pair{u"123", u"123"}));

} // namespace
