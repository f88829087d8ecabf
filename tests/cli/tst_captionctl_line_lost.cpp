/*
 * Stores a message over a pseudo-terminal, raw TCP and RFC 2217 in turn, and cuts the line partway
 * through the frame. Each data row runs the command once, against either the fixture's own line or
 * a separate simulator process. Both branches then meet the same checks on exit code, error text,
 * output and saved file.
 */
#include "captionctl_run.h"
#include "line_fixture.h"
#include "sim_process.h"

#include <QFile>
#include <QTest>

using namespace caption;
using test::runCaptionctl;

// A line that goes away while a frame is on it: the command fails and records nothing.
class CaptionctlLineLostTest : public QObject
{
    Q_OBJECT

private slots:
    void lostMidFrame_data();
    void lostMidFrame();
};

void CaptionctlLineLostTest::lostMidFrame_data()
{
    QTest::addColumn<QString>("transport");
    // An empty transport selects the fixture's line; the other values are passed to the simulator
    // as its option.
    QTest::newRow("pseudo-terminal") << QString();
    QTest::newRow("raw tcp") << "--tcp";
    QTest::newRow("rfc2217") << "--rfc2217";
}

void CaptionctlLineLostTest::lostMidFrame()
{
    QFETCH(QString, transport);
    // The frame is 1176 bytes; the line drops once the device has 20 of them.
    const QStringList command{"message-store", "--large", "3", QStringLiteral("天气预报")};
    QString port;
    test::CaptionctlRun run;
    sim::LineOptions options = test::LineFixture::defaultOptions();
    options.hangupAfter = 20;
    options.reconnectDelayMs = 60000;
    // Network rows need the fixture too: its folder is passed to the command in both branches.
    test::LineFixture f(options);
    QVERIFY(f.started);
    if (transport.isEmpty()) {
        port = f.line->portPath();
        run = runCaptionctl(QStringList{"--port", port} + command, f.folder.path());
        QCOMPARE(f.line->frames().size(), 0);
    } else {
        test::SimProcess sim({transport, "0", "--hangup-after", "20", "--device", "1@115200"});
        QVERIFY(sim.started());
        port = sim.target();
        run = runCaptionctl(QStringList{"--port", port} + command, f.folder.path());
        // The simulator reports from its own process, so wait for the drop before counting frames.
        QTRY_VERIFY(sim.lines.contains("line dropped after 20 bytes"));
        QCOMPARE(sim.frames().size(), 0);
    }
    QCOMPARE(run.exit, 2);
    QCOMPARE(run.err.trimmed(), QStringLiteral("Error reading comm device\n设备：") + port);
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(f.paths.saveFile("DXD.TXT")));
}

QTEST_MAIN(CaptionctlLineLostTest)
#include "tst_captionctl_line_lost.moc"
