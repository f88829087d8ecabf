/*
 * Tests the virtual caption device at three levels: frames cut out of raw bytes and applied to a
 * device in memory, frames written through a serial session to the fixture's simulated line, and
 * the stand-alone simulator run as a child process. everyCommand() is the shared sample for the
 * splitting tests, the table comparison and the test that applies the frames in turn to one
 * device, while frameOf() turns single hex literals into frames. The process tests start the
 * program named by the CAPTION_SIM environment variable and judge it by its output, exit code, log
 * and link.
 */
#include "line_fixture.h"
#include "link/command_table.h"
#include "link/frame_reader.h"
#include "sim/device_commands.h"
#include "sim/device_model.h"
#include "store/text_files.h"

#include "hex.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <QTest>

using namespace caption;
using test::hex;
using namespace caption::sim;
using caption::link::Frame;
using caption::link::FrameSplitter;

namespace {

// Every command as its layout puts it on the wire, data blocks included.
const QList<std::pair<const char *, QByteArray>> &everyCommand()
{
    // The frames stand in ascending command code, and storesAndCalls() depends on that order
    // because it applies them one after another to the same device. Adjacent literals are joined
    // before hex() reads them, so a break may fall inside a byte: the 0x89 frame ends in 00 01 00
    // 01 2C. Counts must match the data behind them: the shortcut announces 0x0C and carries 12
    // bytes.
    static const QList<std::pair<const char *, QByteArray>> frames{
        {"10 read version", hex("5A5BFF100102")},
        {"11 write address", hex("5A5BFF110007")},
        {"12 read address", hex("5A5B03120000")},
        {"13 display function, queue", hex("5A5BFF13000A02"
                                           "0102")},
        {"15 restart", hex("5A5BFF150500")},
        {"17 baud change", hex("5A5BFF17A503")},
        {"19 captions off, queue", hex("5A5BFF190002"
                                       "0102")},
        {"20 scroll parameters", hex("5A5BFF2000"
                                     "1A009601100203050C0001003C")},
        {"22 scroll text", hex("5A5BFF220000"
                               "000004"
                               "A3C1A3C2")},
        {"23 static text", hex("5A5BFF230000050300963004"
                               "A3C1A3C2")},
        {"24 auto-close, queue", hex("5A5BFF2402000A01"
                                     "0307")},
        {"80 shortcut", hex("5A5BFF800000000C0001"
                            "FE000004B0A1B0A2FE010004")},
        {"81 small message",
         hex("5A5BFF8101010102000001") + QByteArray(128, '\x0F') + hex("010101A1F2A1EE")},
        {"83 call message", hex("5A5BFF8300020000")},
        {"84 read status", hex("5A5B0184FE")},
        {"85 call in front", hex("5A5BFF8501020000")},
        {"87 call shortcut", hex("5A5BFF87030000")},
        {"88 picture", hex("5A5BFF880200030300963002"
                           "0000") +
                           QByteArray(6, '\x81')},
        {"89 call picture", hex("5A5BFF890001000"
                                "12C")},
        {"8B picture parameters", hex("5A5BFF8B03009630020001")},
    };
    return frames;
}

// Uses a fresh splitter for each call, so no bytes carry over from an earlier frame. Bytes that do
// not make up a whole frame give a default Frame instead of a failure, so a mistyped literal shows
// up only in the checks of the calling test.
Frame frameOf(const QByteArray &bytes)
{
    FrameSplitter splitter;
    const QList<Frame> frames = splitter.feed(bytes, 115200);
    return frames.isEmpty() ? Frame{} : frames.first();
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot it is named after, which then runs once for each row.
class VirtualDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void splitsEveryCommand_data();
    void splitsEveryCommand();
    void splitsAStreamCutAnywhere();
    void everyCommandActsOnTheDevice();
    void skipsBytesThatStartNoFrame();
    void queueDecidesWhoApplies();
    void scrollTextAndStatusReply();
    void storesAndCalls();
    void ignoresValuesOutOfRange_data();
    void ignoresValuesOutOfRange();
    void logsAnIgnoredFrame();
    void resynchronisesAfterSilence();
    void captionSimProgram_data();
    void captionSimProgram();
    void captionSimRefusesBadDevice();
    void captionSimLinkRefusals_data();
    void captionSimLinkRefusals();
    void captionSimReplacesItsOwnStaleLink();
};

void VirtualDeviceTest::splitsEveryCommand_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const auto &[name, bytes] : everyCommand())
        QTest::newRow(name) << bytes;
}

void VirtualDeviceTest::splitsEveryCommand()
{
    QFETCH(QByteArray, bytes);
    // The same splitter takes both feeds, since it has to remember the unfinished frame between
    // them.
    FrameSplitter splitter;
    // All but the last byte: the frame is not complete yet.
    QVERIFY(splitter.feed(bytes.chopped(1), 115200).isEmpty());
    const QList<Frame> frames = splitter.feed(bytes.right(1), 115200);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().bytes, bytes);
    // The command code is the fourth byte, after 5A 5B and the address. The cast matters for codes
    // from 0x80 up: where char is signed, 0x8B would otherwise compare as -117 instead of 139.
    QCOMPARE(frames.first().command(), quint8(bytes.at(3)));
    QCOMPARE(splitter.pendingBytes(), 0);
    QCOMPARE(splitter.skippedBytes(), 0);
}

// The line's table and the device's table name the same commands, each once.
void VirtualDeviceTest::everyCommandActsOnTheDevice()
{
    QList<quint8> line;
    for (const link::CommandEntry &entry : link::commandEntries())
        line << entry.layout.code;
    QList<quint8> device;
    for (const DeviceCommand &command : deviceCommands())
        device << command.code;
    // The two tables may list their commands in different orders, so both are sorted before they
    // are compared. The search for duplicates below also needs equal codes to be neighbours.
    std::sort(line.begin(), line.end());
    std::sort(device.begin(), device.end());
    QCOMPARE(device, line);
    // One list is enough here: the lists were just found equal, so a code that is unique in one is
    // unique in the other.
    QCOMPARE(std::adjacent_find(line.begin(), line.end()), line.end());
    // A new command therefore needs an entry in both tables and a sample frame in everyCommand(),
    // or the counts differ.
    QCOMPARE(line.size(), everyCommand().size());
}

void VirtualDeviceTest::splitsAStreamCutAnywhere()
{
    QByteArray stream;
    for (const auto &entry : everyCommand())
        stream += entry.second;
    // Pieces of one byte cut at every possible place. Pieces of 64 bytes can hold several short
    // frames at once, yet the 0x81 frame of 11 + 128 + 7 = 146 bytes still spreads over at least
    // three feeds.
    for (const int piece : {1, 7, 64}) {
        FrameSplitter splitter;
        QList<Frame> frames;
        for (qsizetype at = 0; at < stream.size(); at += piece)
            frames += splitter.feed(stream.mid(at, piece), 9600);
        QCOMPARE(frames.size(), everyCommand().size());
        for (qsizetype i = 0; i < frames.size(); ++i)
            QCOMPARE(frames.at(i).bytes, everyCommand().at(i).second);
    }
}

void VirtualDeviceTest::skipsBytesThatStartNoFrame()
{
    // The false start is 5A 5B 01, so the byte in the place of its command is the 5A that opens
    // the real frame. The splitter must reject that command without consuming the 5A, or the real
    // frame would be lost. Skipped are 00 FF 5A 5A 5B 01, six bytes.
    FrameSplitter splitter;
    // Noise, a start byte pair with an unknown command, then a real frame.
    const QList<Frame> frames = splitter.feed(hex("00FF5A5A5B01"
                                                  "5A5BFF190100"),
                                              115200);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().bytes, hex("5A5BFF190100"));
    QCOMPARE(splitter.skippedBytes(), 6);
}

void VirtualDeviceTest::queueDecidesWhoApplies()
{
    // The address FF reaches all devices only while the queue is empty. Here the count 02 is
    // followed by the addresses 03 and 07, so device 7 applies the frame and device 5 does not.
    // The other two frames have a count of 00: one names device 5 directly, the other is for
    // everyone.
    const Frame queued = frameOf(hex("5A5BFF190002"
                                     "0307"));
    const Frame direct = frameOf(hex("5A5B05190000"));
    const Frame all = frameOf(hex("5A5BFF190000"));
    const VirtualDevice seven(DeviceConfig{7, 115200, 0x10});
    const VirtualDevice five(DeviceConfig{5, 115200, 0x10});
    QVERIFY(seven.isAddressedBy(queued));
    QVERIFY(!five.isAddressedBy(queued));
    QVERIFY(five.isAddressedBy(direct));
    QVERIFY(!seven.isAddressedBy(direct));
    QVERIFY(seven.isAddressedBy(all) && five.isAddressedBy(all));
}

void VirtualDeviceTest::scrollTextAndStatusReply()
{
    // The second frame appends to the first, so the device must hold 4 + 2 = 6 bytes of codes
    // afterwards. The status reply is then checked against exactly that text.
    VirtualDevice device(DeviceConfig{1, 115200, 0x10});
    device.apply(frameOf(hex("5A5BFF220000"
                             "000004"
                             "A3C1A3C2")));
    device.apply(frameOf(hex("5A5BFF220001"
                             "010002"
                             "A3C3")));
    QCOMPARE(device.state().scrollCodes, hex("A3C1A3C2A3C3"));
    QCOMPARE(device.state().lastOperation, quint16(0x8300)); // appended, small

    const QList<QByteArray> reply = device.apply(frameOf(hex("5A5B0184FE")));
    // The reply comes in two blocks. The 00 06 in the first agrees with the six bytes of scroll
    // codes that open the second, and 39 bytes of status follow them. The last operation sits at
    // offset 36 of that status, high byte first, which is offset 42 of the whole block.
    QCOMPARE(reply.size(), 2);
    QCOMPARE(reply.at(0), hex("000601"));
    QCOMPARE(reply.at(1).size(), 6 + 39);
    QCOMPARE(reply.at(1).left(6), hex("A3C1A3C2A3C3"));
    QCOMPARE(reply.at(1).mid(6 + 36, 2), hex("8300"));

    // Each call replaces the last operation. A call in front with the byte 05 is recorded as
    // 0x8705, while a shortcut call with the byte 03 is recorded as plain 3.
    device.apply(frameOf(hex("5A5BFF8501050000")));
    QCOMPARE(device.state().lastOperation, quint16(0x8705));
    device.apply(frameOf(hex("5A5BFF87030000")));
    QCOMPARE(device.state().lastOperation, quint16(3));
}

void VirtualDeviceTest::storesAndCalls()
{
    // All sample frames go to one device, so the checks below also show that later commands leave
    // earlier results alone: the captions switched off by 0x19 are still off after the texts,
    // messages and pictures that follow.
    VirtualDevice device(DeviceConfig{1, 115200, 0x10});
    for (const auto &entry : everyCommand())
        device.apply(frameOf(entry.second));
    const DeviceState &s = device.state();
    QCOMPARE(s.address, quint8(7));           // 0x11 wrote 7
    QCOMPARE(s.baudRate, 9600);               // 0x17 code 3
    // The stored message is all that follows the 11 bytes of the frame's head: 128 bytes of 0F and
    // 7 more, 135 together.
    QCOMPARE(s.smallMessages[2].size(), 135); // slot byte 2
    QCOMPARE(s.shortcuts[0], hex("FE000004B0A1B0A2FE010004"));
    QCOMPARE(s.pictures[2].height, quint16(3));
    QCOMPARE(s.pictures[2].horizontalOffset, quint8(3)); // 0x8B changed page 1
    QCOMPARE(s.currentPage, quint8(3));                  // 0x89 showed page 2
    QCOMPARE(s.autoCloseSeconds, quint16(10));
    QCOMPARE(s.repetitions, quint8(0x1A));
    QVERIFY(!s.captionsOn);
    QCOMPARE(s.restarts, 1);
}

void VirtualDeviceTest::ignoresValuesOutOfRange_data()
{
    // Each frame is complete and well formed, so it passes the splitter and has to be turned down
    // by the device itself. The reason quotes the byte as sent: 0x36 gives page 54, 0x10 shortcut
    // 16, 0x1E slot 30 and 0x0E location 14.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("page 55") << hex("5A5B00890036000000") << "page 54 is out of range";
    QTest::newRow("page 12") << hex("5A5B0089000C000000") << "page 12 is out of range";
    QTest::newRow("shortcut 17") << hex("5A5BFF801000000C0001"
                                        "FE000004B0A1B0A2FE010004")
                                 << "shortcut 16 is out of range";
    QTest::newRow("message slot 31")
        << hex("5A5BFF810101011E000001") + QByteArray(128, '\x0F') + hex("010101A1F2A1EE")
        << "message slot 30 is out of range";
    QTest::newRow("picture location 14") << hex("5A5BFF88020003030096300E"
                                                "0000") +
                                                QByteArray(6, '\x81')
                                         << "picture location 14 is out of range";
    QTest::newRow("parameters location 14")
        << hex("5A5BFF8B030096300E0001") << "picture location 14 is out of range";
}

void VirtualDeviceTest::ignoresValuesOutOfRange()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    VirtualDevice device(DeviceConfig{0, 115200, 0x10});
    // A page is shown first so that the device has something to lose. The page byte 01 makes
    // currentPage 3, and both that value and the whole status reply must be the same after the
    // refused frame.
    device.apply(frameOf(hex("5A5BFF89000100012C"))); // page 2 shown
    const QList<QByteArray> before = device.statusReply();
    QVERIFY(device.lastIgnored().isEmpty());
    QVERIFY(device.apply(frameOf(bytes)).isEmpty());
    QCOMPARE(device.lastIgnored(), reason);
    QCOMPARE(device.state().currentPage, quint8(3));
    QCOMPARE(device.statusReply(), before);
    // The next frame is taken as usual.
    QCOMPARE(device.apply(frameOf(hex("5A5B0084FE"))), before);
    // The reason belongs to the latest frame only: an accepted frame clears it.
    QVERIFY(device.lastIgnored().isEmpty());
}

void VirtualDeviceTest::logsAnIgnoredFrame()
{
    test::LineFixture f;
    QVERIFY(f.started);
    QCOMPARE(f.session->ensureOpen(), 0);
    // The refused page call is followed by a status request to the same device. Waiting for two
    // frames ensures that the line has moved past the first one before its log entry is read.
    QCOMPARE(f.session->writeFrame(hex("5A5B01890036000000")), 0);
    QCOMPARE(f.session->writeFrame(hex("5A5B0184FE")), 0);
    f.session->closeQuietly();
    QVERIFY(f.line->waitForFrames(2));
    QVERIFY2(f.line->logLines().first().endsWith("(ignored by 1: page 54 is out of range)"),
             qPrintable(f.line->logLines().first()));
}

void VirtualDeviceTest::resynchronisesAfterSilence()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // With 14 of the 16 announced bytes missing, the line has to give up on the frame during the
    // silence. If it kept waiting, the six bytes of the next frame would be swallowed as text
    // codes.
    QCOMPARE(f.session->ensureOpen(), 0);
    // A scroll text that announces 16 bytes of codes, of which a dropped write left 2.
    QCOMPARE(f.session->writeFrame(hex("5A5BFF220000"
                                       "000010"
                                       "A3C1")),
             0);
    // Reads the log afresh at each poll and tests for an empty list first, because last() must not
    // be called on one. The next frame may be sent only after this entry appears, since it would
    // otherwise break the silence.
    const auto cutLogged = [&] {
        const QStringList lines = f.line->logLines();
        return !lines.isEmpty() && lines.last().contains("cut short");
    };
    QTRY_VERIFY(cutLogged());
    // Dropped are the nine bytes of the head and the two codes that arrived, 11 in all.
    QVERIFY2(
        f.line->logLines().last().endsWith("11 bytes dropped | 5A 5B FF 22 00 00 00 00 10 A3 C1"),
        qPrintable(f.line->logLines().last()));
    QVERIFY(f.line->frames().isEmpty());
    // The next frame reaches the device whole.
    QCOMPARE(f.session->writeFrame(hex("5A5BFF190000")), 0);
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF190000"));
    QVERIFY(!f.line->deviceState(0).captionsOn);
    f.session->closeQuietly();
}

void VirtualDeviceTest::captionSimProgram_data()
{
    // Both spellings must give the same reply byte, 0x12, so the version counts as hexadecimal
    // with or without the prefix.
    QTest::addColumn<QString>("device");
    QTest::newRow("version 12") << QStringLiteral("7@9600:12");
    QTest::newRow("version 0x12") << QStringLiteral("7@9600:0x12");
}

void VirtualDeviceTest::captionSimProgram()
{
    QFETCH(QString, device);
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("line"));
    const QString log = folder.filePath(QStringLiteral("sim.log"));
    // Declared after the folder and so destroyed before it: if a check fails and returns early,
    // QProcess ends the simulator before its link and log are deleted.
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"),
              {QStringLiteral("--device"), device, QStringLiteral("--link"), link,
               QStringLiteral("--log"), log});
    QVERIFY(sim.waitForReadyRead(5000));
    QVERIFY(sim.readLine().startsWith("/dev/pts/"));

    test::ScriptedDialogs dialogs;
    const store::AppPaths paths(folder.path());
    paths.ensureSaveFolder();
    // The session finds its port through this file, so the entry has to be in place before
    // ensureOpen(). It maps COM1 to the simulator's link, not to the terminal's own name.
    QVERIFY(store::writeText(paths.saveFile(QStringLiteral("ports.txt")),
                             QStringLiteral("COM1=") + link));
    link::SerialPortLine line;
    link::SerialSession session(line, dialogs, paths);
    session.setSettings(link::SerialSession::settingsFor(9600));
    QCOMPARE(session.ensureOpen(), 0);
    QCOMPARE(session.writeFrame(hex("5A5BFF120000")), 0);
    QCOMPARE(session.readReply(1, 150).hex(), QStringLiteral("07"));
    QCOMPARE(session.writeFrame(hex("5A5BFF100102")), 0);
    QCOMPARE(session.readReply(1, 150).hex(), QStringLiteral("12"));
    QCOMPARE(session.writeAndDrain(hex("5A5BFF220000"
                                       "000004"
                                       "A3C1A3C2")),
             0);
    session.closeQuietly();
    // Opens the log again for each poll. A file that cannot be opened yet counts as empty, which
    // lets the wait below go on instead of failing.
    const auto logLines = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    // The log line of the last frame is written once the frame is handled.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 3, 5000);
    // terminate() sends SIGTERM on Unix. The simulator has to catch it and leave by itself: a
    // process killed by the signal would be reported as CrashExit, and the link would stay behind.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);

    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).contains(QStringLiteral("9600 baud to 255: read address")));
    QVERIFY(lines.at(2).contains(QStringLiteral("scroll text replace large 4 bytes \"ＡＢ\"")));
    QVERIFY(lines.at(2).contains(QStringLiteral("-> device 7")));
    QVERIFY(!QFile::exists(link));
}

void VirtualDeviceTest::captionSimRefusesBadDevice()
{
    QProcess sim;
    // An address is one byte in the frame, so 300 cannot be one. The exit code 64 marks a wrong
    // command line, as it does for the positional argument in captionSimLinkRefusals().
    sim.start(qEnvironmentVariable("CAPTION_SIM"),
              {QStringLiteral("--device"), QStringLiteral("300@9600")});
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 64);
    QVERIFY(sim.readAllStandardError().contains("bad --device"));
}

void VirtualDeviceTest::captionSimLinkRefusals_data()
{
    // An empty "present" leaves the link path free. A path that cannot be used ends with exit code
    // 1, a wrong argument with 64.
    QTest::addColumn<QString>("present"); // what is at the link path beforehand
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("a user's file")
        << "file"
        << "line" << QStringList{} << 1 << "something that is not a port link is there";
    QTest::newRow("another symlink")
        << "symlink"
        << "line" << QStringList{} << 1 << "something that is not a port link is there";
    QTest::newRow("a folder") << "folder"
                              << "line" << QStringList{} << 1
                              << "something that is not a port link is there";
    QTest::newRow("a missing folder") << ""
                                      << "missing/line" << QStringList{} << 1 << "no folder";
    QTest::newRow("a positional argument")
        << ""
        << "line" << QStringList{"7@9600"} << 64 << "unexpected argument 7@9600";
}

void VirtualDeviceTest::captionSimLinkRefusals()
{
    QFETCH(QString, present);
    QFETCH(QString, linkName);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString link = folder.filePath(linkName);
    // This file is the target in the symlink row. In every row its text is read again at the end,
    // which would reveal a simulator that wrote through the link.
    const QString other = folder.filePath("notes.txt");
    QVERIFY(store::writeText(other, "the user's notes"));
    if (present == "file")
        QVERIFY(store::writeText(link, "the user's notes"));
    else if (present == "symlink")
        QVERIFY(QFile::link(other, link));
    else if (present == "folder")
        QVERIFY(QDir().mkpath(link));
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"), QStringList{"--link", link} + extra);
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), exitCode);
    const QString error = QString::fromLocal8Bit(sim.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
    // No terminal name may be printed on a refusal, because a caller takes the first output line
    // as the sign that the port is ready.
    QVERIFY(sim.readAllStandardOutput().isEmpty());
    // Whatever was there is untouched.
    QCOMPARE(store::readFirstLine(other), std::optional<QString>("the user's notes"));
    if (present == "file")
        QCOMPARE(store::readFirstLine(link), std::optional<QString>("the user's notes"));
    if (present == "symlink")
        QCOMPARE(QFileInfo(link).symLinkTarget(), other);
    if (present == "folder")
        QVERIFY(QFileInfo(link).isDir());
}

void VirtualDeviceTest::captionSimReplacesItsOwnStaleLink()
{
    // A link left by a run that was killed points at a pseudo-terminal that is gone.
    QTemporaryDir folder;
    const QString link = folder.filePath("line");
    // The target does not have to exist for the link to be made. Unlike the foreign symlink in
    // captionSimLinkRefusals(), one that points to a pseudo-terminal is replaced by the simulator.
    QVERIFY(QFile::link("/dev/pts/99999", link));
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"), {"--link", link});
    QVERIFY(sim.waitForReadyRead(5000));
    const QString slave = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QCOMPARE(QFileInfo(link).symLinkTarget(), slave);
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 0);
    // isSymLink() looks at the link itself, so a link left behind would be noticed even though its
    // terminal has gone with the process.
    QVERIFY(!QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(VirtualDeviceTest)
#include "tst_virtual_device.moc"
