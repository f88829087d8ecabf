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
#include <variant>

using namespace caption;

namespace {

// Read end first, then write end, as pipe() fills it. Global because a signal handler is passed no
// context.
int g_signalPipe[2] = {-1, -1};

// Only writes one byte, since a signal handler is limited to async-signal-safe functions such as
// write(). The event loop notices the byte through the notifier made in quitOnSignals().
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
}

// ADDR@RATE[:VERSION], VERSION in hexadecimal as the console shows it ("7@9600:12"), with or
// without a 0x prefix.
std::optional<sim::DeviceConfig> parseDevice(const QString &text)
{
    // Captures address, rate and version, the last without its 0x. "7@9600:12" gives 7, 9600 and
    // hexadecimal 12, which is 18.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3})@(\\d+)(?::(?:0[xX])?([0-9A-Fa-f]{1,2}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int address = match.captured(1).toInt();
    const int rate = match.captured(2).toInt();
    bool rateKnown = false;
    // A rate counts as known when one of the link's baud codes stands for it.
    for (int code = 0; code < link::kBaudCodeCount; ++code)
        rateKnown = rateKnown || link::baudRateOf(code) == rate;
    // Three digits can reach 999, so the range is checked before the cast to quint8, which would
    // turn 256 into 0.
    if (address > 254 || !rateKnown)
        return std::nullopt;
    sim::DeviceConfig config;
    config.address = quint8(address);
    config.baudRate = rate;
    // Without a version the DeviceConfig default stays. At most two hex digits match, so the value
    // fits a quint8.
    if (!match.captured(3).isEmpty())
        config.version = quint8(match.captured(3).toUInt(nullptr, 16));
    return config;
}

// The same objects are registered with the parser in main() and used to look up the values, so
// each option name is spelled once.
struct Options
{
    QCommandLineOption device{
        QStringLiteral("device"),
        QStringLiteral("A device: address 0-254, rate, optional firmware version in hex, 12 or "
                       "0x12 (repeatable; default 0@115200:10)."),
        QStringLiteral("ADDR@RATE[:VERSION]")};
    QCommandLineOption link{QStringLiteral("link"),
                            QStringLiteral("Keep a symlink to the port at PATH."),
                            QStringLiteral("PATH")};
    QCommandLineOption log{QStringLiteral("log"),
                           QStringLiteral("Write one line per frame to FILE."),
                           QStringLiteral("FILE")};
    QCommandLineOption pace{QStringLiteral("pace"), QStringLiteral("Receive at the line rate.")};
    QCommandLineOption hangup{
        QStringLiteral("hangup-after"),
        QStringLiteral("Drop the line once BYTES have arrived; it comes back shortly after."),
        QStringLiteral("BYTES")};
    QCommandLineOption tcp{
        QStringLiteral("tcp"),
        QStringLiteral("Serve the line as a serial device server on 127.0.0.1:PORT, raw TCP at the "
                       "first device's rate (0: a free port; the target is printed). One client "
                       "at a time; the next waits until it leaves."),
        QStringLiteral("PORT")};
    QCommandLineOption rfc2217{
        QStringLiteral("rfc2217"),
        QStringLiteral("As --tcp, with Telnet and the COM port option: the client sets the rate."),
        QStringLiteral("PORT")};
};

// What the arguments ask for.
struct Setup
{
    sim::LineOptions line;
    bool network = false;
    sim::TcpServerOptions server;
};

// A usage error's text.
using Refusal = QString;

// Gives a Setup or the first refusal met. The server part is left to readServerOptions(), which
// relies on the device list being non-empty by then.
std::variant<Setup, Refusal> readLineOptions(const QCommandLineParser &parser, const Options &o)
{
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument %1 (options only; see --help)")
            .arg(parser.positionalArguments().first());
    Setup setup;
    sim::LineOptions &line = setup.line;
    for (const QString &text : parser.values(o.device)) {
        const std::optional<sim::DeviceConfig> config = parseDevice(text);
        if (!config)
            return QStringLiteral(
                       "bad --device %1 (ADDR 0-254, RATE one of 1200 … 115200, VERSION hex)")
                .arg(text);
        line.devices.append(*config);
    }
    // With no --device, one default device is added, so later code can take devices.first().
    if (line.devices.isEmpty())
        line.devices.append(sim::DeviceConfig{});
    line.linkPath = parser.value(o.link);
    line.logPath = parser.value(o.log);
    line.pace = parser.isSet(o.pace);
    if (parser.isSet(o.hangup)) {
        bool ok = false;
        line.hangupAfter = parser.value(o.hangup).toLongLong(&ok);
        // toLongLong() returns 0 for text that is no number, so only ok tells "abc" from a real 0.
        if (!ok || line.hangupAfter < 0)
            return QStringLiteral("--hangup-after wants a number of bytes");
    }
    return setup;
}

// --tcp or --rfc2217: the server in front of the line takes over pacing and hanging up.
std::optional<Refusal> readServerOptions(const QCommandLineParser &parser, const Options &o,
                                         Setup &setup)
{
    setup.network = parser.isSet(o.tcp) || parser.isSet(o.rfc2217);
    // Wanting no server is not an error: nullopt stands for success, a value for a refusal.
    if (!setup.network)
        return std::nullopt;
    if (parser.isSet(o.tcp) && parser.isSet(o.rfc2217))
        return QStringLiteral("--tcp or --rfc2217, not both");
    if (!setup.line.linkPath.isEmpty())
        return QStringLiteral("--link is for the pseudo-terminal, not with --tcp/--rfc2217");
    sim::TcpServerOptions &server = setup.server;
    server.rfc2217 = parser.isSet(o.rfc2217);
    bool ok = false;
    // Read as uint and checked before the cast, since 65536 as quint16 would become 0 and pass for
    // a request for a free port.
    const uint port = parser.value(server.rfc2217 ? o.rfc2217 : o.tcp).toUInt(&ok);
    if (!ok || port > 65535)
        return QStringLiteral("the TCP port must be 0-65535 (0: a free one)");
    server.port = quint16(port);
    server.lineRate = setup.line.devices.first().baudRate;
    // The server takes the bytes off the network; the line behind it stays as it is.
    server.pace = std::exchange(setup.line.pace, false);
    // Moved rather than copied, so that the limit is counted in one place.
    server.hangupAfter = std::exchange(setup.line.hangupAfter, -1);
    server.reconnectDelayMs = setup.line.reconnectDelayMs;
    setup.line.behindServer = true;
    return std::nullopt;
}

// SIGINT and SIGTERM end the event loop, so the link goes with the program.
void quitOnSignals(QCoreApplication &application)
{
    // The pipe comes before the handlers that write to it. If it cannot be made, both signals keep
    // their default action and end the process directly.
    if (::pipe(g_signalPipe) != 0)
        return;
    // The byte is not read back, as the first one already ends the loop. One written before exec()
    // waits in the pipe and is noticed once the loop runs.
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

// Starts the line (and the server), prints where to reach it and runs until told to stop.
int serve(const Setup &setup, QTextStream &out, QTextStream &err)
{
    // Declared before the server, which holds a reference to it, so that the server is destroyed
    // first.
    sim::VirtualLine line(setup.line);
    QString error;
    if (!line.start(&error)) {
        err << "caption-sim: " << error << '\n';
        return 1;
    }
    std::unique_ptr<sim::TcpLineServer> server;
    if (setup.network) {
        server = std::make_unique<sim::TcpLineServer>(line, setup.server);
        if (!server->start(&error)) {
            err << "caption-sim: " << error << '\n';
            return 1;
        }
        // The target first, as the path is otherwise; again whenever the server comes back.
        out << server->target() << Qt::endl;
        // Connected after start(), whose own listening signal would otherwise print the first
        // target twice.
        QObject::connect(server.get(), &sim::TcpLineServer::listening, &line,
                         [&out](const QString &target) { out << target << Qt::endl; });
        QObject::connect(server.get(), &sim::TcpLineServer::noted, &line,
                         [&out](const QString &text) { out << text << Qt::endl; });
    } else {
        out << line.slavePath() << Qt::endl;
        QObject::connect(&line, &sim::VirtualLine::lineRestored, &line,
                         [&out](const QString &path) { out << path << Qt::endl; });
    }
    // Frames go to standard output only when no log file was asked for. The path or target is
    // already out by then, so it stays the first line, and Qt::endl flushes so that a reader on a
    // pipe gets it at once.
    if (setup.line.logPath.isEmpty()) {
        QObject::connect(
            &line, &sim::VirtualLine::frameApplied, &line,
            [&out](const link::Frame &, const QString &text) { out << text << Qt::endl; });
    }
    return QCoreApplication::exec();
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
    const Options options;
    parser.addOptions({options.device, options.link, options.log, options.pace, options.hangup,
                       options.tcp, options.rfc2217});
    // Ends the program itself for --help, --version and unknown options, so the code below sees
    // only arguments that parsed.
    parser.process(application);

    QTextStream err(stderr);
    std::variant<Setup, Refusal> read = readLineOptions(parser, options);
    std::optional<Refusal> refused;
    // readServerOptions() needs a Setup to fill, so it runs only if the first step gave one. Once
    // refused is empty, read must hold a Setup, which the std::get in the last line relies on.
    if (const Refusal *refusal = std::get_if<Refusal>(&read))
        refused = *refusal;
    else
        refused = readServerOptions(parser, options, std::get<Setup>(read));
    if (refused) {
        err << "caption-sim: " << *refused << '\n';
        // Kept apart from the 1 that serve() returns when the line or the server does not start.
        return 64;
    }

    // Before the path is printed: a caller may stop us as soon as it has read it, and the
    // link must go with us.
    quitOnSignals(application);
    QTextStream out(stdout);
    return serve(std::get<Setup>(read), out, err);
}
