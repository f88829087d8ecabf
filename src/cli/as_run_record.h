#pragma once

#include "asrun/as_run_entry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace caption::cli {

struct Invocation;

// What a run did, as the as-run log records it.
struct RunFacts
{
    QDateTime startedAt;
    QString port;
    QList<QByteArray> writes;
    int exit = 0;
    QString message; // what the run said (the console's messages)
};

// A run of a command that reaches, or tries to reach, a line is logged; dry runs and checks
// are not, nor a run that ended well without writing a byte (it only kept files, as a
// command that runs other commands does: they are logged themselves).
bool logsAsRun(const Invocation &invocation, bool checkOnly, int exit, bool wroteAny);
// The command as it would be typed: its name, the options given, then its arguments.
QString commandText(const Invocation &invocation);
asrun::Outcome outcomeOfExit(int exit);
asrun::Entry asRunEntry(const Invocation &invocation, const QString &source, const RunFacts &facts);
// captionctl's line for a row the log could not take.
QString asRunFaultText(const QString &why);

} // namespace caption::cli
