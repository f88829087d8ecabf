/*
 * Turns a command line or another front end's request into a checked Invocation, or into a refusal
 * that carries the usage text and exit status. Both parsers look the command up in the command
 * table and collect its options, then pass through the same check of port, rate and target. The
 * command line is parsed in two passes, global options up to the command name and then the
 * command's own, while a request arrives as a map and may not set what belongs to the host.
 */
#include "cli/invocation.h"

#include "base/number_fields.h"
#include "cli/argument_checks.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/usage_error.h"
#include "link/port_choice.h"
#include "link/port_map.h"
#include "link/port_target.h"

#include <QCommandLineParser>

#include <algorithm>
#include <optional>

namespace caption::cli {

namespace {

const QString kProgram = QStringLiteral("captionctl");
const QString kHelp = QStringLiteral("help");

// Qt expects a value after an option only when the option has a value name, so flags are built
// without one.
QCommandLineOption qtOption(const OptionSpec &o)
{
    return o.takesValue() ? QCommandLineOption(o.name, {}, o.valueName)
                          : QCommandLineOption(o.name);
}

// Added to both parsers, so help is understood before and after the command name. The two names
// belong to one option, so isSet(kHelp) is also true for -h.
QCommandLineOption helpOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("h"), kHelp});
}

// The nonzero exit status is what makes ok() false; the invocation beside it stays at its defaults
// and is not meant to be run.
ParsedInvocation refused(const QString &message)
{
    ParsedInvocation p;
    p.refusal.exit = Exit::Usage;
    p.refusal.err = usageErrorText(message);
    return p;
}

const GlobalOption *findGlobal(const QString &name)
{
    for (const GlobalOption &g : globalOptions())
        if (g.spec.name == name)
            return &g;
    return nullptr;
}

ParsedInvocation checked(Invocation invocation)
{
    // A request for help skips the checks, so a command's page can be shown even with a bad --port
    // or --to.
    if (invocation.help)
        return {std::move(invocation), {}};
    if (const std::optional<QString> why = whereRefusal(invocation))
        return refused(*why);
    return {std::move(invocation), {}};
}

// A request's option value as the command line would have carried it.
std::optional<QString> requestValue(const QVariant &v)
{
    // Numbers become text so that later checks see what a command line would give them: a double
    // 30.0 becomes "30". A bool, a list or an unset value gives nothing, which parseRequest
    // reports as a missing value.
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> whereRefusal(const Invocation &invocation)
{
    try {
        // Only the first eight entries of the rate list are accepted, compared as text, so "09600"
        // is refused although "9600" passes. An empty rate stands for the saved one and is not
        // checked.
        const QStringList rates = link::PortChoice::baudListItems().mid(0, 8);
        if (!invocation.baud.isEmpty() && !rates.contains(invocation.baud))
            throw UsageError{QStringLiteral("--baud must be one of %1").arg(rates.join(' '))};
        // A COM name is held to 1 to 12; any other nonempty port must parse as a port target,
        // which supplies the reason when it does not.
        if (const int com = link::comPortNumber(invocation.port); com > 0) {
            numberArgument(QString::number(com), 1, 12, QStringLiteral("--port COMn"));
        } else if (!invocation.port.isEmpty()) {
            QString why;
            if (!link::parsePortTarget(invocation.port, &why))
                throw UsageError{QStringLiteral("--port ") + why};
        }
        // Empty parts are skipped, so "queue:3,,7" checks 3 and 7. The 6 is the length of
        // "queue:".
        if (invocation.to.startsWith(QLatin1String("queue:"))) {
            for (const QString &a : invocation.to.mid(6).split(',', Qt::SkipEmptyParts))
                numberArgument(a, 0, 254, QStringLiteral("a queued address"));
        } else if (invocation.to != QLatin1String("broadcast") &&
                   invocation.to != QLatin1String("book")) {
            // An address, checked as the console's address field checks it.
            const base::FieldCheck address = base::requireValue(
                base::checkAddressField(invocation.to), base::FieldMessages::AddressInvalid);
            if (address.refused())
                throw UsageError{
                    QStringLiteral("--to \"%1\": %2").arg(invocation.to, address.message)};
        }
    } catch (const UsageError &error) {
        // The argument helpers report by throwing; callers of this function get the message as a
        // value instead.
        return error.message;
    }
    return std::nullopt;
}

QString Invocation::name() const
{
    return command ? command->name : QString();
}

Scope Invocation::scope() const
{
    Scope needed = command ? command->scope : Scope::Read;
    if (!command)
        return needed;
    // Options can raise the scope but not lower it. std::max compares enumerators by value, so
    // Scope has to run from the least demanding to the most demanding.
    for (const OptionSpec &o : command->options)
        if (isSet(o.name))
            needed = std::max(needed, o.scope);
    return needed;
}

bool CommandResult::accepted() const
{
    return exit == Exit::Sent || exit == Exit::NoAnswer;
}

QString usageErrorText(const QString &message)
{
    return QStringLiteral("captionctl: %1\nTry 'captionctl --help'.\n").arg(message);
}

ParsedInvocation parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser global;
    // Global parsing stops at the command name. Otherwise the options after it, such as
    // --close-after in "scroll --close-after 30", would be refused here as unknown.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    for (const GlobalOption &g : globalOptions())
        global.addOption(qtOption(g.spec));
    global.addOption(helpOption());
    // Qt skips the first entry as the program name, so one is put in front of the real arguments.
    if (!global.parse(QStringList{kProgram} + arguments))
        return refused(global.errorText());
    // An empty value would quietly mean the default port, rate, folder or no log.
    for (const GlobalOption &g : globalOptions()) {
        if (!g.perRun && g.spec.takesValue() && global.isSet(g.spec.name) &&
            global.value(g.spec.name).isEmpty())
            return refused(QStringLiteral("--%1 must not be empty").arg(g.spec.name));
    }

    Invocation invocation;
    invocation.help = global.isSet(kHelp);
    invocation.port = global.value(QStringLiteral("port"));
    invocation.baud = global.value(QStringLiteral("baud"));
    invocation.dataDir = global.value(QStringLiteral("data-dir"));
    invocation.logFile = global.value(QStringLiteral("log"));
    // Assigned only when given, or the empty value would replace the default "broadcast".
    if (global.isSet(QStringLiteral("to")))
        invocation.to = global.value(QStringLiteral("to"));
    invocation.yes = global.isSet(QStringLiteral("yes"));
    invocation.dryRun = global.isSet(QStringLiteral("dry-run"));

    const QStringList rest = global.positionalArguments();
    // Help without a command leaves the command null, which selects the tool's own page.
    if (rest.isEmpty()) {
        if (invocation.help)
            return {invocation, {}};
        return refused(QStringLiteral("no command given"));
    }
    invocation.command = findCommand(rest.first());
    if (!invocation.command)
        return refused(QStringLiteral("unknown command \"%1\"").arg(rest.first()));

    // The second pass sees only what follows the command name. A "--" there ends the options,
    // which lets a text such as "-5" through as an argument.
    QCommandLineParser own;
    own.addOption(helpOption());
    for (const OptionSpec &o : invocation.command->options)
        own.addOption(qtOption(o));
    if (!own.parse(QStringList{kProgram} + rest.mid(1)))
        return refused(own.errorText());
    invocation.help = invocation.help || own.isSet(kHelp);
    invocation.arguments = own.positionalArguments();
    for (const OptionSpec &o : invocation.command->options) {
        if (own.isSet(o.name))
            invocation.options.insert(o.name, o.takesValue() ? own.value(o.name) : QString());
    }
    return checked(std::move(invocation));
}

ParsedInvocation parseRequest(const QString &command, const QStringList &arguments,
                              const QVariantMap &options)
{
    Invocation invocation;
    invocation.command = findCommand(command);
    if (!invocation.command)
        return refused(QStringLiteral("unknown command \"%1\"").arg(command));
    invocation.arguments = arguments;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        const QString &name = it.key();
        const GlobalOption *global = findGlobal(name);
        // Global names are looked up first, so a command option with the same name would be hidden
        // from requests.
        const OptionSpec *spec = global ? &global->spec : invocation.command->option(name);
        if (!spec)
            return refused(QStringLiteral("Unknown option '%1'.").arg(name));
        if (global && !global->perRun)
            return refused(
                QStringLiteral("--%1 is chosen by whoever runs the command, not by a request")
                    .arg(name));
        if (spec->namesFile)
            return refused(
                QStringLiteral("--%1 names a file on this machine and is not taken from a "
                               "request")
                    .arg(name));
        // A flag must be a real bool: true sets it, false counts as not given, and 1 or "true" is
        // refused.
        if (!spec->takesValue()) {
            if (it->typeId() != QMetaType::Bool)
                return refused(QStringLiteral("Unexpected value after '--%1'.").arg(name));
            if (!it->toBool())
                continue;
        }
        const std::optional<QString> value =
            spec->takesValue() ? requestValue(*it) : std::optional<QString>(QString());
        if (!value)
            return refused(QStringLiteral("Missing value after '--%1'.").arg(name));
        // Per-run options go to their own fields and everything else into the options map. A new
        // per-run global option needs a branch here, or it would land among the command's options.
        if (name == QLatin1String("to"))
            invocation.to = *value;
        else if (name == QLatin1String("yes"))
            invocation.yes = true;
        else if (name == QLatin1String("dry-run"))
            invocation.dryRun = true;
        else
            invocation.options.insert(name, *value);
    }
    return checked(std::move(invocation));
}

} // namespace caption::cli
