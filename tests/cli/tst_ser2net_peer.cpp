#include "loopback_servers.h"
#include "sim_process.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using test::SimProcess;

namespace {

// A real serial device server (ser2net, speaking the COM port option) on the virtual device's
// pseudo-terminal, listening on a loopback port of its own. It flushes its port as it closes,
// once the port says its queue is empty: the modelled UART gives the pseudo-terminal a real
// port's queue, so a flush takes back only what a real port would not have sent.
struct Ser2net
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;

    static QString program()
    {
        return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                              {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
    }

    explicit Ser2net(const QString &device)
    {
        // A port freed a moment ago may be taken meanwhile: a few tries.
        for (int attempt = 0; attempt < 3 && !port; ++attempt) {
            const quint16 candidate = test::closedPort();
            QFile config(dir.filePath(QStringLiteral("ser2net.yaml")));
            if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return;
            config.write(QStringLiteral("connection: &line\n"
                                        "  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                                        "  connector: serialdev,%2,115200n81,local\n"
                                        "  options:\n"
                                        "    mdns: false\n")
                             .arg(candidate)
                             .arg(device)
                             .toUtf8());
            config.close();
            process.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MODELLED_UART_LIBRARY));
            environment.insert(QStringLiteral("MODELLED_UART_FLUSH"), QStringLiteral("keep-fifo"));
            process.setProcessEnvironment(environment);
            process.start(program(), {"-n", "-c", config.fileName(), "-P",
                                      dir.filePath(QStringLiteral("ser2net.pid"))});
            if (!process.waitForStarted(10000))
                return;
            // Listening once a connection is taken; a server that could not listen ends.
            const bool up = QTest::qWaitFor(
                [&] {
                    if (process.state() != QProcess::Running)
                        return true;
                    QTcpSocket probe;
                    probe.connectToHost(QHostAddress::LocalHost, candidate);
                    return probe.waitForConnected(200);
                },
                10000);
            if (up && process.state() == QProcess::Running)
                port = candidate;
            else
                stop();
        }
    }
    ~Ser2net() { stop(); }
    Ser2net(const Ser2net &) = delete;
    Ser2net &operator=(const Ser2net &) = delete;

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    QString target() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(port); }
};

// The captions the device was given, in the order it took them (digits as typed: the large
// font shows them full width).
QStringList scrolledCaptions(const SimProcess &sim)
{
    static const QRegularExpression caption(QStringLiteral("scroll text .* \"([^\"]*)\" \\|"));
    QStringList captions;
    for (const QString &line : sim.lines) {
        const QRegularExpressionMatch match = caption.match(line);
        if (match.hasMatch())
            captions << match.captured(1).normalized(QString::NormalizationForm_KC);
    }
    return captions;
}

} // namespace

// A serial device server that is not ours holds bytes of its own (its buffers, the serial
// line's time): a run that ends must not take the last frame with it.
class Ser2netPeerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyShortFrameArrives();
};

void Ser2netPeerTest::initTestCase()
{
    QVERIFY2(!Ser2net::program().isEmpty(),
             "ser2net is not installed: scripts/install-deps installs it");
}

void Ser2netPeerTest::everyShortFrameArrives()
{
    SimProcess sim({"--device", "1@115200"});
    QVERIFY(sim.started());
    Ser2net server(sim.target());
    QVERIFY2(server.port, "ser2net did not start listening");
    QTemporaryDir data;

    constexpr int kRuns = 100;
    QStringList sent;
    for (int i = 1; i <= kRuns; ++i) {
        sent << QStringLiteral("第%1条").arg(i);
        // Each run a process of its own, which closes its connection as it ends.
        QProcess run;
        run.start(qEnvironmentVariable("CAPTIONCTL"),
                  {"--data-dir", data.path(), "--port", server.target(), "scroll", sent.last()});
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    }
    static_cast<void>(
        QTest::qWaitFor([&] { return scrolledCaptions(sim).size() >= kRuns; }, 30000));
    // What else the device saw says where a lost frame went.
    QStringList missing = sent;
    for (const QString &caption : scrolledCaptions(sim))
        missing.removeOne(caption);
    const QStringList others =
        sim.lines.filter(QRegularExpression(QStringLiteral("^(?!.*scroll text)")));
    QVERIFY2(scrolledCaptions(sim) == sent,
             qPrintable(QStringLiteral("missing: ") + missing.join(QLatin1Char(' ')) +
                        QStringLiteral("\nthe device's other lines:\n") +
                        others.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(Ser2netPeerTest)
#include "tst_ser2net_peer.moc"
