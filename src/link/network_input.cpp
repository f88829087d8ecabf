/*
 * Buffers a connection's incoming bytes until they are taken, passing them through the Telnet
 * decoder first where the line speaks it.
 */
#include "link/network_input.h"

#include <utility>

namespace caption::link {

QList<telnet::Event> NetworkInput::feed(const QByteArray &wire)
{
    QList<telnet::Event> events;
    QByteArray data;
    if (m_telnet)
        events = m_decoder.feed(wire, &data);
    else
        data = wire;
    const qsizetype room = kLimit - m_data.size();
    // With the buffer full, room is 0 and nothing is appended, yet the events are still returned.
    m_data += room >= data.size() ? data : data.left(qMax<qsizetype>(0, room));
    return events;
}

QByteArray NetworkInput::take()
{
    return std::exchange(m_data, QByteArray());
}

void NetworkInput::reset(bool telnet)
{
    m_telnet = telnet;
    m_decoder.reset();
    m_data.clear();
}

} // namespace caption::link
