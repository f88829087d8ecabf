/*
 * Checks the byte-level half of the device link without opening a port. Address book rows or the
 * typed address field are resolved into an AddressTarget, and buildCommand turns that target, a
 * command code and its parameter bytes into the list of writes for the line. The expected frames
 * are spelled out in hex, so a moved count byte or a queue put in the wrong write fails the
 * comparison. Two lookups that frames do not depend on, error texts and the port map, are checked
 * at the end. The tests share no state and can run in isolation.
 */
#include "link/addressing.h"
#include "link/frames.h"
#include "link/port_errors.h"
#include "link/port_map.h"
#include "scripted_dialogs.h"

#include "hex.h"

#include <QTest>

using namespace caption;
using test::hex;
using namespace caption::link;

// Registers the type with QVariant so that it can be a column in withoutQueueNoSecondWrite_data.
// The macro belongs at global scope, outside the namespaces.
Q_DECLARE_METATYPE(caption::link::AddressTarget)

namespace {

// Builds an address book of twelve rows whose address text equals the row number, so the expected
// queue can be read off the arguments: {3, 7, 12} gives the queue bytes 03 07 0C. The numbers
// count from 1 and must stay within 1 to 12, because they index the list directly.
QList<link::AddressBookRow> twelveRowsChecked(std::initializer_list<int> checkedRows)
{
    QList<link::AddressBookRow> rows;
    for (int n = 1; n <= 12; ++n)
        rows.append({QString::number(n), QStringLiteral("设备%1").arg(n), false});
    // Row 3 sits at index 2, hence the subtraction.
    for (const int row : checkedRows)
        rows[row - 1].checked = true;
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name before it, and QFETCH finds the columns by their names, so a renamed
// column must be renamed in both.
class FramesTest : public QObject
{
    Q_OBJECT

private slots:
    void queuePlacement_data();
    void queuePlacement();
    void withoutQueueNoSecondWrite_data();
    void withoutQueueNoSecondWrite();
    void queueFromCheckedRows();
    void queueTextSkipsUncheckedAndUnusableRows();
    void addressFieldCheck_data();
    void addressFieldCheck();
    void resolveRefusals_data();
    void resolveRefusals();
    void resolveOneAddress();
    void readAndBaudCommands();
    void errorTable_data();
    void errorTable();
    void portMap();
};

// The frames start with 5A 5B, the address FF and the command code. What varies is where the queue
// count 03 goes among the parameters, and whether the queue follows in the same write. For 13 the
// count closes the first write: 5A5BFF13, 010A, 03, then 03070C alone. A new command needs a row
// here that settles both points.
void FramesTest::queuePlacement_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<QList<QByteArray>>("writes");

    // Queue 3, 7, 12 after each command's fixed part: in the first write or a write of its own.
    QTest::newRow("13 separate") << 0x13 << hex("010A")
                                 << QList<QByteArray>{hex("5A5BFF13010A03"), hex("03070C")};
    QTest::newRow("15 separate") << 0x15 << hex("05")
                                 << QList<QByteArray>{hex("5A5BFF150503"), hex("03070C")};
    QTest::newRow("19 separate") << 0x19 << hex("00")
                                 << QList<QByteArray>{hex("5A5BFF190003"), hex("03070C")};
    QTest::newRow("20 same") << 0x20 << QByteArray() << QList<QByteArray>{hex("5A5BFF200303070C")};
    // Here the count comes before the parameter: 03, then 00, then the queue. Codes 23 and 24
    // follow the same order.
    QTest::newRow("22 same") << 0x22 << hex("00") << QList<QByteArray>{hex("5A5BFF22030003070C")};
    QTest::newRow("23 same") << 0x23 << hex("00050300963004")
                             << QList<QByteArray>{hex("5A5BFF230300050300963004"
                                                      "03070C")};
    QTest::newRow("24 same") << 0x24 << hex("000A01")
                             << QList<QByteArray>{hex("5A5BFF2403000A0103070C")};
    // The count is not always at the end of a first write: it goes between 0200000C and the last
    // parameter byte 01, and the queue is still separate.
    QTest::newRow("80 separate") << 0x80 << hex("0200000C01")
                                 << QList<QByteArray>{hex("5A5BFF800200000C0301"), hex("03070C")};
    QTest::newRow("81 same") << 0x81
                             << hex("0105000201"
                                    "05")
                             << QList<QByteArray>{hex("5A5BFF81010500020103"
                                                      "05"
                                                      "03070C")};
    // Codes 83 and 85 take identical parameters and put the count in the same place. They differ
    // only in the queue being a second write for 83 and part of the first for 85.
    QTest::newRow("83 separate") << 0x83 << hex("000400")
                                 << QList<QByteArray>{hex("5A5BFF8300040003"), hex("03070C")};
    QTest::newRow("85 same") << 0x85 << hex("000400")
                             << QList<QByteArray>{hex("5A5BFF850004000303070C")};
    QTest::newRow("87 same") << 0x87 << hex("0F01")
                             << QList<QByteArray>{hex("5A5BFF870F030103070C")};
    QTest::newRow("88 same") << 0x88
                             << hex("10003003009630"
                                    "02"
                                    "01")
                             << QList<QByteArray>{hex("5A5BFF8810003003009630020301"
                                                      "03070C")};
    // The parameters are split in the middle: 0001, the count 03, then 012C and the queue.
    QTest::newRow("89 same") << 0x89 << hex("0001012C")
                             << QList<QByteArray>{hex("5A5BFF890001"
                                                      "03"
                                                      "012C03070C")};
    QTest::newRow("8B same") << 0x8B
                             << hex("0300963002"
                                    "01")
                             << QList<QByteArray>{hex("5A5BFF8B03009630020301"
                                                      "03070C")};
}

// Comparing the whole list checks the number of writes as well as their bytes, so a queue joined
// to the first write fails even though the bytes on the line would be the same.
void FramesTest::queuePlacement()
{
    QFETCH(int, code);
    QFETCH(QByteArray, parameters);
    QFETCH(QList<QByteArray>, writes);
    const AddressTarget target = AddressTarget::queued(hex("03070C"));
    QCOMPARE(buildCommand(quint8(code), target, parameters), writes);
}

// Uses code 19, which splits off its queue when there is one, so a stray empty second write would
// show up here. Without a queue the count byte is still present, as 00. A typed 255 must give the
// same frame as a broadcast.
void FramesTest::withoutQueueNoSecondWrite_data()
{
    QTest::addColumn<AddressTarget>("target");
    QTest::addColumn<QByteArray>("first");
    QTest::newRow("broadcast") << AddressTarget::broadcast()
                               << hex("5A5BFF19000"
                                      "0");
    QTest::newRow("one address") << AddressTarget::single(7) << hex("5A5B07190000");
    QTest::newRow("255 typed") << AddressTarget::single(255) << hex("5A5BFF190000");
}

void FramesTest::withoutQueueNoSecondWrite()
{
    QFETCH(AddressTarget, target);
    QFETCH(QByteArray, first);
    QCOMPARE(buildCommand(Command::CaptionSwitch, target, hex("00")), QList<QByteArray>{first});
}

// Follows a queue from ticked rows to bytes. The text form has three digits per address, so 3, 7
// and 12 become 003007012. In queue mode the frame is addressed to 255 and the count comes from
// the queue, while the "0" in the address field plays no part.
void FramesTest::queueFromCheckedRows()
{
    test::ScriptedDialogs dialogs;
    const QList<link::AddressBookRow> rows = twelveRowsChecked({3, 7, 12});
    QCOMPARE(checkedAddressQueue(rows), QStringLiteral("003007012"));

    const std::optional<AddressTarget> target =
        resolveAddressTarget(AddressingMode::Queue, QStringLiteral("0"), rows, dialogs);
    QVERIFY(target);
    QCOMPARE(target->address, quint8(255));
    QCOMPARE(target->queueCount(), quint8(3));
    // ScrollText is code 22, so the count 03 precedes the parameter 00 and the queue stays in the
    // same write.
    QCOMPARE(buildCommand(Command::ScrollText, *target, hex("00")),
             QList<QByteArray>{hex("5A5BFF2203"
                                   "00"
                                   "03070C")});
    QVERIFY(dialogs.shown().isEmpty());

    // Closing the captions to the queue 1, 2: the count in the first write, the queue after.
    const std::optional<AddressTarget> two =
        resolveAddressTarget(AddressingMode::Queue, QString(), twelveRowsChecked({1, 2}), dialogs);
    QCOMPARE(buildCommand(Command::CaptionSwitch, *two, hex("00")),
             (QList<QByteArray>{hex("5A5BFF190002"), hex("0102")}));
}

// Of the six rows, "abc" is not a number, 255 is the broadcast address and 9 is not ticked, so
// these three drop out. The others keep their row order, and "5" and "05" both become 005:
// duplicates are kept, not merged.
void FramesTest::queueTextSkipsUncheckedAndUnusableRows()
{
    const QList<link::AddressBookRow> rows{
        {QStringLiteral("5"), {}, true},   {QStringLiteral("abc"), {}, true},
        {QStringLiteral("254"), {}, true}, {QStringLiteral("255"), {}, true},
        {QStringLiteral("9"), {}, false},  {QStringLiteral("05"), {}, true}};
    QCOMPARE(checkedAddressQueue(rows), QStringLiteral("005254005"));
    QCOMPARE(checkedAddressQueue({}), QString());
}

// A value of -1 in the table means that the check returned no number. Empty text is accepted
// without a value so that the user can clear the field while typing; resolveAddressTarget refuses
// it later, as resolveRefusals shows.
void FramesTest::addressFieldCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("value");
    QTest::newRow("empty while typing") << QString() << true << QString() << -1;
    QTest::newRow("0") << "0" << true << QString() << 0;
    QTest::newRow("255 is every device") << "255" << true << QString() << 255;
    QTest::newRow("fraction rounds") << "7.6" << true << QString() << 8;
    // 6.5 lies midway between 6 and 7 and goes to the even one. Plain half-up rounding would give
    // 7.
    QTest::newRow("half to even") << "6.5" << true << QString() << 6;
    QTest::newRow("300") << "300" << false << "地址码不能大于255" << -1;
    QTest::newRow("abc") << "abc" << false << "地址码必须为0-255的十进制数" << -1;
    QTest::newRow("negative") << "-1" << false << "地址码必须为0-255的十进制数" << -1;
}

void FramesTest::addressFieldCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(int, value);
    const AddressFieldCheck check = checkAddressField(text);
    QCOMPARE(check.accepted, accepted);
    QCOMPARE(check.message, message);
    QCOMPARE(check.value ? int(*check.value) : -1, value);
}

// The mode is stored as an int and cast back in the test. 256 ticked rows is the smallest number
// over the limit of 255.
void FramesTest::resolveRefusals_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("checkedRows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");

    QTest::newRow("queue, nothing checked")
        << int(AddressingMode::Queue) << "0" << 0
        << "你选择了“按地址队列”发送方式，但尚未编辑设备地址，或没有选择对象地址！"
        << "";
    QTest::newRow("queue, 256 checked")
        << int(AddressingMode::Queue) << "0" << 256 << "地址队列最多只能有255个地址"
        << "错误";
    QTest::newRow("one address, empty field")
        << int(AddressingMode::OneAddress) << "" << 0 << "地址码必须为0-255的十进制数"
        << "错误";
}

// A refusal must return no target and show exactly one error dialog, so the caller has nothing
// left to report.
void FramesTest::resolveRefusals()
{
    QFETCH(int, mode);
    QFETCH(QString, field);
    QFETCH(int, checkedRows);
    QFETCH(QString, message);
    QFETCH(QString, title);

    // More than 255 rows are only possible with spellings like "5" and "05".
    QList<link::AddressBookRow> rows;
    // Rows 5, 105 and 205 become "5", "05" and "005". The padding grows by one digit per hundred
    // while the values stay at 99 or below, so the rows are refused for their number and not for
    // an address out of range.
    for (int i = 0; i < checkedRows; ++i)
        rows.append(
            {QString::number(i % 100).rightJustified(1 + i / 100, QLatin1Char('0')), {}, true});
    test::ScriptedDialogs dialogs;
    QVERIFY(!resolveAddressTarget(AddressingMode(mode), field, rows, dialogs));
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().text, message);
    QCOMPARE(dialogs.shown().first().title, title);
    // QCOMPARE treats a null and an empty QString as equal, so the empty title of the first row
    // needs this separate check that it was set on purpose.
    QVERIFY(!dialogs.shown().first().title.isNull());
    QCOMPARE(dialogs.shown().first().icon, base::MessageIcon::Error);
}

// Both other modes ignore the ticked row 3. One address takes 12 from the field; broadcast ignores
// the field too and gives 255 with an empty queue.
void FramesTest::resolveOneAddress()
{
    test::ScriptedDialogs dialogs;
    const auto rows = twelveRowsChecked({3});
    const std::optional<AddressTarget> target =
        resolveAddressTarget(AddressingMode::OneAddress, QStringLiteral("12"), rows, dialogs);
    QVERIFY(target);
    QCOMPARE(target->address, quint8(12));
    QCOMPARE(target->queueCount(), quint8(0));
    const std::optional<AddressTarget> all =
        resolveAddressTarget(AddressingMode::Broadcast, QStringLiteral("12"), rows, dialogs);
    QCOMPARE(all->address, quint8(255));
    QVERIFY(all->queue.isEmpty());
}

// The read commands get no count byte: the parameters follow the code directly, as in 5A5B0412 and
// 0000. The address byte is that of the target, 04 or 09, or FF for a broadcast.
void FramesTest::readAndBaudCommands()
{
    QCOMPARE(buildCommand(Command::ReadAddress, AddressTarget::single(4), hex("0000")),
             QList<QByteArray>{hex("5A5B04120000")});
    QCOMPARE(buildCommand(Command::ReadVersion, AddressTarget::broadcast(), hex("0102")),
             QList<QByteArray>{hex("5A5BFF100102")});
    QCOMPARE(buildCommand(Command::ReadStatus, AddressTarget::single(9), hex("FE")),
             QList<QByteArray>{hex("5A5B0984FE")});
    const QByteArray baud = buildBaudChange(3);
    // The size is compared first because at(4) and at(5) need six bytes; a failed QCOMPARE leaves
    // the function before they are reached.
    QCOMPARE(baud.size(), 6);
    QCOMPARE(baud.left(4), hex("5A5BFF17"));
    QCOMPARE(quint8(baud.at(4)), kBaudChangeConfirmation);
    QCOMPARE(quint8(baud.at(5)), quint8(3));
}

// Code 0 gives an empty text, and a code without an entry comes back as its own digits, so 4321
// reads "4321". The texts for 8005 and 8021 contain the port name that errorTable passes in.
void FramesTest::errorTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no error") << 0 << QString();
    QTest::newRow("8002") << 8002 << "该串口不存在！";
    QTest::newRow("8005") << 8005 << "串口COM3已被其它程序占用";
    QTest::newRow("8012") << 8012 << "串口还没打开，先选好波特率！";
    QTest::newRow("8018") << 8018 << "串口尚未打开!";
    QTest::newRow("8020") << 8020 << "Error reading comm device";
    QTest::newRow("8021") << 8021 << "没有权限使用串口COM3，请把当前用户加入dialout组";
    QTest::newRow("1006") << 1006 << "端口溢出";
    QTest::newRow("unknown") << 4321 << "4321";
}

void FramesTest::errorTable()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(commErrorMessage(code, QStringLiteral("COM3")), message);
}

// The map text mixes line endings, a comment, lower case and spaces around the equals sign, and
// the entries must still be found. COMX has no number and must not disturb the others. COM1 has no
// entry, so it gets the default device /dev/ttyS0.
void FramesTest::portMap()
{
    const PortMap map = PortMap::parse(
        QStringLiteral("# ports\r\ncom3 = /dev/ttyUSB0\nCOM12=/tmp/line\nCOMX=/dev/null\n"));
    QCOMPARE(map.devicePath(3), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(map.devicePath(12), QStringLiteral("/tmp/line"));
    QCOMPARE(map.devicePath(1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(comPortNumber(QStringLiteral("COM10")), 10);
    // 0 means that the name is not a COM name, so it cannot serve as a port number.
    QCOMPARE(comPortNumber(QStringLiteral("/dev/ttyS0")), 0);
}

QTEST_GUILESS_MAIN(FramesTest)
#include "tst_frames.moc"
