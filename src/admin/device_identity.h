#pragma once

#include "link/addressing.h"

#include <QString>

#include <optional>

namespace caption::base {
class Dialogs;
}
namespace caption::link {
class PortChoice;
class SerialSession;
} // namespace caption::link

// Reading a single device's rate, address and version, writing a new address into it, and
// scanning the checked addresses for devices that answer.
namespace caption::admin {

QByteArray readAddressFrame(quint8 address);
QByteArray readVersionFrame();
QByteArray writeAddressFrame(quint8 address);

// What "⒋ 读出设备参数" found.
struct DeviceParameters
{
    quint8 address = 0;
    qint32 baudRate = 0;
    std::optional<quint8> version; // nothing: the device did not tell (an early version)
};

// "⒋ 读出设备参数": tries every rate until one device answers, and shows what it found.
// Nothing when the operation ended without a device (the message has been shown).
std::optional<DeviceParameters> readDeviceIdentity(link::PortChoice &ports, base::Dialogs &dialogs);
// The same; the address it reports, for the main address field.
std::optional<quint8> readDeviceParameters(link::PortChoice &ports, base::Dialogs &dialogs);

// "写入地址": the text for the main address field when the address was written.
std::optional<QString> writeDeviceAddress(link::SerialSession &session, base::Dialogs &dialogs,
                                          const QString &addressText);

// "扫描连接的设备" over the checked rows; the report or the failure has been shown. The
// addresses that answered, or nothing when the scan could not start (no rows, a port error).
std::optional<QList<quint8>> scanConnectedDevices(link::SerialSession &session,
                                                  base::Dialogs &dialogs,
                                                  const QList<link::AddressBookRow> &rows);
// The same; how many answered.
int scanDevices(link::SerialSession &session, base::Dialogs &dialogs,
                const QList<link::AddressBookRow> &rows);

} // namespace caption::admin
