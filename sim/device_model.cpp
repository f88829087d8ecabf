/*
 * Holds one device's state and passes each frame to the command table, keeping the reason when a
 * value is refused. apply does not test the address; isAddressedBy is a separate question.
 */
#include "sim/device_model.h"

#include "link/frames.h"
#include "sim/device_commands.h"

namespace caption::sim {

using namespace link;

VirtualDevice::VirtualDevice(const DeviceConfig &config)
{
    m_state.address = config.address;
    m_state.baudRate = config.baudRate;
    m_state.version = config.version;
}

bool VirtualDevice::isAddressedBy(const Frame &frame) const
{
    if (frame.address() == m_state.address)
        return true;
    if (frame.address() != kEveryDevice)
        return false;
    // A broadcast with a queue reaches only the devices it names.
    return frame.queueCount == 0 || frame.queue().contains(char(m_state.address));
}

QList<QByteArray> VirtualDevice::apply(const Frame &frame)
{
    // Cleared before the lookup, so an unknown command does not leave an earlier frame's reason
    // behind.
    m_ignored.clear();
    const DeviceCommand *command = deviceCommand(frame.command());
    if (!command)
        return {};
    return command->apply(m_state, frame, m_ignored);
}

QList<QByteArray> VirtualDevice::statusReply() const
{
    return sim::statusReply(m_state);
}

} // namespace caption::sim
