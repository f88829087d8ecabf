/*
 * Checks reading a device's rate, address and version, writing an address and scanning for
 * devices, all against simulated devices. Most tests set up a line with chosen devices and faults,
 * script the answers, call one admin function and then compare the dialogs, the session's settings
 * and the frames that reached the line. The last test runs the same read through a separate
 * simulator process over a network transport.
 */
#include "admin/device_identity.h"
#include "hex.h"
#include "line_fixture.h"
#include "link/port_choice.h"
#include "link/target_line.h"
#include "marker_frame.h"
#include "sim_process.h"
#include "store/text_files.h"

#include <QElapsedTimer>
#include <QTest>

using namespace caption;
using test::hex;

namespace {

// A line with a single device, for tests where only its address, rate or version matters.
sim::LineOptions oneDevice(quint8 address, qint32 rate, quint8 version)
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{address, rate, version});
    return options;
}

// Builds address book rows that are all ticked and have no description, as the scan takes its
// targets from such rows.
QList<link::AddressBookRow> checked(std::initializer_list<int> addresses)
{
    QList<link::AddressBookRow> rows;
    for (const int a : addresses)
        rows.append({QString::number(a), {}, true});
    return rows;
}

} // namespace

class DeviceIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void frames();
    void readsRateAddressAndVersion();
    void nothingAnswers();
    void portListClosed();
    void answerNoSendsNothing();
    void writeAddress_data();
    void writeAddress();
    void scanFindsTheDevicesThatAnswer();
    void scanWithNothingChecked();
    void versionUnanswered();
    void scanIgnoresAReplyNamingAnotherAddress();
    void readsBehindADeviceServer_data();
    void readsBehindADeviceServer();
};

// The address asked for is the third byte of a read: 255 gives FF and 3 gives 03. A write keeps FF
// there and carries the new address in the last byte, so 12 appears as 0C.
void DeviceIdentityTest::frames()
{
    QCOMPARE(admin::readAddressFrame(255), hex("5A5BFF120000"));
    QCOMPARE(admin::readAddressFrame(3), hex("5A5B03120000"));
    QCOMPARE(admin::readVersionFrame(), hex("5A5BFF100102"));
    QCOMPARE(admin::writeAddressFrame(12), hex("5A5BFF11000C"));
}

void DeviceIdentityTest::readsRateAddressAndVersion()
{
    test::LineFixture f(oneDevice(7, 9600, 0x12));
    link::PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    // The read asks for confirmation before it sends anything, so the answer has to be ready
    // before the call.
    f.dialogs.answer(true);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(admin::readDeviceParameters(f.context(), ports), std::optional<quint8>(7));
    // Codes 0-2 each wait 150 ms of silence before 9600 answers.
    QVERIFY(clock.elapsed() >= 3 * 150);
    const auto &question = f.dialogs.shown().first();
    QCOMPARE(
        question.text,
        QStringLiteral("这个操作将读出设备的波特率、地址码及版本号，不能有多台设备连接\r\n\r\n") +
            QString(25, ' ') + QStringLiteral("确认只有单台设备连接吗？"));
    QCOMPARE(f.dialogs.shown().last().text,
             QStringLiteral(
                 "       成功读出!\r\n\r\n版本号：V12\r\n波特率：9600 BPS\r\n地址码：7 (十进制)"));
    // The rate found is the fourth one tried, so its position is 3. The list, the session settings
    // and the saved file must all agree on it.
    QCOMPARE(ports.baudListIndex(), 3);
    QCOMPARE(f.session->settings(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(store::readFirstLine(f.paths.saveFile("BTL.TXT")), std::optional<QString>("3"));
    QVERIFY(!f.session->isOpen());
    // The reads at other rates never reached the device.
    for (const link::Frame &frame : f.line->frames())
        if (frame.baudRate != 9600)
            QCOMPARE(frame.command(), quint8(0x12));
}

// A search that fails must put the session back as it was. 57600 is set beforehand so that a rate
// left over from the search would show in the settings.
void DeviceIdentityTest::nothingAnswers()
{
    test::LineFixture f(sim::LineOptions{});
    link::PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    f.session->setSettings("57600,N,8,1");
    f.dialogs.answer(true);
    QVERIFY(!admin::readDeviceParameters(f.context(), ports));
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("通信错误，请检查通信端口及连接线等是否正确"));
    QCOMPARE(f.dialogs.shown().last().title, QStringLiteral("错误"));
    QCOMPARE(f.session->settings(), QStringLiteral("57600,N,8,1"));
    QVERIFY(!f.session->isOpen());
}

// With no port chosen the read stops before its confirmation question: the message about the port
// is the only dialog shown.
void DeviceIdentityTest::portListClosed()
{
    test::LineFixture f;
    link::PortChoice ports(*f.session, f.paths);
    ports.selectPort(0, false);
    QVERIFY(!admin::readDeviceParameters(f.context(), ports));
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("还没选择串口！")});
}

// With no answer set, both questions count as No. The frames collected up to the marker are the
// marker alone, so neither call sent anything.
void DeviceIdentityTest::answerNoSendsNothing()
{
    test::LineFixture f;
    link::PortChoice ports(*f.session, f.paths);
    QVERIFY(!admin::readDeviceParameters(f.context(), ports));
    QVERIFY(!admin::writeDeviceAddress(f.context(), "12"));
    QCOMPARE(f.dialogs.shown().last().title, QStringLiteral("向设备写入地址码"));
    QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
}

// 255 is a valid number but over the limit for a device address, so it gets a message of its own,
// while "-3" is treated like text that is no number.
void DeviceIdentityTest::writeAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("abc") << "abc"
                         << "地址码必须为0-254的十进制数";
    QTest::newRow("negative") << "-3"
                              << "地址码必须为0-254的十进制数";
    QTest::newRow("255") << "255"
                         << "地址码不能大于254";
    QTest::newRow("12") << "12"
                        << "";
}

void DeviceIdentityTest::writeAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    test::LineFixture f;
    QVERIFY(f.started);
    f.dialogs.answer(true);
    const std::optional<QString> written = admin::writeDeviceAddress(f.context(), typed);
    if (!message.isEmpty()) {
        QVERIFY(!written);
        // Yes is already set as the answer, but the refusal is the only dialog: the address is
        // checked before the question is asked.
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(test::framesThroughMarker(f), QList<QByteArray>{test::markerFrame()});
        return;
    }
    QCOMPARE(written, std::optional<QString>(typed));
    // The line takes in the frame on its own time, so the test waits for it before reading the
    // list.
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF11000C"));
    // The device itself must have taken the new address, not just received the frame.
    QCOMPARE(f.line->deviceState(0).address, quint8(12));
}

// Three addresses are asked and only device 2 exists, so the silent ones must neither end the scan
// nor be counted.
void DeviceIdentityTest::scanFindsTheDevicesThatAnswer()
{
    test::LineFixture f(oneDevice(2, 115200, 0x10));
    QVERIFY(f.started);
    QCOMPARE(admin::scanDevices(f.context(), checked({1, 2, 3})), 1);
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("共检测到1个连接的设备，分别为：\r\n地址码为：2的设备\r\n"));
    // One frame for each ticked address, in row order, so the first one asks address 1.
    QVERIFY(f.line->waitForFrames(3));
    QCOMPARE(f.line->frames().at(0).bytes, hex("5A5B01120000"));
}

// Both scans return 0, and only the message tells the reasons apart: the first has no address to
// ask, the second asks address 4 on a line without devices.
void DeviceIdentityTest::scanWithNothingChecked()
{
    test::LineFixture f;
    QCOMPARE(admin::scanDevices(f.context(), {}), 0);
    QCOMPARE(
        f.dialogs.texts().last(),
        QStringLiteral("你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！"));
    test::LineFixture quiet(sim::LineOptions{});
    QCOMPARE(admin::scanDevices(quiet.context(), checked({4})), 0);
    QCOMPARE(quiet.dialogs.texts().last(), QStringLiteral("没有任何设备连接或通讯错误！"));
    QCOMPARE(quiet.dialogs.shown().last().icon, base::MessageIcon::Error);
}

// The device is silent to the version command 0x10 alone and still answers the address read. The
// address found is therefore returned and the rate kept, even though the last dialog reports that
// the version could not be read.
void DeviceIdentityTest::versionUnanswered()
{
    sim::LineOptions options = oneDevice(7, 9600, 0x12);
    options.replyFaults.insert(7, {sim::ReplyFault::Kind::Silent, 0x10});
    test::LineFixture f(options);
    link::PortChoice ports(*f.session, f.paths);
    QVERIFY(f.started);
    f.dialogs.answer(true);
    QCOMPARE(admin::readDeviceParameters(f.context(), ports), std::optional<quint8>(7));
    const auto &shown = f.dialogs.shown().last();
    QCOMPARE(shown.text, QStringLiteral("读取设备版本信息错误，设备可能为早期版本！"));
    QCOMPARE(shown.icon, base::MessageIcon::None);
    // The found rate stays in force.
    QCOMPARE(f.session->settings(), QStringLiteral("9600,N,8,1"));
    QVERIFY(!f.session->isOpen());
}

// Both devices reply, but the reply to the request for 3 names another address. A scan that
// counted replies without comparing the address would find two.
void DeviceIdentityTest::scanIgnoresAReplyNamingAnotherAddress()
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{2, 115200, 0x10});
    options.devices.append(sim::DeviceConfig{3, 115200, 0x10});
    options.replyFaults.insert(3, {sim::ReplyFault::Kind::OtherAddress, 0x12});
    test::LineFixture f(options);
    QVERIFY(f.started);
    QCOMPARE(admin::scanDevices(f.context(), checked({2, 3})), 1);
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("共检测到1个连接的设备，分别为：\r\n地址码为：2的设备\r\n"));
    // Device 3 did answer, with 04.
    QCOMPARE(f.line->frames().size(), 2);
}

// The saved code is empty for raw TCP, where no rate is chosen and so none is stored. With RFC
// 2217 the expected code is 3, the same as for 9600 on a direct line.
void DeviceIdentityTest::readsBehindADeviceServer_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<QString>("found");
    QTest::addColumn<std::optional<QString>>("savedCode");
    QTest::addColumn<QString>("settings");
    // Raw TCP: the server's line stays at 115200 whatever rate the port is opened at, so only
    // that rate is asked and no rate change goes out.
    QTest::newRow("raw tcp") << "--tcp"
                             << "       成功读出!\r\n\r\n版本号：V12\r\n波特率：115200 "
                                "BPS\r\n地址码：7 (十进制)"
                             << std::optional<QString>() << "115200,N,8,1";
    // RFC 2217 sets the server's line: the rates are tried until 9600 answers.
    QTest::newRow("rfc2217") << "--rfc2217"
                             << "       成功读出!\r\n\r\n版本号：V12\r\n波特率：9600 "
                                "BPS\r\n地址码：7 (十进制)"
                             << std::optional<QString>("3") << "9600,N,8,1";
}

void DeviceIdentityTest::readsBehindADeviceServer()
{
    QFETCH(QString, transport);
    QFETCH(QString, found);
    QFETCH(std::optional<QString>, savedCode);
    QFETCH(QString, settings);
    // The device is given the rate at which it can be reached: 115200 where the server's line
    // can't be changed, and 9600 where the search has to find it.
    const QString deviceRate = transport == "--tcp" ? "7@115200" : "7@9600";
    test::SimProcess sim({transport, "0", "--device", deviceRate + ":12"});
    QVERIFY(sim.started());
    // The session holds on to the line, dialogs and paths, so they are declared before it and
    // outlive it.
    QTemporaryDir folder;
    store::AppPaths paths(folder.path());
    test::ScriptedDialogs dialogs;
    link::TargetLine line;
    link::SerialSession session(line, dialogs, paths);
    // The target is known only once the simulator has started, and the session needs it before the
    // read opens the port.
    session.setPortPath(sim.target());
    link::PortChoice ports(session, paths);
    dialogs.answer(true);
    QCOMPARE(admin::readDeviceParameters({session, dialogs, paths}, ports),
             std::optional<quint8>(7));
    QCOMPARE(dialogs.texts().last(), found);
    QCOMPARE(session.settings(), settings);
    // A missing file reads as nullopt, which matches the empty code expected for raw TCP.
    QCOMPARE(store::readFirstLine(paths.saveFile("BTL.TXT")), savedCode);
    // The frames come from another process, so the comparison is repeated until they arrive.
    // Exactly two are expected, one address read and one version read, which shows that no other
    // rate was tried.
    if (transport == "--tcp")
        QTRY_COMPARE(sim.frames(), (QList<QByteArray>{hex("5A5BFF120000"), hex("5A5BFF100102")}));
}

// No widget is created here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(DeviceIdentityTest)
#include "tst_device_identity.moc"
