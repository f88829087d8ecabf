#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"

class QIODevice;
class QTextStream;

namespace caption::link {
class PortChoice;
} // namespace caption::link

namespace caption::cli {

class StreamDialogs;
struct Invocation;

// What a command works with: the operation context (the session on the chosen port, the
// dialogs on standard error, the data folder, whether this is a dry run), the port choice
// behind the session, standard output, its invocation (arguments and options) and the
// addressing it resolved to.
struct CommandContext
{
    const link::OperationContext &operation;
    link::PortChoice &ports;
    StreamDialogs &dialogs; // the operation's dialogs, with what --yes left behind
    QTextStream &out;
    const Invocation &invocation;
    const link::AddressingChoice &addressing;
    QIODevice &input; // standard input, for TEXT "-"
    // A check of the arguments: a dry run that writes no file at all, not even a preview.
    bool checkOnly = false;
};

} // namespace caption::cli
