/*
 * Fills a new property bag with fixed frame settings and returns it by value, so one window's
 * changes to its bag do not touch another's.
 */
#include "dialogs/secondary_frame.h"

#include <cstdint>
#include <string>

namespace dialogs {

platform::forms::PropertyBag SecondaryFrameSettings() {
    platform::forms::PropertyBag bag;
    bag.WriteProperty(u"提示栏内容", std::u16string(u"提示栏内容"));
    // Braced std::int32_t values fix the number type handed to the bag, and narrowing would not
    // compile.
    bag.WriteProperty(u"最小窗口W", std::int32_t{100});
    bag.WriteProperty(u"最小窗口H", std::int32_t{50});
    bag.WriteProperty(u"皮肤s", false);
    bag.WriteProperty(u"最小s", false);
    bag.WriteProperty(u"最大s", false);
    bag.WriteProperty(u"菜单s", false);
    bag.WriteProperty(u"置顶s", false);
    bag.WriteProperty(u"调节大小s", false);
    bag.WriteProperty(u"提示栏允许s", false);
    bag.WriteProperty(u"允许操作", true);
    bag.WriteProperty(u"显示工具栏", true);
    bag.WriteProperty(u"允许皮肤", true);
    bag.WriteProperty(u"工具栏", std::u16string());
    return bag;
}

} // namespace dialogs
