/*
 * Turns what was typed after a command into checked values, or throws UsageError with a message
 * for the operator, so a caller that gets a value back need not test it again.
 */
#include "cli/argument_checks.h"

#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/usage_error.h"

namespace caption::cli {

int numberArgument(const QString &text, int low, int high, const QString &what)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    // Both limits are allowed. Empty text, or a number too large for int, leaves isNumber false
    // and gets the same refusal.
    if (!isNumber || value < low || value > high)
        throw UsageError{QStringLiteral("%1 must be a number %2-%3, not \"%4\"")
                             .arg(what)
                             .arg(low)
                             .arg(high)
                             .arg(text)};
    return value;
}

QString singleArgument(const CommandContext &c, const QString &names)
{
    if (c.invocation.arguments.size() != 1)
        throw UsageError{QStringLiteral("%1 takes %2").arg(c.invocation.name(), names)};
    return c.invocation.arguments.first();
}

void requireNoArguments(const CommandContext &c)
{
    if (!c.invocation.arguments.isEmpty())
        throw UsageError{QStringLiteral("%1 takes no arguments").arg(c.invocation.name())};
}

} // namespace caption::cli
