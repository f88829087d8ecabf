/*
 * Finds a single device's rate, address and version, writes a new address into a device, and asks
 * each checked address whether it answers. Conditions and questions come before the port is
 * touched; then frames go out through the shared SerialSession, and a message reports most
 * outcomes. readDeviceIdentity() changes the session's settings as it tries rates, and puts the
 * remembered ones back when the search fails. readDeviceParameters() and scanDevices() only narrow
 * the results of the two larger functions.
 */
#include "admin/device_identity.h"

#include "base/dialogs.h"
#include "base/number_fields.h"
#include "link/frames.h"
#include "link/operation_context.h"
#include "link/port_choice.h"
#include "link/port_errors.h"
#include "link/serial_session.h"

namespace caption::admin {

using namespace link;

namespace {

const QString kErrorTitle = QStringLiteral("错误");
const QString kBreak = QStringLiteral("\r\n");
constexpr int kFirstReplyMs = 150;
constexpr int kScanReplyMs = 200;

// The one byte of an answered one-byte read.
quint8 replyByte(const ReplyRead &reply)
{
    // Call this only after answered() has returned true, since at(0) needs a byte to be there.
    return quint8(reply.bytes.at(0));
}

} // namespace

// buildCommand() returns a list of frames; one target needs just the first, and constFirst()
// requires that the list is not empty.
QByteArray readAddressFrame(quint8 address)
{
    return buildCommand(Command::ReadAddress, AddressTarget::single(address), bytesOf({0, 0}))
        .constFirst();
}

QByteArray readVersionFrame()
{
    return buildCommand(Command::ReadVersion, AddressTarget::broadcast(), bytesOf({1, 2}))
        .constFirst();
}

// The frame is broadcast and the new address travels as the second data byte. Every device that
// hears it is addressed, which is why writeDeviceAddress() first asks whether only one is
// connected.
QByteArray writeAddressFrame(quint8 address)
{
    return buildCommand(Command::WriteAddress, AddressTarget::broadcast(), bytesOf({0, address}))
        .constFirst();
}

std::optional<DeviceParameters> readDeviceIdentity(const OperationContext &context,
                                                   PortChoice &ports)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    if (ports.portListIndex() == PortChoice::kPortClosedIndex) {
        dialogs.showMessage(QStringLiteral("还没选择串口！"), base::emptyTitle(),
                            base::MessageIcon::Error);
        return std::nullopt;
    }
    const QString question =
        QStringLiteral("这个操作将读出设备的波特率、地址码及版本号，不能有多台设备连接") + kBreak +
        kBreak + QString(25, QLatin1Char(' ')) + QStringLiteral("确认只有单台设备连接吗？");
    if (!dialogs.askYesNo(question, base::emptyTitle(), base::MessageIcon::None, false))
        return std::nullopt;

    // Kept as a copy because the loop overwrites the session's settings at each rate; both failure
    // exits below restore it.
    const QString remembered = session.settings();
    // A raw TCP server keeps its own rate: reopening at another rate changes nothing there, so
    // the first rate tried would answer and the devices would be re-rated to it.
    const bool triesRates = session.lineSetsRate();
    for (int code = 0; code < kBaudCodeCount; ++code) {
        // On a line that does not set the rate, only the code matching the session's own rate gets
        // through, so the search makes a single attempt.
        if (!triesRates && baudRateOf(code) != session.baudRate())
            continue;
        // Closing first makes ensureOpen() open the port anew with the rate set in between.
        session.closeQuietly();
        session.setSettings(SerialSession::settingsFor(baudRateOf(code)));
        session.pause(1);
        // A port that will not open ends the whole search, while a failed write or a missing reply
        // below only moves on to the next rate.
        if (const int error = session.ensureOpen(); error != PortError::None) {
            session.setSettings(remembered);
            session.showCommError(error);
            return std::nullopt;
        }
        session.pause(1);
        // The device's address is what is being asked for, so the request goes to kEveryDevice.
        if (session.writeFrame(readAddressFrame(kEveryDevice)) != PortError::None)
            continue;
        const ReplyRead address = session.readReply(1, kFirstReplyMs);
        if (!address.answered())
            continue;

        // Found: the baud list takes the rate (and tells the devices, and saves it); a line at
        // the server's own rate stays as it is.
        if (triesRates) {
            ports.selectBaud(code, false);
            session.pause(50);
        }
        const quint8 found = replyByte(address);
        // Starts out as a failed reply, so a failed open or write ends in the same branch as a
        // device that stays silent. The port is ensured again here, not assumed open after the
        // baud list has run.
        ReplyRead version{{}, ReplyRead::Failure::LineLost};
        if (session.ensureOpen() == PortError::None &&
            session.writeFrame(readVersionFrame()) == PortError::None)
            version = session.readReply(1, kFirstReplyMs);
        session.closeQuietly();
        const DeviceParameters parameters{
            found, baudRateOf(code),
            version.answered() ? std::optional<quint8>(replyByte(version)) : std::nullopt};
        // A missing version still counts as success: address and rate are returned, with the
        // version left empty.
        if (!version.answered()) {
            dialogs.showMessage(QStringLiteral("读取设备版本信息错误，设备可能为早期版本！"),
                                base::defaultTitle(), base::MessageIcon::None);
            return parameters;
        }
        // The address is shown in decimal, so a reply byte of 0x12 reads as 18.
        dialogs.showMessage(QStringLiteral("       成功读出!") + kBreak + kBreak +
                                QStringLiteral("版本号：V") + version.hex() + kBreak +
                                QStringLiteral("波特率：") + QString::number(baudRateOf(code)) +
                                QStringLiteral(" BPS") + kBreak + QStringLiteral("地址码：") +
                                QString::number(found) + QStringLiteral(" (十进制)"),
                            base::emptyTitle(), base::MessageIcon::None);
        return parameters;
    }
    session.closeQuietly();
    session.setSettings(remembered);
    dialogs.showMessage(QStringLiteral("通信错误，请检查通信端口及连接线等是否正确"), kErrorTitle,
                        base::MessageIcon::Error);
    return std::nullopt;
}

std::optional<quint8> readDeviceParameters(const OperationContext &context, PortChoice &ports)
{
    if (const std::optional<DeviceParameters> found = readDeviceIdentity(context, ports))
        return found->address;
    return std::nullopt;
}

std::optional<QString> writeDeviceAddress(const OperationContext &context,
                                          const QString &addressText)
{
    base::Dialogs &dialogs = context.dialogs;
    // Rounded first, then checked: 254.6 must not renumber every device to 255.
    const base::FieldCheck check = base::checkWriterAddress(addressText);
    // A refused text ends here, before the question and before the port is used. Past this point
    // check.value is dereferenced, and the cast to quint8 relies on the check to keep it within
    // one byte.
    if (check.refused()) {
        dialogs.showMessage(check.message, kErrorTitle, base::MessageIcon::Error);
        return std::nullopt;
    }
    const QString question = QStringLiteral("向设备写入地址码时不能有多台设备连接") + kBreak +
                             kBreak + QStringLiteral("确认只有单台设备连接吗？");
    if (!dialogs.askYesNo(question, QStringLiteral("向设备写入地址码"), base::MessageIcon::None,
                          false))
        return std::nullopt;
    if (!context.session.sendWrites({writeAddressFrame(quint8(*check.value))}))
        return std::nullopt;
    return addressText;
}

std::optional<QList<quint8>> scanConnectedDevices(const OperationContext &context,
                                                  const QList<link::AddressBookRow> &rows)
{
    SerialSession &session = context.session;
    base::Dialogs &dialogs = context.dialogs;
    // Queue mode takes its addresses from the rows, hence the empty address text.
    const std::optional<AddressTarget> queue =
        resolveAddressTarget(AddressingMode::Queue, QString(), rows, dialogs);
    if (!queue)
        return std::nullopt;
    if (const int error = session.ensureOpen(); error != PortError::None) {
        session.showCommError(error);
        return std::nullopt;
    }
    QString report;
    QList<quint8> found;
    int count = 0;
    for (const char byte : queue->queue) {
        // char may be signed: address 200 can be held as -56, and the cast turns it back into 200.
        const quint8 address = quint8(byte);
        // A failed write stops the scan but not the report, so devices found up to then are still
        // shown and returned.
        if (session.writeAndDrain(readAddressFrame(address)) != PortError::None)
            break;
        const ReplyRead reply = session.readReply(1, kScanReplyMs);
        // A device counts only when it replies with its own address: asked for 5, a reply of 7 is
        // passed over like silence.
        if (!reply.answered() || replyByte(reply) != address)
            continue;
        report += QStringLiteral("地址码为：") + QString::number(address) +
                  QStringLiteral("的设备") + kBreak;
        ++count;
        found << address;
        session.pause(20);
    }
    session.closeQuietly();
    if (count > 0)
        dialogs.showMessage(QStringLiteral("共检测到") + QString::number(count) +
                                QStringLiteral("个连接的设备，分别为：") + kBreak + report,
                            base::emptyTitle(), base::MessageIcon::None);
    else
        dialogs.showMessage(QStringLiteral("没有任何设备连接或通讯错误！"), base::emptyTitle(),
                            base::MessageIcon::Error);
    // An empty list means the scan ran and nobody answered, unlike the nothing returned when it
    // could not start.
    return found;
}

// Both a scan that could not start and one without answers give 0 here; callers that must tell
// them apart need scanConnectedDevices().
int scanDevices(const OperationContext &context, const QList<link::AddressBookRow> &rows)
{
    return int(scanConnectedDevices(context, rows).value_or(QList<quint8>()).size());
}

} // namespace caption::admin
