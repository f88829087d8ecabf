#pragma once

#include "link/addressing.h"

#include <QString>

#include <optional>

namespace caption::app {
class Dialogs;
}
namespace caption::link {
class SerialSession;
}

// Reading a single device's rate, address and version, writing a new address into it, and
// scanning the checked addresses for devices that answer.
namespace caption::admin {

QByteArray readAddressFrame(quint8 address);
QByteArray readVersionFrame();
QByteArray writeAddressFrame(quint8 address);

// "⒋ 读出设备参数": tries every rate until one device answers. The address it reports, for
// the main address field, or nothing when the operation ended without one.
std::optional<quint8> readDeviceParameters(link::SerialSession &session, app::Dialogs &dialogs);

// "写入地址": the text for the main address field when the address was written.
std::optional<QString> writeDeviceAddress(link::SerialSession &session, app::Dialogs &dialogs,
                                          const QString &addressText);

// "扫描连接的设备" over the checked rows; the report or the failure has been shown.
int scanDevices(link::SerialSession &session, app::Dialogs &dialogs,
                const QList<AddressBookRow> &rows);

} // namespace caption::admin
