/*
 * Builds the Telnet commands that set up a remote serial port, and splits what is received into
 * data bytes and events. The encoders keep nothing between calls. The decoder takes one byte at a
 * time through a state machine, and its state and half-built event outlive the call.
 */
#include "link/telnet_codec.h"

#include <initializer_list>

namespace caption::link::telnet {

namespace {
// No setting of the COM port option is longer; a longer one is cut, not stored without end.
constexpr qsizetype kMaxPayload = 64;

QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    for (const quint8 value : values)
        result.append(char(value));
    return result;
}
} // namespace

QByteArray escapeData(const QByteArray &data)
{
    QByteArray wire = data;
    wire.replace(QByteArray(1, char(kIac)), QByteArray(2, char(kIac)));
    return wire;
}

QByteArray negotiation(quint8 verb, quint8 option)
{
    return bytes({kIac, verb, option});
}

// Just the value is escaped: the IAC that opens the command and the one that closes it must stay
// single to be read as commands.
QByteArray comPortCommand(quint8 command, const QByteArray &value)
{
    return bytes({kIac, kSb, kComPort, command}) + escapeData(value) + bytes({kIac, kSe});
}

// Highest byte first: 115200 is 0x0001C200 and goes out as 00 01 C2 00.
QByteArray baudRateValue(quint32 rate)
{
    return bytes({quint8(rate >> 24), quint8(rate >> 16), quint8(rate >> 8), quint8(rate)});
}

QByteArray lineSettings(quint32 rate)
{
    return comPortCommand(kSetBaudRate, baudRateValue(rate)) +
           comPortCommand(kSetDataSize, QByteArray(1, char(8))) +
           comPortCommand(kSetParity, QByteArray(1, char(kParityNone))) +
           comPortCommand(kSetStopSize, QByteArray(1, char(kOneStopBit)));
}

QList<Event> Decoder::feed(const QByteArray &wire, QByteArray *data)
{
    QList<Event> events;
    for (const char c : wire) {
        const quint8 byte = quint8(c);
        switch (m_state) {
        case State::Data:
            if (byte == kIac)
                m_state = State::Iac;
            else
                data->append(c);
            break;
        case State::Iac:
            if (byte == kIac) {
                data->append(c);
                m_state = State::Data;
            } else if (byte >= kWill) {
                // With 255 handled above, the verbs 251 to 254 are left here; the event waits for
                // its option byte.
                m_event = Event{Event::Kind::Negotiation, byte, 0, {}};
                m_state = State::Verb;
            } else if (byte == kSb) {
                m_state = State::SbOption;
            } else {
                // A code below 250 is complete without an option.
                events.append(Event{Event::Kind::Command, byte, 0, {}});
                m_state = State::Data;
            }
            break;
        case State::Verb:
            m_event.option = byte;
            events.append(m_event);
            m_state = State::Data;
            break;
        case State::SbOption:
            m_event = Event{Event::Kind::Subnegotiation, kSb, byte, {}};
            m_state = State::SbData;
            break;
        case State::SbData:
            // Bytes past the 64th are dropped but still scanned, so the end of an overlong payload
            // is found and decoding goes on after it.
            if (byte == kIac)
                m_state = State::SbIac;
            else if (m_event.payload.size() < kMaxPayload)
                m_event.payload.append(c);
            break;
        case State::SbIac:
            if (byte == kIac) {
                if (m_event.payload.size() < kMaxPayload)
                    m_event.payload.append(c);
                m_state = State::SbData;
            } else {
                // IAC SE ends it; any other command ends a malformed one as well.
                events.append(m_event);
                m_state = State::Data;
            }
            break;
        }
    }
    return events;
}

} // namespace caption::link::telnet
