#include "cli/saved_rate.h"

#include "link/serial_session.h"
#include "store/app_paths.h"
#include "store/text_files.h"

namespace caption::cli {

using link::SerialSession;

int savedBaudCode(const store::AppPaths &paths)
{
    const std::optional<QString> line = store::readFirstLine(paths.saveFile("BTL.TXT"));
    bool isNumber = false;
    const int code = line ? line->trimmed().toInt(&isNumber) : -1;
    return isNumber && code >= 0 && code < SerialSession::kBaudExitIndex
               ? code
               : SerialSession::kDefaultBaudCode;
}

std::optional<int> baudCodeOf(const QString &text)
{
    const QStringList rates = SerialSession::baudListItems().mid(0, SerialSession::kBaudExitIndex);
    if (const qsizetype at = rates.indexOf(text); at >= 0)
        return int(at);
    bool isNumber = false;
    const int code = text.toInt(&isNumber);
    if (isNumber && code >= 0 && code < SerialSession::kBaudExitIndex)
        return code;
    return std::nullopt;
}

} // namespace caption::cli
