// caption-sim: a line of virtual caption devices on a pseudo-terminal.
#include "link/baud_rates.h"
#include "sim/tcp_line_server.h"
#include "sim/virtual_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <unistd.h>
#include <utility>

using namespace caption;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
}

// ADDR@RATE[:VERSION], VERSION in hexadecimal as the console shows it ("7@9600:12"), with or
// without a 0x prefix.
std::optional<sim::DeviceConfig> parseDevice(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3})@(\\d+)(?::(?:0[xX])?([0-9A-Fa-f]{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int address = match.captured(1).toInt();
    const int rate = match.captured(2).toInt();
    bool rateKnown = false;
    for (int code = 0; code < link::kBaudCodeCount; ++code)
        rateKnown = rateKnown || link::baudRateOf(code) == rate;
    if (address > 254 || !rateKnown)
        return std::nullopt;
    sim::DeviceConfig config;
    config.address = quint8(address);
    config.baudRate = rate;
    if (!match.captured(3).isEmpty())
        config.version = quint8(match.captured(3).toUInt(nullptr, 16));
    return config;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("caption-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CONSOLE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A line of virtual caption devices on a pseudo-terminal. Open the printed path (or the "
        "--link path) as the serial port; with --tcp or --rfc2217, the printed target."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption deviceOption(
        QStringLiteral("device"),
        QStringLiteral(
            "A device: address 0-254, rate, optional firmware version in hex, 12 or 0x12 "
            "(repeatable; default 0@115200:10)."),
        QStringLiteral("ADDR@RATE[:VERSION]"));
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("Keep a symlink to the port at PATH."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Write one line per frame to FILE."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption paceOption(QStringLiteral("pace"),
                                        QStringLiteral("Receive at the line rate."));
    const QCommandLineOption hangupOption(
        QStringLiteral("hangup-after"),
        QStringLiteral("Drop the line once BYTES have arrived; it comes back shortly after."),
        QStringLiteral("BYTES"));
    const QCommandLineOption tcpOption(
        QStringLiteral("tcp"),
        QStringLiteral("Serve the line as a serial device server on 127.0.0.1:PORT, raw TCP at the "
                       "first device's rate (0: a free port; the target is printed). One client "
                       "at a time; the next waits until it leaves."),
        QStringLiteral("PORT"));
    const QCommandLineOption rfc2217Option(
        QStringLiteral("rfc2217"),
        QStringLiteral("As --tcp, with Telnet and the COM port option: the client sets the rate."),
        QStringLiteral("PORT"));
    parser.addOptions(
        {deviceOption, linkOption, logOption, paceOption, hangupOption, tcpOption, rfc2217Option});
    parser.process(application);

    QTextStream err(stderr);
    if (!parser.positionalArguments().isEmpty()) {
        err << "caption-sim: unexpected argument " << parser.positionalArguments().first()
            << " (options only; see --help)\n";
        return 64;
    }
    sim::LineOptions options;
    for (const QString &text : parser.values(deviceOption)) {
        const std::optional<sim::DeviceConfig> config = parseDevice(text);
        if (!config) {
            err << "caption-sim: bad --device " << text
                << " (ADDR 0-254, RATE one of 1200 … 115200, VERSION hex)\n";
            return 64;
        }
        options.devices.append(*config);
    }
    if (options.devices.isEmpty())
        options.devices.append(sim::DeviceConfig{});
    options.linkPath = parser.value(linkOption);
    options.logPath = parser.value(logOption);
    options.pace = parser.isSet(paceOption);
    if (parser.isSet(hangupOption)) {
        bool ok = false;
        options.hangupAfter = parser.value(hangupOption).toLongLong(&ok);
        if (!ok || options.hangupAfter < 0) {
            err << "caption-sim: --hangup-after wants a number of bytes\n";
            return 64;
        }
    }

    const bool network = parser.isSet(tcpOption) || parser.isSet(rfc2217Option);
    sim::TcpServerOptions serverOptions;
    if (network) {
        if (parser.isSet(tcpOption) && parser.isSet(rfc2217Option)) {
            err << "caption-sim: --tcp or --rfc2217, not both\n";
            return 64;
        }
        if (!options.linkPath.isEmpty()) {
            err << "caption-sim: --link is for the pseudo-terminal, not with --tcp/--rfc2217\n";
            return 64;
        }
        serverOptions.rfc2217 = parser.isSet(rfc2217Option);
        bool ok = false;
        const uint port =
            parser.value(serverOptions.rfc2217 ? rfc2217Option : tcpOption).toUInt(&ok);
        if (!ok || port > 65535) {
            err << "caption-sim: the TCP port must be 0-65535 (0: a free one)\n";
            return 64;
        }
        serverOptions.port = quint16(port);
        serverOptions.lineRate = options.devices.first().baudRate;
        // The server takes the bytes off the network; the line behind it stays as it is.
        serverOptions.pace = std::exchange(options.pace, false);
        serverOptions.hangupAfter = std::exchange(options.hangupAfter, -1);
        serverOptions.reconnectDelayMs = options.reconnectDelayMs;
    }

    // Before the path is printed: a caller may stop us as soon as it has read it, and the
    // link must go with us.
    if (::pipe(g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application,
                         &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    sim::VirtualLine line(options);
    QString error;
    if (!line.start(&error)) {
        err << "caption-sim: " << error << '\n';
        return 1;
    }
    QTextStream out(stdout);
    std::unique_ptr<sim::TcpLineServer> server;
    if (network) {
        server = std::make_unique<sim::TcpLineServer>(line, serverOptions);
        if (!server->start(&error)) {
            err << "caption-sim: " << error << '\n';
            return 1;
        }
        // The target first, as the path is otherwise; again whenever the server comes back.
        out << server->target() << Qt::endl;
        QObject::connect(server.get(), &sim::TcpLineServer::listening, &line,
                         [&out](const QString &target) { out << target << Qt::endl; });
        QObject::connect(server.get(), &sim::TcpLineServer::noted, &line,
                         [&out](const QString &text) { out << text << Qt::endl; });
    } else {
        out << line.slavePath() << Qt::endl;
        QObject::connect(&line, &sim::VirtualLine::lineRestored, &line,
                         [&out](const QString &path) { out << path << Qt::endl; });
    }
    if (options.logPath.isEmpty()) {
        QObject::connect(
            &line, &sim::VirtualLine::frameApplied, &line,
            [&out](const link::Frame &, const QString &text) { out << text << Qt::endl; });
    }

    return QCoreApplication::exec();
}
