/*
 * Connects the command-line parser to the runner: arguments become an invocation to run, or a
 * refusal whose text and exit status are passed on as they are. drawsOrReadsPictures parses the
 * arguments by itself and runs nothing, so it can be asked beforehand.
 */
#include "cli/captionctl.h"

#include "base/not_recorded.h"
#include "cli/command_table.h"
#include "cli/invocation.h"

#include <QDir>
#include <QTextStream>

namespace caption::cli {

int runCaptionctl(const QStringList &arguments, QTextStream &out, QTextStream &err,
                  QIODevice &input, const QString &defaultDataDir)
{
    const ParsedInvocation parsed = parseCommandLine(arguments);
    if (!parsed.ok()) {
        err << parsed.refusal.err;
        err.flush();
        return parsed.refusal.exit;
    }
    // The temporary RunHost lives until this call returns, which matters because the runner keeps
    // a reference to it.
    return runInvocation(parsed.invocation, RunHost(defaultDataDir, &input), out, err);
}

bool drawsOrReadsPictures(const QStringList &arguments)
{
    const ParsedInvocation parsed = parseCommandLine(arguments);
    return parsed.ok() && !parsed.invocation.help && parsed.invocation.command &&
           parsed.invocation.command->drawsOrReadsPictures;
}

QString notRecordedMessage(const QString &recordPath, const QString &why)
{
    // Both texts go into one arg call, so a "%1" within the path is not replaced.
    const QString text =
        QStringLiteral("captionctl: %1 / sent, but the record could not be written: %2")
            .arg(base::kNotRecorded, QDir::toNativeSeparators(recordPath));
    return why.isEmpty() ? text : text + QStringLiteral(" (") + why + QStringLiteral(")");
}

} // namespace caption::cli
