#pragma once

#include <QString>

namespace caption::cli {

// The manual page of the tool; each command's page is its row's (CommandSpec::page).
QString toolHelp();

} // namespace caption::cli
