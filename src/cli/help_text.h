#pragma once

#include <QString>

namespace caption::cli {

// The manual page of the tool, or of one command; empty for an unknown command.
QString toolHelp();
QString commandHelp(const QString &command);

} // namespace caption::cli
