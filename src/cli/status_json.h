#pragma once

#include <QJsonObject>

namespace caption::settings {
struct DeviceStatus;
}

namespace caption::cli {

// The decoded status as the fields `captionctl status --json` prints, with the console's report
// text under "report".
QJsonObject statusJson(int address, const settings::DeviceStatus &status, const QString &report);

} // namespace caption::cli
