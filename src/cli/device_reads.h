#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// status, identify and scan: the console's reads, printed as text or JSON.
int runStatus(const CommandContext &context);
int runIdentify(const CommandContext &context);
int runScan(const CommandContext &context);
QString statusHelp();
QString identifyHelp();
QString scanHelp();

} // namespace caption::cli
