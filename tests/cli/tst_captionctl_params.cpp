/*
 * Checks the scroll-params command byte by byte: what it writes, what it saves in GDCS.txt and
 * which arguments it refuses. A dry run shows the split into writes, then the same arguments go to
 * a virtual device, where the received stream must match once the marker frame is taken off. The
 * save test runs the command three times over one data folder, so the order of its runs counts.
 * The refusal rows expect exit code 1, an exact message, nothing sent and nothing saved.
 */
#include "captionctl_run.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "store/text_files.h"

#include <QTest>

using namespace caption;
using test::hex;
using test::runCaptionctl;

// The commands that set the devices' parameters, through a dry run and through the virtual
// device.
class CaptionctlParamsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two must be renamed together.
    void scrollParams_data();
    void scrollParams();
    void scrollParamsSaved();
    void scrollParamsRefusals_data();
    void scrollParamsRefusals();
};

void CaptionctlParamsTest::scrollParams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QByteArray>>("writes");
    // Frame 1: 5A 5B, address, 20, queue. Frame 2: repetitions, position, brightness,
    // background, bar top, bar bottom, speed, offset x 4, video, save, interval.
    QTest::newRow("the panel's defaults")
        << QStringList{"scroll-params"}
        << QList<QByteArray>{hex("5A5BFF2000"), hex("1A01900200081608040000001E")};
    // The frame does not carry the arguments as typed. Repetitions is an index sent plus 2 (0
    // gives 02), offset 63 is sent times 4 as FC, and 60000 is EA60, high byte first. Brightness 4
    // becomes 03 with background 0D, the yellow rule.
    QTest::newRow("yellow, once, offset 63, 60000 s, saved")
        << QStringList{"scroll-params",
                       "--repetitions",
                       "0",
                       "--brightness",
                       "4",
                       "--offset",
                       "63",
                       "--interval",
                       "60000",
                       "--save"}
        << QList<QByteArray>{hex("5A5BFF2000"), hex("020190030D081608FC0001EA60")};
    // Index 20 plus 2 is 22, or 16 in hex. The queue puts its count and addresses, 02 03 07, at
    // the end of frame 1, while the address byte stays FF. Bar top 45 (2D) is sent although it is
    // larger than the default bar bottom of 22 (16).
    QTest::newRow("30 times, position 0, to queue 3, 7")
        << QStringList{"--to",
                       "queue:3,7",
                       "scroll-params",
                       "--repetitions",
                       "20",
                       "--position",
                       "0",
                       "--speed",
                       "15",
                       "--bar-top",
                       "45",
                       "--background",
                       "16"}
        << QList<QByteArray>{hex("5A5BFF20020307"), hex("16000002102D160F040000001E")};
}

void CaptionctlParamsTest::scrollParams()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    QTemporaryDir dir;
    const auto dryRun = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(dryRun.exit, 0);
    QCOMPARE(dryRun.writes(), writes);
    // One row passes --save, so this also shows that a dry run leaves the record unwritten.
    QVERIFY(!QFile::exists(dir.filePath("savefiles/GDCS.txt")));

    sim::LineOptions options = test::LineFixture::defaultOptions();
    // The queue row names addresses 3 and 7, so a device at 3 joins the fixture's own.
    options.devices.append(sim::DeviceConfig{3, 115200, 0x10});
    test::LineFixture f(options);
    QVERIFY(f.started);
    const auto run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QVERIFY(run.err.isEmpty());
    QList<QByteArray> received = test::framesThroughMarker(f);
    QCOMPARE(received.takeLast(), test::markerFrame());
    // The device splits by command, not by write.
    QCOMPARE(received.join(), writes.join());
}

void CaptionctlParamsTest::scrollParamsSaved()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QStringList port{"--port", f.line->portPath()};
    QCOMPARE(runCaptionctl(port + QStringList{"scroll-params", "--brightness", "4", "--offset",
                                              "63", "--position", "300"},
                           f.folder.path())
                 .exit,
             0);
    // Without --save the parameters reach only the device; the same command with --save must then
    // create the file.
    QVERIFY(!QFile::exists(f.paths.saveFile("GDCS.txt")));
    QCOMPARE(runCaptionctl(port + QStringList{"scroll-params", "--brightness", "4", "--offset",
                                              "63", "--position", "300", "--save"},
                           f.folder.path())
                 .exit,
             0);
    // The brightness as chosen (04), the background before the yellow rule (00).
    QCOMPARE(store::readFirstLine(f.paths.saveFile("GDCS.txt")),
             std::optional<QString>("18012C04000816083F00"));
    // The next run starts from the saved lists, as the panel opens with them.
    const auto again = runCaptionctl({"--dry-run", "scroll-params"}, f.folder.path());
    // The saved index 18 plus 2 gives 1A, the saved offset 3F times 4 gives FC, and brightness 04
    // again becomes 03 with 0D. A record holding the frame's values instead would have these rules
    // applied twice. The save flag is back at 00: it belongs to one run.
    QCOMPARE(again.writes().last(), hex("1A012C030D081608FC0000001E"));
}

void CaptionctlParamsTest::scrollParamsRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("position 591")
        << QStringList{"scroll-params", "--position", "591"}
        << "Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490";
    QTest::newRow("position empty")
        << QStringList{"scroll-params", "--position", ""} << "滚动垂直位置的参数不能为空";
    QTest::newRow("position x") << QStringList{"scroll-params", "--position", "x"}
                                << "输入应为数字";
    // 60000 passes in scrollParams, so this row marks the exact limit; it adds --save to show that
    // a refusal saves nothing.
    QTest::newRow("interval 60001") << QStringList{"scroll-params", "--interval", "60001", "--save"}
                                    << "循环间隔时间不能大于60000秒(16.6小时)";
    QTest::newRow("interval x") << QStringList{"scroll-params", "--interval", "x"}
                                << "循环间隔时间必须为0-60000的十进制数";
    QTest::newRow("empty book")
        << QStringList{"--to", "book", "scroll-params", "--save"}
        << "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！";
}

void CaptionctlParamsTest::scrollParamsRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const auto run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.firstErrorLine(), message);
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    QVERIFY(!QFile::exists(f.paths.saveFile("GDCS.txt")));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included below;
// without it the test does not link.
QTEST_MAIN(CaptionctlParamsTest)
#include "tst_captionctl_params.moc"
