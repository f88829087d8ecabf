// caption-sim: a line of virtual caption devices on a pseudo-terminal.
#include "link/baud_rates.h"
#include "sim/virtual_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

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
        "--link path) as the serial port."));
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
    parser.addOptions({deviceOption, linkOption, logOption, paceOption, hangupOption});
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
    out << line.slavePath() << Qt::endl;
    QObject::connect(&line, &sim::VirtualLine::lineRestored, &line,
                     [&out](const QString &path) { out << path << Qt::endl; });
    if (options.logPath.isEmpty()) {
        QObject::connect(
            &line, &sim::VirtualLine::frameApplied, &line,
            [&out](const link::Frame &, const QString &text) { out << text << Qt::endl; });
    }

    return QCoreApplication::exec();
}
