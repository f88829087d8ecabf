/*
 * Reduces a chosen path to an upper-cased base name, the form isRuntimePackage needs for its
 * case-sensitive comparison.
 */
#include "install/program_name.h"

#include <QFileInfo>

namespace caption::install {

QString programBase(const QString &chosenPath)
{
    return QFileInfo(chosenPath).fileName().toUpper().remove(QStringLiteral(".EXE"));
}

bool isRuntimePackage(const QString &base)
{
    return base == QStringLiteral("VBB");
}

} // namespace caption::install
