#pragma once

#include <QByteArray>
#include <QList>

namespace caption::link::telnet {

// Telnet (RFC 854) with the COM port option (RFC 2217): the byte values both ends use.
constexpr quint8 kSe = 240;
constexpr quint8 kSb = 250;
constexpr quint8 kWill = 251;
constexpr quint8 kWont = 252;
constexpr quint8 kDo = 253;
constexpr quint8 kDont = 254;
constexpr quint8 kIac = 255;

constexpr quint8 kBinary = 0;
constexpr quint8 kSuppressGoAhead = 3;
constexpr quint8 kComPort = 44;

// COM port commands from the client; the server answers each with the code plus 100.
constexpr quint8 kSetBaudRate = 1;
constexpr quint8 kSetDataSize = 2;
constexpr quint8 kSetParity = 3;
constexpr quint8 kSetStopSize = 4;
constexpr quint8 kServerOffset = 100;
constexpr quint8 kParityNone = 1;
constexpr quint8 kOneStopBit = 1;

// Data for the wire: every 0xFF doubled.
QByteArray escapeData(const QByteArray &data);
// IAC verb option.
QByteArray negotiation(quint8 verb, quint8 option);
// IAC SB COM-PORT-OPTION command value IAC SE, 0xFF in the value doubled.
QByteArray comPortCommand(quint8 command, const QByteArray &value);
QByteArray baudRateValue(quint32 rate);
// The four settings of a line at the rate with 8 data bits, no parity and 1 stop bit.
QByteArray lineSettings(quint32 rate);

struct Event
{
    enum class Kind { Negotiation, Subnegotiation, Command };
    Kind kind = Kind::Command;
    quint8 verb = 0;    // Negotiation: WILL, WONT, DO, DONT; Command: the command byte
    quint8 option = 0;  // Negotiation and Subnegotiation
    QByteArray payload; // Subnegotiation: the bytes after the option, undoubled

    bool operator==(const Event &) const = default;
};

// Splits a received byte stream into data and Telnet events. Keeps its state between pieces,
// so a command split across two reads is still one command.
class Decoder
{
public:
    // Appends the data bytes of the piece to *data and returns its events in order.
    QList<Event> feed(const QByteArray &wire, QByteArray *data);
    void reset() { *this = Decoder(); }

private:
    enum class State { Data, Iac, Verb, SbOption, SbData, SbIac };
    State m_state = State::Data;
    Event m_event;
};

} // namespace caption::link::telnet
