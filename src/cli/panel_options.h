#pragma once

#include <QStringList>

#include <optional>

class QIODevice;

namespace caption::link {
struct OperationContext;
}
namespace caption::store {
class AppPaths;
struct SlotList;
struct SlotRecordFile;
} // namespace caption::store

namespace caption::cli {

struct CommandContext;

// What the storing commands share: a panel's list as an option, its font, the text argument
// and the exit status of a store.

// The position of an entry of a panel's list; fallback when the option is not given.
int listPosition(const CommandContext &c, const char *name, const QStringList &items, int fallback);

// --font, which must be an installed family; else the family at defaultPosition of the
// console's ordered list.
QString fontFamily(const CommandContext &c, int (*defaultPosition)(const QStringList &));

// A text as typed in the console: a newline (LF or CR LF) is CR LF.
QString asTyped(const QString &text);
// Standard input's text, read up to the limit; a UsageError when it goes on past
// kMaxInputBytes.
QString standardInputText(QIODevice &input, int maxCharacters);
// TEXT as typed; "-" reads standard input.
QString typedText(const CommandContext &c, const QString &argument);

// Where a store records: the program folder, or for a dry run (which sends the same frames)
// a scratch folder, so the program folder stays as it was.
store::AppPaths recordPaths(const CommandContext &c, const QString &scratch);
// The operation context of a store that records into paths: a dry run's scratch folder takes
// the records, so the operation runs as a real one.
link::OperationContext recordingContext(const CommandContext &c, const store::AppPaths &paths);

// A store that ended without sending: a port error or a refusal.
int notSentStatus(const CommandContext &c);
// An operation without a record: sent, or why not.
int sentStatus(const CommandContext &c, bool sent);

// A store that was sent: 0, or 4 with the message when the record could not be written.
int storedStatus(const CommandContext &c, const store::AppPaths &paths,
                 const std::optional<store::SlotList> &recorded, const store::SlotRecordFile &file);

} // namespace caption::cli
