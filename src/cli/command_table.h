#pragma once

#include <QList>
#include <QString>

namespace caption::cli {

struct CommandContext;

// Who may run a command through a remote front end. Each scope includes the ones before it.
enum class Scope {
    Read,  // status and the other reads
    Send,  // scrolls, static text, calls of stored items, display switches
    Admin, // storing content, scroll parameters, rate, addresses, power-on choices
};

// One option: its name without the dashes and, for an option that takes a value, the value's
// name in the synopsis; a flag has none.
struct OptionSpec
{
    QString name;
    QString valueName;
    // The value is a path on the machine that runs the command (read or written there).
    bool namesFile = false;
    // Given, the option needs at least this scope (a power-on choice is the device's to keep).
    Scope scope = Scope::Read;

    bool takesValue() const { return !valueName.isEmpty(); }
};

// One captionctl command: the only place its name, options, help and runner are declared.
// Parsing, --help, dispatch and every front end (the schedule, the agent, the console) read
// these rows.
struct CommandSpec
{
    QString name;
    QString arguments; // shown after the name in the tool's command list ("on|off")
    QString summary;   // the command list's line
    QString synopsis;  // the first lines of the command's page
    QList<OptionSpec> options;
    QString (*help)(); // the command's page after its synopsis
    bool talksToDevice = false;
    bool changesDevice = false;
    bool changesProgramFolder = false;
    Scope scope = Scope::Admin;
    // Draws text in a font or reads a picture file: needs Qt's GUI application.
    bool drawsOrReadsPictures = false;
    // The exit status; a UsageError for wrong arguments.
    int (*run)(const CommandContext &) = nullptr;

    const OptionSpec *option(const QString &optionName) const;
    QString page() const;
};

// Every command, in the order of the tool's help.
const QList<CommandSpec> &commandTable();
// The row of a command; null for an unknown name.
const CommandSpec *findCommand(const QString &name);

// The options before the command. A request from another front end may set the ones marked
// per run; the rest (the port, the rate, the folder, the log) belong to whoever runs it.
struct GlobalOption
{
    OptionSpec spec;
    bool perRun = false;
};
const QList<GlobalOption> &globalOptions();

} // namespace caption::cli
