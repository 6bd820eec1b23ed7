/*
 * Checks three functions that take comma-separated date text: the weekday of a date, a date some
 * days later, and the number of days between two dates. The tests hand tables of argument and
 * expected text to CheckCases, which calls the function through a pointer, since the three share
 * one signature. Expectations come in two kinds: results and missing-field messages are compared
 * whole, while the other failures are compared by prefix and must have further text behind it.
 * Dates from the year 100 to 9999 are covered, along with two-digit years, blanks and leading
 * zeros.
 */
#include "evaluator/date_functions.h"

#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::FromUtf8;
using runtime::ToUtf8;
using 计算::AddDays;
using 计算::DaysBetween;
using 计算::WeekdayOf;

using DateFunction = std::u16string (*)(const std::u16string &);

struct Case {
    const char *argument;
    const char *expected;
};

// Runs every case; an expected text ending in " 错误" is a failure prefix: the result must start
// with it and carry a message behind it.
void CheckCases(DateFunction function, const char *name, std::initializer_list<Case> cases) {
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(name) + "(" + c.argument + ")");
        const std::string result = ToUtf8(function(FromUtf8(c.argument)));
        const std::string expected = c.expected;
        // The blank in front matters: "Wda 错误" ends in this text, but "Wda 参数错误" does not, so
        // missing-field messages are compared whole.
        const std::string prefixEnd = " 错误";
        // The size test must come first, because the unsigned subtraction would wrap on a shorter
        // text such as "4".
        if (expected.size() >= prefixEnd.size() &&
            expected.compare(expected.size() - prefixEnd.size(), prefixEnd.size(), prefixEnd) == 0) {
            EXPECT_EQ(result.substr(0, expected.size()), expected);
            EXPECT_GT(result.size(), expected.size()) << "no message after the prefix";
        } else {
            EXPECT_EQ(result, expected);
        }
    }
}

// Day 0 is a Saturday, so 6. The first supported day is day -657434, and 657434 = 7 * 93919 + 1,
// which puts it one weekday before Saturday: Friday, 5. Remainders of negative day numbers have to
// be brought back into the range 1 to 7.
TEST(WeekdayOf, CountsMondayAsOneAndSundayAsSeven) {
    CheckCases(WeekdayOf, "WDA",
               {
                   {"2013,11,21", "4"},
                   {"2013,11,24", "7"},
                   {"2013,11,25", "1"},
                   {"1899,12,30", "6"}, // day 0 of the runtime's calendar
                   {"1899,12,29", "5"}, // before day 0: negative day numbers
                   {"100,1,1", "5"},    // the first supported day
                   {"9999,12,31", "5"}, // the last supported day
                   {"2000,2,29", "2"},  // a leap day of a century divisible by 400
                   {"1582,10,10", "7"}, // the calendar runs on before 1582 unchanged
               });
}

// Years 0 to 29 mean 2000 to 2029 and 30 to 99 mean 1930 to 1999. From 100 on the year is taken as
// written, as the first supported day above shows.
TEST(WeekdayOf, ReadsTwoDigitYearsInTheWindow1930To2029) {
    CheckCases(WeekdayOf, "WDA",
               {
                   {"13,11,21", "4"}, // 2013
                   {"29,1,1", "1"},   // 2029-01-01, a Monday
                   {"30,1,1", "3"},   // 1930-01-01, a Wednesday
                   {"0,1,1", "6"},    // 2000-01-01
                   {"99,12,31", "5"}, // 1999-12-31
               });
}

TEST(WeekdayOf, IgnoresBlanksAroundFieldsAndLeadingZeros) {
    CheckCases(WeekdayOf, "WDA",
               {
                   {" 2013, 11 ,21 ", "4"},
                   {"2013,011,021", "4"},
               });
}

// An empty last field counts as missing. An empty year or month with all commas present is a bad
// date instead, as the next test shows.
TEST(WeekdayOf, RefusesMissingFields) {
    CheckCases(WeekdayOf, "WDA",
               {
                   {"2013,11", "Wda 参数错误"},
                   {"2013,11,", "Wda 参数错误"},
                   {"2013", "Wda 参数错误"},
                   {"", "Wda 参数错误"},
               });
}

TEST(WeekdayOf, FailsOnTextsThatAreNoDate) {
    CheckCases(WeekdayOf, "WDA",
               {
                   {"2013,2,30", "Wda 错误"}, // no rolling over into March
                   {"1900,2,29", "Wda 错误"}, // 1900 was no leap year
                   {"2013,13,1", "Wda 错误"},
                   {"2013,0,1", "Wda 错误"},
                   {"2013,1,0", "Wda 错误"},
                   {"2013,11,21,5", "Wda 错误"}, // the day field runs to the end: "21,5"
                   {"10000,1,1", "Wda 错误"},    // beyond the supported years
                   {"-2013,11,21", "Wda 错误"},
                   {",11,21", "Wda 错误"},
                   {"2013,,21", "Wda 错误"},
                   {"20 13,11,21", "Wda 错误"},
                   {"2013,11.5,21", "Wda 错误"},
                   {"2'013,11,21", "Wda 错误"},
                   {"99999999999999999999,1,1", "Wda 错误"},
               });
}

// An empty count after the third comma is 0, while a missing third comma is refused. Day 36525 is
// the last day of 1999, one before 2000-01-01.
TEST(AddDays, WritesTheDateWithFourDigitYearAndTwoDigitMonthAndDay) {
    CheckCases(AddDays, "DAD",
               {
                   {"2013,11,21,10", "2013年12月01日"},
                   {"2013,1,21,10", "2013年01月31日"},
                   {"2012,2,28,1", "2012年02月29日"},
                   {"2013,2,28,1", "2013年03月01日"},
                   {"2013,12,31,1", "2014年01月01日"},
                   {"2013,11,21,0", "2013年11月21日"},
                   {"2013,11,21,", "2013年11月21日"}, // no count reads as 0
                   {"100,1,1,0", "0100年01月01日"},
                   {"9999,12,30,1", "9999年12月31日"},
                   {"1899,12,30,36525", "1999年12月31日"},
                   {"13,11,21,10", "2013年12月01日"},
               });
}

// The count stops at the next comma, so "10,5" adds 10 days. This differs from the day field of
// WeekdayOf, where "21,5" makes the date invalid.
TEST(AddDays, ReadsOnlyTheLeadingNumberOfTheCount) {
    CheckCases(AddDays, "DAD",
               {
                   {"2013,11,21,10,5", "2013年12月01日"},
                   {"2013,11,21,1 0", "2013年12月01日"}, // blanks inside a number are skipped
                   {"2013,11,21, 10", "2013年12月01日"},
               });
}

// 1.5 and 2.5 both round to 2 and give January 3, 2.6 rounds to 3, and 0.5 rounds to 0 and leaves
// the date alone.
TEST(AddDays, RoundsAFractionalCountHalfToEven) {
    CheckCases(AddDays, "DAD",
               {
                   {"2013,1,1,1.5", "2013年01月03日"},
                   {"2013,1,1,2.5", "2013年01月03日"},
                   {"2013,1,1,2.6", "2013年01月04日"},
                   {"2013,1,1,0.5", "2013年01月01日"},
               });
}

TEST(AddDays, RefusesMissingFields) {
    CheckCases(AddDays, "DAD",
               {
                   {"2013,11,21", "Dad 参数错误"},
                   {"2013,11", "Dad 参数错误"},
                   {"2013", "Dad 参数错误"},
                   {"", "Dad 参数错误"},
               });
}

// The large counts fail at different sizes: 3000000 days lead past the year 9999, the next count
// exceeds 32 bits and the last exceeds 64 bits. None may wrap round into a valid date.
TEST(AddDays, FailsOnBadDatesAndResultsOutsideTheSupportedRange) {
    CheckCases(AddDays, "DAD",
               {
                   {"2013,2,30,1", "Dad 错误"},
                   {"2013,11,2 1,10", "Dad 错误"},
                   {"9999,12,31,1", "Dad 错误"},
                   {"2013,11,21,3000000", "Dad 错误"},
                   {"2013,11,21,99999999999", "Dad 错误"},
                   {"2013,11,21,99999999999999999999999999999999999", "Dad 错误"},
               });
}

// The first day is not counted, so January 1 to December 31 of 2013 is 364. A later first date
// gives a negative number, and February 28 to March 1 of 2012 is 2 because of the leap day.
TEST(DaysBetween, CountsFromTheFirstDateToTheSecond) {
    CheckCases(DaysBetween, "DDF",
               {
                   {"2013,1,1,2013,12,31", "364"},
                   {"2013,12,31,2013,1,1", "-364"},
                   {"2013,11,21,2013,11,21", "0"},
                   {"2012,2,28,2012,3,1", "2"},
                   {"1899,12,30,1900,1,1", "2"},
                   {"100,1,1,9999,12,31", "3615899"},
                   {"13,1,1,2013,1,1", "0"},
               });
}

TEST(DaysBetween, RefusesMissingFields) {
    CheckCases(DaysBetween, "DDF",
               {
                   {"2013,1,1,2013,12", "Ddf 参数错误"},
                   {"2013,1,1,2013,12,", "Ddf 参数错误"},
                   {"2013,1,1", "Ddf 参数错误"},
                   {"", "Ddf 参数错误"},
               });
}

// Either date alone is enough to fail the call, so both positions are tried.
TEST(DaysBetween, FailsWhenEitherDateIsNoDate) {
    CheckCases(DaysBetween, "DDF",
               {
                   {"2013,2,30,2013,12,31", "Ddf 错误"},
                   {"2013,1,1,2013,2,30", "Ddf 错误"},
                   {"2013,1,1,2013,12,31,1", "Ddf 错误"}, // day2 runs to the end: "31,1"
                   {"2013,1,1,10000,1,1", "Ddf 错误"},
               });
}

} // namespace
