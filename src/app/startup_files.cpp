/*
 * Keeps the send mode between runs as a single number in a text file of the save folder, turning
 * anything unreadable into "no mode".
 */
#include "app/startup_files.h"

#include "store/app_paths.h"
#include "store/text_files.h"

#include <QRegularExpression>

namespace caption::app {

namespace {
const QString kSendModeFile = QStringLiteral("end_fs_mode.txt");
} // namespace

std::optional<publish::SendMode> readLastSendMode(const store::AppPaths &paths)
{
    static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
    const std::optional<QString> line = store::readFirstLine(paths.saveFile(kSendModeFile));
    // " 3 " is trimmed and accepted; "12", "-1", an empty line or a missing file gives nullopt.
    if (!line || !digit.match(line->trimmed()).hasMatch())
        return std::nullopt;
    return publish::sendModeOfNumber(line->trimmed().toInt());
}

bool writeLastSendMode(const store::AppPaths &paths, publish::SendMode sendMode)
{
    paths.ensureSaveFolder();
    return store::writeText(paths.saveFile(kSendModeFile),
                            QString::number(publish::modeNumber(sendMode)));
}

} // namespace caption::app
