/*
 * Runs the as-run command: the first argument picks the listing, verify or prune. Each action
 * refuses options that belong to another and converts its dates, then returns early when only the
 * arguments are being checked, and opens the log after that, so a usage error does not depend on
 * the state of the log. Wrong usage leaves as UsageError, while a log that is unreadable or
 * damaged is reported through the dialogs and ends in Exit::Refused.
 */
#include "cli/as_run_command.h"

#include "asrun/as_run_export.h"
#include "asrun/as_run_log.h"
#include "asrun/row_digest.h"
#include "cli/command_context.h"
#include "cli/exit_status.h"
#include "cli/invocation.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"

#include <QFile>
#include <QTextStream>

#include <memory>

namespace caption::cli {

namespace {

const QString kVerify = QStringLiteral("verify");
const QString kPrune = QStringLiteral("prune");

// A date or a date and time, local unless it names an offset; the stored UTC form. A date
// alone is the start of that day, or with endOfDay the start of the next.
QString utcBound(const QString &option, const QString &text, bool endOfDay)
{
    QString iso = text.trimmed();
    // YYYY-MM-DD fills ten characters, so index 10 holds the separator: "2024-05-01 08:00" becomes
    // "2024-05-01T08:00".
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime time;
    if (iso.size() == 10) {
        // With endOfDay, 2024-05-01 becomes the start of 2024-05-02; at +08:00 that is returned as
        // 2024-05-01T16:00:00.000Z. A day that does not exist, such as 2024-02-30, leaves `time`
        // invalid and is refused below.
        const QDate day = QDate::fromString(iso, Qt::ISODate);
        if (day.isValid())
            time = (endOfDay ? day.addDays(1) : day).startOfDay();
    } else {
        time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    if (!time.isValid())
        throw UsageError{QStringLiteral("--%1 \"%2\" is not a date (YYYY-MM-DD, or "
                                        "YYYY-MM-DDTHH:MM[:SS]; local time unless it ends in Z "
                                        "or an offset)")
                             .arg(option, text)};
    // UTC with milliseconds gives every bound the same layout, so that times can be compared as
    // text, as the dry run of prune does.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Throws for the first of `options` that was given: the list holds what `action` does not accept,
// not what it needs.
void onlyWith(const CommandContext &c, const QStringList &options, const QString &action)
{
    for (const QString &option : options)
        if (c.invocation.isSet(option))
            throw UsageError{QStringLiteral("--%1 does not go with %2").arg(option, action)};
}

// Returns the exit status as well as showing the message, so that an action can leave with `return
// cannotRead(...)`.
int cannotRead(const CommandContext &c, const QString &why)
{
    c.dialogs.showMessage(
        QStringLiteral("captionctl: 播出记录无法读取 / the as-run log cannot be read: %1").arg(why),
        {}, base::MessageIcon::Error);
    return Exit::Refused;
}

// The log of the program folder; none yet reads as an empty one and is not made by reading.
struct OpenedLog
{
    // Null, with an empty fault, when there is no file. Callers therefore test the fault first and
    // then still have to test this pointer.
    std::unique_ptr<asrun::AsRunLog> log;
    QString fault;
};

OpenedLog openLog(const CommandContext &c)
{
    OpenedLog opened;
    const QString path = asrun::AsRunLog::pathIn(c.operation.paths);
    if (!QFile::exists(path))
        return opened;
    opened.log = std::make_unique<asrun::AsRunLog>(path);
    opened.fault = opened.log->open();
    return opened;
}

// Shared by verify and prune, so the anchor printed after pruning can be compared with the one a
// later verify prints.
QString anchorLine(const asrun::ChainEnds &ends)
{
    return QStringLiteral("anchor: after row %1, digest %2")
        .arg(ends.anchorId)
        .arg(ends.anchorDigest);
}

int list(const CommandContext &c)
{
    onlyWith(c, {QStringLiteral("before")}, QStringLiteral("the listing (it is prune's)"));
    if (c.invocation.isSet(QStringLiteral("json")) && c.invocation.isSet(QStringLiteral("csv")))
        throw UsageError{QStringLiteral("--json and --csv do not go together")};
    asrun::RowFilter filter;
    if (c.invocation.isSet(QStringLiteral("since")))
        filter.sinceUtc =
            utcBound(QStringLiteral("since"), c.invocation.value(QStringLiteral("since")), false);
    // A date alone has to include the whole day it names, hence true here; --since and --before
    // pass false and take the start of the day.
    if (c.invocation.isSet(QStringLiteral("until")))
        filter.untilUtc =
            utcBound(QStringLiteral("until"), c.invocation.value(QStringLiteral("until")), true);
    filter.source = c.invocation.value(QStringLiteral("source"));
    // The dates are converted before this point, so a check still refuses a malformed one although
    // it reads no log.
    if (c.checkOnly)
        return Exit::Sent;

    OpenedLog opened = openLog(c);
    if (!opened.fault.isEmpty())
        return cannotRead(c, opened.fault);
    // Without a log this stays empty and faultless, so the chosen format is still written, for no
    // rows.
    asrun::ReadRows read;
    if (opened.log)
        read = opened.log->rows(filter);
    if (!read.fault.isEmpty())
        return cannotRead(c, read.fault);
    if (c.invocation.isSet(QStringLiteral("json")))
        c.out << QString::fromUtf8(asrun::rowsAsJson(read.rows));
    else if (c.invocation.isSet(QStringLiteral("csv")))
        c.out << asrun::rowsAsCsv(read.rows);
    else
        c.out << asrun::rowsAsText(read.rows);
    return Exit::Sent;
}

// The options the listing accepts, which verify and prune hand to onlyWith as the ones to refuse.
// A new listing option has to be added here, or those two would silently ignore it.
const QStringList &listingOptions()
{
    static const QStringList options{QStringLiteral("since"), QStringLiteral("until"),
                                     QStringLiteral("source"), QStringLiteral("json"),
                                     QStringLiteral("csv")};
    return options;
}

int verify(const CommandContext &c)
{
    onlyWith(c, listingOptions() + QStringList{QStringLiteral("before")}, kVerify);
    if (c.checkOnly)
        return Exit::Sent;
    OpenedLog opened = openLog(c);
    if (!opened.fault.isEmpty())
        return cannotRead(c, opened.fault);
    // A missing file is treated as an unbroken chain of no rows: the anchor and the tip are both
    // row 0 with the genesis digest.
    asrun::Verification checked;
    if (opened.log)
        checked = opened.log->verify();
    else
        checked.ends = {0, asrun::genesisDigest(), 0, asrun::genesisDigest()};
    if (!checked.fault.isEmpty())
        return cannotRead(c, checked.fault);
    // A fault means the log could not be checked; damage means it was checked and the chain does
    // not hold. Both exit as Refused, but with different messages.
    if (checked.damage) {
        c.dialogs.showMessage(
            QStringLiteral("captionctl: 播出记录已被改动 / the as-run log was tampered with: %1")
                .arg(checked.damage->text()),
            {}, base::MessageIcon::Error);
        return Exit::Refused;
    }
    c.out << QStringLiteral("播出记录完整 / the as-run log verifies: %1 rows").arg(checked.rows);
    // The anchor is the row before the first one kept, so anchorId 40 and tipId 45 print as
    // (41-45). With no rows the range would run backwards, as in (1-0), so it is left out.
    if (checked.rows > 0)
        c.out << QStringLiteral(" (%1-%2)").arg(checked.ends.anchorId + 1).arg(checked.ends.tipId);
    c.out << '\n' << anchorLine(checked.ends) << '\n';
    return Exit::Sent;
}

int prune(const CommandContext &c)
{
    onlyWith(c, listingOptions(), kPrune);
    if (!c.invocation.isSet(QStringLiteral("before")))
        throw UsageError{QStringLiteral("prune needs --before DATE")};
    // Required, with no default bound. A date alone means the start of that day, so the rows of
    // the day itself stay.
    const QString before =
        utcBound(QStringLiteral("before"), c.invocation.value(QStringLiteral("before")), false);
    if (c.checkOnly)
        return Exit::Sent;
    // Converted back from the UTC bound, so the output shows the operator which local moment the
    // date was taken to mean.
    const QString local =
        QDateTime::fromString(before, Qt::ISODateWithMs).toLocalTime().toString(Qt::ISODate);
    OpenedLog opened = openLog(c);
    if (!opened.fault.isEmpty())
        return cannotRead(c, opened.fault);
    // There is no chain to anchor here, so no anchor line follows, unlike after a real pruning.
    if (!opened.log) {
        c.out << QStringLiteral("removed 0 rows before %1\n").arg(local);
        return Exit::Sent;
    }
    if (c.operation.dryRun) {
        // Nothing removed: what would be, the rows before the first one at or after the time.
        const asrun::ReadRows read = opened.log->rows({});
        if (!read.fault.isEmpty())
            return cannotRead(c, read.fault);
        // Counts only the leading run of earlier rows and stops at the first that is not. With a
        // bound of 09:00, rows timed 08:00, 09:30 and 08:50 give 1: the last is earlier too, but
        // removing it would leave a gap in the chain. The comparison is of text, so `before` must
        // be in the stored form.
        qsizetype count = 0;
        while (count < read.rows.size() && read.rows[count].time < before)
            ++count;
        c.out << QStringLiteral("would remove %1 rows before %2\n").arg(count).arg(local);
        return Exit::Sent;
    }
    const asrun::Pruning pruned = opened.log->prune(before);
    if (!pruned.fault.isEmpty())
        return cannotRead(c, pruned.fault);
    // Must be tested before the success line, since a damaged log is left whole and `removed`
    // would not describe a completed pruning.
    if (pruned.damage) {
        c.dialogs.showMessage(
            QStringLiteral("captionctl: 播出记录已被改动，未删除任何记录 / the as-run log was "
                           "tampered with, nothing removed: %1")
                .arg(pruned.damage->text()),
            {}, base::MessageIcon::Error);
        return Exit::Refused;
    }
    c.out << QStringLiteral("removed %1 rows before %2\n").arg(pruned.removed).arg(local)
          << anchorLine(pruned.ends) << '\n';
    return Exit::Sent;
}

} // namespace

int runAsRun(const CommandContext &c)
{
    const QStringList &arguments = c.invocation.arguments;
    if (arguments.size() > 1)
        throw UsageError{QStringLiteral("as-run takes verify, prune or nothing")};
    // value(0) gives an empty string when there are no arguments, so a bare as-run lists; an
    // argument typed as "" does the same.
    const QString action = arguments.value(0);
    if (action.isEmpty())
        return list(c);
    if (action == kVerify)
        return verify(c);
    if (action == kPrune)
        return prune(c);
    throw UsageError{
        QStringLiteral("as-run takes verify, prune or nothing, not \"%1\"").arg(action)};
}

// The date forms, option names and exit statuses described here are those the functions above
// implement, so a change to either has to be made in both.
QString asRunHelp()
{
    return QStringLiteral(
        "    播出记录：每次到达（或试图到达）线路的操作都记一行（savefiles/as-run.sqlite）：\n"
        "    时间、来源、命令、端口、地址、写出的字节数、帧摘要、结果和消息。\n"
        "    Every operation that reached, or tried to reach, a line, from every front end:\n"
        "    time, source (captionctl, console, schedule:NAME), command, port, addressing,\n"
        "    bytes written, the SHA-256 of the frames, outcome (sent, refused, failed) and\n"
        "    message. Each row carries the SHA-256 of its fields and of the row before it.\n"
        "    Dry runs and usage errors add no row. A log that cannot be written stops no\n"
        "    send: the command goes ahead and says so once on standard error.\n"
        "\n"
        "    列出 / list: a table, oldest first; --json or --csv give every column.\n"
        "    --since DATE   rows at or after DATE;  --until DATE   rows before DATE (a date\n"
        "    alone: to the end of that day);  --source NAME   one source (schedule: every\n"
        "    cue).\n"
        "    DATE: YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS] (a space for the T), local time\n"
        "    unless it ends in Z or an offset such as +08:00.\n"
        "\n"
        "    verify: follows the chain; exit 1 names the first row edited, inserted or\n"
        "    deleted.\n"
        "    prune --before DATE: removes the rows before the first one at or after DATE\n"
        "    and anchors the chain on the last row removed (printed), so what is left\n"
        "    verifies; a log that does not verify is not pruned. With --dry-run it says\n"
        "    how many rows it would remove.\n"
        "\n"
        "    退出状态 / exit status: 0 完成 / done;  1 记录无法读取或已被改动 / the log cannot\n"
        "    be read or does not verify;  64 用法错误 / usage.\n");
}

} // namespace caption::cli
