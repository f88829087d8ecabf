/*
 * Supplies the pieces the storing commands share: reading options and TEXT, choosing where records
 * go, and turning the outcome into an exit status. Wrong options throw UsageError, so callers need
 * no error path of their own for them. For a store, recordPaths picks the folder, recordingContext
 * builds the operation around it, and after the send storedStatus or notSentStatus gives the
 * status. The paths passed to storedStatus must be those the store recorded into, because its
 * message names the file there.
 */
#include "cli/panel_options.h"

#include "cli/captionctl.h"
#include "cli/command_context.h"
#include "cli/invocation.h"
#include "cli/limited_input.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "convert/selector_lists.h"
#include "link/serial_session.h"
#include "publish/send_dispatch.h"
#include "store/app_paths.h"
#include "store/slot_records.h"

#include <QFontDatabase>

namespace caption::cli {

namespace {

// Far more than any panel can draw in one picture; a longer standard input is refused unread.
constexpr int kMaxStoredCharacters = 20000;

} // namespace

int listPosition(const CommandContext &c, const char *name, const QStringList &items, int fallback)
{
    const QString text = c.invocation.value(QLatin1String(name));
    // An option given as empty text also takes the fallback, which isn't range-checked.
    if (text.isEmpty())
        return fallback;
    bool isNumber = false;
    const int position = text.toInt(&isNumber);
    // A list of 17 entries takes 0 to 16; 17 is refused.
    if (!isNumber || position < 0 || position >= items.size())
        throw UsageError{QStringLiteral("--%1 must be a list position 0-%2, not \"%3\"")
                             .arg(QLatin1String(name))
                             .arg(items.size() - 1)
                             .arg(text)};
    return position;
}

QString fontFamily(const CommandContext &c, int (*defaultPosition)(const QStringList &))
{
    const QStringList families = convert::orderFontFamilies(QFontDatabase::families());
    if (!c.invocation.isSet(QStringLiteral("font")))
        return families.value(defaultPosition(families));
    // The panel's list holds the installed families only.
    const QString family = c.invocation.value(QStringLiteral("font"));
    if (!families.contains(family))
        throw UsageError{QStringLiteral("--font \"%1\" is not an installed font family "
                                        "(fc-list : family lists them)")
                             .arg(family)};
    return family;
}

QString asTyped(const QString &text)
{
    QString t = text;
    // CR LF is folded to LF first; replacing LF directly would turn an existing "\r\n" into
    // "\r\r\n".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString standardInputText(QIODevice &input, int maxCharacters)
{
    const std::optional<QString> text = readTextUpToLimit(input, maxCharacters);
    if (!text)
        throw UsageError{
            QStringLiteral("TEXT from standard input goes on past %1 bytes").arg(kMaxInputBytes)};
    return *text;
}

QString typedText(const CommandContext &c, const QString &argument)
{
    if (argument != QLatin1String("-"))
        return asTyped(argument);
    const QString text = standardInputText(c.input, kMaxStoredCharacters);
    // Counted after reading, by the scroll count, so a text of 20001 such characters is refused
    // even if its bytes were within the input limit.
    if (publish::scrollCharacterCount(text) > kMaxStoredCharacters)
        throw UsageError{QStringLiteral("TEXT from standard input is longer than %1 characters")
                             .arg(kMaxStoredCharacters)};
    return asTyped(text);
}

store::AppPaths recordPaths(const CommandContext &c, const QString &scratch)
{
    // A real run ignores scratch; a dry run's caller must keep that folder alive while the paths
    // are in use.
    if (!c.operation.dryRun)
        return c.operation.paths;
    const store::AppPaths paths(scratch);
    (void)paths.ensureSaveFolder();
    return paths;
}

link::OperationContext recordingContext(const CommandContext &c, const store::AppPaths &paths)
{
    return {c.operation.session, c.operation.dialogs, paths};
}

int notSentStatus(const CommandContext &c)
{
    // Meaningful only right after a failed send: a non-zero port error decides, and without one
    // the failure counts as a refusal.
    return c.operation.session.lastCommError() != 0 ? Exit::PortError : Exit::Refused;
}

int sentStatus(const CommandContext &c, bool sent)
{
    return sent ? Exit::Sent : notSentStatus(c);
}

int storedStatus(const CommandContext &c, const store::AppPaths &paths,
                 const std::optional<store::SlotList> &recorded, const store::SlotRecordFile &file)
{
    // No record at all counts as sent, so callers test their sent flag before coming here.
    if (!recorded || recorded->saved)
        return Exit::Sent;
    c.dialogs.showMessage(
        notRecordedMessage(store::recordPath(paths, file.name), recorded->failure), {},
        base::MessageIcon::Error);
    return Exit::NotRecorded;
}

} // namespace caption::cli
