/*
 * Builds the entries of the panel's value lists afresh on each call. In the two number lists an
 * entry's position equals the number it shows, so their order must stay unbroken from 0.
 */
#include "convert/panel_lists.h"

namespace caption::convert {

namespace {
// Includes last itself: numbers(16) has 17 entries.
QStringList numbers(int last)
{
    QStringList items;
    for (int n = 0; n <= last; ++n)
        items << QString::number(n);
    return items;
}
} // namespace

QStringList brightnessItems()
{
    return {QStringLiteral("字符最亮"), QStringLiteral("字符较亮"), QStringLiteral("字符较暗"),
            QStringLiteral("字符最暗")};
}

QStringList lineSpacingItems()
{
    return numbers(16);
}

QStringList horizontalOffsetItems()
{
    return numbers(72);
}

QStringList backgroundItems()
{
    // The printed numbers start at one, so each label is one ahead of its position: ⒘ stands at
    // position 16.
    return {QStringLiteral("⒈蓝透明背景A"), QStringLiteral("⒉蓝透明背景B"),
            QStringLiteral("⒊蓝透明背景C"), QStringLiteral("⒋蓝透明背景D"),
            QStringLiteral("⒌绿透明背景A"), QStringLiteral("⒍绿透明背景B"),
            QStringLiteral("⒎绿透明背景C"), QStringLiteral("⒏绿透明背景D"),
            QStringLiteral("⒐灰透明背景A"), QStringLiteral("⒑灰透明背景B"),
            QStringLiteral("⒒灰透明背景C"), QStringLiteral("⒓灰透明背景D"),
            QStringLiteral("⒔蓝背景覆盖"),  QStringLiteral("⒕绿背景覆盖"),
            QStringLiteral("⒖灰背景覆盖"),  QStringLiteral("⒗黑背景覆盖"),
            QStringLiteral("⒘无背景全透明")};
}

} // namespace caption::convert
