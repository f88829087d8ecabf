#include "app/main_window.h"
#include "link/port_choice.h"
#include "link/serial_session.h"
#include "link/target_line.h"
#include "loopback_servers.h"
#include "scripted_dialogs.h"
#include "sim_process.h"
#include "store/app_paths.h"
#include "store/text_files.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace caption;

namespace {

// The console on a program folder whose COM1 leads to a serial device server.
struct NetworkConsole
{
    QTemporaryDir folder;
    store::AppPaths paths{folder.path()};
    test::ScriptedDialogs dialogs;
    link::TargetLine line;
    link::SerialSession session{line, dialogs, paths};
    std::unique_ptr<app::MainWindow> window;

    explicit NetworkConsole(const QString &target)
    {
        paths.ensureSaveFolder();
        mapCom1(target);
        window = std::make_unique<app::MainWindow>(link::OperationContext{session, dialogs, paths});
    }
    void mapCom1(const QString &target)
    {
        QVERIFY(store::writeText(paths.saveFile("ports.txt"), "COM1=" + target));
    }
};

} // namespace

// The console with a port behind a serial device server.
class NetworkPortTest : public QObject
{
    Q_OBJECT

private slots:
    void rawTcpSaysTheRateIsTheServers();
    void windowRunsWhileTheServerDoesNotAnswer();
};

void NetworkPortTest::rawTcpSaysTheRateIsTheServers()
{
    test::SimProcess raw({"--tcp", "0"});
    QVERIFY(raw.started());
    NetworkConsole c(raw.target());
    c.window->startUp();
    QCOMPARE(c.dialogs.texts(), QStringList());
    auto *status = c.window->findChild<QLabel *>("PortStatus");
    QVERIFY(status);
    QCOMPARE(status->text(), "  串 口：COM1\r\n 波特率：115200,N,8,1");
    QCOMPARE(status->toolTip(),
             raw.target() + "\n原始TCP：波特率由串口服务器设定，改波特率只通知设备，改不了服务器");

    test::SimProcess rfc2217({"--rfc2217", "0"});
    QVERIFY(rfc2217.started());
    c.mapCom1(rfc2217.target());
    // The tooltip follows the map whenever the status is shown again.
    c.window->portChoice().selectBaud(3, false);
    QCOMPARE(status->toolTip(), rfc2217.target());
    QTRY_VERIFY(rfc2217.lines.contains("line set to 115200,N,8,1"));
}

void NetworkPortTest::windowRunsWhileTheServerDoesNotAnswer()
{
    test::SimProcess sim({"--tcp", "0"});
    QVERIFY(sim.started());
    NetworkConsole c(sim.target());
    c.window->startUp();
    QCOMPARE(c.dialogs.texts(), QStringList());
    test::SilentServer silent;
    QVERIFY(silent.port != 0);
    c.mapCom1(QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port));

    auto *compose = c.window->findChild<QPlainTextEdit *>("RichTextBox1");
    auto *send = c.window->findChild<QPushButton *>("SendButton0");
    QVERIFY(compose && send);
    compose->setFocus();
    QTest::keyClicks(compose, "AB");

    // A window timer: the longest time between two of its ticks is the longest freeze.
    QElapsedTimer sinceTick;
    QElapsedTimer sinceStart;
    qint64 longestGapMs = 0;
    bool clickedMeanwhile = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestGapMs = qMax(longestGapMs, sinceTick.restart());
        if (!clickedMeanwhile && sinceStart.elapsed() > 500) {
            // A person pressing again while the console waits for the server.
            clickedMeanwhile = true;
            QTest::mouseClick(send, Qt::LeftButton);
        }
    });
    sinceTick.start();
    sinceStart.start();
    const qint64 startMs = QDeadlineTimer::current().deadline();
    ticker.start(20);
    QTest::mouseClick(send, Qt::LeftButton);
    ticker.stop();
    longestGapMs = qMax(longestGapMs, sinceTick.elapsed());

    QVERIFY(clickedMeanwhile);
    QVERIFY2(longestGapMs <= 100, qPrintable(QString::number(longestGapMs)));
    // One message, within the connect time-out: the second press was ignored.
    QCOMPARE(c.dialogs.texts(), QStringList{"该串口不存在！"});
    QVERIFY(c.dialogs.shown().first().atMs - startMs <= link::NetworkLine::kConnectTimeoutMs + 500);
    QCOMPARE(c.window->portChoice().portListIndex(), 0); // the port list is back on "关闭"
}

QTEST_MAIN(NetworkPortTest)
#include "tst_network_port.moc"
