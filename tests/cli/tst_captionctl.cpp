/*
 * Runs captionctl against scratch data folders and checks its exit status, its messages, the bytes
 * it sends and the records it leaves. Most tests call it in this process, either as a dry run that
 * prints the writes or against a simulated serial line whose received frames are read back; a few
 * start the real program named by the CAPTIONCTL environment variable. The statuses expected are 0
 * for success, 1 for a refusal in the console's words, 2 for a port error, 4 for sent but not
 * recorded, and 64 for wrong usage. Folders and lines are local to the test functions, so the
 * tests do not depend on their order.
 */
#include "app/main_window.h"
#include "captionctl_run.h"
#include "cli/captionctl.h"
#include "cli/limited_input.h"
#include "cli/saved_rate.h"
#include "dry_run_table.h"
#include "hex.h"
#include "line_fixture.h"
#include "link/port_choice.h"
#include "marker_frame.h"
#include "store/slot_records.h"
#include "store/text_files.h"
#include "typing.h"
#include "widgets/popup_list.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

using Run = test::CaptionctlRun;
using test::runCaptionctl;

// Two different splits of one stream become equal once joined: 5A5BFF220000 and 000004 give the
// same result as a single 5A5BFF220000000004.
QByteArray joined(const QList<QByteArray> &writes)
{
    QByteArray all;
    for (const QByteArray &w : writes)
        all += w;
    return all;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once per row.
// The column names and types there must match the QFETCH lines of the test.
class CaptionctlTest : public QObject
{
    Q_OBJECT

private slots:
    void dryRunBytes_data();
    void dryRunBytes();
    // The dry run and the simulated device share one table, so a new row is checked both as
    // printed and as received.
    void sameFramesThroughTheDevice_data() { dryRunBytes_data(); }
    void sameFramesThroughTheDevice();
    void refusals_data();
    void refusals();
    void textFromStandardInput();
    void hugeStandardInputIsRefusedEarly();
    void endlessStandardInputIsRefused_data();
    void endlessStandardInputIsRefused();
    void endlessStandardInputOfTheProgram();
    void inputLimitInBytes();
    void failedAutoCloseFailsTheSend();
    void scrollBecomesTheConsolesText();
    void portErrorLeavesSavedPort();
    void portFollowsTheSavedChoice_data();
    void portFollowsTheSavedChoice();
    void usageAndHelp();
    void theProgram();
    void bareCoreApplicationUnlessDrawing_data();
    void bareCoreApplicationUnlessDrawing();
    void drawingMakesItsOwnPlatform();
    void typedValueToTheWire_data();
    void typedValueToTheWire();
    void rateFollowsTheSavedRateChange();
    void baudTakesARate();
    void recordFolderMadeAsTheConsoleDoes();
    void unwritableRecordIsReported();
    void textBeginningWithADash();
};

void CaptionctlTest::dryRunBytes_data()
{
    test::addDryRunRows();
}

// Compares the lists element by element, so a frame split at another place fails even when its
// bytes are right.
void CaptionctlTest::dryRunBytes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    QTemporaryDir dir;
    const Run run = runCaptionctl(QStringList{"--dry-run"} + arguments, dir.path());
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
    // The shared table has a row sent to address 7, so the line gets a device with that number
    // besides the default ones.
    options.devices.append(sim::DeviceConfig{7, 115200, 0x10});
    test::LineFixture f(options);
    QVERIFY(f.started);
    const Run run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 0);
    // Without --dry-run the frames go to the port and nothing is printed.
    QVERIFY(run.out.isEmpty());
    // The device splits by command, not by write: compare the stream.
    QTRY_COMPARE(joined([&] {
                     // QTRY_COMPARE evaluates this lambda again on every attempt, so frames that
                     // arrive after the command has returned are still counted.
                     QList<QByteArray> received;
                     for (const link::Frame &frame : f.line->frames())
                         received << frame.bytes;
                     return received;
                 }()),
                 joined(writes));
}

void CaptionctlTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // One character over the limit; the 2000 that just fit are sent in
    // hugeStandardInputIsRefusedEarly.
    QTest::newRow("2001 characters")
        << QStringList{"scroll", QString(2001, QChar(0x5B57))} << "超出范围，最多能发送2000个字符";
    // The fixture's folder holds no chosen addresses for "book", so there is nobody to send to.
    QTest::newRow("empty book")
        << QStringList{"--to", "book", "scroll", "x"}
        << "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！";
    // Four lines of 16 characters are just 64 characters; what overflows is the dot data they take
    // up together with the line spacing.
    QTest::newRow("static over the buffer")
        << QStringList{"static-text", QStringList(4, QString(16, 'x')).join('\n')}
        << "输入的字符加上行距所占的点阵数据超出设备缓存容量，请调整输入字符或行距";
    // There is no --yes, and runCaptionctl passes an empty standard input by default, so nothing
    // confirms the deletion. The question itself is then the first line on standard error.
    QTest::newRow("delete answered No")
        << QStringList{"delete-power-on"} << "这个操作将删除所有的开机显示信息，确定吗？";
}

// A refusal must leave neither bytes on the line nor a record. The marker frame gives the wait a
// definite end: if it is the sole frame received, the command sent nothing before it.
void CaptionctlTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    const Run run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, 1);
    QCOMPARE(run.err.split('\n').first(), message);
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
    QVERIFY(!QFile::exists(f.paths.saveFile("Fszk_Gdd.TXT")));
}

void CaptionctlTest::textFromStandardInput()
{
    QTemporaryDir dir;
    // The trailing newline is part of the text; scrolling drops trailing blanks anyway.
    const Run run = runCaptionctl({"--dry-run", "scroll", "-"}, dir.path(), "A\nB\r\n");
    QCOMPARE(run.exit, 0);
    // The inner line break becomes the blank A1A1, and the break after B leaves no bytes.
    QCOMPARE(run.writes().last(), hex("A3C1A1A1A3C2"));
    const Run fixed = runCaptionctl({"--dry-run", "static-text", "-"}, dir.path(), "A\n\n\n");
    // Static text keeps a line break as FF, and the three at the end come down to one.
    QCOMPARE(fixed.writes().last(), hex("A3C1FF"));
}

// The input is far larger than the limit, so the test can tell an early stop from a refusal made
// after reading it whole. It builds its own buffer instead of using the helper because it needs
// the read position afterwards.
void CaptionctlTest::hugeStandardInputIsRefusedEarly()
{
    QTemporaryDir dir;
    // Blanks and line breaks need their own turn: at the end of a text they do not count against
    // the limit, as the last case shows, yet a stream of nothing else must be refused just as
    // early.
    for (const QString &unit : {QStringLiteral("字"), QStringLiteral(" "), QStringLiteral("\n")}) {
        QBuffer in;
        in.setData(unit.repeated(4'000'000).toUtf8());
        in.open(QIODevice::ReadOnly);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int exit = cli::runCaptionctl({"--data-dir", dir.path(), "--dry-run", "scroll", "-"},
                                            outStream, errStream, in, dir.path());
        // QTextStream holds text back until it is flushed; err could still be empty without this.
        errStream.flush();
        QCOMPARE(exit, 1);
        QCOMPARE(err.trimmed(), QStringLiteral("超出范围，最多能发送2000个字符"));
        // 2001 characters of three UTF-8 bytes are 6003 bytes, so 64 KB leaves room for reading in
        // blocks while staying far below the 4,000,000 bytes of the smallest input.
        QVERIFY2(in.pos() < 64 * 1024, qPrintable(QString::number(in.pos())));
    }
    // Exactly the limit, blanks after it and a trailing line break, is read whole and sent.
    const Run atLimit = runCaptionctl({"--dry-run", "scroll", "-"}, dir.path(),
                                      QString(2000, QChar(0x5B57)).toUtf8() + "   \n");
    QCOMPARE(atLimit.exit, 0);
    // 2000 characters at two bytes make 4000; the three blanks and the line break add nothing.
    QCOMPARE(atLimit.writes().last().size(), 4000);
}

void CaptionctlTest::endlessStandardInputIsRefused_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("unit");
    // NUL counts as no character, so only the bytes read can end it.
    QTest::newRow("scroll, NUL") << QStringList{"scroll", "-"} << QByteArray(1, '\0');
    // The byte limit has to hold for every command here that takes "-" for its text, since they
    // differ in what they do with it afterwards.
    QTest::newRow("static text, NUL") << QStringList{"static-text", "-"} << QByteArray(1, '\0');
    QTest::newRow("page, NUL") << QStringList{"page-store", "1", "-"} << QByteArray(1, '\0');
    QTest::newRow("message, NUL") << QStringList{"message-store", "--large", "1", "-"}
                                  << QByteArray(1, '\0');
}

void CaptionctlTest::endlessStandardInputIsRefused()
{
    QFETCH(QStringList, command);
    QFETCH(QByteArray, unit);
    QTemporaryDir dir;
    QBuffer in;
    // Four times the limit of 1048576 bytes, so the end of the buffer cannot be what stops the
    // reading.
    in.setData(unit.repeated(4 * 1024 * 1024));
    in.open(QIODevice::ReadOnly);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int exit =
        cli::runCaptionctl(QStringList{"--data-dir", dir.path(), "--dry-run"} + command, outStream,
                           errStream, in, dir.path());
    errStream.flush();
    outStream.flush();
    // Passing the byte limit counts as wrong usage, 64, whereas too many characters is a refusal
    // with status 1.
    QCOMPARE(exit, 64);
    QCOMPARE(err.split('\n').first(),
             QStringLiteral("captionctl: TEXT from standard input goes on past 1048576 bytes"));
    QCOMPARE(out, QString());
    // One byte past the limit is read, and no more: that byte is what tells a text of exactly
    // 1048576 bytes from a longer one.
    QCOMPARE(in.pos(), 1024 * 1024 + 1);
}

// Calls the reader directly to pin the boundary that the command tests approach from far above. An
// empty optional means the input was too long.
void CaptionctlTest::inputLimitInBytes()
{
    // Exactly one megabyte is read whole; one byte more is refused.
    for (const auto &[size, taken] : {std::pair{1048576, true}, std::pair{1048577, false}}) {
        QBuffer in;
        in.setData(QByteArray(size, '\0'));
        in.open(QIODevice::ReadOnly);
        // 2000 is the limit in characters. NUL does not count towards it, so the returned text can
        // be 1048576 characters long.
        const std::optional<QString> text = cli::readTextUpToLimit(in, 2000);
        QCOMPARE(text.has_value(), taken);
        if (taken)
            QCOMPARE(text->size(), 1048576);
    }
}

// The same refusal in a real process, whose input has no end at all: a reader that waited for the
// end of the input would never return.
void CaptionctlTest::endlessStandardInputOfTheProgram()
{
    QTemporaryDir dir;
    QProcess program;
    program.setStandardInputFile(QStringLiteral("/dev/zero"));
    // If CAPTIONCTL is not set the program name is empty, and the test fails at waitForStarted.
    program.start(qEnvironmentVariable("CAPTIONCTL"),
                  {"--data-dir", dir.path(), "--dry-run", "scroll", "-"});
    QVERIFY(program.waitForStarted());
    // A guard only: the refusal comes after one megabyte.
    QVERIFY(program.waitForFinished(120000));
    // The exit code means something only after a normal exit, so this is checked first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 64);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Qt may say something of its own first.
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.endsWith(
                 QStringLiteral("captionctl: TEXT from standard input goes on past 1048576 bytes\n"
                                "Try 'captionctl --help'.\n")),
             qPrintable(err));
}

void CaptionctlTest::failedAutoCloseFailsTheSend()
{
    // The line drops once the scroll text is in; the auto-close after it finds no port.
    sim::LineOptions options = test::LineFixture::defaultOptions();
    // The scroll frame is 6 + 3 + 4 = 13 bytes, as in the "scroll AB" row. The line therefore
    // hangs up right after the text and before the auto-close.
    options.hangupAfter = 13;
    // A minute's delay keeps the port from coming back while the command runs, which would let the
    // auto-close succeed.
    options.reconnectDelayMs = 60000;
    test::LineFixture f(options);
    QVERIFY(f.started);
    const Run run = runCaptionctl(
        {"--port", f.line->portPath(), "scroll", "--close-after", "10", "AB"}, f.folder.path());
    // The text did arrive, but the command as a whole failed, because the caption would stay up
    // past its 10 seconds.
    QCOMPARE(run.exit, 2);
    QCOMPARE(run.err.trimmed(), QStringLiteral("该串口不存在！\n设备：") + f.line->portPath());
    QVERIFY(f.line->waitForFrames(1));
    // The simulated device reports a whole command as one frame, so the three writes appear here
    // joined.
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF220000000004A3C1A3C2"));
}

// Follows a sent text through the shared record: captionctl writes it, and a console window
// started on the same folder shows it as its own. The line feed typed here is stored as CR LF, the
// form the console uses.
void CaptionctlTest::scrollBecomesTheConsolesText()
{
    test::LineFixture f;
    QVERIFY(f.started);
    const Run run = runCaptionctl({"--port", f.line->portPath(), "scroll", "今晚八点\n新闻联播"},
                                  f.folder.path());
    QCOMPARE(run.exit, 0);
    QCOMPARE(store::readTextRecord(f.paths, "Fszk_Gdd"), QStringLiteral("今晚八点\r\n新闻联播"));
    QVERIFY(f.line->waitForFrames(1));
    app::MainWindow window(f.context());
    // The window takes up the saved text in startUp, so composeText is asked after it.
    window.startUp();
    QCOMPARE(window.composeText(), QStringLiteral("今晚八点\r\n新闻联播"));
    // And --port COM1 goes the same way.
    QCOMPARE(runCaptionctl({"--port", "COM1", "restart"}, f.folder.path()).exit, 0);
}

// A port given with --port serves one run. The saved choice must stay as it was, here after a port
// that cannot be opened.
void CaptionctlTest::portErrorLeavesSavedPort()
{
    QTemporaryDir dir;
    // A new temporary folder has no savefiles folder, and COM.TXT could not be written without it.
    QVERIFY(QDir(dir.path()).mkpath("savefiles"));
    QVERIFY(store::writeText(dir.filePath("savefiles/COM.TXT"), "3"));
    const Run run = runCaptionctl({"--port", dir.filePath("no-such-port"), "restart"}, dir.path());
    QCOMPARE(run.exit, 2);
    // The console's text, then which device was meant.
    QCOMPARE(run.err.trimmed().split('\n'),
             QStringList({QStringLiteral("该串口不存在！"),
                          QStringLiteral("设备：") + dir.filePath("no-such-port")}));
    QCOMPARE(store::readFirstLine(dir.filePath("savefiles/COM.TXT")), std::optional<QString>("3"));
}

void CaptionctlTest::portFollowsTheSavedChoice_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("port");
    QTest::newRow("saved COM3") << "3" << 3;
    // A saved 0 names no port, so the command falls back to COM1.
    QTest::newRow("list on 关闭") << "0" << 1;
    // A null string tells the test to write no COM.TXT at all, which differs from writing an empty
    // one.
    QTest::newRow("no choice saved") << QString() << 1;
}

void CaptionctlTest::portFollowsTheSavedChoice()
{
    QFETCH(QString, saved);
    QFETCH(int, port);
    test::LineFixture f;
    QVERIFY(f.started);
    // Only the expected port leads to the device.
    f.mapPort(1, f.folder.filePath("no-such-port"));
    // This must come after the mapping of COM1 to a path that does not exist: when the expected
    // port is 1, the second mapping replaces the first. With COM3 expected, a command that wrongly
    // took COM1 would fail to open it.
    f.mapPort(port, f.line->portPath());
    if (!saved.isNull())
        QVERIFY(store::writeText(f.paths.saveFile("COM.TXT"), saved));
    const Run run = runCaptionctl({"restart"}, f.folder.path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exit, 0);
    QVERIFY(f.line->waitForFrames(1));
}

void CaptionctlTest::usageAndHelp()
{
    QTemporaryDir dir;
    // Several values lie just past a limit: display 10 and 60000 seconds are accepted elsewhere,
    // while 11 and 60001 are wrong here. Empty option values are wrong even in a dry run. The
    // empty --data-dir follows the valid one that runCaptionctl puts in front and must still be
    // refused.
    for (const QStringList &wrong :
         {QStringList{}, QStringList{"bogus"}, QStringList{"scroll"},
          QStringList{"call-page", "13"}, QStringList{"display", "11"},
          QStringList{"--baud", "300", "restart"}, QStringList{"--to", "queue:1,x", "restart"},
          QStringList{"scroll", "--loud", "x"}, QStringList{"--dry-run", "--port", "", "restart"},
          QStringList{"--dry-run", "--baud", "", "restart"},
          QStringList{"--dry-run", "--data-dir", "", "restart"},
          QStringList{"scroll", "--close-after", "60001", "x"},
          QStringList{"--to", "300", "restart"}, QStringList{"status"}}) {
        const Run run = runCaptionctl(wrong, dir.path());
        // The loop has no row names, so the arguments are printed to show which case failed.
        QVERIFY2(run.exit == 64, qPrintable(wrong.join(' ')));
        QVERIFY(run.err.contains("Try 'captionctl --help'."));
    }
    // Help that was asked for goes to standard output with status 0, unlike the hint after wrong
    // usage, which goes to standard error with 64.
    const Run help = runCaptionctl({"--help"}, dir.path());
    QCOMPARE(help.exit, 0);
    QVERIFY(help.out.contains("SYNOPSIS"));
    QVERIFY(help.out.contains("按地址队列"));
    const Run commandHelp = runCaptionctl({"static-text", "--help"}, dir.path());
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
    // With "-" the program reads to the end of its input, so it would keep waiting if the channel
    // stayed open.
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    // Pins the printed form: one line per write, bytes as pairs of hex digits with blanks between.
    // The tests that turn output back into bytes rely on it.
    QCOMPARE(QString::fromLatin1(program.readAllStandardOutput()),
             QStringLiteral("5A 5B FF 22 00 00\n00 00 04\nA3 C1 A3 C2\n"));
}

// The help rows leave the writes empty, which the test takes as a sign to look for help text
// instead of frames. page-store draws, but asking for its help must not start a GUI.
void CaptionctlTest::bareCoreApplicationUnlessDrawing_data()
{
    test::addDryRunRows();
    QTest::newRow("help") << QStringList{"--help"} << QList<QByteArray>{};
    QTest::newRow("a drawing command's help")
        << QStringList{"page-store", "--help"} << QList<QByteArray>{};
}

void CaptionctlTest::bareCoreApplicationUnlessDrawing()
{
    // A platform that does not exist: a GUI application would stop at start, a core
    // application never looks for one.
    QFETCH(QStringList, arguments);
    QFETCH(QList<QByteArray>, writes);
    QTemporaryDir dir;
    QProcess program;
    // Starts from the whole environment and changes one entry, so the program still finds its
    // libraries.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("CAPTIONCTL"),
                  QStringList{"--data-dir", dir.path(), "--dry-run"} + arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QByteArray out = program.readAllStandardOutput();
    QCOMPARE(program.exitCode(), 0);
    if (writes.isEmpty()) {
        QVERIFY(out.contains("captionctl"));
        return;
    }
    QList<QByteArray> written;
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty())
            written << QByteArray::fromHex(line);
    QByteArray all;
    for (const QByteArray &w : writes)
        all += w;
    // The joined bytes are compared; where one write ends and the next begins is left to
    // dryRunBytes.
    QCOMPARE(written.join(), all);
}

void CaptionctlTest::drawingMakesItsOwnPlatform()
{
    // With no platform named and no display, a command that draws still runs.
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three variables are what Qt would choose a platform by. With them gone, the program
    // has to settle on one that needs no display.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("CAPTIONCTL"),
                  {"--data-dir", dir.path(), "--dry-run", "page-store", "3", "中"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Just the start of the frame is checked, broadcast address FF and command 88; the drawn
    // contents are left open.
    QVERIFY(program.readAllStandardOutput().startsWith("5A 5B FF 88"));
}

void CaptionctlTest::typedValueToTheWire_data()
{
    // One table for both sides: the field, the typed value, the message, and the frames the
    // device received from the console's panel and from captionctl, with captionctl's exit
    // status and first line on standard error. A value the panel refuses is reset as it is
    // typed, so the panel then sends the reset value; captionctl sends nothing. An address or
    // a number of seconds captionctl cannot take is a usage error: nothing is opened.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<QByteArray>>("fromPanel");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<QByteArray>>("fromCaptionctl");
    using Frames = QList<QByteArray>;
    // Static text "AB" in the large font: 5A 5B, address, 23, queue 0, font 0, spacing 5,
    // offset 3, position, style 30, length 4, codes.
    const auto staticAB = [](const char *address, const char *position) {
        return hex("5A5B") + hex(address) + hex("2300000503") + hex(position) + hex("3004A3C1A3C2");
    };
    // 0x0096 is 150, the position sent when none is typed. The rows for seconds build on this
    // frame, and those for addresses use the same position.
    const QByteArray at150 = staticAB("FF", "0096");
    const QString none;
    const QString tooHigh =
        QStringLiteral("Pal制式时，垂直位置的取值范围最大值为590，Ntsc制式时，取值范围最大值为490");

    const QString position = "position";
    const auto sentAt = [&](const char *p) { return Frames{staticAB("FF", p)}; };
    QTest::newRow("position 400.0")
        << position << "400.0" << none << sentAt("0190") << 0 << none << sentAt("0190");
    // A half goes to the even neighbour: 150.5 gives 150, and further down 30.5 gives 30, 2.5
    // gives 2 and 11.5 gives 12. Cutting off the fraction would make the last one 11, and rounding
    // halves up would make 2.5 into 3.
    QTest::newRow("position 150.5")
        << position << "150.5" << none << sentAt("0096") << 0 << none << sentAt("0096");
    QTest::newRow("position 1e2") << position << "1e2" << none << sentAt("0064") << 0 << none
                                  << sentAt("0064");
    QTest::newRow("position 590") << position << "590" << none << sentAt("024E") << 0 << none
                                  << sentAt("024E");
    // The limit applies to the value before rounding: 590.4 would round to 590 but is refused. The
    // panel then sends its reset value 0x0046, which is 70.
    QTest::newRow("position 590.4")
        << position << "590.4" << tooHigh << sentAt("0046") << 1 << tooHigh << Frames{};
    QTest::newRow("position full-width 12")
        << position << "１２" << none << sentAt("000C") << 0 << none << sentAt("000C");
    QTest::newRow("position -5") << position << "-5" << QStringLiteral("输入应为数字")
                                 << sentAt("0046") << 1 << QStringLiteral("输入应为数字")
                                 << Frames{};
    QTest::newRow("position 590.6")
        << position << "590.6" << tooHigh << sentAt("0046") << 1 << tooHigh << Frames{};
    // An empty field is not reset while typing. The message comes on sending, and the panel sends
    // nothing either.
    QTest::newRow("position empty")
        << position << "" << QStringLiteral("垂直位置必须为0-590的十进制数") << Frames{} << 1
        << QStringLiteral("垂直位置必须为0-590的十进制数") << Frames{};

    const QString seconds = "seconds";
    const auto closedAfter = [&](const char *s) {
        return Frames{at150, hex("5A5BFF2400") + hex(s) + hex("00")};
    };
    QTest::newRow("seconds 30") << seconds << "30" << none << closedAfter("001E") << 0 << none
                                << closedAfter("001E");
    QTest::newRow("seconds 60000")
        << seconds << "60000" << none << closedAfter("EA60") << 0 << none << closedAfter("EA60");
    // The two sides differ on purpose of the table: the panel rounds to 30, which is 001E, while
    // captionctl takes whole seconds only.
    QTest::newRow("seconds 30.5")
        << seconds << "30.5" << none << closedAfter("001E") << 64
        << QStringLiteral("captionctl: --close-after must be whole seconds 0-60000, not \"30.5\"")
        << Frames{};
    QTest::newRow("seconds 2.5")
        << seconds << "2.5" << none << closedAfter("0002") << 64
        << QStringLiteral("captionctl: --close-after must be whole seconds 0-60000, not \"2.5\"")
        << Frames{};
    // For a negative time the panel shows no message and sends the text without an auto-close;
    // captionctl refuses to send at all.
    QTest::newRow("seconds -5")
        << seconds << "-5" << none << Frames{at150} << 64
        << QStringLiteral("captionctl: --close-after must be whole seconds 0-60000, not \"-5\"")
        << Frames{};
    QTest::newRow("seconds 60000.6")
        << seconds << "60000.6" << QStringLiteral("定时时间不能大于60000秒(16.6小时)")
        << Frames{at150} << 64
        << QStringLiteral(
               "captionctl: --close-after \"60000.6\": 定时时间不能大于60000秒(16.6小时)")
        << Frames{};
    QTest::newRow("seconds nan") << seconds << "nan" << QStringLiteral("定时时间必须为十进制数")
                                 << Frames{at150} << 64
                                 << QStringLiteral(
                                        "captionctl: --close-after \"nan\": 定时时间必须为十进制数")
                                 << Frames{};

    const QString address = "address";
    const auto sentTo = [&](const char *a) { return Frames{staticAB(a, "0096")}; };
    QTest::newRow("address 12") << address << "12" << none << sentTo("0C") << 0 << none
                                << sentTo("0C");
    QTest::newRow("address 11.5") << address << "11.5" << none << sentTo("0C") << 0 << none
                                  << sentTo("0C");
    QTest::newRow("address full-width 12")
        << address << "１２" << none << sentTo("0C") << 0 << none << sentTo("0C");
    QTest::newRow("address 255") << address << "255" << none << sentTo("FF") << 0 << none
                                 << sentTo("FF");
    QTest::newRow("address empty")
        << address << "" << QStringLiteral("地址码必须为0-255的十进制数") << Frames{} << 64
        << QStringLiteral("captionctl: --to \"\": 地址码必须为0-255的十进制数") << Frames{};
    // The panel puts a refused address back to 0 and sends there, hence the 00 in the frame.
    QTest::newRow("address 300") << address << "300" << QStringLiteral("地址码不能大于255")
                                 << sentTo("00") << 64
                                 << QStringLiteral("captionctl: --to \"300\": 地址码不能大于255")
                                 << Frames{};
    // Checked before rounding as well: 255.4 is refused although it would round to 255.
    QTest::newRow("address 255.4")
        << address << "255.4" << QStringLiteral("地址码不能大于255") << sentTo("00") << 64
        << QStringLiteral("captionctl: --to \"255.4\": 地址码不能大于255") << Frames{};
    QTest::newRow("address nan") << address << "nan"
                                 << QStringLiteral("地址码必须为0-255的十进制数") << sentTo("00")
                                 << 64
                                 << QStringLiteral(
                                        "captionctl: --to \"nan\": 地址码必须为0-255的十进制数")
                                 << Frames{};
}

// Enters one value on both sides, first in the console's window and then on the command line, over
// the same simulated line. The window's block ends before captionctl starts, so the window is
// destroyed and does not hold the port any longer.
void CaptionctlTest::typedValueToTheWire()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QList<QByteArray>, fromPanel);
    QFETCH(int, exit);
    QFETCH(QString, error);
    QFETCH(QList<QByteArray>, fromCaptionctl);
    test::LineFixture f;
    QVERIFY(f.started);
    // Takes the frames up to the marker, drops the marker and empties the line's list, so the
    // frames from the panel do not show up again in captionctl's result.
    const auto received = [&] {
        QList<QByteArray> frames = test::framesThroughMarker(f);
        frames.removeLast();
        f.line->clearFrames();
        return frames;
    };

    {
        app::MainWindow window(f.context());
        window.startUp();
        const auto child = [&](const char *name) { return window.findChild<QWidget *>(name); };
        window.findChild<widgets::PopupList *>("Combo8")->choose(8);
        window.findChild<QPlainTextEdit *>("RichTextBox1")->setPlainText("AB");
        // The typed address matters only once this option is chosen; the rows for position and
        // seconds leave it alone and expect the broadcast address FF.
        if (field == "address")
            QTest::mouseClick(child("Option2_1"), Qt::LeftButton, {}, QPoint(5, 5));
        const char *name = field == "position" ? "Text21" : field == "seconds" ? "Text18" : "Text1";
        // Whatever starting the window brought up or sent must not be counted with the typed
        // value.
        f.dialogs.clear();
        f.line->clearFrames();
        // The value is entered through the field instead of being set on it, because the panel
        // checks and resets a value as it is typed.
        test::enterText(window.findChild<QLineEdit *>(name), typed);
        QTest::mouseClick(child("SendButton0"), Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(received(), fromPanel);
    }

    QStringList arguments{"--port", f.line->portPath()};
    if (field == "address")
        arguments << "--to" << typed;
    arguments << "static-text";
    if (field == "position")
        arguments << "--position" << typed;
    if (field == "seconds")
        arguments << "--close-after" << typed;
    // TEXT comes last, after the options that belong to static-text.
    const Run run = runCaptionctl(arguments << "AB", f.folder.path());
    QCOMPARE(run.exit, exit);
    // Splitting an empty string gives one empty part, and that equals the null string in the rows
    // that expect no error.
    QCOMPARE(run.err.split('\n').first(), error);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(received(), fromCaptionctl);
}

void CaptionctlTest::rateFollowsTheSavedRateChange()
{
    // The rate a command opens the port at: the one the last rate change saved, as the console
    // restores it; a missing or unreadable BTL.TXT is the default 115200.
    QTemporaryDir dir;
    const store::AppPaths paths(dir.path());
    QCOMPARE(link::baudRateOf(link::savedBaudCode(paths)), 115200);
    // A dry run of a rate change succeeds but sends nothing to a device, so the test writes the
    // saved code itself below.
    QCOMPARE(runCaptionctl({"--dry-run", "baud", "9600"}, dir.path()).exit, 0);
    QVERIFY(paths.ensureSaveFolder());
    QVERIFY(store::writeText(paths.saveFile("BTL.TXT"), "3"));
    // BTL.TXT holds a code, not a rate: 3 stands for 9600 and 7 for 115200.
    QCOMPARE(link::baudRateOf(link::savedBaudCode(paths)), 9600);
    // A number past the last code, a text that is no number and a negative number fall back to
    // code 7 alike.
    for (const char *unreadable : {"8", "x", "-1"}) {
        QVERIFY(store::writeText(paths.saveFile("BTL.TXT"), unreadable));
        QCOMPARE(link::savedBaudCode(paths), 7);
    }
}

void CaptionctlTest::baudTakesARate()
{
    QTemporaryDir dir;
    // 5A 5B, broadcast, 0x17, A5, the new code 3 (9600).
    const Run byIndex = runCaptionctl({"--dry-run", "baud", "3"}, dir.path());
    const Run byRate = runCaptionctl({"--dry-run", "baud", "9600"}, dir.path());
    QCOMPARE(byIndex.exit, 0);
    QCOMPARE(byRate.exit, 0);
    // A code and the rate it stands for must lead to the same frame.
    QCOMPARE(byRate.writes(), byIndex.writes());
    QCOMPARE(byRate.writes(), QList<QByteArray>{hex("5A5BFF17A503")});
    // A rate has to be written exactly: 9600.0 is refused here, although 400.0 is accepted as a
    // position. 300 is neither a code nor a rate on offer.
    for (const char *wrong : {"8", "300", "9600.0", ""}) {
        const Run run = runCaptionctl({"--dry-run", "baud", wrong}, dir.path());
        QVERIFY2(run.exit == 64, wrong);
        QVERIFY(run.out.isEmpty());
    }
}

void CaptionctlTest::recordFolderMadeAsTheConsoleDoes()
{
    // A program folder without savefiles/: the record is written all the same.
    test::LineFixture f;
    QVERIFY(f.started);
    // The fixture supplies just the line; this second, empty folder is the data folder.
    QTemporaryDir bare;
    const Run run =
        runCaptionctl({"--port", f.line->portPath(), "scroll", "今晚八点"}, bare.path());
    QCOMPARE(run.exit, 0);
    QVERIFY(run.err.isEmpty());
    QCOMPARE(store::readTextRecord(store::AppPaths(bare.path()), "Fszk_Gdd"),
             QStringLiteral("今晚八点"));
}

// A folder in the place of the file makes the write fail whatever rights the test runs with, which
// removing write permission would not ensure for a superuser.
void CaptionctlTest::unwritableRecordIsReported()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // A folder where the record file should be: sent, not recorded.
    QVERIFY(QDir(f.paths.saveFolder()).mkpath("Fszk_Gdd.TXT"));
    const Run run = runCaptionctl({"--port", f.line->portPath(), "scroll", "AB"}, f.folder.path());
    // Status 4 keeps this apart from a failed send: the text is on the display, and sending it
    // again would not help the record.
    QCOMPARE(run.exit, 4);
    QCOMPARE(run.err.trimmed(), cli::notRecordedMessage(f.paths.saveFile("Fszk_Gdd.TXT")));
    QVERIFY(run.err.contains("sent, but the record could not be written"));
    // The device takes in the bytes on its own time, so its state is polled until the text is
    // there.
    QTRY_COMPARE(f.line->deviceState(0).scrollCodes, hex("A3C1A3C2"));
}

void CaptionctlTest::textBeginningWithADash()
{
    QTemporaryDir dir;
    const Run help = runCaptionctl({"--help"}, dir.path());
    QVERIFY(help.out.contains(QStringLiteral("needs \"--\" before it")));
    QVERIFY(help.out.contains(QStringLiteral("captionctl scroll -- \"-5℃ 降温预警\"")));
    // Without "--" the text is taken for an option; with it, the text is sent.
    QCOMPARE(runCaptionctl({"--dry-run", "scroll", "-5"}, dir.path()).exit, 64);
    const Run run = runCaptionctl({"--dry-run", "scroll", "--", "-5"}, dir.path());
    QCOMPARE(run.exit, 0);
    // A3AD is the minus sign and A3B5 the digit 5, so the dash was sent as part of the text.
    QCOMPARE(run.writes().last(), hex("A3ADA3B5"));
}

// The main function made here creates an application object before the tests run, which the
// console windows in them need. The .moc include has to follow the class, because Q_OBJECT is used
// in a source file and not in a header.
QTEST_MAIN(CaptionctlTest)
#include "tst_captionctl.moc"
