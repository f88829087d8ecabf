#pragma once

#include <QStringList>

// The value lists of the drawing selectors, and the order of the font lists.
namespace caption::convert {

// "上移20" … "上移1", "原形", "下移1" … "下移20": value = position − 20.
QStringList verticalShiftItems();
// "缩小20" … "缩小1", "原形", "放大1" … "放大20": value = position − 20.
QStringList zoomItems();
// "原形", "+1" … "+20": value = position.
QStringList extraHeightItems();

constexpr int kShiftOrigin = 20;
inline int shiftValue(int position)
{
    return position - kShiftOrigin;
}

// Installed families in three groups, each in the system's order: names whose first
// character comes after "~" (Chinese names), then the others except those beginning with
// "@", then those (vertical-writing variants).
QStringList orderFontFamilies(const QStringList &systemOrder);

// The position of the first family that can draw Simplified Chinese; 0 when none can, -1 for
// an empty list. The font lists start there when nothing was saved.
int firstChineseFamily(const QStringList &families);
// Where the picture-message font list starts: the 51st family, as always, when there is one
// that can draw Chinese; else as firstChineseFamily.
int messageFontFamily(const QStringList &families);
// Whether a family can draw Simplified Chinese.
bool drawsChinese(const QString &family);

} // namespace caption::convert
