#pragma once

#include "link/frame_reader.h"
#include "sim/device_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace caption::sim {

struct DeviceConfig
{
    quint8 address = 0;
    qint32 baudRate = 115200;
    quint8 version = 0x10;
};

// One emulated caption device.
class VirtualDevice
{
public:
    explicit VirtualDevice(const DeviceConfig &config);

    const DeviceState &state() const { return m_state; }
    quint8 address() const { return m_state.address; }
    qint32 baudRate() const { return m_state.baudRate; }

    // Whether the frame reaches this device: its own address, 255, or 255 with a queue
    // that names it.
    bool isAddressedBy(const link::Frame &frame) const;

    // Applies the frame; the reply, in the parts the device sends one after the other.
    // A value out of range leaves the device as it was, as a real device ignores it.
    QList<QByteArray> apply(const link::Frame &frame);
    // Why the last frame applied was ignored; empty when it was not.
    QString lastIgnored() const { return m_ignored; }

    // The 0x84 reply: the 3-byte head and the body.
    QList<QByteArray> statusReply() const;

private:
    DeviceState m_state;
    QString m_ignored;
};

} // namespace caption::sim
