// The calculator's date functions WDA, DAD and DDF. Each takes its argument text exactly as
// collected behind the name (fields separated by ",") and returns the result text: the weekday
// number, the date as "yyyy年mm月dd日", or the day count; or an error text that contains "错误".
//
// A date is read from its year, month and day fields in that order. Each field is decimal digits,
// blanks around it ignored; a month or day outside the calendar makes no date (2013,2,30 fails
// rather than rolling over). Years below 100 are two-digit years: 0-29 mean 2000-2029 and
// 30-99 mean 1930-1999. Dates run from 0100-01-01 to 9999-12-31 in the Gregorian calendar.
#pragma once

#include <string>

namespace 计算 {

// WDA(year,month,day): "1" (Monday) to "7" (Sunday).
std::u16string WeekdayOf(const std::u16string &text);

// DAD(year,month,day,count): the date count days later, as "yyyy年mm月dd日".
std::u16string AddDays(const std::u16string &text);

// DDF(year1,month1,day1,year2,month2,day2): the second date minus the first, in days.
std::u16string DaysBetween(const std::u16string &text);

} // namespace 计算
