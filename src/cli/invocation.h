#pragma once

// How a front end runs a captionctl command. Every door (captionctl itself, the schedule, the
// agent's API, the console) makes an Invocation and runs it here; none keeps its own list of
// commands, and the checks, messages, exit statuses and output are captionctl's own.
//
//   ParsedInvocation p = parseRequest("scroll", {"今晚八点"}, {{"small", true}, {"to", "3"}});
//   if (!p.ok())
//       return p.refusal;                      // exit 64 and captionctl's usage text
//   p.invocation.port = m_port;                // the host's line, where it owns one
//   const CommandResult checked = checkInvocation(p.invocation, host); // sends nothing
//   const CommandResult result = runInvocation(p.invocation, host);   // sends
//
// A check runs the command as a dry run and writes nothing (no record, log or preview): it
// answers exit 0 and nothing else, or the refusal the run would give.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QIODevice;
class QTextStream;

namespace caption::link {
class SerialLine;
class SerialSession;
} // namespace caption::link

namespace caption::cli {

struct CommandSpec;
enum class Scope;

// One run of one command: which, with what, where and how.
struct Invocation
{
    const CommandSpec *command = nullptr; // null with help: the tool's own page
    QStringList arguments;
    // The command's options that were given; a flag's value is empty. The last value given
    // counts.
    QMap<QString, QString> options;
    bool help = false;

    // Where: empty means the console's saved port (COM.TXT) and rate (BTL.TXT).
    QString port;
    QString baud;
    QString dataDir; // empty: the folder the front end runs in
    QString logFile; // the wire log appended to; empty: none
    // How.
    QString to = QStringLiteral("broadcast");
    bool yes = false;
    bool dryRun = false;

    bool isSet(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option); }
    QString name() const;
    // The scope a remote caller needs: the command's, raised by the options given.
    Scope scope() const;
};

// What a run printed and how it ended, as captionctl would have.
struct CommandResult
{
    int exit = 0;
    QString out;
    QString err;
    QList<QByteArray> writes; // every write that went out (or would have, in a dry run)

    // Sent or read; for a check, nothing the run would refuse (a read never gets an answer).
    bool accepted() const;
};

struct ParsedInvocation
{
    Invocation invocation;
    CommandResult refusal; // a usage error (64) when the arguments were refused
    bool ok() const { return refusal.exit == 0; }
};

// captionctl's arguments after the program name.
ParsedInvocation parseCommandLine(const QStringList &arguments);

// A request of another front end: the command's name, its arguments, and a map of options
// (the command's own and the per-run ones: "to", "yes", "dry-run"). A flag is true or false,
// a value a string or a number. Options that name a file on this machine and those that
// belong to the host (port, rate, folder, log) are refused; the host sets them itself.
ParsedInvocation parseRequest(const QString &command, const QStringList &arguments,
                              const QVariantMap &options);

// The checks of the port, the rate and a queue that need no program folder: the usage error's
// message, or nothing. Both parsers and every run make them.
std::optional<QString> whereRefusal(const Invocation &invocation);

// What the front end lends a run.
struct RunHost
{
    explicit RunHost(const QString &folder, QIODevice *standardInput = nullptr,
                     link::SerialLine *lentLine = nullptr)
        : dataDir(folder), input(standardInput), line(lentLine)
    {
    }

    QString dataDir;                  // the program folder, unless the invocation names one
    QIODevice *input = nullptr;       // standard input, for TEXT "-"; none: empty
    link::SerialLine *line = nullptr; // the line to write to; none: the port opened per run
    // Who ran it, for the as-run log: "captionctl", "schedule:NAME", ...
    QString source = QStringLiteral("captionctl");
    // Called with the run's session before the command starts (a wire log to attach).
    std::function<void(link::SerialSession &)> sessionReady;
};

// Runs the command, printing as captionctl prints; the exit status.
int runInvocation(const Invocation &invocation, const RunHost &host, QTextStream &out,
                  QTextStream &err);
CommandResult runInvocation(const Invocation &invocation, const RunHost &host);
// The run's checks without sending or writing anything.
CommandResult checkInvocation(const Invocation &invocation, const RunHost &host);

// captionctl's text for a usage error, on standard error.
QString usageErrorText(const QString &message);

} // namespace caption::cli
