#pragma once

#include "link/addressing.h"

#include <QString>
#include <QStringList>

namespace caption::link {
class PortChoice;
struct OperationContext;
} // namespace caption::link

// The display-control commands of the other-functions area: display items and scroll
// functions (0x13), device control (0x15) and captions off and on (0x19).
namespace caption::admin {

namespace DeviceControl {
constexpr quint8 Restart = 5;
constexpr quint8 DeletePowerOnDisplays = 6;
} // namespace DeviceControl

// The writes of each command.
QList<QByteArray> displayFunctionWrites(const link::AddressTarget &target, quint8 saveFlag,
                                        quint8 function);
QList<QByteArray> deviceControlWrites(const link::AddressTarget &target, quint8 subCode);
QList<QByteArray> captionSwitchWrites(const link::AddressTarget &target, quint8 on);

// The operations; each resolves the addressing, writes and closes the port, and returns
// whether anything was sent.
bool sendDisplayFunction(const link::OperationContext &context,
                         const link::AddressingChoice &choice, int function);
bool sendCaptionSwitch(const link::OperationContext &context, const link::AddressingChoice &choice,
                       int on);
bool restartDevice(const link::OperationContext &context, const link::AddressingChoice &choice);
// Asks first; nothing is sent unless the answer is Yes.
bool deletePowerOnDisplays(const link::OperationContext &context,
                           const link::AddressingChoice &choice);

// The display-items list: its entries, and what each sends.
QStringList displayItemEntries();
struct DisplayItemChoice
{
    bool sends = false;
    quint8 saveFlag = 0;
    quint8 function = 0;
};
DisplayItemChoice displayItemChoice(int index);
// Sends nothing while the secondary window is shown or the port list is on "关闭".
bool chooseDisplayItems(const link::OperationContext &context, const link::PortChoice &ports,
                        const link::AddressingChoice &choice, int index, bool secondaryShown);

} // namespace caption::admin
