#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// captionctl schedule add|list|remove|enable|disable|check|run.
int runSchedule(const CommandContext &c);
QString scheduleHelp();

} // namespace caption::cli
