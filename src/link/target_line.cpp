/*
 * Chooses the serial or the network line from the parsed path at open and sends later calls to it;
 * a line already open is kept, whatever path comes.
 */
#include "link/target_line.h"

#include "link/port_errors.h"

namespace caption::link {

int TargetLine::open(const QString &devicePath, qint32 baudRate)
{
    if (m_active->isOpen())
        return PortError::None;
    const std::optional<PortTarget> target = parsePortTarget(devicePath);
    if (!target)
        return PortError::InvalidDevice;
    if (target->isNetwork()) {
        m_active = &m_network;
        return m_network.openTarget(*target, baudRate);
    }
    m_active = &m_serial;
    return m_serial.open(target->path, baudRate);
}

} // namespace caption::link
