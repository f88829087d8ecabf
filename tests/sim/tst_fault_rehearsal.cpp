// Every operation that writes or reads, with the line or the device failing at each point:
// the operator sees the right message, the port ends closed, and the next operation works.
#include "admin/device_identity.h"
#include "admin/display_control.h"
#include "cli/captionctl.h"
#include "hex.h"
#include "line_fixture.h"
#include "link/port_choice.h"
#include "link/port_errors.h"
#include "publish/send_dispatch.h"
#include "settings/status_report.h"

#include <QBuffer>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

// The wording is written out again here, so a text changed in the application fails these tests
// until it is changed here too.
const QString kNoPort = QStringLiteral("该串口不存在！");
const QString kLineFailed = QStringLiteral("Error reading comm device");
const QString kNoStatus =
    QStringLiteral("指定的设备不存在或没连接，请检查指定地址码是否有误或通信是否正常！");
const QString kIncompleteStatus = QStringLiteral("设备回复的字幕信息不完整，请检查通信是否正常！");
const QString kNoneScanned = QStringLiteral("没有任何设备连接或通讯错误！");
const QString kNoParameters = QStringLiteral("通信错误，请检查通信端口及连接线等是否正确");
// Sent after each failure as the next operation, to see that session and line work again.
const QByteArray kMarker = hex("5A5BFF190100");
// Long enough for an operation to open the port while the line is down.
constexpr int kReconnectMs = 150;

// The first three hang up the line at a chosen moment; Silent, Late, Short and Long change what
// the device end answers; WrongAddress asks for an address nobody has. operations() relies on this
// split when it checks whether the line was dropped.
enum class Fault { BeforeOpen, MidWrite, BetweenWrites, Silent, Late, Short, Long, WrongAddress };

// One operation as the console and captionctl run it; whether it reports success.
bool runOperation(const QString &name, test::LineFixture &f, const QString &address)
{
    link::SerialSession &session = *f.session;
    // Used by scroll, static text and call page, which leave the chain and reach dispatchSend at
    // the end; the other branches return by themselves. An unknown name would also end there, as a
    // send with default fields.
    publish::SendFields fields;
    if (name == "scroll") {
        // At two bytes a character and ten bits a byte this is 1600 bits, about 1.3 seconds at
        // 1200 baud.
        fields.composeText = QString(80, QChar(0x5B57)); // over a second of line time at 1200
        fields.secondsText = "10";
    } else if (name == "static text") {
        fields.mode = publish::SendMode::StaticLarge;
        fields.composeText = "AB";
    } else if (name == "call page") {
        fields.mode = publish::SendMode::StoredPicture;
        fields.slotText = "1";
        // The time leads to the auto-close, which opens the port a second time; the call page row
        // with a drop between writes depends on that.
        fields.secondsText = "300";
    } else if (name == "captions") {
        link::AddressingChoice queue;
        queue.mode = link::AddressingMode::Queue;
        queue.rows = {{"1", {}, true}, {"2", {}, true}};
        return admin::sendCaptionSwitch(f.context(), queue, 0);
    } else if (name == "restart") {
        return admin::restartDevice(f.context(), {});
    } else if (name == "status") {
        return settings::readStatusReport(session, f.dialogs, address).has_value();
    } else if (name == "scan") {
        return admin::scanDevices(f.context(), {{address, {}, true}}) > 0;
    } else if (name == "read parameters") {
        // Scripted in advance, since the question comes up inside the call below.
        f.dialogs.answer(true);
        link::PortChoice ports(session, f.paths);
        ports.setListAttached(false); // as captionctl: the saved port stays
        return admin::readDeviceParameters(f.context(), ports).has_value();
    }
    return publish::dispatchSend({session, f.dialogs, f.paths}, {}, fields).sent;
}

QStringList messages(const test::ScriptedDialogs &dialogs)
{
    QStringList texts;
    for (const test::ScriptedDialogs::Shown &shown : dialogs.shown()) {
        // Questions are recorded too; leaving them out keeps the first text the error message.
        if (shown.kind == test::ScriptedDialogs::Kind::Message)
            texts << shown.text;
    }
    return texts;
}

} // namespace

class FaultRehearsalTest : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void captionctlBeforeOpen_data();
    void captionctlBeforeOpen();
};

// The expected text depends on where the loss is noticed: opening the port gives kNoPort, a
// failing write gives kLineFailed, and a missing reply gives the text of the operation that waits
// for it.
void FaultRehearsalTest::operations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message"); // the first message shown
    const auto row = [](const char *operation, const char *fault, Fault kind,
                        const QString &message) {
        QTest::addRow("%s, %s", operation, fault) << QString(operation) << kind << message;
    };
    for (const char *writer : {"scroll", "static text", "call page", "captions", "restart"})
        row(writer, "dropped before open", Fault::BeforeOpen, kNoPort);
    // Only the scroll text is tried mid-write, being long enough to be caught halfway at 1200
    // baud.
    row("scroll", "dropped mid-write", Fault::MidWrite, kLineFailed);
    row("scroll", "dropped between writes", Fault::BetweenWrites, kLineFailed);
    row("static text", "dropped between writes", Fault::BetweenWrites, kLineFailed);
    row("captions", "dropped between writes", Fault::BetweenWrites, kLineFailed);
    // The page call went out; the line is gone when the auto-close opens the port again.
    row("call page", "dropped between writes", Fault::BetweenWrites, kNoPort);

    row("status", "dropped before open", Fault::BeforeOpen, kNoPort);
    // The request is already out, so a lost line looks the same to the operator as a device that
    // does not answer.
    row("status", "dropped between request and reply", Fault::BetweenWrites, kNoStatus);
    row("status", "device silent", Fault::Silent, kNoStatus);
    row("status", "device late", Fault::Late, kNoStatus);
    row("status", "reply short", Fault::Short, kIncompleteStatus);
    row("status", "reply long", Fault::Long, kIncompleteStatus);
    row("status", "wrong address", Fault::WrongAddress, kNoStatus);

    row("scan", "dropped before open", Fault::BeforeOpen, kNoPort);
    row("scan", "dropped between request and reply", Fault::BetweenWrites, kNoneScanned);
    row("scan", "device silent", Fault::Silent, kNoneScanned);
    row("scan", "device late", Fault::Late, kNoneScanned);
    // A scan takes a damaged reply as no device, where the status report calls it incomplete.
    row("scan", "reply short", Fault::Short, kNoneScanned);
    row("scan", "reply long", Fault::Long, kNoneScanned);
    row("scan", "wrong address", Fault::WrongAddress, kNoneScanned);

    row("read parameters", "dropped before open", Fault::BeforeOpen, kNoPort);
    row("read parameters", "dropped between request and reply", Fault::BetweenWrites, kNoPort);
    row("read parameters", "device silent", Fault::Silent, kNoParameters);
    row("read parameters", "reply short", Fault::Short, kNoParameters);
    row("read parameters", "reply long", Fault::Long, kNoParameters);
}

void FaultRehearsalTest::operations()
{
    QFETCH(QString, operation);
    QFETCH(Fault, fault);
    QFETCH(QString, message);

    // A slow line where a write must take more than a second, or where the rates are tried
    // from the slowest.
    const qint32 rate = fault == Fault::MidWrite || operation == "read parameters" ? 1200 : 115200;
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{1, rate, 0x12});
    options.reconnectDelayMs = kReconnectMs;
    // Silence is made by leaving no device on the line, not by a reply fault.
    if (fault == Fault::Silent)
        options.devices.clear();
    // A turnaround well inside every reply limit, and long enough that the reply comes after
    // the console has emptied its input to wait for it; late is past every limit.
    options.replyDelayMs = fault == Fault::Late ? 400 : 50;
    // The key is the device's address; unlike in the status report tests, no command is named.
    if (fault == Fault::Short)
        options.replyFaults.insert(1, {sim::ReplyFault::Kind::Short});
    if (fault == Fault::Long)
        options.replyFaults.insert(1, {sim::ReplyFault::Kind::Long});
    test::LineFixture f(options);
    QVERIFY(f.started);
    f.session->setSettings(link::SerialSession::settingsFor(rate));

    // Hangs up once only. The connections made below last to the end of the test, so without the
    // flag the marker's own write would drop the restored line again.
    bool dropped = false;
    const auto hangUp = [&] {
        if (!dropped) {
            dropped = true;
            f.line->hangUp();
        }
    };
    if (fault == Fault::BeforeOpen)
        hangUp();
    if (fault == Fault::MidWrite) {
        QObject::connect(f.session.get(), &link::SerialSession::transferProgress, f.session.get(),
                         [&](qint64 sent, qint64 total) {
                             // The progress signal that completes a write has sent equal to total;
                             // skipping it keeps the drop inside the write.
                             if (sent < total)
                                 hangUp();
                         });
    }
    // The drop comes right after the first finished write, before the operation's next step, be it
    // another write or the wait for a reply.
    if (fault == Fault::BetweenWrites)
        QObject::connect(f.session.get(), &link::SerialSession::wrote, f.session.get(), hangUp);

    const QString address = fault == Fault::WrongAddress ? QStringLiteral("9") : "1";
    QVERIFY(!runOperation(operation, f, address));
    // Confirms that a planned drop really happened, and that the reply faults ran on a live line;
    // otherwise a row could pass for another reason.
    QVERIFY(dropped == (fault == Fault::BeforeOpen || fault == Fault::MidWrite ||
                        fault == Fault::BetweenWrites));
    // Must come before first(), which needs an element. Only the first message is fixed; others
    // may follow it.
    QVERIFY(!messages(f.dialogs).isEmpty());
    QCOMPARE(messages(f.dialogs).first(), message);
    QVERIFY(!f.session->isOpen());

    // The next operation goes through once the line is back.
    if (dropped)
        QVERIFY(f.line->waitForRestore());
    f.dialogs.clear();
    f.line->clearFrames();
    // Reading parameters tries several rates, so the session is set back to the device's own
    // before the marker goes out.
    f.session->setSettings(link::SerialSession::settingsFor(rate));
    QVERIFY(f.session->sendWrites({kMarker}));
    QVERIFY(f.dialogs.texts().isEmpty());
    // Polls, because the frame may reach the line's list after sendWrites returns. The isEmpty()
    // test guards last().
    QTRY_VERIFY(!f.line->frames().isEmpty() && f.line->frames().last().bytes == kMarker);
}

// Each row runs twice with the same arguments, first with the line down and then restored.
// delete-power-on carries --yes because standard input is empty and no answer could be read from
// it.
void FaultRehearsalTest::captionctlBeforeOpen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("scroll") << QStringList{"scroll", "--close-after", "10", "AB"};
    QTest::newRow("static-text") << QStringList{"static-text", "AB"};
    QTest::newRow("call-message") << QStringList{"call-message", "--small", "3"};
    QTest::newRow("call-shortcut") << QStringList{"call-shortcut", "2"};
    QTest::newRow("call-page") << QStringList{"call-page", "1", "--close-after", "5"};
    QTest::newRow("display") << QStringList{"display", "10"};
    QTest::newRow("display-items") << QStringList{"display-items", "3"};
    QTest::newRow("captions") << QStringList{"--to", "queue:1,2", "captions", "on"};
    QTest::newRow("restart") << QStringList{"restart"};
    QTest::newRow("delete-power-on") << QStringList{"--yes", "delete-power-on"};
    QTest::newRow("baud") << QStringList{"baud", "7"};
}

void FaultRehearsalTest::captionctlBeforeOpen()
{
    QFETCH(QStringList, arguments);
    sim::LineOptions options = test::LineFixture::defaultOptions();
    options.reconnectDelayMs = kReconnectMs;
    test::LineFixture f(options);
    QVERIFY(f.started);
    const auto run = [&](QString *error) {
        QString out;
        QTextStream outStream(&out);
        QTextStream errStream(error);
        QBuffer in;
        in.open(QIODevice::ReadOnly);
        // The common options go before the row's arguments, since some rows start with options of
        // their own, such as --to, ahead of the command.
        const int exit = cli::runCaptionctl(
            QStringList{"--data-dir", f.folder.path(), "--port", f.line->portPath()} + arguments,
            outStream, errStream, in, f.folder.path());
        errStream.flush();
        return exit;
    };
    f.line->hangUp();
    QString error;
    QCOMPARE(run(&error), 2);
    // The message, then which device was meant.
    const QStringList lines = error.trimmed().split('\n');
    // trimmed() removes the final newline, so the last two entries are the message and the device;
    // text before them is not checked.
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({kNoPort, QStringLiteral("设备：") + f.line->portPath()}));

    QVERIFY(f.line->waitForRestore());
    // The stream adds to the end of the string, so without this the contains() check would find
    // the first run's message.
    error.clear();
    QCOMPARE(run(&error), 0);
    QVERIFY(!error.contains(kNoPort));
    // Beyond the exit code, a frame must really have arrived on the line.
    QVERIFY(f.line->waitForFrames(1));
}

QTEST_MAIN(FaultRehearsalTest)
#include "tst_fault_rehearsal.moc"
