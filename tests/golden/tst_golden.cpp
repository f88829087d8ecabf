// Long texts compared whole with the files beside this one. To write them afresh on purpose:
//   UPDATE_GOLDEN=1 build/bin/tst_golden
// then review the difference like any other change.
#include "captionctl_run.h"
#include "cli/captionctl.h"
#include "cli/command_table.h"
#include "hex.h"
#include "line_fixture.h"
#include "link/frame_reader.h"
#include "link/serial_port_line.h"
#include "link/serial_session.h"
#include "scripted_dialogs.h"
#include "settings/status_report.h"
#include "store/app_paths.h"
#include "store/text_files.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

// GOLDEN_DIR has to be a string literal supplied by the build, since it is joined to "/" by the
// compiler. A path that is a macro of any other kind would not compile here.
QString goldenPath(const QString &name)
{
    return QStringLiteral(GOLDEN_DIR "/") + name;
}

// Compares line by line, so that a failure names the first line that differs.
void compareWithGolden(const QString &name, const QString &actual)
{
    // Being set is enough, whatever the value: UPDATE_GOLDEN=0 rewrites the files as well. In this
    // mode nothing is compared, so a run passes as long as the files can be written.
    if (qEnvironmentVariableIsSet("UPDATE_GOLDEN")) {
        // QSaveFile collects the text in a temporary file and puts it in place at commit(), so a
        // write that fails half way leaves the old golden file whole.
        QSaveFile file(goldenPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(actual.toUtf8());
        QVERIFY(file.commit());
        return;
    }
    QFile file(goldenPath(name));
    // A QVERIFY that fails in a helper returns from the helper, not from the test that called it.
    // The test is still marked as failed, but its next statements run, so callers leave this
    // comparison until last.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(goldenPath(name) + " is missing"));
    const QString expected = QString::fromUtf8(file.readAll());
    // As lists, QCOMPARE reports the index of the first line that differs; as one string it would
    // print two long texts with no hint where to look.
    QCOMPARE(actual.split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
    QCOMPARE(actual, expected); // the line ends too
}

// A status block; everything not named is 0.
QByteArray block(std::initializer_list<std::pair<int, int>> bytes)
{
    // Offsets must lie in 0 to 38, the 39 bytes made here. Values are given as int and cut to one
    // byte, so 0xFF can be written without a cast in each row.
    QByteArray b(39, '\0');
    for (const auto &[offset, value] : bytes)
        b[offset] = char(value);
    return b;
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls each one that has a _data
// partner once for every row of it. Each test builds its text from a different layer and ends in
// compareWithGolden.
class GoldenTest : public QObject
{
    Q_OBJECT

private slots:
    void captionctlHelp_data();
    void captionctlHelp();
    void statusReports_data();
    void statusReports();
    void captionSimLog();
    void frameReadings();
    void wireLogSession();
};

void GoldenTest::captionctlHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("--help") << QStringList{"--help"} << "captionctl-help.txt";
    // The rows follow the command table, so a new command is tested without a change here, but
    // fails as missing until its captionctl-help-NAME.txt has been written.
    for (const cli::CommandSpec &command : cli::commandTable())
        QTest::newRow(qPrintable(command.name))
            << QStringList{command.name, "--help"}
            << QStringLiteral("captionctl-help-%1.txt").arg(command.name);
}

void GoldenTest::captionctlHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // An open but empty buffer stands for standard input: a read from it finds the end at once
    // instead of waiting for someone to type.
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    // The command line runs inside the test process, with strings behind both streams. The
    // temporary folder is put ahead of the row's arguments as --data-dir and disappears with dir
    // at the end of the row.
    const int exit = cli::runCaptionctl(QStringList{"--data-dir", dir.path()} + arguments,
                                        outStream, errStream, in, dir.path());
    outStream.flush();
    QCOMPARE(exit, 0);
    // Help that was asked for is a success and belongs on the output stream, so a single character
    // on the error stream fails the row.
    QCOMPARE(err, QString());
    compareWithGolden(file, out);
}

// Each row is a three-byte head and a body that ends in a 39-byte block. The second row puts D7 D6
// and the letter A in front, 42 bytes in all. Its literal is split before the A because A is also
// a hex digit and would otherwise be read as part of \xD6.
void GoldenTest::statusReports_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("file");
    // Nothing stored: no last operation (FFFF), every number 0.
    QTest::newRow("empty device") << hex("000001") << block({{36, 0xFF}, {37, 0xFF}})
                                  << "status-report-empty.txt";
    // Endless scrolling, a brightness and display items without a line of their own, an
    // invalid logo, the temporary page switched off, an odd message length.
    QTest::newRow("odd values") << hex("000300")
                                << QByteArray("\xD7\xD6"
                                              "A",
                                              3) +
                                       block({{0, 26},
                                              {2, 40},
                                              {3, 9},
                                              {4, 31},
                                              {7, 9},
                                              {9, 7},
                                              {13, 0x01},
                                              {14, 0x2C},
                                              {19, 0x01},
                                              {20, 0},
                                              {21, 2},
                                              {22, 0x02},
                                              {23, 0x00},
                                              {27, 0x9F},
                                              {35, 1},
                                              {36, 0x86},
                                              {37, 4},
                                              {38, 1}})
                                << "status-report-odd.txt";
}

void GoldenTest::statusReports()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QString, file);
    const std::optional<QString> text = settings::statusReportText("12", head, body);
    // The report is optional, and reading an empty optional is undefined, so this has to come
    // before *text.
    QVERIFY(text);
    compareWithGolden(file, *text);
}

void GoldenTest::captionSimLog()
{
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("line"));
    const QString log = folder.filePath(QStringLiteral("sim.log"));
    QProcess sim;
    // CAPTION_SIM must name the simulator program. It serves two devices on one line, 7 at 9600
    // baud and 8 at 115200, and is told where to make the link and the log.
    sim.start(qEnvironmentVariable("CAPTION_SIM"),
              {"--device", "7@9600:12", "--device", "8@115200", "--link", link, "--log", log});
    // The first output is taken as the sign that the simulator is up. If it does not start or
    // stays silent, the test fails here after five seconds at the latest.
    QVERIFY(sim.waitForReadyRead(5000));

    test::ScriptedDialogs dialogs;
    const store::AppPaths paths(folder.path());
    paths.ensureSaveFolder();
    // Ties COM1 to the simulator's link. The save folder must exist before the file can be
    // written, and the file is in place before the session is made from the same paths.
    QVERIFY(store::writeText(paths.saveFile(QStringLiteral("ports.txt")),
                             QStringLiteral("COM1=") + link));
    link::SerialPortLine line;
    link::SerialSession session(line, dialogs, paths);
    // The rate is that of device 7, which is why the one reply read below is the single byte 07.
    session.setSettings(link::SerialSession::settingsFor(9600));
    QCOMPARE(session.ensureOpen(), 0);
    QCOMPARE(session.writeAndDrain(hex("5A5BFF120000")), 0);
    QCOMPARE(session.readReply(1, 150).hex(), QStringLiteral("07"));
    QCOMPARE(session.writeAndDrain(hex("5A5BFF190002 0708")), 0);
    QCOMPARE(session.writeAndDrain(hex("5A5BFF220000 000004 A3C1A3C2")), 0);
    QCOMPARE(session.writeAndDrain(hex("5A5BFE15 0500")), 0);
    session.closeQuietly();
    // Reads the whole file afresh on each call, because the simulator may still be writing it.
    // While the log cannot be opened the list is empty, which the wait below treats as not ready
    // yet.
    const auto logLines = [&log] {
        QFile file(log);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(file.readAll()).split('\n'))
                lines << line.mid(13); // without the time of day
        return lines;
    };
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 5, 5000); // four frames and the last line end
    // Stopped only once the log is complete: a drained write has left this side, which does not
    // mean the simulator has read and logged it.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    compareWithGolden(QStringLiteral("caption-sim-session.log"), logLines().join('\n'));
}

// One frame of every command, and the variants each reads differently, as the log reads them.
void GoldenTest::frameReadings()
{
    // A payload must be as long as its frame says, or the splitter would hold bytes back or find
    // more than one frame. In 5A5BFF220000 000004 A3C1A3C2 the 04 agrees with the four bytes after
    // it.
    const QList<QByteArray> writes{
        hex("5A5BFF100000"),
        hex("5A5B05110007"),
        hex("5A5BFF120000"),
        hex("5A5BFF13000900"),
        hex("5A5BFF13010F02 0304"),
        hex("5A5BFF150500"),
        hex("5A5BFF150600"),
        hex("5A5BFF150700"),
        hex("5A5BFF17A503"),
        hex("5A5BFF171103"),
        hex("5A5BFF190000"),
        hex("5A5BFF190100"),
        hex("5A5BFF2000 1A01900010000000050000000A"),
        hex("5A5BFF220000 000004 A3C1A3C2"),
        hex("5A5BFF220201 0307 210002 D6D0"),
        hex("5A5BFF230000050300963005 A3C1FFA3C2"),
        hex("5A5BFF23 00 01 00 00 01 2C 7F 00"),
        hex("5A5BFF240100 3C00 09"),
        hex("5A5BFF2400EA6001"),
        hex("5A5BFF80 03 00 0004 01 00 07 AABBCCDD"),
        hex("5A5BFF80 0F01 0000 00 01"),
        hex("5A5BFF8101010000010001") + QByteArray(288, char(0x0F)) + hex("01 01 01 A1F2 A1EE"),
        hex("5A5B0C810101011D000001") + QByteArray(128, 0) + hex("01 01 01 A1F2 A1F5"),
        hex("5A5BFF8300020000"),
        hex("5A5BFF83011D0002 0103"),
        hex("5A5BFF8500010000"),
        hex("5A5B0C8400"),
        hex("5A5BFF87030000"),
        hex("5A5BFF87040001"),
        hex("5A5BFF8808002003009621040000") + QByteArray(256, char(0xFF)),
        hex("5A5BFF88020001 000046 70 00 03 01 010203") + hex("8001"),
        hex("5A5BFF890002 00 003C"),
        hex("5A5BFF890102 00 0E10"),
        hex("5A5BFF8B0300967002 00 01"),
        hex("5A5BFF8B030096700E 01 01 09"),
    };
    // One splitter takes all the writes in turn. Each must give exactly one frame and leave
    // nothing pending or skipped, so no write can spoil the reading of the next.
    link::FrameSplitter splitter;
    QStringList lines;
    for (const QByteArray &bytes : writes) {
        const QList<link::Frame> frames = splitter.feed(bytes, 9600);
        QVERIFY2(frames.size() == 1 && splitter.pendingBytes() == 0 && splitter.skippedBytes() == 0,
                 bytes.toHex().constData());
        lines << link::describeFrame(frames.first());
    }
    QCOMPARE(splitter.skippedBytes(), 0);
    // The same opening bytes as a full frame in the list, but with 2 bytes after them instead of
    // 256, to show how a frame that breaks off is described.
    lines << link::describeCut(hex("5A5BFF8808002003009621040000 FFFF"));
    // The empty last entry makes the joined text end in a line break: "a", "b" and "" join to
    // "a\nb\n".
    lines << QString();
    compareWithGolden(QStringLiteral("frame-readings.txt"), lines.join('\n'));
}

// captionctl --log through a scripted session on the virtual device: a scroll, a page
// download and a status read, each write and reply one line; the time of day normalised.
void GoldenTest::wireLogSession()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const QString log = f.folder.filePath(QStringLiteral("wire.log"));
    QImage picture(40, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One black dot in every third column, its row moving with the column: x = 0, 3, 6, 9 fall on
    // rows 0, 3, 2, 1, then it repeats. The picture is thus neither uniform nor the same in each
    // row.
    for (int x = 0; x < 40; x += 3)
        picture.setPixel(x, x % 4, qRgb(0, 0, 0));
    const QString station = f.folder.filePath(QStringLiteral("station.png"));
    QVERIFY(picture.save(station));
    // All three runs share these options and name the same log, which is read once after the last
    // run. Their order is therefore part of the golden file.
    const QStringList global{"--port", "COM1", "--to", "1", "--log", log};
    QCOMPARE(test::runCaptionctl(global + QStringList{"scroll", "--close-after", "30", "今晚八点"},
                                 f.folder.path())
                 .exit,
             0);
    QCOMPARE(test::runCaptionctl(global + QStringList{"page-store", "3", "--picture", station},
                                 f.folder.path())
                 .exit,
             0);
    const test::CaptionctlRun status =
        test::runCaptionctl(global + QStringList{"status"}, f.folder.path());
    QCOMPARE(status.exit, 0);
    QCOMPARE(status.err, QString());

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (QString &line : lines) {
        // The piece after the final line break is empty and has no stamp. It stays in the list so
        // that join() puts that line break back.
        if (line.isEmpty())
            continue;
        // Checked before the replacement, which goes by position: on a line without a stamp it
        // would wipe out 23 characters of real text. The stamp is 10 for the day, a space and 12
        // for the time.
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        line.replace(0, 23, QStringLiteral("YYYY-MM-DD hh:mm:ss.zzz"));
    }
    compareWithGolden(QStringLiteral("wire-log-session.log"), lines.join('\n'));
}

// No window is opened here, and QImage can be filled and saved without a GUI application.
QTEST_GUILESS_MAIN(GoldenTest)
#include "tst_golden.moc"
