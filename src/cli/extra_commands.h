#pragma once

#include <QCommandLineOption>
#include <QList>

namespace caption::cli {

struct CommandContext;

// The commands that store content, set parameters and read from the devices, each in its own
// file over the console's own operation.
bool isExtraCommand(const QString &command);
QList<QCommandLineOption> extraCommandOptions(const QString &command);
QString extraCommandHelp(const QString &command);
// The exit status; a UsageError for wrong arguments.
int runExtraCommand(const QString &command, const CommandContext &context);

} // namespace caption::cli
