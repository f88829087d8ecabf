#include "captionctl_run.h"
#include "dry_run_table.h"
#include "hex.h"
#include "link/network_line.h"
#include "link/port_errors.h"
#include "link/serial_session.h"
#include "link/target_line.h"
#include "loopback_servers.h"
#include "scripted_dialogs.h"
#include "sim_process.h"
#include "store/app_paths.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

using Run = test::CaptionctlRun;
using test::closedPort;
using test::runCaptionctl;
using test::SilentServer;
using test::SimProcess;

QByteArray joined(const QList<QByteArray> &writes)
{
    QByteArray all;
    for (const QByteArray &w : writes)
        all += w;
    return all;
}

const QStringList kTwoDevices{"--device", "1@115200", "--device", "7@115200"};

// A session on its own program folder, opening whatever target it is given.
struct NetworkSession
{
    QTemporaryDir folder;
    store::AppPaths paths{folder.path()};
    test::ScriptedDialogs dialogs;
    link::TargetLine line;
    link::SerialSession session{line, dialogs, paths};

    explicit NetworkSession(const QString &target) { session.setPortPath(target); }
};

} // namespace

// Ports behind a serial device server: caption-sim serving its devices over TCP, raw and with
// the COM port option, and the console's side through the same session as on a serial port.
class CaptionctlNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void rawTcpCarriesTheTable_data() { test::addDryRunRows(); }
    void rawTcpCarriesTheTable() { carriesTheTable("--tcp"); }
    void rfc2217CarriesTheTable_data() { test::addDryRunRows(); }
    void rfc2217CarriesTheTable() { carriesTheTable("--rfc2217"); }
    void rfc2217Wire();
    void rateChangeReachesTheServersLine();
    void noConnection_data();
    void noConnection();
    void dropMidTransfer_data();
    void dropMidTransfer();
    void malformedTarget();
    void rfc2217ToARawServer();
    void secondClientWaitsItsTurn();

private:
    void carriesTheTable(const QString &transport);
};

void CaptionctlNetworkTest::carriesTheTable(const QString &transport)
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    SimProcess sim(QStringList{transport, "0"} + kTwoDevices);
    QVERIFY(sim.started());
    QVERIFY(sim.target().startsWith(transport.mid(2) + "://127.0.0.1:"));
    QTemporaryDir dir;
    const Run run = runCaptionctl(QStringList{"--port", sim.target()} + arguments, dir.path());
    QCOMPARE(run.exit, 0);
    // The devices split by command, not by write: compare the stream.
    QTRY_COMPARE(sim.stream(), joined(writes));
}

void CaptionctlNetworkTest::rfc2217Wire()
{
    // The server's side played here, to see the bytes on the wire.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *peer = nullptr;
    QByteArray wire;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        peer = server.nextPendingConnection();
        connect(peer, &QTcpSocket::readyRead, this, [&] {
            wire += peer->readAll();
            // IAC WILL COM-PORT-OPTION: agreed; SET-BAUDRATE 9600: confirmed.
            if (wire.endsWith(hex("FFFB2C")))
                peer->write(hex("FFFD2C"));
            if (wire.contains(hex("FFFA2C0401FFF0")) && !wire.contains(hex("5A5B")))
                peer->write(hex("FFFA2C6500002580FFF0"));
        });
    });
    link::NetworkLine line;
    QCOMPARE(line.open(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort()), 9600), 0);
    QCOMPARE(wire, hex("FFFB00FFFD00FFFB03FFFD03FFFB2C" // binary both ways, SGA, COM port
                       "FFFA2C0100002580FFF0"           // SET-BAUDRATE 9600
                       "FFFA2C0208FFF0"                 // SET-DATASIZE 8
                       "FFFA2C0301FFF0"                 // SET-PARITY none
                       "FFFA2C0401FFF0"));              // SET-STOPSIZE 1
    wire.clear();
    QCOMPARE(line.write(hex("5A5BFF2402000A010307")), 0);
    QCOMPARE(line.drain(1000), 0);
    QTRY_COMPARE(wire, hex("5A5BFFFF2402000A010307"));

    // A reply with a doubled 0xFF, a NOP and a modem-state notice among its bytes.
    peer->write(hex("12FFFFFFF134FFFA2C6BB0FFF056"));
    QTRY_COMPARE(line.bytesWaiting(), 4);
    QCOMPARE(line.readAll(), hex("12FF3456"));
    line.close();
}

void CaptionctlNetworkTest::rateChangeReachesTheServersLine()
{
    SimProcess sim(QStringList{"--rfc2217", "0", "--device", "7@115200"});
    QVERIFY(sim.started());
    QTemporaryDir dir;
    QCOMPARE(runCaptionctl({"--port", sim.target(), "baud", "9600"}, dir.path()).exit, 0);
    QTRY_VERIFY(sim.lines.last().contains("baud change to code 3"));
    // At the old rate the device, now at 9600, does not answer.
    QCOMPARE(runCaptionctl({"--port", sim.target(), "--baud", "115200", "--to", "7", "status"},
                           dir.path())
                 .exit,
             3);
    // The saved rate: the server's line goes to 9600 and the read is answered there.
    const Run read = runCaptionctl({"--port", sim.target(), "--to", "7", "status"}, dir.path());
    QVERIFY2(read.exit == 0, qPrintable(read.err));
    QVERIFY(!read.out.isEmpty());
    const int set = int(sim.lines.indexOf("line set to 9600,N,8,1"));
    QVERIFY(set > 0);
    QVERIFY(sim.lines.at(set + 1).startsWith("9600 baud to 7: read status"));
}

void CaptionctlNetworkTest::noConnection_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("withinMs");
    // A refusal is known at once; a server that does not answer is given up after 3 s.
    const int timeout = link::NetworkLine::kConnectTimeoutMs;
    QTest::newRow("refused, raw") << "tcp" << false << 1000;
    QTest::newRow("refused, rfc2217") << "rfc2217" << false << 1000;
    QTest::newRow("no answer, raw") << "tcp" << true << timeout + 500;
    QTest::newRow("no answer, rfc2217") << "rfc2217" << true << timeout + 500;
}

void CaptionctlNetworkTest::noConnection()
{
    QFETCH(QString, scheme);
    QFETCH(bool, silent);
    QFETCH(int, withinMs);
    SilentServer silentServer;
    const quint16 port = silent ? silentServer.port : closedPort();
    QVERIFY(port != 0);
    NetworkSession s(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port));

    const qint64 startMs = QDeadlineTimer::current().deadline();
    QVERIFY(!s.session.sendWrites({hex("5A5BFF150500")}));
    QCOMPARE(s.dialogs.texts(), QStringList{"该串口不存在！"});
    QCOMPARE(s.dialogs.shown().first().informativeText, "设备：" + s.session.devicePath());
    // With room for a loaded machine.
    QVERIFY2(s.dialogs.shown().first().atMs - startMs <= withinMs,
             qPrintable(QString::number(s.dialogs.shown().first().atMs - startMs)));

    // The server comes up at that port: the next operation reaches the devices.
    silentServer.close();
    SimProcess sim(
        QStringList{"--" + QString(scheme == "tcp" ? "tcp" : "rfc2217"), QString::number(port)} +
        kTwoDevices);
    QVERIFY(sim.started());
    QVERIFY(s.session.sendWrites({hex("5A5BFF150500")}));
    QTRY_COMPARE(sim.stream(), hex("5A5BFF150500"));
    QCOMPARE(s.dialogs.shown().size(), 1);
}

void CaptionctlNetworkTest::dropMidTransfer_data()
{
    QTest::addColumn<QString>("transport");
    QTest::newRow("raw") << "--tcp";
    QTest::newRow("rfc2217") << "--rfc2217";
}

void CaptionctlNetworkTest::dropMidTransfer()
{
    QFETCH(QString, transport);
    SimProcess sim(QStringList{transport, "0", "--pace", "--hangup-after", "4000"} + kTwoDevices);
    QVERIFY(sim.started());
    NetworkSession s(sim.target());
    // 1280 scroll frames, 16640 bytes: 1.4 s on the line at 115200.
    const QByteArray transfer = hex("5A5BFF220000000004A3C1A3C2").repeated(1280);
    const qint64 drainDeadlineMs = 2 * s.session.lineTimeMs(transfer.size()) + 2000;

    const qint64 startMs = QDeadlineTimer::current().deadline();
    QVERIFY(!s.session.sendWrites({transfer}));
    QCOMPARE(s.dialogs.texts(), QStringList{"Error reading comm device"});
    QVERIFY(sim.lines.contains("line dropped after 4000 bytes"));
    const qint64 tookMs = s.dialogs.shown().first().atMs - startMs;
    QVERIFY2(tookMs <= link::NetworkLine::kConnectTimeoutMs + drainDeadlineMs,
             qPrintable(QString::number(tookMs)));
    QVERIFY(!s.session.isOpen());

    // The server listens again a moment later: the next operation reaches the devices.
    QTRY_COMPARE(sim.count(sim.target()), 2);
    const qsizetype before = sim.frames().size();
    QVERIFY(s.session.sendWrites({hex("5A5BFF150500")}));
    QTRY_COMPARE(sim.frames().mid(before).value(sim.frames().mid(before).size() - 1),
                 hex("5A5BFF150500"));
    QCOMPARE(s.dialogs.shown().size(), 1);
}

void CaptionctlNetworkTest::malformedTarget()
{
    QTemporaryDir dir;
    const Run run = runCaptionctl({"--port", "tcp://127.0.0.1:70000", "restart"}, dir.path());
    QCOMPARE(run.exit, 64);
    QVERIFY2(run.err.contains("1-65535"), qPrintable(run.err));
    // From the port map: an invalid device, named under the message.
    NetworkSession s(QStringLiteral("rfc2217://host"));
    QVERIFY(!s.session.sendWrites({hex("5A5BFF150500")}));
    QCOMPARE(s.dialogs.texts(), QStringList{"The device identifier is invalid or unsupported"});
    QCOMPARE(s.dialogs.shown().first().informativeText,
             "设备：rfc2217://host\nrfc2217://host: not HOST:PORT (an IPv6 address goes in "
             "brackets)");
}

void CaptionctlNetworkTest::rfc2217ToARawServer()
{
    // Connected, but the server never takes up the COM port option: the line cannot be set.
    SimProcess sim(QStringList{"--tcp", "0"} + kTwoDevices);
    QVERIFY(sim.started());
    NetworkSession s(QString(sim.target()).replace("tcp://", "rfc2217://"));
    const qint64 startMs = QDeadlineTimer::current().deadline();
    QVERIFY(!s.session.sendWrites({hex("5A5BFF150500")}));
    QCOMPARE(s.dialogs.texts(), QStringList{"Could not set comm state"});
    QVERIFY2(s.dialogs.shown().first().atMs - startMs <= link::NetworkLine::kConnectTimeoutMs + 500,
             qPrintable(QString::number(s.dialogs.shown().first().atMs - startMs)));
    QVERIFY(!s.session.isOpen());
}

void CaptionctlNetworkTest::secondClientWaitsItsTurn()
{
    SimProcess sim(QStringList{"--tcp", "0"} + kTwoDevices);
    QVERIFY(sim.started());
    NetworkSession first(sim.target());
    NetworkSession second(sim.target());
    QCOMPARE(first.session.ensureOpen(), 0);
    // The system lets the second one in, but the server reads nothing of it yet.
    QCOMPARE(second.session.ensureOpen(), 0);
    QCOMPARE(second.session.writeAndDrain(hex("5A5BFF150500")), 0);
    QCOMPARE(first.session.writeAndDrain(hex("5A5BFF13000A00")), 0);
    QTRY_COMPARE(sim.stream(), hex("5A5BFF13000A00"));
    // Once the first has left, the second one's bytes reach the devices.
    first.session.closeQuietly();
    QTRY_COMPARE(sim.stream(), hex("5A5BFF13000A00"
                                   "5A5BFF150500"));
    second.session.closeQuietly();
}

QTEST_GUILESS_MAIN(CaptionctlNetworkTest)
#include "tst_captionctl_network.moc"
