#pragma once

#include <QString>

namespace caption::cli {

struct CommandContext;

// A whole number argument within low-high; a UsageError naming `what` otherwise.
int numberArgument(const QString &text, int low, int high, const QString &what);

// The command's one argument; a UsageError saying what it takes otherwise.
QString singleArgument(const CommandContext &c, const QString &names);
// A UsageError when the command was given arguments.
void requireNoArguments(const CommandContext &c);

} // namespace caption::cli
