/*
 * Checks the commands that wait for an answer: status, identify and scan. A dry run gives the
 * request frames and, with nobody to answer, ends with exit code 3; the same command then runs
 * against virtual devices, which record the frames and reply. Results go to standard output as
 * text or JSON, while notices and refusals go to standard error. The exit codes tell the cases
 * apart: 0 answered, 1 refused, 3 no answer, 64 wrong usage.
 */
#include "captionctl_run.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"
#include "store/text_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace caption;
using test::hex;
using test::runCaptionctl;

namespace {

// Takes the frames the line has recorded so far, in order, and sends no marker. That is enough
// where the last request was answered, since the device had to take it in first. After a refusal
// the tests use framesThroughMarker instead, which shows that nothing came before the marker.
QList<QByteArray> receivedFrames(const test::LineFixture &f)
{
    QList<QByteArray> frames;
    for (const link::Frame &frame : f.line->frames())
        frames << frame.bytes;
    return frames;
}

} // namespace

// The commands that read from the devices, through a dry run and through the virtual device.
class CaptionctlReadsTest : public QObject
{
    Q_OBJECT

private slots:
    void statusRequest();
    void statusReport();
    void statusJson();
    void statusRefusals_data();
    void statusRefusals();
    void identify();
    void identifyAskedFirst();
    void scan();
    void scanRefusals();
};

void CaptionctlReadsTest::statusRequest()
{
    // 5A 5B, the address field's value, 0x84, 0xFE.
    QTemporaryDir dir;
    const auto dryRun = runCaptionctl({"--dry-run", "--to", "1", "status"}, dir.path());
    QCOMPARE(dryRun.writes(), QList<QByteArray>{hex("5A5B0184FE")});
    // Nothing answers a dry run.
    QCOMPARE(dryRun.exit, 3);

    test::LineFixture f;
    QVERIFY(f.started);
    const auto run =
        runCaptionctl({"--port", f.line->portPath(), "--to", "1", "status"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    // The dry run's writes serve as the expected frames, so both modes must build the same
    // request.
    QCOMPARE(receivedFrames(f), dryRun.writes());
}

void CaptionctlReadsTest::statusReport()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QStringList port{"--port", f.line->portPath()};
    // Gives the device a text to report. AB comes back as the full-width ＡＢ and still counts as
    // two characters.
    QCOMPARE(runCaptionctl(port + QStringList{"scroll", "AB"}, f.folder.path()).exit, 0);
    const auto run = runCaptionctl(port + QStringList{"--to", "1", "status"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.out.split('\n');
    QCOMPARE(lines.at(0), QStringLiteral("          以下是地址码为 1 的字幕信息"));
    QVERIFY(lines.contains(QStringLiteral("滚动信息：ＡＢ")));
    QVERIFY(lines.contains(QStringLiteral("滚动字符总数：2")));
    // Lines must end in a plain line feed, or the split above would leave a carriage return on
    // them.
    QVERIFY(!run.out.contains('\r'));
}

void CaptionctlReadsTest::statusJson()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QStringList port{"--port", f.line->portPath()};
    QCOMPARE(runCaptionctl(port + QStringList{"scroll", "--small", "AB"}, f.folder.path()).exit, 0);
    const auto run =
        runCaptionctl(port + QStringList{"--to", "1", "status", "--json"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    // Broken JSON would give an empty object, whose missing keys read as 0 or an empty string.
    // Checking the parse error first tells that case from a wrong value.
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("address").toInt(), 1);
    QCOMPARE(json.value("font").toString(), QStringLiteral("small"));
    QCOMPARE(json.value("message").toString(), QStringLiteral("ＡＢ"));
    QCOMPARE(json.value("characters").toDouble(), 2.0);
    // The device's fresh settings: endless, at 400, no background, everything shown.
    QCOMPARE(json.value("lastOperation").toInt(), 0x8100);
    // 26 is 1A in hex, the value scroll-params sends by default; it stands for endless, not for 26
    // runs.
    QCOMPARE(json.value("repetitions").toInt(), 26);
    QCOMPARE(json.value("verticalPosition").toInt(), 400);
    QCOMPARE(json.value("background").toInt(), 16);
    QCOMPARE(json.value("displayItems").toInt(), 7);
    QCOMPARE(json.value("speed").toInt(), 5);
    QVERIFY(json.value("logo").isObject());
    QVERIFY(json.value("report").toString().startsWith(
        QStringLiteral("          以下是地址码为 1 的字幕信息\n")));
}

void CaptionctlReadsTest::statusRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // Leaving out --to or naming broadcast is wrong usage (64). The number 255 is accepted as an
    // argument and then gets the console's own refusal (1).
    QTest::newRow("no --to") << QStringList{"status"} << 64
                             << "captionctl: status reads one device: give its address with --to "
                                "ADDR (0-254)";
    QTest::newRow("broadcast") << QStringList{"--to", "broadcast", "status"} << 64
                               << "captionctl: status reads one device: give its address with "
                                  "--to ADDR (0-254)";
    QTest::newRow("address 255") << QStringList{"--to", "255", "status"} << 1
                                 << "这个操作不能为广播地址，只能指定特定设备，请修改指定地址码！";
    // Address 9 is valid but the fixture has no such device, so this is the one row whose request
    // goes out.
    QTest::newRow("nobody at 9")
        << QStringList{"--to", "9", "status"} << 3
        << "指定的设备不存在或没连接，请检查指定地址码是否有误或通信是否正常！";
}

void CaptionctlReadsTest::statusRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const auto run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, exit);
    QCOMPARE(run.firstErrorLine(), message);
    QVERIFY(run.out.isEmpty());
    const QList<QByteArray> frames = test::framesThroughMarker(f);
    // Exit 3 means that the request was sent and nobody answered, so its frame, with address 09,
    // stands before the marker. For the other codes the marker must be alone.
    if (exit == 3)
        QCOMPARE(frames, QList<QByteArray>({hex("5A5B0984FE"), test::markerFrame()}));
    else
        QCOMPARE(frames, QList<QByteArray>{test::markerFrame()});
}

void CaptionctlReadsTest::identify()
{
    // The read-address request at each rate: 5A 5B FF 12 00 00.
    const QByteArray readAddress = hex("5A5BFF120000");
    QTemporaryDir dir;
    // --yes confirms that only one device is connected; without it identify stops at the warning,
    // as identifyAskedFirst shows.
    const auto dryRun = runCaptionctl({"--dry-run", "--yes", "identify"}, dir.path());
    QCOMPARE(dryRun.exit, 3);
    // With no answer, identify sends one request at each of eight rates, then gives up with the
    // communication error.
    QCOMPARE(dryRun.writes(), QList<QByteArray>(8, readAddress));
    QCOMPARE(dryRun.err.trimmed().split('\n').last(),
             QStringLiteral("通信错误，请检查通信端口及连接线等是否正确"));

    // One device at 9600, address 7, version 0x12: rates 0-2 go unanswered, 3 answers; the
    // devices are told to keep it (0x17 A5 03) and the version is read (5A 5B FF 10 01 02).
    sim::LineOptions options;
    // Starts from empty options, not from defaultOptions(), since identify needs a line with this
    // one device only.
    options.devices.append(sim::DeviceConfig{7, 9600, 0x12});
    test::LineFixture f(options);
    QVERIFY(f.started);
    const auto run = runCaptionctl({"--port", f.line->portPath(), "--yes", "identify", "--json"},
                                   f.folder.path());
    QCOMPARE(run.exit, 0);
    // mid(0, 4) keeps the requests at rates 0, 1, 2 and 3. The device at 9600 hears the fourth, so
    // the search stops there and the two follow-up frames come next.
    const QList<QByteArray> expected =
        dryRun.writes().mid(0, 4) + QList<QByteArray>{hex("5A5BFF17A503"), hex("5A5BFF100102")};
    QCOMPARE(receivedFrames(f), expected);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Comparing the whole object also catches surplus keys. The version is a string of hex digits:
    // 0x12 gives "12", not 18.
    QCOMPARE(json, QJsonObject({{"rate", 9600}, {"address", 7}, {"version", "12"}}));
    QVERIFY(run.err.contains(QStringLiteral("版本号：V12")));
    // BTL.TXT holds the rate's index, 3 for 9600, not the baud number.
    QCOMPARE(store::readFirstLine(f.paths.saveFile("BTL.TXT")), std::optional<QString>("3"));

    // The plain form, at the rate now saved.
    const auto plain =
        runCaptionctl({"--port", f.line->portPath(), "--yes", "identify"}, f.folder.path());
    QCOMPARE(plain.exit, 0);
    QCOMPARE(plain.out, QStringLiteral("rate 9600\naddress 7\nversion 12\n"));
}

void CaptionctlReadsTest::identifyAskedFirst()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const auto run = runCaptionctl({"--port", f.line->portPath(), "identify"}, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.firstErrorLine(),
             QStringLiteral("这个操作将读出设备的波特率、地址码及版本号，不能有多台设备连接"));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

void CaptionctlReadsTest::scan()
{
    // The read-address request to each queued address: 5A 5B, address, 12 00 00.
    const QList<QByteArray> requests{hex("5A5B01120000"), hex("5A5B03120000"), hex("5A5B07120000")};
    QTemporaryDir dir;
    const auto dryRun = runCaptionctl({"--dry-run", "--to", "queue:1,3,7", "scan"}, dir.path());
    QCOMPARE(dryRun.exit, 3);
    QCOMPARE(dryRun.writes(), requests);
    QCOMPARE(dryRun.firstErrorLine(), QStringLiteral("没有任何设备连接或通讯错误！"));

    sim::LineOptions options = test::LineFixture::defaultOptions();
    // Addresses 1 and 7 now exist and 3 does not. The silence at 3 must not end the scan: 7 is
    // still asked and found, and the exit code is 0.
    options.devices.append(sim::DeviceConfig{7, 115200, 0x10});
    test::LineFixture f(options);
    QVERIFY(f.started);
    const QStringList arguments{"--port", f.line->portPath(), "--to", "queue:1,3,7", "scan"};
    const auto run = runCaptionctl(arguments + QStringList{"--json"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(receivedFrames(f), requests);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("found").toArray(), QJsonArray({1, 7}));
    QCOMPARE(runCaptionctl(arguments, f.folder.path()).out, QStringLiteral("1\n7\n"));

    // With nobody found, the exit code is 3 and standard output stays empty, so a script reads no
    // address from it.
    const auto nobody =
        runCaptionctl({"--port", f.line->portPath(), "--to", "queue:4", "scan"}, f.folder.path());
    QCOMPARE(nobody.exit, 3);
    QVERIFY(nobody.out.isEmpty());
}

void CaptionctlReadsTest::scanRefusals()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // An address book with nothing checked: the console's refusal.
    const auto run =
        runCaptionctl({"--port", f.line->portPath(), "--to", "book", "scan"}, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(
        run.firstErrorLine(),
        QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    // One address is not a scan.
    QCOMPARE(runCaptionctl({"--dry-run", "--to", "3", "scan"}, f.folder.path()).exit, 64);
}

QTEST_MAIN(CaptionctlReadsTest)
#include "tst_captionctl_reads.moc"
