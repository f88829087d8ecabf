#pragma once

#include "link/addressing.h"
#include "link/operation_context.h"

class QCommandLineParser;
class QIODevice;
class QTextStream;

namespace caption::link {
class PortChoice;
} // namespace caption::link

namespace caption::cli {

class StreamDialogs;

// What a command works with: the operation context (the session on the chosen port, the
// dialogs on standard error, the data folder, whether this is a dry run), the port choice
// behind the session, standard output, its own parsed options and arguments, and the global
// choices.
struct CommandContext
{
    const link::OperationContext &operation;
    link::PortChoice &ports;
    StreamDialogs &dialogs; // the operation's dialogs, with what --yes left behind
    QTextStream &out;
    const QCommandLineParser &parser;
    const link::AddressingChoice &addressing;
    QIODevice &input; // standard input, for TEXT "-"
};

} // namespace caption::cli
