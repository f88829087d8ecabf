#pragma once

#include <QStringList>

// The value lists of the send panel's static group.
namespace caption::convert {

QStringList brightnessItems();       // "字符最亮" … "字符最暗"
QStringList lineSpacingItems();      // "0" … "16"
QStringList horizontalOffsetItems(); // "0" … "72"
QStringList backgroundItems();       // "⒈蓝透明背景A" … "⒘无背景全透明"

constexpr int kDefaultBrightness = 1;
constexpr int kDefaultLineSpacing = 5;
constexpr int kDefaultHorizontalOffset = 3;
constexpr int kDefaultBackground = 16;

} // namespace caption::convert
