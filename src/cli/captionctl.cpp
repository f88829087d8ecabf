#include "cli/captionctl.h"

#include "admin/address_book.h"
#include "admin/display_control.h"
#include "base/not_recorded.h"
#include "cli/command_context.h"
#include "cli/dry_run_line.h"
#include "cli/extra_commands.h"
#include "cli/help_text.h"
#include "cli/limited_input.h"
#include "cli/panel_options.h"
#include "cli/saved_rate.h"
#include "cli/stream_dialogs.h"
#include "cli/usage_error.h"
#include "convert/panel_lists.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_choice.h"
#include "link/port_map.h"
#include "link/port_target.h"
#include "link/serial_session.h"
#include "link/target_line.h"
#include "link/wire_log.h"
#include "publish/auto_close.h"
#include "publish/send_dispatch.h"
#include "store/app_paths.h"
#include "store/slot_records.h"
#include "store/stale_temporaries.h"
#include "store/text_files.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QIODevice>
#include <QTextStream>

#include <memory>
#include <optional>

namespace caption::cli {

namespace {

QCommandLineOption option(const QString &name, const QString &value = {})
{
    return value.isEmpty() ? QCommandLineOption(name) : QCommandLineOption(name, {}, value);
}

int number(const QString &text, int low, int high, const QString &what)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (!isNumber || value < low || value > high)
        throw UsageError{QStringLiteral("%1 must be a number %2-%3, not \"%4\"")
                             .arg(what)
                             .arg(low)
                             .arg(high)
                             .arg(text)};
    return value;
}

class Command
{
public:
    Command(const QStringList &global, QTextStream &out, QTextStream &err, QIODevice &input,
            const QString &defaultDataDir)
        : m_out(out), m_err(err), m_input(input), m_defaultDataDir(defaultDataDir)
    {
        m_global.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
        m_global.addOptions({option("port", "port"), option("baud", "rate"), option("to", "target"),
                             option("data-dir", "dir"), option("yes"), option("dry-run"),
                             option("log", "file"), QCommandLineOption(QStringList{"h", "help"})});
        if (!m_global.parse(QStringList{QStringLiteral("captionctl")} + global))
            throw UsageError{m_global.errorText()};
        // An empty value would quietly mean the default port, rate or folder.
        for (const char *name : {"port", "baud", "data-dir", "log"}) {
            if (m_global.isSet(name) && m_global.value(name).isEmpty())
                throw UsageError{QStringLiteral("--%1 must not be empty").arg(name)};
        }
    }

    int run()
    {
        const QStringList rest = m_global.positionalArguments();
        if (rest.isEmpty()) {
            if (m_global.isSet("help")) {
                m_out << toolHelp();
                return Exit::Sent;
            }
            throw UsageError{QStringLiteral("no command given")};
        }
        m_command = rest.first();
        if (commandHelp(m_command).isEmpty())
            throw UsageError{QStringLiteral("unknown command \"%1\"").arg(m_command)};
        m_parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
        addCommandOptions();
        if (!m_parser.parse(QStringList{QStringLiteral("captionctl")} + rest.mid(1)))
            throw UsageError{m_parser.errorText()};
        if (m_parser.isSet("help") || m_global.isSet("help")) {
            m_out << commandHelp(m_command);
            return Exit::Sent;
        }
        setUp();
        const int exit = runCommand();
        finishWireLog();
        return exit;
    }

private:
    int runCommand()
    {
        if (isExtraCommand(m_command))
            return runExtraCommand(m_command, {*m_operation, *m_ports, *m_dialogs, m_out, m_parser,
                                               m_addressing, m_input});
        const bool sent = dispatch();
        if (sent)
            return m_unrecorded ? Exit::NotRecorded : Exit::Sent;
        return m_session->lastCommError() != 0 ? Exit::PortError : Exit::Refused;
    }

    // --log FILE: the console's wire log lines appended to the file. A file that cannot be
    // written is said once and stops nothing.
    void startWireLog()
    {
        if (!m_global.isSet("log"))
            return;
        m_wireLog = std::make_unique<link::WireLog>();
        m_wireLog->attach(*m_session);
        m_wireLog->setFile(link::WireLogFile{m_global.value("log")});
        QObject::connect(m_wireLog.get(), &link::WireLog::fileFailed, [this](const QString &why) {
            m_err << QStringLiteral("captionctl: 通信记录无法写入 / the wire log cannot be "
                                    "written: %1")
                         .arg(why)
                  << Qt::endl;
        });
    }

    void finishWireLog()
    {
        if (!m_wireLog)
            return;
        m_wireLog->flush();
        QCoreApplication::sendPostedEvents(m_wireLog.get());
    }

    void addCommandOptions()
    {
        const auto add = [this](std::initializer_list<QCommandLineOption> options) {
            for (const QCommandLineOption &o : options)
                m_parser.addOption(o);
        };
        const QCommandLineOption closeAfter = option("close-after", "seconds");
        if (m_command == "scroll")
            add({option("small"), option("append"), option("power-on"), closeAfter});
        else if (m_command == "static-text")
            add({option("small"), option("spacing", "n"), option("offset", "n"),
                 option("position", "n"), option("background", "n"), option("brightness", "n"),
                 closeAfter});
        else if (m_command == "call-message")
            add({option("large"), option("small"), option("in-front"), closeAfter});
        else if (m_command == "call-shortcut" || m_command == "call-page")
            add({option("power-on"), closeAfter});
        for (const QCommandLineOption &o : extraCommandOptions(m_command))
            m_parser.addOption(o);
    }

    void setUp()
    {
        const QString dataDir =
            m_global.isSet("data-dir") ? m_global.value("data-dir") : m_defaultDataDir;
        m_paths = std::make_unique<store::AppPaths>(QDir(dataDir).absolutePath());
        m_dryRun = m_global.isSet("dry-run");
        // The console makes savefiles/ and clears stale temporaries at start-up.
        if (!m_dryRun) {
            m_paths->ensureSaveFolder();
            store::removeStaleTemporaries(*m_paths, QDateTime::currentDateTime());
        }
        m_dialogs = std::make_unique<StreamDialogs>(m_err, m_global.isSet("yes"));
        if (m_dryRun)
            m_line = std::make_unique<DryRunLine>();
        else
            m_line = std::make_unique<link::TargetLine>();
        m_session = std::make_unique<link::SerialSession>(*m_line, *m_dialogs, *m_paths);
        m_ports = std::make_unique<link::PortChoice>(*m_session, *m_paths);
        // No port list here: a missing port must not change the console's saved choice.
        m_ports->setListAttached(false);

        // The port and rate the console would use, unless the options name others.
        m_ports->takeSavedChoice();
        const QString baud = m_global.value("baud");
        if (!baud.isEmpty()) {
            if (!link::PortChoice::baudListItems().mid(0, 8).contains(baud))
                throw UsageError{QStringLiteral("--baud must be one of %1")
                                     .arg(link::PortChoice::baudListItems().mid(0, 8).join(' '))};
            m_session->setSettings(link::SerialSession::settingsFor(baud.toInt()));
        }

        const QString port = m_global.value("port");
        if (const int com = link::comPortNumber(port); com > 0) {
            m_session->setPortNumber(number(QString::number(com), 1, 12, "--port COMn"));
        } else if (!port.isEmpty()) {
            QString why;
            if (!link::parsePortTarget(port, &why))
                throw UsageError{QStringLiteral("--port ") + why};
            m_session->setPortPath(port);
        }
        if (m_dryRun) {
            m_session->setPausesEnabled(false);
            QObject::connect(
                m_session.get(), &link::SerialSession::wrote,
                [this](const QByteArray &bytes) { m_out << link::hexBytes(bytes) << Qt::endl; });
        }
        m_addressing = addressing(m_global.isSet("to") ? m_global.value("to") : "broadcast");
        // A dry run records nothing and cannot show a file dialog.
        m_operation.emplace(
            link::OperationContext{*m_session, *m_dialogs, *m_paths, m_dryRun, !m_dryRun});
        startWireLog();
    }

    link::AddressingChoice addressing(const QString &to)
    {
        link::AddressingChoice choice;
        if (to == "broadcast")
            return choice;
        if (to == "book") {
            admin::AddressBook book(*m_paths, *m_dialogs);
            book.load();
            choice.mode = link::AddressingMode::Queue;
            choice.rows = book.rows();
            return choice;
        }
        if (to.startsWith("queue:")) {
            choice.mode = link::AddressingMode::Queue;
            for (const QString &a : to.mid(6).split(',', Qt::SkipEmptyParts)) {
                number(a, 0, 254, "a queued address");
                choice.rows.append({a, {}, true});
            }
            return choice;
        }
        // Any other text is an address, checked as the console's address field checks it.
        choice.mode = link::AddressingMode::OneAddress;
        choice.addressField = to;
        return choice;
    }

    QStringList arguments(int count, const QString &names)
    {
        const QStringList args = m_parser.positionalArguments();
        if (args.size() != count)
            throw UsageError{QStringLiteral("%1 takes %2").arg(m_command, names)};
        return args;
    }

    QString text()
    {
        const QString t = arguments(1, "TEXT").first();
        if (t == "-")
            return asTyped(readTextUpToLimit(m_input, publish::kMaxScrollCharacters));
        return asTyped(t);
    }

    // The --close-after value through the console's seconds check.
    std::optional<QString> seconds()
    {
        const QString s = m_parser.value("close-after");
        if (s.isEmpty())
            return QStringLiteral("0");
        if (const std::optional<QString> message = publish::checkSecondsField(s)) {
            m_dialogs->showMessage(*message, QStringLiteral("错误"), base::MessageIcon::Error);
            return std::nullopt;
        }
        return s;
    }

    // The send panel's operation, with --close-after through the seconds check.
    bool send(publish::SendFields fields)
    {
        const std::optional<QString> s = seconds();
        if (!s)
            return false;
        fields.secondsText = *s;
        const publish::SendResult result =
            publish::dispatchSend(*m_operation, m_addressing, fields);
        if (result.sent && result.recordFailed) {
            m_unrecorded = true;
            m_err << notRecordedMessage(
                         store::recordPath(*m_paths, publish::textRecordOf(fields.mode)))
                  << Qt::endl;
        }
        return result.sent;
    }

    bool dispatch()
    {
        using namespace publish;
        if (m_command == "scroll") {
            SendFields f;
            f.mode = m_parser.isSet("small") ? publish::SendMode::ScrollSmall
                                             : publish::SendMode::ScrollLarge;
            f.button = m_parser.isSet("append") ? 1 : 0;
            f.powerOn = m_parser.isSet("power-on");
            f.composeText = text();
            return send(f);
        }
        if (m_command == "static-text")
            return staticText();
        if (m_command == "call-message") {
            if (m_parser.isSet("large") == m_parser.isSet("small"))
                throw UsageError{QStringLiteral("call-message takes --large or --small")};
            return call(m_parser.isSet("small") ? publish::SendMode::ScrollSmallMessage
                                                : publish::SendMode::ScrollLargeMessage,
                        30, m_parser.isSet("in-front"));
        }
        if (m_command == "call-shortcut")
            return call(publish::SendMode::ScrollShortcut, 16, m_parser.isSet("power-on"));
        if (m_command == "call-page")
            return call(publish::SendMode::StoredPicture, 12, m_parser.isSet("power-on"));
        if (m_command == "display") {
            const int function = number(arguments(1, "FUNCTION").first(), 8, 17, "FUNCTION");
            if (function == 11)
                throw UsageError{QStringLiteral("FUNCTION 11 is not a display function")};
            return admin::sendDisplayFunction(*m_operation, m_addressing, function);
        }
        if (m_command == "display-items") {
            const int index = number(arguments(1, "INDEX").first(), 0, 16, "INDEX");
            if (!admin::displayItemChoice(index).sends)
                throw UsageError{QStringLiteral("INDEX 8 is the list's cancel entry")};
            return admin::chooseDisplayItems(*m_operation, *m_ports, m_addressing, index, false);
        }
        if (m_command == "captions") {
            const QString state = arguments(1, "on or off").first();
            if (state != "on" && state != "off")
                throw UsageError{QStringLiteral("captions takes on or off")};
            return admin::sendCaptionSwitch(*m_operation, m_addressing, state == "on");
        }
        if (m_command == "restart") {
            arguments(0, "no arguments");
            return admin::restartDevice(*m_operation, m_addressing);
        }
        if (m_command == "delete-power-on") {
            arguments(0, "no arguments");
            return admin::deletePowerOnDisplays(*m_operation, m_addressing);
        }
        return baudChange();
    }

    bool call(publish::SendMode mode, int slotCount, bool leftButton)
    {
        publish::SendFields f;
        f.mode = mode;
        f.button = leftButton ? 1 : 0;
        f.slotText = QString::number(number(arguments(1, "SLOT").first(), 1, slotCount, "SLOT"));
        return send(f);
    }

    bool staticText()
    {
        publish::SendFields f;
        f.mode = m_parser.isSet("small") ? publish::SendMode::StaticSmall
                                         : publish::SendMode::StaticLarge;
        const auto position = [this](const char *name, int high, int fallback) {
            const QString v = m_parser.value(name);
            return v.isEmpty() ? fallback : number(v, 0, high, QStringLiteral("--") + name);
        };
        f.staticParams.lineSpacing = position("spacing", 16, convert::kDefaultLineSpacing);
        f.staticParams.horizontalOffset = position("offset", 72, convert::kDefaultHorizontalOffset);
        f.staticParams.background = position("background", 16, convert::kDefaultBackground);
        f.staticParams.brightness = position("brightness", 3, convert::kDefaultBrightness);
        // Checked by the send operation, as the panel's field is.
        if (m_parser.isSet("position"))
            f.positionText = m_parser.value("position");
        f.composeText = text();
        return send(f);
    }

    bool baudChange()
    {
        const QString choice = arguments(1, "INDEX").first();
        const std::optional<int> chosen = baudCodeOf(choice);
        if (!chosen)
            throw UsageError{
                QStringLiteral("INDEX must be a number 0-7 or a rate 1200-115200, not \"%1\"")
                    .arg(choice)};
        const int index = *chosen;
        return m_ports->changeBaud(index, !m_dryRun);
    }

    QTextStream &m_out;
    QTextStream &m_err;
    QIODevice &m_input;
    QString m_defaultDataDir;
    QCommandLineParser m_global;
    QCommandLineParser m_parser;
    QString m_command;
    bool m_dryRun = false;
    bool m_unrecorded = false;
    std::unique_ptr<store::AppPaths> m_paths;
    std::unique_ptr<StreamDialogs> m_dialogs;
    std::unique_ptr<link::SerialLine> m_line;
    std::unique_ptr<link::SerialSession> m_session;
    std::unique_ptr<link::PortChoice> m_ports;
    std::unique_ptr<link::WireLog> m_wireLog;
    std::optional<link::OperationContext> m_operation;
    link::AddressingChoice m_addressing;
};

} // namespace

int runCaptionctl(const QStringList &arguments, QTextStream &out, QTextStream &err,
                  QIODevice &input, const QString &defaultDataDir)
{
    try {
        Command command(arguments, out, err, input, defaultDataDir);
        return command.run();
    } catch (const UsageError &error) {
        err << "captionctl: " << error.message << Qt::endl
            << "Try 'captionctl --help'." << Qt::endl;
        return Exit::Usage;
    }
}

QString notRecordedMessage(const QString &recordPath)
{
    return QStringLiteral("captionctl: %1 / sent, but the record could not be written: %2")
        .arg(base::kNotRecorded, QDir::toNativeSeparators(recordPath));
}

} // namespace caption::cli
