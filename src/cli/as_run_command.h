#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// captionctl as-run: list the as-run log's rows, verify its chain, or prune old rows.
int runAsRun(const CommandContext &c);
QString asRunHelp();

} // namespace caption::cli
