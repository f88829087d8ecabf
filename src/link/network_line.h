#pragma once

#include "link/network_input.h"
#include "link/port_target.h"
#include "link/serial_line.h"
#include "link/telnet_codec.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QTcpSocket>

#include <functional>

namespace caption::link {

// SerialLine to a serial device server: raw TCP (the bytes as they are; the rate is the
// server's own setting) or Telnet with the COM port option (the rate, 8 data bits, no parity
// and 1 stop bit set at every open). Waits run a local event loop, as on a serial port; a
// connection that cannot be made is 8002, one that drops is 8020. A drain ends once the
// server has acknowledged every byte and their line time has passed with the connection up:
// a server holds the bytes in its buffers and its own line for a while, and a reset meanwhile
// means they never reached the device.
class NetworkLine final : public SerialLine
{
public:
    static constexpr int kConnectTimeoutMs = 3000;

    NetworkLine();
    ~NetworkLine() override;

    // devicePath is a tcp:// or rfc2217:// target.
    int open(const QString &devicePath, qint32 baudRate) override;
    int openTarget(const PortTarget &target, qint32 baudRate);
    void close() override;
    bool isOpen() const override;
    int write(const QByteArray &bytes) override;
    int drain(int timeoutMs) override;
    int waitForOutput(qint64 queuedAtMost, int timeoutMs) override;
    qint64 bytesWaiting() const override;
    void discardInput() override;
    QByteArray readAll() override;
    int waitForInput(int timeoutMs) override;

private:
    enum class Answer { None, Yes, No };

    void onReadyRead();
    void onTelnet(const telnet::Event &event);
    void onLost();
    void decline(quint8 verb, quint8 option);
    // Runs the event loop until done() holds, the connection fails or the deadline passes;
    // looks again at least every lookMs.
    bool waitUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline,
                   const std::function<int()> &lookMs = {});
    int negotiate(const QDeadlineTimer &deadline);
    // Bytes written that have not gone out to the server: Qt's buffer and the socket's queue;
    // with unacknowledged, also those the server has not yet acknowledged.
    qint64 bytesLeaving(bool unacknowledged = false) const;
    // After a drain: waits until the bytes have had their time on the server's line, then
    // looks whether the connection still stands.
    int settle(const QDeadlineTimer &deadline);

    QTcpSocket m_socket;
    PortTarget::Kind m_kind = PortTarget::Kind::RawTcp;
    qint32 m_rate = 115200;
    NetworkInput m_input;
    QSet<int> m_declined;     // options already declined (verb << 8 | option), answered once
    bool m_connected = false; // the connection was made
    bool m_open = false;      // connected, and negotiated where asked
    bool m_failed = false;    // the connection dropped while open
    bool m_closing = false;   // our own close, not a drop
    Answer m_comPort = Answer::None;
    qint64 m_serverRate = -1; // the rate the server confirmed
    // When the last byte written will have left the server's serial line, at our rate
    // (QDeadlineTimer nanoseconds).
    qint64 m_lineFreeNs = 0;
};

} // namespace caption::link
