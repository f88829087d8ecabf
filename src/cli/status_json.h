#pragma once

#include <QJsonObject>

namespace caption::settings {
struct StatusReply;
}

namespace caption::cli {

// The status reply as the fields `captionctl status --json` prints, with the console's report
// text under "report".
QJsonObject statusJson(int address, const settings::StatusReply &reply, const QString &report);

} // namespace caption::cli
