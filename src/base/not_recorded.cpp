/*
 * Builds one warning from the fixed message, the record's path and, in brackets when given, the
 * reason, then shows it through Dialogs.
 */
#include "base/not_recorded.h"

#include "base/dialogs.h"

#include <QDir>

namespace caption::base {

void warnNotRecorded(Dialogs &dialogs, const QString &recordPath, const QString &why)
{
    QString text = kNotRecorded + QStringLiteral("：") + QDir::toNativeSeparators(recordPath);
    if (!why.isEmpty())
        text += QStringLiteral("（") + why + QStringLiteral("）");
    dialogs.showMessage(text, QStringLiteral("警告"), MessageIcon::Warning);
}

} // namespace caption::base
