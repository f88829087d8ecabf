#pragma once

#include "link/frame_reader.h"
#include "sim/device_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

namespace caption::sim {

// What one command does to a device. Its layout and how it reads in the log are the line's
// (link/command_table); this is the rest of it.
struct DeviceCommand
{
    quint8 code;
    // Changes the state and returns the reply, in the parts the device sends one after the
    // other. A value out of range leaves the state as it was and says why in `ignored`.
    QList<QByteArray> (*apply)(DeviceState &state, const link::Frame &frame, QString &ignored);
};

std::span<const DeviceCommand> deviceCommands();
// nullptr for a code the devices do not know.
const DeviceCommand *deviceCommand(quint8 code);

// The 0x84 reply: the 3-byte head and the body.
QList<QByteArray> statusReply(const DeviceState &state);

} // namespace caption::sim
