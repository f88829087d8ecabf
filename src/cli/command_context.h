#pragma once

#include "link/addressing.h"

class QCommandLineParser;
class QIODevice;
class QTextStream;

namespace caption::link {
class PortChoice;
class SerialSession;
} // namespace caption::link
namespace caption::store {
class AppPaths;
}

namespace caption::cli {

class StreamDialogs;

// What a command works with: the session on the chosen port and the choice behind it, the
// dialogs on standard error, standard output, its own parsed options and arguments, and the
// global choices.
struct CommandContext
{
    link::SerialSession &session;
    link::PortChoice &ports;
    StreamDialogs &dialogs;
    QTextStream &out;
    const QCommandLineParser &parser;
    const link::AddressingChoice &addressing;
    const store::AppPaths &paths;
    QIODevice &input; // standard input, for TEXT "-"
    bool dryRun = false;
};

} // namespace caption::cli
