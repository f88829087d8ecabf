/*
 * Builds the item lists of the drawing selectors and arranges font families for the font lists. A
 * selector's value is carried by the item's position, not its text, so adding or reordering items
 * changes what a position means. The font functions return positions too, valid just for the list
 * they were given.
 */
#include "convert/selector_lists.h"

#include <QFontDatabase>

#include <algorithm>

namespace caption::convert {

namespace {

// Gives 41 items: position 0 is 20 less, 20 is neutral, 40 is 20 more. shiftValue depends on the
// neutral item standing at kShiftOrigin.
QStringList signedItems(const QString &less, const QString &more)
{
    QStringList items;
    for (int n = kShiftOrigin; n >= 1; --n)
        items << less + QString::number(n);
    items << QStringLiteral("原形");
    for (int n = 1; n <= kShiftOrigin; ++n)
        items << more + QString::number(n);
    return items;
}

} // namespace

QStringList verticalShiftItems()
{
    return signedItems(QStringLiteral("上移"), QStringLiteral("下移"));
}

QStringList zoomItems()
{
    return signedItems(QStringLiteral("缩小"), QStringLiteral("放大"));
}

QStringList extraHeightItems()
{
    QStringList items{QStringLiteral("原形")};
    for (int n = 1; n <= 20; ++n)
        items << QStringLiteral("+") + QString::number(n);
    return items;
}

QStringList orderFontFamilies(const QStringList &systemOrder)
{
    QStringList wide;
    QStringList narrow;
    QStringList vertical;
    for (const QString &family : systemOrder) {
        // front() needs at least one character.
        if (family.isEmpty())
            continue;
        const QChar first = family.front();
        // The first character alone decides, so a name starting with an accented Latin letter also
        // lands in this group.
        if (first > QLatin1Char('~'))
            wide << family;
        else if (first == QLatin1Char('@'))
            vertical << family;
        else
            narrow << family;
    }
    return wide + narrow + vertical;
}

bool drawsChinese(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

int firstChineseFamily(const QStringList &families)
{
    if (families.isEmpty())
        return -1;
    const auto found = std::find_if(families.cbegin(), families.cend(), drawsChinese);
    return found == families.cend() ? 0 : int(found - families.cbegin());
}

int messageFontFamily(const QStringList &families)
{
    // Zero-based, hence the 51st family; the size test must come before at().
    constexpr int preferred = 50;
    if (families.size() > preferred && drawsChinese(families.at(preferred)))
        return preferred;
    return firstChineseFamily(families);
}

} // namespace caption::convert
