/*
 * Turns the facts of one run into a row for the as-run log. logsAsRun decides whether the run gets
 * a row, and asRunEntry builds it from the command text, the total size and digest of the writes,
 * and the outcome. Nothing here opens or writes the log itself.
 */
#include "cli/as_run_record.h"

#include "asrun/row_digest.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/invocation.h"

#include <QStringList>

#include <algorithm>

namespace caption::cli {

namespace {

QString quoted(const QString &word)
{
    static const QString kSpecial = QStringLiteral(" \t\r\n\"'\\");
    // An empty word is quoted too, since it would otherwise vanish from the joined text.
    const bool plain = !word.isEmpty() && std::none_of(word.cbegin(), word.cend(), [](QChar c) {
        return kSpecial.contains(c);
    });
    if (plain)
        return word;
    QString escaped = word;
    // Backslashes must be doubled first: done second, this would also double the one put before
    // each quote, turning a"b into a\\"b.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

bool logsAsRun(const Invocation &invocation, bool checkOnly, int exit, bool wroteAny)
{
    // Applies to success only: a run that failed or was refused before its first byte still gets a
    // row.
    if (exit == Exit::Sent && !wroteAny)
        return false;
    return !checkOnly && !invocation.dryRun && !invocation.help && invocation.command &&
           invocation.command->talksToDevice;
}

QString commandText(const Invocation &invocation)
{
    QStringList words{invocation.name()};
    for (auto it = invocation.options.cbegin(); it != invocation.options.cend(); ++it) {
        words << QStringLiteral("--") + it.key();
        // A flag, or an option the command does not know, is written by name alone.
        const OptionSpec *spec =
            invocation.command ? invocation.command->option(it.key()) : nullptr;
        if (spec && spec->takesValue())
            words << quoted(it.value());
    }
    for (const QString &argument : invocation.arguments)
        words << quoted(argument);
    return words.join(QLatin1Char(' '));
}

asrun::Outcome outcomeOfExit(int exit)
{
    switch (exit) {
    case Exit::Sent:
    case Exit::NotRecorded: // it went out; only the console's own record failed
        return asrun::Outcome::Sent;
    case Exit::Refused:
        return asrun::Outcome::Refused;
    // A usage error raised after bytes went out also ends here, as Failed.
    default:
        return asrun::Outcome::Failed;
    }
}

asrun::Entry asRunEntry(const Invocation &invocation, const QString &source, const RunFacts &facts)
{
    qint64 bytes = 0;
    for (const QByteArray &write : facts.writes)
        bytes += write.size();
    return {facts.startedAt, source, commandText(invocation),           facts.port,
            invocation.to,   bytes,  asrun::framesDigest(facts.writes), outcomeOfExit(facts.exit),
            facts.message};
}

QString asRunFaultText(const QString &why)
{
    return QStringLiteral("captionctl: 播出记录无法写入 / the as-run log cannot be written: %1")
        .arg(why);
}

} // namespace caption::cli
