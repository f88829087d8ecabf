#pragma once

class QTextStream;

namespace caption::cli {

struct CommandContext;

// captionctl schedule run: fires the cues of the program folder's schedule in the foreground,
// one line per firing, until --for SECONDS have passed (or for ever). One runner per program
// folder: a second one names the process that holds the lock and does not start.
int runScheduleLoop(const CommandContext &c, QTextStream &err);

} // namespace caption::cli
