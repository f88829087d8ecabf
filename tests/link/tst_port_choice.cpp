/*
 * Drives PortChoice, which turns picks from the port and baud lists into session settings, saved
 * files, status text and messages. A test builds a LineFixture first and then a PortChoice on the
 * fixture's session and paths; the outcome is read from the scripted dialogs, the save files and
 * the frames that reached the line. COM.TXT holds the console's port, BTL.TXT its rate code, and
 * BTL_COMn.TXT the rate code of one port. Since the fixture is new in each test, saved choices do
 * not leak between them.
 */
#include "line_fixture.h"
#include "link/frames.h"
#include "link/port_choice.h"
#include "link/port_errors.h"
#include "marker_frame.h"
#include "store/text_files.h"

#include "hex.h"
#include <QProcess>
#include <QSignalSpy>

#include <QTest>

using namespace caption;
using test::hex;
using namespace caption::link;

namespace {

// Returns the first line of a save file, or "<missing>" when it cannot be read, so a test can tell
// a file that was never written from one holding "0".
QString fileText(const test::LineFixture &f, const QString &name)
{
    return store::readFirstLine(f.paths.saveFile(name)).value_or(QStringLiteral("<missing>"));
}

} // namespace

// The bool passed to selectPort and selectBaud says whether the secondary is shown. With false the
// port is really opened or the device really switched; with true neither happens.
class PortChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void missingPortFallsBackToClosed();
    void portMapProblemToldOnce();
    void eachPortKeepsItsRate();
    void missingPortInAnyOperation_data();
    void missingPortInAnyOperation();
    void portInUseByAnotherProgram();
    void choosingAPort();
    void closedChoiceKeepsThePort();
    void restoreWhileSecondaryShownTalksToNoDevice();
    void baudChoiceSwitchesDeviceAndConsole();
    void baudChoiceWhileSecondaryShownOnlyShowsIt();
};

void PortChoiceTest::missingPortFallsBackToClosed()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    f.mapPort(2, f.folder.filePath(QStringLiteral("no-such-port")));
    // The spy has to exist before selectPort, or the signal that moves the list back to 0 would be
    // missed.
    QSignalSpy listIndex(&ports, &PortChoice::portListIndexChanged);
    ports.selectPort(2, false);

    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("该串口不存在！")});
    QCOMPARE(f.dialogs.shown().first().title, QStringLiteral("错误"));
    QCOMPARE(f.dialogs.shown().first().icon, base::MessageIcon::Error);
    QCOMPARE(ports.portListIndex(), 0);
    QCOMPARE(listIndex.last().first().toInt(), 0);
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), QStringLiteral("0"));
    QVERIFY(ports.statusText().startsWith(QStringLiteral("  串 口：关闭\r\n")));
}

// An unusable map entry is a warning, not a failure: both sends succeed, and the exact comparison
// with a single text proves that the second one stayed silent.
void PortChoiceTest::portMapProblemToldOnce()
{
    test::LineFixture f;
    f.mapPort(2, QString());
    // Every operation opens the port; the console says what is wrong with the map once.
    QVERIFY(f.session->sendWrites({hex("5A5BFF190100")}));
    QVERIFY(f.session->sendWrites({hex("5A5BFF190101")}));
    QCOMPARE(f.dialogs.texts(),
             QStringList{"串口映射文件 " + f.paths.saveFile("ports.txt") +
                         " 有无法使用的内容，所涉及的串口使用默认设备：\n第 2 行：COM2="});
    QCOMPARE(f.dialogs.shown().first().title, QStringLiteral("警告"));
}

// Follows the rate files through a single session. Order matters: the later steps rely on the
// files that the earlier ones wrote.
void PortChoiceTest::eachPortKeepsItsRate()
{
    test::LineFixture f;
    f.mapPort(3, f.folder.filePath(QStringLiteral("line")));
    PortChoice command(*f.session, f.paths);
    command.setListAttached(false);
    command.takeSavedChoice();

    // The command line on another port than the console's (COM1 without COM.TXT).
    command.takePort(3);
    // Without COM.TXT the console's port is COM1, so a change on COM3 goes to BTL_COM3.TXT alone
    // and BTL.TXT must not appear.
    QVERIFY(command.changeBaud(3, true));
    QCOMPARE(fileText(f, QStringLiteral("BTL_COM3.TXT")), QStringLiteral("3"));
    QCOMPARE(fileText(f, QStringLiteral("BTL.TXT")), QStringLiteral("<missing>"));
    // Going to COM1 and back shows that takePort loads the rate again: COM1 has no saved rate and
    // gets 115200, then COM3 returns to 9600. COM2, also without a file, reads as code 7.
    command.takePort(1);
    QCOMPARE(f.session->baudRate(), 115200);
    command.takePort(3);
    QCOMPARE(f.session->baudRate(), 9600);
    QCOMPARE(savedBaudCodeOf(f.paths, 3), 3);
    QCOMPARE(savedBaudCodeOf(f.paths, 2), 7);

    // On the console's port BTL.TXT follows as well.
    QVERIFY(store::writeText(f.paths.saveFile(QStringLiteral("COM.TXT")), QStringLiteral("3")));
    QCOMPARE(consolePortNumber(f.paths), 3);
    QVERIFY(command.changeBaud(5, true));
    QCOMPARE(fileText(f, QStringLiteral("BTL.TXT")), QStringLiteral("5"));
    QCOMPARE(fileText(f, QStringLiteral("BTL_COM3.TXT")), QStringLiteral("5"));
    // The console's own port reads BTL.TXT, whatever its own file says.
    QVERIFY(store::writeText(f.paths.saveFile(QStringLiteral("BTL.TXT")), QStringLiteral("6")));
    QCOMPARE(savedBaudCodeOf(f.paths, 3), 6);

    // The console writes BTL.TXT for whichever port it is on, the port's file beside it.
    PortChoice console(*f.session, f.paths);
    // COM.TXT still names port 3 here. BTL.TXT is written all the same because this PortChoice
    // never called setListAttached(false).
    f.session->setPortNumber(1);
    QVERIFY(console.changeBaud(4, true));
    QCOMPARE(fileText(f, QStringLiteral("BTL.TXT")), QStringLiteral("4"));
    QCOMPARE(fileText(f, QStringLiteral("BTL_COM1.TXT")), QStringLiteral("4"));
}

void PortChoiceTest::missingPortInAnyOperation_data()
{
    QTest::addColumn<bool>("attached");
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QString>("saved");
    QTest::newRow("lists behind the choice") << true << 0 << "0";
    // The command line: the console's saved choice stays.
    QTest::newRow("no lists") << false << 1 << "1";
}

// The send goes to the session, not to PortChoice, so this checks that PortChoice reacts to a
// failed open that it did not start. COM.TXT is set to 1 beforehand so that a reset to 0 can be
// told from a file left alone.
void PortChoiceTest::missingPortInAnyOperation()
{
    QFETCH(bool, attached);
    QFETCH(int, listIndex);
    QFETCH(QString, saved);
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    ports.setListAttached(attached);
    QVERIFY(store::writeText(f.paths.saveFile(QStringLiteral("COM.TXT")), QStringLiteral("1")));
    f.mapPort(1, f.folder.filePath(QStringLiteral("no-such-port")));
    QVERIFY(!f.session->sendWrites({hex("5A5BFF190100")}));
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("该串口不存在！")});
    QCOMPARE(ports.portListIndex(), listIndex);
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), saved);
}

// A busy port is handled differently from one that does not exist: the list stays on the chosen
// port and COM.TXT is not written, so the user can try again. The environment variable PORT_HOLDER
// must name the helper program that occupies the port.
void PortChoiceTest::portInUseByAnotherProgram()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    QProcess holder;
    holder.start(qEnvironmentVariable("PORT_HOLDER"), {f.line->portPath()});
    // The helper prints "open" once it has the port. Choosing the port before that would be a
    // race.
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));

    ports.selectPort(1, false);
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("串口COM1已被其它程序占用")});
    QCOMPARE(ports.portListIndex(), 1);
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), QStringLiteral("<missing>"));

    // Closing its input makes the helper end and release the port. The wait is needed before the
    // second try, and the dialogs are cleared so that only new messages count.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(5000));
    f.dialogs.clear();
    ports.selectPort(1, false);
    QVERIFY(f.dialogs.shown().isEmpty());
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), QStringLiteral("1"));
}

// Choosing a port is only a trial: it is opened and closed again, then saved. The status must
// change once, not once per step.
void PortChoiceTest::choosingAPort()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    QSignalSpy status(&ports, &PortChoice::statusChanged);
    ports.selectPort(1, false);
    QVERIFY(f.dialogs.shown().isEmpty());
    QVERIFY(!f.session->isOpen());
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), QStringLiteral("1"));
    QCOMPARE(ports.statusText(), QStringLiteral("  串 口：COM1\r\n 波特率：115200,N,8,1"));
    QCOMPARE(status.size(), 1);
    // Opening and closing wrote nothing to the line.
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

// Picking "closed" changes the saved choice and the status text, but the session keeps port 1 and
// its rate.
void PortChoiceTest::closedChoiceKeepsThePort()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    ports.selectPort(1, false);
    ports.selectPort(0, false);
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), QStringLiteral("0"));
    QCOMPARE(ports.statusText(), QStringLiteral("  串 口：关闭\r\n 波特率：115200,N,8,1"));
    QCOMPARE(f.session->portNumber(), 1);
    // Later operations still open the last port.
    QCOMPARE(f.session->ensureOpen(), 0);
    f.session->closeQuietly();
}

// The same unusable device as in missingPortFallsBackToClosed, but with the secondary shown it is
// not opened, so no error appears and the choice is saved as it stands.
void PortChoiceTest::restoreWhileSecondaryShownTalksToNoDevice()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    f.mapPort(2, f.folder.filePath(QStringLiteral("no-such-port")));
    ports.selectPort(2, true);
    QVERIFY(f.dialogs.shown().isEmpty());
    QCOMPARE(ports.portListIndex(), 2);
    QCOMPARE(fileText(f, QStringLiteral("COM.TXT")), QStringLiteral("2"));
    QCOMPARE(ports.statusText(), QStringLiteral("  串 口：COM2\r\n 波特率：115200,N,8,1"));
}

void PortChoiceTest::baudChoiceSwitchesDeviceAndConsole()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    ports.selectPort(1, false);
    ports.selectBaud(3, false);
    QVERIFY(f.dialogs.shown().isEmpty());
    // The frame has to arrive before first() is called, since the list may be empty until then.
    QVERIFY(f.line->waitForFrames(1));
    const link::Frame change = f.line->frames().first();
    QCOMPARE(change.bytes.left(4), hex("5A5BFF17"));
    QCOMPARE(change.at(4), kBaudChangeConfirmation);
    QCOMPARE(change.at(5), quint8(3));
    QCOMPARE(change.baudRate, 115200); // sent at the old rate
    QCOMPARE(f.line->deviceState(0).baudRate, 9600);
    QCOMPARE(fileText(f, QStringLiteral("BTL.TXT")), QStringLiteral("3"));
    QCOMPARE(f.session->settings(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(ports.statusText(), QStringLiteral("  串 口：COM1\r\n 波特率：9600,N,8,1"));

    // Console and device now meet at 9600.
    QCOMPARE(f.session->ensureOpen(), 0);
    // A read address command sent to FF, answered with 01. The exchange works only if both ends
    // really run at 9600, which the saved file and the status text alone would not prove.
    QCOMPARE(f.session->writeFrame(hex("5A5BFF120000")), 0);
    QCOMPARE(f.session->readReply(1, 150).hex(), QStringLiteral("01"));
    f.session->closeQuietly();

    // "退出" changes nothing.
    ports.selectBaud(PortChoice::kBaudExitIndex, false);
    QCOMPARE(ports.statusText(), QStringLiteral("  串 口：COM1\r\n 波特率：9600,N,8,1"));
    QCOMPARE(fileText(f, QStringLiteral("BTL.TXT")), QStringLiteral("3"));
}

// Unlike a port choice made in this state, a baud choice is not saved. The list and the status
// text show 9600 while the session stays at 115200, and no frame precedes the marker on the line.
void PortChoiceTest::baudChoiceWhileSecondaryShownOnlyShowsIt()
{
    test::LineFixture f;
    PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    ports.selectBaud(3, true);
    QCOMPARE(ports.statusText(), QStringLiteral("  串 口：COM1\r\n 波特率：9600,N,8,1"));
    QCOMPARE(f.session->settings(), QStringLiteral("115200,N,8,1"));
    QCOMPARE(ports.baudListIndex(), 3);
    QCOMPARE(fileText(f, QStringLiteral("BTL.TXT")), QStringLiteral("<missing>"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

QTEST_GUILESS_MAIN(PortChoiceTest)
#include "tst_port_choice.moc"
