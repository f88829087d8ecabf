#pragma once

#include "link/serial_line.h"
#include "link/telnet_codec.h"

#include <QByteArray>
#include <QList>

namespace caption::link {

// What a serial device server sends, as the line's input: Telnet taken out where the line
// speaks it, and never more kept than the longest reply needs, whatever the server sends.
class NetworkInput
{
public:
    static constexpr qsizetype kLimit = kInputLimit;

    explicit NetworkInput(bool telnet = false) : m_telnet(telnet) {}

    // Takes one piece off the wire; returns its Telnet events in order. Data past the limit
    // is dropped.
    QList<telnet::Event> feed(const QByteArray &wire);
    qsizetype size() const { return m_data.size(); }
    QByteArray take();
    void clear() { m_data.clear(); }
    // A new connection, Telnet or not.
    void reset(bool telnet);

private:
    bool m_telnet = false;
    telnet::Decoder m_decoder;
    QByteArray m_data;
};

} // namespace caption::link
