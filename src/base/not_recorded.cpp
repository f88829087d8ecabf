#include "base/not_recorded.h"

#include "base/dialogs.h"

#include <QDir>

namespace caption::base {

void warnNotRecorded(Dialogs &dialogs, const QString &recordPath)
{
    dialogs.showMessage(kNotRecorded + QStringLiteral("：") + QDir::toNativeSeparators(recordPath),
                        QStringLiteral("警告"), MessageIcon::Warning);
}

} // namespace caption::base
