// The panel's units-of-measure tables: three tables of conversion lines shown in one list on the
// 转换 page, and what a double-click on a line types into the pad.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dialogs {

inline constexpr int kUnitLineCount = 109;
// The lines in list order: "一、法定计量单位表" (1 to 27), "二、市制计量单位表" (28 to 68),
// "三、计量单位比较表" (69 to 109), each opened by its title and a line of "=", parted by dashed
// headings; the blanks are ideographic spaces except in the few lines that use ASCII ones.
extern const std::array<std::u16string_view, kUnitLineCount> kUnitLines;

// What a double-click on a line types: the line with its full-width forms made half-width
// ("１" "1", "．" ".", "＝" "="), keeping only the characters with codes 44 to 57 (",", "-",
// ".", "/" and the digits), in order. "　　　＝０．６２１英里" types "0.621".
std::u16string UnitLineTypedText(std::u16string_view line);

} // namespace dialogs
