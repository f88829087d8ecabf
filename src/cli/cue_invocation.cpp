/*
 * Converts between a stored cue and a run of its command. cueCommand() parses the words given
 * after "--" and splits them into the cue's parts; cueInvocation() later joins those parts into a
 * request again, and checkCue() tests that request against a host. Both directions pass through
 * parseRequest(), so a cue is held to the rules for requests when it is made as well as when it
 * runs.
 */
#include "cli/cue_invocation.h"

#include "cli/command_table.h"
#include "schedule/cue.h"

namespace caption::cli {

CueCommand cueCommand(const QStringList &commandLine)
{
    CueCommand cue;
    const ParsedInvocation parsed = parseCommandLine(commandLine);
    if (!parsed.ok()) {
        cue.refusal = parsed.refusal;
        return cue;
    }
    const Invocation &i = parsed.invocation;
    if (i.help || !i.command) {
        cue.refusal.exit = 64;
        cue.refusal.err = usageErrorText(QStringLiteral("a cue needs a command after \"--\""));
        return cue;
    }
    cue.command = i.command->name;
    cue.arguments = i.arguments;
    cue.port = i.port;
    cue.to = i.to;
    for (auto it = i.options.cbegin(); it != i.options.cend(); ++it) {
        const OptionSpec *spec = i.command->option(it.key());
        // A flag is stored as true, while an option with a value keeps it: "scroll --small
        // --close-after 5" gives small = true and close-after = 5. A name without a spec is kept
        // as it came.
        cue.options.insert(it.key(), spec && !spec->takesValue() ? QVariant(true) : QVariant(*it));
    }
    if (i.yes)
        cue.options.insert(QStringLiteral("yes"), true);
    if (i.dryRun)
        cue.options.insert(QStringLiteral("dry-run"), true);
    // The rest belong to whoever runs the schedule: a request refuses them with its own words.
    const QList<std::pair<QString, QString>> hostOptions{{QStringLiteral("baud"), i.baud},
                                                         {QStringLiteral("data-dir"), i.dataDir},
                                                         {QStringLiteral("log"), i.logFile}};
    // Works on a copy, so that baud, data-dir and log reach the check without being saved in the
    // cue.
    QVariantMap asRequest = cue.options;
    for (const auto &[name, value] : hostOptions)
        if (!value.isEmpty())
            asRequest.insert(name, value);
    const ParsedInvocation request = parseRequest(cue.command, cue.arguments, asRequest);
    if (!request.ok())
        cue.refusal = request.refusal;
    return cue;
}

ParsedInvocation cueInvocation(const schedule::Cue &cue, const QString &fallbackPort)
{
    QVariantMap options = cue.options;
    // insert() replaces an existing entry, so cue.to wins over a "to" among the options.
    options.insert(QStringLiteral("to"), cue.to);
    ParsedInvocation parsed = parseRequest(cue.command, cue.arguments, options);
    if (parsed.ok()) {
        parsed.invocation.port = cue.port.isEmpty() ? fallbackPort : cue.port;
        // The port is the cue's own: the same checks as the command line's.
        if (const std::optional<QString> why = whereRefusal(parsed.invocation)) {
            parsed.refusal.exit = 64;
            parsed.refusal.err = usageErrorText(*why);
        }
    }
    return parsed;
}

CommandResult checkCue(const schedule::Cue &cue, const RunHost &host, const QString &fallbackPort)
{
    const ParsedInvocation parsed = cueInvocation(cue, fallbackPort);
    if (!parsed.ok())
        return parsed.refusal;
    return checkInvocation(parsed.invocation, host);
}

} // namespace caption::cli
