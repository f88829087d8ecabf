#pragma once

#include "cli/invocation.h"

#include <QStringList>

namespace caption::schedule {
struct Cue;
}

namespace caption::cli {

// A cue's command is a request of the one command table: parsed, checked and run as any other
// front end's, never from a list of its own.

// The "what" and "where" of a cue from captionctl's arguments after "--" ("--to 3 scroll
// TEXT"); the refusal the command line would give otherwise.
struct CueCommand
{
    QString command;
    QStringList arguments;
    QVariantMap options;
    QString port;
    QString to;
    CommandResult refusal;

    bool ok() const { return refusal.exit == 0; }
};
CueCommand cueCommand(const QStringList &commandLine);

// The cue as a run of its command; `fallbackPort` where the cue names none.
ParsedInvocation cueInvocation(const schedule::Cue &cue, const QString &fallbackPort = {});

// What running the cue would refuse, sending nothing: exit 0 and no message when it is fine.
CommandResult checkCue(const schedule::Cue &cue, const RunHost &host,
                       const QString &fallbackPort = {});

} // namespace caption::cli
