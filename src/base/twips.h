#pragma once

#include <QPoint>
#include <QRect>

// The console is laid out in twips, 15 to a pixel at 96 dots per inch.
namespace caption::base {

constexpr int px(int twips)
{
    return (twips * 2 + 15) / 30;
}

// Edges are rounded, not sizes, so controls that meet in twips meet in pixels too.
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(left + width) - px(left), px(top + height) - px(top));
}

} // namespace caption::base
