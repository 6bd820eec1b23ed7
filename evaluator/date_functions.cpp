#include "evaluator/date_functions.h"

#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace 计算 {
namespace {

namespace vb = runtime;

// Dates are day numbers counted from 1899-12-30 (day 0) in the proleptic Gregorian calendar,
// as the runtime kept them. Supported: 0100-01-01 to 9999-12-31.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

// Days from 1970-01-01 to the given civil date (any year, proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);
const std::int64_t kFirstDay = DaysFromCivil(kFirstYear, 1, 1) - kEpoch;
const std::int64_t kLastDay = DaysFromCivil(kLastYear, 12, 31) - kEpoch;

bool IsLeapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// One field of a date: blanks at both ends are ignored, the rest must be decimal digits.
std::optional<std::int64_t> FieldNumber(const std::u16string &field) {
    const std::u16string digits = vb::Trim(field);
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char16_t ch : digits) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = std::min<std::int64_t>(value * 10 + (ch - u'0'), 1'000'000'000);
    }
    return value;
}

// Reads year-month-day as a date and returns its day number. The fields are taken in that
// order; a month or day outside the calendar is no date (no rolling over into the next month).
// Years below 100 are two-digit years: 0-29 mean 2000-2029 and 30-99 mean 1930-1999.
// A text that is no date in the supported range fails with "type mismatch".
std::int64_t ReadDate(const std::u16string &year, const std::u16string &month, const std::u16string &day) {
    const auto y0 = FieldNumber(year);
    const auto m = FieldNumber(month);
    const auto d = FieldNumber(day);
    if (!y0 || !m || !d)
        ThrowTypeMismatch();
    std::int64_t y = *y0;
    if (y < 30)
        y += 2000;
    else if (y < 100)
        y += 1900;
    if (y > kLastYear || *m < 1 || *m > 12)
        ThrowTypeMismatch();
    const auto mm = static_cast<unsigned>(*m);
    if (*d < 1 || *d > DaysInMonth(y, mm))
        ThrowTypeMismatch();
    return DaysFromCivil(y, mm, static_cast<unsigned>(*d)) - kEpoch;
}

// Splits off the fields that end at a comma; false when a comma is missing. The remainder
// after the last of them is left in rest.
bool SplitFields(const std::u16string &text, std::size_t count, std::vector<std::u16string> &fields,
                 std::u16string &rest) {
    rest = text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = rest.find(u',');
        if (comma == std::u16string::npos)
            return false;
        fields.push_back(rest.substr(0, comma));
        rest.erase(0, comma + 1);
    }
    return true;
}

std::u16string Ascii(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

std::u16string TwoDigits(unsigned v) {
    return Ascii((v < 10 ? "0" : "") + std::to_string(v));
}

} // namespace

std::u16string WeekdayOf(const std::u16string &text) {
    std::vector<std::u16string> f;
    std::u16string day;
    if (!SplitFields(text, 2, f, day) || day.empty())
        return u"Wda 参数错误";
    try {
        const std::int64_t serial = ReadDate(f[0], f[1], day);
        // Day 0 was a Saturday; Monday counts 1 and Sunday 7.
        const std::int64_t weekday = ((serial + 5) % 7 + 7) % 7 + 1;
        return Ascii(std::to_string(weekday));
    } catch (const RuntimeFailure &failure) {
        return u"Wda 错误" + failure.message();
    }
}

std::u16string AddDays(const std::u16string &text) {
    std::vector<std::u16string> f;
    std::u16string count;
    if (!SplitFields(text, 3, f, count))
        return u"Dad 参数错误";
    try {
        const std::int64_t serial = ReadDate(f[0], f[1], f[2]);
        // The count is the leading number of its field; a fraction rounds to the nearest
        // whole day, halves to even, and must fit a 32-bit count.
        const double value = vb::Val(count);
        if (!std::isfinite(value))
            ThrowOverflow();
        const double days = vb::RoundHalfEven(value);
        if (days < -2147483648.0 || days > 2147483647.0)
            ThrowOverflow();
        const std::int64_t result = serial + static_cast<std::int64_t>(days);
        if (result < kFirstDay || result > kLastDay)
            ThrowInvalidCall();
        const CivilDate date = CivilFromDays(result + kEpoch);
        std::string year = std::to_string(date.year);
        year.insert(0, 4 - year.size(), '0');
        return Ascii(year) + u"年" + TwoDigits(date.month) + u"月" + TwoDigits(date.day) + u"日";
    } catch (const RuntimeFailure &failure) {
        return u"Dad 错误" + failure.message();
    }
}

std::u16string DaysBetween(const std::u16string &text) {
    std::vector<std::u16string> f;
    std::u16string day2;
    if (!SplitFields(text, 5, f, day2) || day2.empty())
        return u"Ddf 参数错误";
    try {
        const std::int64_t first = ReadDate(f[0], f[1], f[2]);
        const std::int64_t second = ReadDate(f[3], f[4], day2);
        return Ascii(std::to_string(second - first));
    } catch (const RuntimeFailure &failure) {
        return u"Ddf 错误" + failure.message();
    }
}

} // namespace 计算
