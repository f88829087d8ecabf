#include "app/main_window.h"
#include "cli/captionctl.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker.h"
#include "store/slot_records.h"
#include "store/text_files.h"

#include <QBuffer>
#include <QProcess>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

struct Run
{
    int exit = -1;
    QString out;
    QString err;
    QList<QByteArray> writes() const
    {
        QList<QByteArray> bytes;
        for (const QString &line : out.split('\n', Qt::SkipEmptyParts))
            bytes << QByteArray::fromHex(line.toLatin1());
        return bytes;
    }
};

Run captionctl(const QStringList &arguments, const QString &dataDir, const QByteArray &input = {})
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    run.exit =
        cli::runCaptionctl(QStringList{"--data-dir", dataDir} + arguments, out, err, in, dataDir);
    out.flush();
    err.flush();
    return run;
}

QByteArray joined(const QList<QByteArray> &writes)
{
    QByteArray all;
    for (const QByteArray &w : writes)
        all += w;
    return all;
}

} // namespace

class CaptionctlTest : public QObject
{
    Q_OBJECT

private slots:
    void dryRunBytes_data();
    void dryRunBytes();
    void sameFramesThroughTheDevice_data() { dryRunBytes_data(); }
    void sameFramesThroughTheDevice();
    void refusals_data();
    void refusals();
    void textFromStandardInput();
    void scrollBecomesTheConsolesText();
    void portErrorLeavesSavedPort();
    void usageAndHelp();
    void theProgram();
};

void CaptionctlTest::dryRunBytes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::newRow("scroll AB") << QStringList{"scroll", "AB"}
                               << QList<QByteArray>{hex("5A5BFF220000"), hex("000004"),
                                                    hex("A3C1A3C2")};
    QTest::newRow("small power-on append")
        << QStringList{"scroll", "--small", "--power-on", "--append", "AB"}
        << QList<QByteArray>{hex("5A5BFF220001"), hex("210004"), hex("A3C1A3C2")};
    QTest::newRow("queue 3, 7 and 10 s")
        << QStringList{"--to", "queue:3,7", "scroll", "--close-after", "10", "AB"}
        << QList<QByteArray>{hex("5A5BFF2202000307"), hex("000004"), hex("A3C1A3C2"),
                             hex("5A5BFF2402000A010307")};
    QTest::newRow("60000 s") << QStringList{"scroll", "--close-after", "60000", "AB"}
                             << QList<QByteArray>{hex("5A5BFF220000"), hex("000004"),
                                                  hex("A3C1A3C2"), hex("5A5BFF2400EA6001")};
    QTest::newRow("large message 3") << QStringList{"call-message", "--large", "3"}
                                     << QList<QByteArray>{hex("5A5BFF8300020000")};
    QTest::newRow("message to queue 5, 9")
        << QStringList{"--to", "queue:5,9", "call-message", "--large", "3"}
        << QList<QByteArray>{hex("5A5BFF8300020002"), hex("0509")};
    QTest::newRow("in front") << QStringList{"--to",    "queue:5,9", "call-message",
                                             "--large", "3",         "--in-front"}
                              << QList<QByteArray>{hex("5A5BFF85000200020509")};
    QTest::newRow("shortcut 16 power-on to 7")
        << QStringList{"--to", "7", "call-shortcut", "16", "--power-on"}
        << QList<QByteArray>{hex("5A5B07870F0001")};
    QTest::newRow("page 1 for 300 s")
        << QStringList{"call-page", "1", "--close-after", "300"}
        << QList<QByteArray>{hex("5A5BFF89000000012C"), hex("5A5BFF2400012C00")};
    QTest::newRow("static AB") << QStringList{"static-text", "AB"}
                               << QList<QByteArray>{hex("5A5BFF230000050300963004"),
                                                    hex("A3C1A3C2")};
    QTest::newRow("static style 0x60")
        << QStringList{"static-text", "--small", "--background", "0", "--brightness", "3", "A"}
        << QList<QByteArray>{hex("5A5BFF230001050300966002"), hex("A3C1")};
    QTest::newRow("display 10") << QStringList{"display", "10"}
                                << QList<QByteArray>{hex("5A5BFF13000A00")};
    QTest::newRow("display-items 16")
        << QStringList{"display-items", "16"} << QList<QByteArray>{hex("5A5BFF13000700")};
    QTest::newRow("captions off to 1, 2") << QStringList{"--to", "queue:1,2", "captions", "off"}
                                          << QList<QByteArray>{hex("5A5BFF190002"), hex("0102")};
    QTest::newRow("restart") << QStringList{"restart"} << QList<QByteArray>{hex("5A5BFF150500")};
    QTest::newRow("delete-power-on --yes")
        << QStringList{"--yes", "delete-power-on"} << QList<QByteArray>{hex("5A5BFF150600")};
}

void CaptionctlTest::dryRunBytes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    QTemporaryDir dir;
    const Run run = captionctl(QStringList{"--dry-run"} + arguments, dir.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(run.writes(), writes);
    // A dry run records nothing.
    QVERIFY(!QFile::exists(dir.filePath("savefiles/Fszk_Gdd.TXT")));
}

void CaptionctlTest::sameFramesThroughTheDevice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    sim::LineOptions options = test::LineFixture::defaultOptions();
    options.devices.append(sim::DeviceConfig{7, 115200, 0x10});
    test::LineFixture f(options);
    QVERIFY(f.started);
    const Run run =
        captionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    QVERIFY(run.out.isEmpty());
    // The device splits by command, not by write: compare the stream.
    QTRY_COMPARE(joined([&] {
                     QList<QByteArray> received;
                     for (const sim::Frame &frame : f.line->frames())
                         received << frame.bytes;
                     return received;
                 }()),
                 joined(writes));
}

void CaptionctlTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("2001 characters")
        << QStringList{"scroll", QString(2001, QChar(0x5B57))} << "超出范围，最多能发送2000个字符";
    QTest::newRow("empty book")
        << QStringList{"--to", "book", "scroll", "x"}
        << "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！";
    QTest::newRow("static over the buffer")
        << QStringList{"static-text", QStringList(4, QString(16, 'x')).join('\n')}
        << "输入的字符加上行距所占的点阵数据超出设备缓存容量，请调整输入字符或行距";
    QTest::newRow("seconds") << QStringList{"scroll", "--close-after", "60001", "x"}
                             << "定时时间不能大于60000秒(16.6小时)";
    QTest::newRow("address 300") << QStringList{"--to", "300", "restart"} << "地址码不能大于255";
    QTest::newRow("delete answered No")
        << QStringList{"delete-power-on"} << "这个操作将删除所有的开机显示信息，确定吗？";
}

void CaptionctlTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const Run run =
        captionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.err.split('\n').first(), message);
    QVERIFY(test::onlyTheMarkerArrives(*f.session, *f.line));
    QVERIFY(!QFile::exists(f.paths.saveFile("Fszk_Gdd.TXT")));
}

void CaptionctlTest::textFromStandardInput()
{
    QTemporaryDir dir;
    // The trailing newline is part of the text; scrolling drops trailing blanks anyway.
    const Run run = captionctl({"--dry-run", "scroll", "-"}, dir.path(), "A\nB\r\n");
    QCOMPARE(run.exit, 0);
    QCOMPARE(run.writes().last(), hex("A3C1A1A1A3C2"));
    const Run fixed = captionctl({"--dry-run", "static-text", "-"}, dir.path(), "A\n\n\n");
    QCOMPARE(fixed.writes().last(), hex("A3C1FF"));
}

void CaptionctlTest::scrollBecomesTheConsolesText()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const Run run =
        captionctl({"--port", f.line->portPath(), "scroll", "今晚八点\n新闻联播"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(store::readTextRecord(f.paths, "Fszk_Gdd"), QStringLiteral("今晚八点\r\n新闻联播"));
    QVERIFY(f.line->waitForFrames(1));
    app::MainWindow window(*f.session, f.dialogs, f.paths);
    window.startUp();
    QCOMPARE(window.composeText(), QStringLiteral("今晚八点\r\n新闻联播"));
    // And --port COM1 goes the same way.
    QCOMPARE(captionctl({"--port", "COM1", "restart"}, f.folder.path()).exit, 0);
}

void CaptionctlTest::portErrorLeavesSavedPort()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("savefiles"));
    QVERIFY(store::writeText(dir.filePath("savefiles/COM.TXT"), "3"));
    const Run run = captionctl({"--port", dir.filePath("no-such-port"), "restart"}, dir.path());
    QCOMPARE(run.exit, 2);
    QCOMPARE(run.err.trimmed(), QStringLiteral("该串口不存在！"));
    QCOMPARE(store::readFirstLine(dir.filePath("savefiles/COM.TXT")), std::optional<QString>("3"));
}

void CaptionctlTest::usageAndHelp()
{
    QTemporaryDir dir;
    for (const QStringList &wrong :
         {QStringList{}, QStringList{"bogus"}, QStringList{"scroll"},
          QStringList{"call-page", "13"}, QStringList{"display", "11"},
          QStringList{"--baud", "300", "restart"}, QStringList{"--to", "queue:1,x", "restart"},
          QStringList{"scroll", "--loud", "x"}}) {
        const Run run = captionctl(wrong, dir.path());
        QVERIFY2(run.exit == 64, qPrintable(wrong.join(' ')));
        QVERIFY(run.err.contains("Try 'captionctl --help'."));
    }
    const Run help = captionctl({"--help"}, dir.path());
    QCOMPARE(help.exit, 0);
    QVERIFY(help.out.contains("SYNOPSIS"));
    QVERIFY(help.out.contains("按地址队列"));
    const Run commandHelp = captionctl({"static-text", "--help"}, dir.path());
    QCOMPARE(commandHelp.exit, 0);
    QVERIFY(commandHelp.out.contains("--brightness N"));
}

void CaptionctlTest::theProgram()
{
    QTemporaryDir dir;
    QProcess program;
    program.start(qEnvironmentVariable("CAPTIONCTL"),
                  {"--data-dir", dir.path(), "--dry-run", "scroll", "-"});
    QVERIFY(program.waitForStarted());
    program.write("AB");
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(program.readAllStandardOutput()),
             QStringLiteral("5A 5B FF 22 00 00\n00 00 04\nA3 C1 A3 C2\n"));
}

QTEST_MAIN(CaptionctlTest)
#include "tst_captionctl.moc"
