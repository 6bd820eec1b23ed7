// The amount in capitals and the voice readout's word sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/readout.h"
#include "runtime/codepage.h"

namespace app {
namespace {

struct CapitalsCase {
    double value;
    const char16_t *expected;
};

TEST(AmountToCapitals, ReadsSumsOfMoney) {
    // The cases cover the zeros: 105 reads one 零 for the gap, a missing cent ends in 正, and a
    // value below half a cent is just 正. 2.675 is stored as a binary number slightly below itself,
    // so rounding that number would give 2.67 instead of the 2.68 expected here. 99.995 carries
    // through to a full hundred.
    const CapitalsCase cases[] = {
        {12.34, u"壹拾贰元叁角肆分"},
        {105, u"壹佰零伍元正"},
        {1000000, u"壹佰万元正"},
        {1.05, u"壹元零伍分"},
        {0.5, u"伍角正"},
        {0, u"正"},
        {0.01, u"壹分"},
        {10, u"壹拾元正"},
        {10005, u"壹万零伍元正"},
        {100010000, u"壹亿零壹万元正"},
        {1234567890.12, u"壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元零壹角贰分"},
        // The ten-thousands group is all zero: no 万 in the run of zeros.
        {100000000, u"壹亿元正"},
        {100000001, u"壹亿零壹元正"},
        {200000000.5, u"贰亿元零伍角正"},
        // The cent is taken from the number as written with 15 digits, a half cent upwards.
        {0.285, u"贰角玖分"},
        {2.675, u"贰元陆角捌分"},
        {0.004, u"正"},
        {0.0049999, u"正"},
        {0.005, u"壹分"},
        {99.995, u"壹佰元正"},
    };
    for (const auto &c : cases) {
        auto got = AmountToCapitals(c.value);
        // Must stop the test, since reading an empty optional on the next line is undefined.
        ASSERT_TRUE(got.has_value()) << c.value;
        EXPECT_EQ(runtime::ToUtf8(*got), runtime::ToUtf8(c.expected)) << c.value;
    }
}

TEST(AmountToCapitals, FailsForANegativeValue) {
    EXPECT_FALSE(AmountToCapitals(-0.01).has_value());
    EXPECT_FALSE(AmountToCapitals(-12).has_value());
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    EXPECT_FALSE(AmountToCapitals(std::numeric_limits<double>::quiet_NaN()).has_value());
}

// Records the words played and the tips shown; can press the stop button after a number of
// message pumps.
class RecordingReadout : public ReadoutHost {
  public:
    std::vector<std::u16string> words;
    std::vector<std::u16string> tips;
    int pumps = 0;
    // Pumps count up from 1, so -1 is not reached and the readout runs to its end.
    int stopAfterPumps = -1;
    // Has to point at the same flag that is passed to the readout.
    bool *stopFlag = nullptr;

    void PlayWordSync(const std::u16string &file) override { words.push_back(file); }
    void ShowTip(const std::u16string &text) override { tips.push_back(text); }
    void PumpMessages() override {
        if (++pumps == stopAfterPumps && stopFlag)
            *stopFlag = true;
    }
};

std::vector<std::u16string> Words(std::initializer_list<const char16_t *> names) {
    std::vector<std::u16string> files;
    for (const char16_t *name : names)
        files.push_back(std::u16string(name) + u".wav");
    return files;
}

struct ReadoutCase {
    const char *name;
    const char16_t *text;
    // The configured number of decimal places. With 24, at most four decimals are spoken; 2 and 0
    // lower that limit.
    int decimals;
    std::vector<std::u16string> words;
};

class Readout : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(Readout, SpeaksTheWords) {
    const ReadoutCase &c = GetParam();
    RecordingReadout host;
    // The readout takes this flag by reference, so the host can set it while words are playing.
    bool stop = false;
    语音报数(c.text, c.decimals, host, stop);
    EXPECT_EQ(host.words, c.words);
}

// Decimals are cut, not rounded: 3.14159265 ends in 一 五, where rounding to four places would end
// in 一 六. Up to twelve integer digits are read as an amount, thirteen digit by digit. Separators
// are dropped first, so 1,234'5 is read as 12345.
INSTANTIATE_TEST_SUITE_P(
    Cases, Readout,
    ::testing::Values(
        ReadoutCase{"HundredAndFive", u"105", 24, Words({u"等于", u"一", u"百", u"零", u"五"})},
        ReadoutCase{"Negative", u"-12.5", 24, Words({u"等于", u"负", u"一", u"十", u"二", u"点", u"五"})},
        ReadoutCase{"AtMostFourDecimals", u"3.14159265", 24,
                    Words({u"等于", u"三", u"点", u"一", u"四", u"一", u"五"})},
        ReadoutCase{"ZeroIntegerIsSilent", u"0.75", 24, Words({u"等于", u"点", u"七", u"五"})},
        ReadoutCase{"NoDecimalsWithZeroPlaces", u"7.5", 0, Words({u"等于", u"七"})},
        ReadoutCase{"DecimalPlacesLimitTheDigits", u"1.2345", 2,
                    Words({u"等于", u"一", u"点", u"二", u"三"})},
        ReadoutCase{"ThirteenDigitsDigitByDigit", u"1234567890123", 24,
                    Words({u"等于", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"零",
                           u"一", u"二", u"三"})},
        ReadoutCase{"TwelveDigitsAsAnAmount", u"100000000000", 24, Words({u"等于", u"一", u"千", u"亿"})},
        ReadoutCase{"HundredMillionWithoutTenThousand", u"100000000", 24, Words({u"等于", u"一", u"亿"})},
        ReadoutCase{"TenThousandsInTheMiddle", u"120005", 24,
                    Words({u"等于", u"一", u"十", u"二", u"万", u"零", u"五"})},
        ReadoutCase{"SeparatorsAreIgnored", u"1,234'5", 24,
                    Words({u"等于", u"一", u"万", u"二", u"千", u"三", u"百", u"四", u"十", u"五"})},
        ReadoutCase{"Ten", u"10", 24, Words({u"等于", u"一", u"十"})}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ReadoutTip, ShowsTheAmountInCapitals) {
    RecordingReadout host;
    bool stop = false;
    语音报数(u"105", 24, host, stop);
    EXPECT_EQ(host.tips, (std::vector<std::u16string>{u"              读数：壹佰零伍元正"}));
}

// A negative value has no amount in capitals, so there is nothing to show, although the words are
// still spoken.
TEST(ReadoutTip, NegativeResultKeepsTheTipsBar) {
    RecordingReadout host;
    bool stop = false;
    语音报数(u"-12.5", 24, host, stop);
    EXPECT_TRUE(host.tips.empty());
}

TEST(ReadoutStop, StopButtonEndsTheReadoutAfterTheCurrentCharacter) {
    RecordingReadout host;
    bool stop = false;
    host.stopFlag = &stop;
    // 等于 is played before the first pump counted here. The second pump follows 佰, so 百 is the last
    // word.
    host.stopAfterPumps = 2;
    语音报数(u"123.45", 24, host, stop);
    // 壹佰贰拾叁元正: stopped after 壹 and 佰; the decimals are not read.
    EXPECT_EQ(host.words, Words({u"等于", u"一", u"百"}));
    EXPECT_TRUE(stop);
}

TEST(ReadoutStop, StopDuringTheDecimals) {
    RecordingReadout host;
    bool stop = false;
    host.stopFlag = &stop;
    host.stopAfterPumps = 2; // 正 (silent), then the first decimal
    语音报数(u"0.123", 24, host, stop);
    EXPECT_EQ(host.words, Words({u"等于", u"点", u"一"}));
}

// The flag is already set on entry. The readout clears it before it starts, otherwise 五 would not
// be played, and it is still clear at the end.
TEST(ReadoutStop, AnEarlierStopDoesNotSilenceTheNextReadout) {
    RecordingReadout host;
    bool stop = true;
    语音报数(u"5", 24, host, stop);
    EXPECT_EQ(host.words, Words({u"等于", u"五"}));
    EXPECT_FALSE(stop);
}

} // namespace
} // namespace app
