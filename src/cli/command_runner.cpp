#include "cli/invocation.h"

#include "admin/address_book.h"
#include "asrun/as_run_log.h"
#include "cli/argument_checks.h"
#include "cli/as_run_record.h"
#include "cli/command_context.h"
#include "cli/command_table.h"
#include "cli/dry_run_line.h"
#include "cli/exit_status.h"
#include "cli/help_text.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_choice.h"
#include "link/port_map.h"
#include "link/serial_session.h"
#include "link/target_line.h"
#include "link/wire_log.h"
#include "store/app_paths.h"
#include "store/stale_temporaries.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <memory>
#include <optional>

namespace caption::cli {

namespace {

// The objects one run owns, set up as the console sets them up for an operation.
class CommandRun
{
public:
    CommandRun(const Invocation &invocation, const RunHost &host, QTextStream &out,
               QTextStream &err, bool checkOnly)
        : m_invocation(invocation), m_host(host), m_out(out), m_err(err), m_checkOnly(checkOnly)
    {
    }

    int run()
    {
        setUp();
        QBuffer noInput;
        noInput.open(QIODevice::ReadOnly);
        const CommandContext context{*m_operation,
                                     *m_ports,
                                     *m_dialogs,
                                     m_out,
                                     m_invocation,
                                     m_addressing,
                                     m_host.input ? *m_host.input : noInput,
                                     m_checkOnly};
        const QDateTime startedAt = QDateTime::currentDateTime();
        int exit = Exit::Usage;
        try {
            exit = m_invocation.command->run(context);
        } catch (const UsageError &error) {
            // Refused before any byte went out: nothing reached a line.
            if (!m_writes.isEmpty())
                logAsRun(startedAt, exit, error.message);
            throw;
        }
        finishWireLog();
        logAsRun(startedAt, exit, m_dialogs->said().join(QLatin1Char('\n')));
        return exit;
    }

    const QList<QByteArray> &writes() const { return m_writes; }

private:
    void setUp()
    {
        const QString dataDir =
            m_invocation.dataDir.isEmpty() ? m_host.dataDir : m_invocation.dataDir;
        m_paths = std::make_unique<store::AppPaths>(QDir(dataDir).absolutePath());
        const bool dryRun = m_invocation.dryRun || m_checkOnly;
        // The console makes savefiles/ and clears stale temporaries at start-up.
        if (!dryRun) {
            m_paths->ensureSaveFolder();
            store::removeStaleTemporaries(*m_paths, QDateTime::currentDateTime());
        }
        m_dialogs = std::make_unique<StreamDialogs>(m_err, m_invocation.yes);
        link::SerialLine *line = m_host.line;
        if (dryRun || !line) {
            m_ownLine = dryRun ? std::unique_ptr<link::SerialLine>(std::make_unique<DryRunLine>())
                               : std::make_unique<link::TargetLine>();
            line = m_ownLine.get();
        }
        m_session = std::make_unique<link::SerialSession>(*line, *m_dialogs, *m_paths);
        m_ports = std::make_unique<link::PortChoice>(*m_session, *m_paths);
        // No port list here: a missing port must not change the console's saved choice.
        m_ports->setListAttached(false);

        // The port and rate the console would use, unless the invocation names others.
        m_ports->takeSavedChoice();
        if (const int com = link::comPortNumber(m_invocation.port); com > 0)
            m_ports->takePort(com);
        else if (!m_invocation.port.isEmpty())
            m_session->setPortPath(m_invocation.port);
        if (!m_invocation.baud.isEmpty())
            m_session->setSettings(link::SerialSession::settingsFor(m_invocation.baud.toInt()));
        if (dryRun)
            m_session->setPausesEnabled(false);
        QObject::connect(m_session.get(), &link::SerialSession::wrote,
                         [this, dryRun](const QByteArray &bytes) {
                             m_writes.append(bytes);
                             if (dryRun)
                                 m_out << link::hexBytes(bytes) << Qt::endl;
                         });
        m_addressing = addressing(m_invocation.to);
        // A dry run records nothing and cannot show a file dialog.
        m_operation.emplace(
            link::OperationContext{*m_session, *m_dialogs, *m_paths, dryRun, !dryRun});
        if (!m_checkOnly)
            startWireLog();
        if (m_host.sessionReady)
            m_host.sessionReady(*m_session);
    }

    link::AddressingChoice addressing(const QString &to)
    {
        link::AddressingChoice choice;
        if (to == QLatin1String("broadcast"))
            return choice;
        if (to == QLatin1String("book")) {
            admin::AddressBook book(*m_paths, *m_dialogs);
            book.load();
            choice.mode = link::AddressingMode::Queue;
            choice.rows = book.rows();
            return choice;
        }
        if (to.startsWith(QLatin1String("queue:"))) {
            choice.mode = link::AddressingMode::Queue;
            for (const QString &a : to.mid(6).split(',', Qt::SkipEmptyParts)) {
                numberArgument(a, 0, 254, QStringLiteral("a queued address"));
                choice.rows.append({a, {}, true});
            }
            return choice;
        }
        // Any other text is an address, checked as the console's address field checks it.
        choice.mode = link::AddressingMode::OneAddress;
        choice.addressField = to;
        return choice;
    }

    // --log FILE: the console's wire log lines appended to the file. A file that cannot be
    // written is said once and stops nothing.
    void startWireLog()
    {
        if (m_invocation.logFile.isEmpty())
            return;
        m_wireLog = std::make_unique<link::WireLog>();
        m_wireLog->attach(*m_session);
        m_wireLog->setFile(link::WireLogFile{m_invocation.logFile});
        QObject::connect(m_wireLog.get(), &link::WireLog::fileFailed, [this](const QString &why) {
            m_err << QStringLiteral("captionctl: 通信记录无法写入 / the wire log cannot be "
                                    "written: %1")
                         .arg(why)
                  << Qt::endl;
        });
    }

    // One row for a run that reached or tried to reach a line. A log that cannot be written
    // stops nothing: it is said once, after the operation.
    void logAsRun(const QDateTime &startedAt, int exit, const QString &message)
    {
        if (!logsAsRun(m_invocation, m_checkOnly, exit, !m_writes.isEmpty()))
            return;
        const QString device = m_session->devicePath();
        const QString item = m_session->portItemText();
        const QString port = item == device ? device : QStringLiteral("%1 (%2)").arg(item, device);
        asrun::AsRunLog log(asrun::AsRunLog::pathIn(*m_paths));
        const QString why = log.append(
            asRunEntry(m_invocation, m_host.source, {startedAt, port, m_writes, exit, message}));
        if (!why.isEmpty())
            m_err << asRunFaultText(why) << Qt::endl;
    }

    void finishWireLog()
    {
        if (!m_wireLog)
            return;
        m_wireLog->flush();
        QCoreApplication::sendPostedEvents(m_wireLog.get());
    }

    const Invocation &m_invocation;
    const RunHost &m_host;
    QTextStream &m_out;
    QTextStream &m_err;
    bool m_checkOnly;
    std::unique_ptr<store::AppPaths> m_paths;
    std::unique_ptr<StreamDialogs> m_dialogs;
    std::unique_ptr<link::SerialLine> m_ownLine;
    std::unique_ptr<link::SerialSession> m_session;
    std::unique_ptr<link::PortChoice> m_ports;
    std::unique_ptr<link::WireLog> m_wireLog;
    std::optional<link::OperationContext> m_operation;
    link::AddressingChoice m_addressing;
    QList<QByteArray> m_writes;
};

int runCatchingUsage(const Invocation &invocation, const RunHost &host, QTextStream &out,
                     QTextStream &err, bool checkOnly, QList<QByteArray> *writes)
{
    if (invocation.help) {
        if (!checkOnly)
            out << (invocation.command ? invocation.command->page() : toolHelp());
        return Exit::Sent;
    }
    try {
        if (!invocation.command)
            throw UsageError{QStringLiteral("no command given")};
        // A front end may have set the fields itself: the same checks as the parsers'.
        if (const std::optional<QString> why = whereRefusal(invocation))
            throw UsageError{*why};
        CommandRun run(invocation, host, out, err, checkOnly);
        const int exit = run.run();
        if (writes)
            *writes = run.writes();
        return exit;
    } catch (const UsageError &error) {
        err << usageErrorText(error.message);
        return Exit::Usage;
    }
}

CommandResult collected(const Invocation &invocation, const RunHost &host, bool checkOnly)
{
    CommandResult result;
    {
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.exit = runCatchingUsage(invocation, host, out, err, checkOnly, &result.writes);
    }
    // A check answers with the refusal or nothing: a read that passed its checks is accepted,
    // though no device answered the dry run.
    if (checkOnly) {
        result.out.clear();
        if (result.accepted())
            result = CommandResult{};
    }
    return result;
}

} // namespace

int runInvocation(const Invocation &invocation, const RunHost &host, QTextStream &out,
                  QTextStream &err)
{
    return runCatchingUsage(invocation, host, out, err, false, nullptr);
}

CommandResult runInvocation(const Invocation &invocation, const RunHost &host)
{
    return collected(invocation, host, false);
}

CommandResult checkInvocation(const Invocation &invocation, const RunHost &host)
{
    return collected(invocation, host, true);
}

} // namespace caption::cli
