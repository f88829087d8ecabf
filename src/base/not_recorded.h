#pragma once

#include <QString>

namespace caption::base {

class Dialogs;

// Said when a send went out but its record could not be written.
inline const QString kNotRecorded = QStringLiteral("已发送，但记录未能写入");

// The console's warning after such a send, naming the record file and why when it is known;
// the operator would otherwise take the content for recorded.
void warnNotRecorded(Dialogs &dialogs, const QString &recordPath, const QString &why = {});

} // namespace caption::base
