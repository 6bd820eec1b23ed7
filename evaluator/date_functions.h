// The calculator's date functions WDA, DAD and DDF. Each takes its argument text exactly as
// collected behind the name (fields separated by ",") and returns the result text: the weekday
// number, the date as "yyyy年mm月dd日", or the day count; or an error text that contains "错误".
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
