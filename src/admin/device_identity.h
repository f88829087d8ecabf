#pragma once

#include "link/addressing.h"

#include <QString>

#include <optional>

namespace caption::link {
class PortChoice;
struct OperationContext;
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
std::optional<DeviceParameters> readDeviceIdentity(const link::OperationContext &context,
                                                   link::PortChoice &ports);
// The same; the address it reports, for the main address field.
std::optional<quint8> readDeviceParameters(const link::OperationContext &context,
                                           link::PortChoice &ports);

// "写入地址": the text for the main address field when the address was written.
std::optional<QString> writeDeviceAddress(const link::OperationContext &context,
                                          const QString &addressText);

// "扫描连接的设备" over the checked rows; the report or the failure has been shown. The
// addresses that answered, or nothing when the scan could not start (no rows, a port error).
std::optional<QList<quint8>> scanConnectedDevices(const link::OperationContext &context,
                                                  const QList<link::AddressBookRow> &rows);
// The same; how many answered.
int scanDevices(const link::OperationContext &context, const QList<link::AddressBookRow> &rows);

} // namespace caption::admin
