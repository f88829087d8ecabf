/*
 * Holds the fixed table behind the other-functions area and looks items up in it. Table order
 * decides the row within a group, while lookups go by the index field; the two differ, as the
 * first entry has index 10.
 */
#include "admin/other_function_items.h"

#include <algorithm>

namespace caption::admin {

const QList<OtherFunctionItem> &otherFunctionItems()
{
    using enum ItemAction;
    // Built once, on the first call, and constant afterwards, so the pointers otherFunctionItem()
    // gives out stay valid while the program runs.
    static const QList<OtherFunctionItem> items{
        {10, 1, QStringLiteral("⒈ 修改设备地址"), AddressWriter},
        {5, 1, QStringLiteral("⒉ 修改波特率"), BaudList},
        {6, 1, QStringLiteral("⒊ 串口选择"), PortList},
        {7, 1, QStringLiteral("⒋ 读出设备参数"), ReadParameters},
        {9, 1, QStringLiteral("⒌ 删除开机显示"), DeletePowerOn},
        {11, 2, QStringLiteral("⒍ 设置字幕显示项目"), DisplayItemsList},
        {8, 2, QStringLiteral("⒎ 指定设备当前字幕信息"), StatusReport},
        {2, 2, QStringLiteral("⒏ 关闭字幕"), CaptionSwitch, 0},
        {3, 2, QStringLiteral("⒐ 恢复字幕"), CaptionSwitch, 1},
        {4, 2, QStringLiteral("⒑ 设备重启"), Restart},
        {0, 3, QStringLiteral("⒒ 取消间歇滚动"), DisplayFunction, 8},
        {1, 3, QStringLiteral("⒓ 恢复间歇滚动"), DisplayFunction, 10},
        {12, 3, QStringLiteral("⒔ 关闭静止图文"), DisplayFunction, 12},
        {13, 3, QStringLiteral("⒕ 打开静止图文"), DisplayFunction, 13},
        {14, 3, QStringLiteral("⒖ 打开滚动"), DisplayFunction, 16},
        {15, 4, QStringLiteral("⒗ 关闭台标/角标"), DisplayFunction, 14},
        {16, 4, QStringLiteral("⒘ 打开台标/角标"), DisplayFunction, 15},
        {17, 4, QStringLiteral("⒙ 关滚动及其间歇功能"), DisplayFunction, 9},
        {18, 4, QStringLiteral("⒚ 开滚动及其间歇功能"), DisplayFunction, 10},
        {19, 4, QStringLiteral("⒛ 不停滚动"), DisplayFunction, 17},
        {kHelpItemIndex, 0, QStringLiteral("使用帮助"), Help},
    };
    return items;
}

const OtherFunctionItem *otherFunctionItem(int index)
{
    const QList<OtherFunctionItem> &items = otherFunctionItems();
    const auto found =
        std::find_if(items.begin(), items.end(),
                     [index](const OtherFunctionItem &i) { return i.index == index; });
    // An index that is not in the table gives null, which callers have to test.
    return found == items.end() ? nullptr : &*found;
}

QString lastOperationText(const OtherFunctionItem &item)
{
    // Each number sign, such as "⒈" or "⒛", is a single QChar, so mid(1) removes all of it; the
    // space after it stays.
    return item.group == 0 ? item.caption : item.caption.mid(1);
}

} // namespace caption::admin
