#include "link/network_line.h"

#include "link/port_errors.h"

#include <QEventLoop>
#include <QTimer>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace caption::link {

namespace {
// How often a wait for the output looks at the send queue at most: the kernel tells nobody
// when the server has taken the bytes.
constexpr int kLookMs = 20;
// What is read off the socket at once, and what Qt keeps of it.
constexpr qint64 kWirePiece = 16 * 1024;
} // namespace

NetworkLine::NetworkLine()
{
    // First of all, so every other wake-up finds the input decoded.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { onReadyRead(); });
    QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket, [this] { onLost(); });
    QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_socket, [this] { onLost(); });
    m_socket.setReadBufferSize(kWirePiece);
}

NetworkLine::~NetworkLine()
{
    m_closing = true;
    m_socket.abort();
}

int NetworkLine::open(const QString &devicePath, qint32 baudRate)
{
    const std::optional<PortTarget> target = parsePortTarget(devicePath);
    if (!target || !target->isNetwork())
        return PortError::InvalidDevice;
    return openTarget(*target, baudRate);
}

int NetworkLine::openTarget(const PortTarget &target, qint32 baudRate)
{
    if (m_open)
        return PortError::None;
    close();
    m_kind = target.kind;
    m_rate = baudRate;
    m_failed = false;
    m_closing = false;
    m_connected = false;
    m_comPort = Answer::None;
    m_serverRate = -1;
    m_lineFreeNs = 0;
    m_input.reset(m_kind == PortTarget::Kind::Rfc2217);
    m_declined.clear();

    // One deadline for reaching the server and agreeing on the line with it.
    const QDeadlineTimer deadline(kConnectTimeoutMs);
    m_socket.connectToHost(target.host, target.port);
    // Until connected or given up (refused, unreachable, no such host).
    waitUntil(
        [this] {
            return m_socket.state() == QAbstractSocket::ConnectedState ||
                   m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        deadline);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // Refused, unreachable, unknown or silent past the deadline: no port there.
        m_closing = true;
        m_socket.abort();
        return PortError::NotFound;
    }
    m_connected = true;
    // Frames are whole writes; none waits for a fuller packet.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_kind == PortTarget::Kind::Rfc2217) {
        if (const int code = negotiate(deadline); code != PortError::None) {
            m_closing = true;
            m_socket.abort();
            return code;
        }
    }
    m_open = true;
    return PortError::None;
}

int NetworkLine::negotiate(const QDeadlineTimer &deadline)
{
    using namespace telnet;
    // Binary both ways, so no byte is taken for a line end; then the COM port option.
    m_socket.write(negotiation(kWill, kBinary) + negotiation(kDo, kBinary) +
                   negotiation(kWill, kSuppressGoAhead) + negotiation(kDo, kSuppressGoAhead) +
                   negotiation(kWill, kComPort));
    waitUntil([this] { return m_comPort != Answer::None; }, deadline);
    if (m_failed)
        return PortError::LineFailed;
    if (m_comPort != Answer::Yes)
        return PortError::CannotSetLine; // the server does not let us set the line
    m_socket.write(lineSettings(quint32(m_rate)));
    // The rate is in force once the server has answered it; the data after it goes at it.
    waitUntil([this] { return m_serverRate >= 0; }, deadline);
    if (m_failed)
        return PortError::LineFailed;
    return m_serverRate >= 0 ? PortError::None : PortError::CannotSetLine;
}

void NetworkLine::close()
{
    m_open = false;
    m_connected = false;
    m_closing = true;
    if (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesToWrite() == 0) {
        // Unread input would turn the close into a reset, which may cost the server the last
        // bytes it has not read yet: what Qt holds and what the system holds goes first.
        m_socket.readAll();
        const int descriptor = int(m_socket.socketDescriptor());
        char unread[4096];
        for (int i = 0; i < 64 && ::recv(descriptor, unread, sizeof unread, MSG_DONTWAIT) > 0;
             ++i) {
        }
        m_socket.disconnectFromHost();
    }
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    m_input.clear();
}

bool NetworkLine::isOpen() const
{
    return m_open && !m_failed;
}

void NetworkLine::onLost()
{
    // Before the connection is made, open reports the failure itself.
    if (m_closing || m_failed || !m_connected)
        return;
    if (m_socket.state() == QAbstractSocket::ConnectedState &&
        m_socket.error() == QAbstractSocket::UnknownSocketError)
        return;
    m_failed = true;
    m_open = false;
    m_closing = true;
    m_socket.abort();
}

void NetworkLine::onReadyRead()
{
    // Piece by piece, as Qt's read buffer is bounded: what it cannot take waits in the system,
    // which slows a flooding server down.
    while (m_socket.bytesAvailable() > 0) {
        for (const telnet::Event &event : m_input.feed(m_socket.read(kWirePiece)))
            onTelnet(event);
    }
}

void NetworkLine::onTelnet(const telnet::Event &event)
{
    using namespace telnet;
    if (event.kind == Event::Kind::Subnegotiation) {
        const QByteArray &p = event.payload;
        if (event.option == kComPort && p.size() == 5 &&
            quint8(p.at(0)) == kServerOffset + kSetBaudRate)
            m_serverRate = (qint64(quint8(p.at(1))) << 24) | (quint8(p.at(2)) << 16) |
                           (quint8(p.at(3)) << 8) | quint8(p.at(4));
        return;
    }
    if (event.kind != Event::Kind::Negotiation)
        return;
    const bool ours =
        event.option == kBinary || event.option == kSuppressGoAhead || event.option == kComPort;
    switch (event.verb) {
    case kDo:
        if (event.option == kComPort)
            m_comPort = Answer::Yes;
        else if (!ours)
            decline(kWont, event.option);
        break;
    case kDont:
        if (event.option == kComPort)
            m_comPort = Answer::No;
        break;
    case kWill:
        // Our own requests are answered; anything else the server offers is declined.
        if (event.option != kBinary && event.option != kSuppressGoAhead)
            decline(kDont, event.option);
        break;
    default:
        break;
    }
}

void NetworkLine::decline(quint8 verb, quint8 option)
{
    // Once per option: a server repeating its offer must not fill our output.
    const int key = verb << 8 | option;
    if (m_declined.contains(key))
        return;
    m_declined.insert(key);
    m_socket.write(telnet::negotiation(verb, option));
}

bool NetworkLine::waitUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline,
                            const std::function<int()> &lookMs)
{
    QEventLoop loop;
    QTimer look;
    look.setSingleShot(true);
    look.setTimerType(Qt::PreciseTimer);
    const auto check = [&] {
        if (done() || m_failed || deadline.hasExpired()) {
            loop.quit();
            return;
        }
        const qint64 remaining = qMax<qint64>(1, deadline.remainingTime());
        look.start(int(qMin<qint64>(lookMs ? qMax(1, lookMs()) : remaining, remaining)));
    };
    QObject::connect(&look, &QTimer::timeout, &loop, check);
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &loop, check);
    QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &loop, check);
    QObject::connect(&m_socket, &QTcpSocket::stateChanged, &loop, check);
    QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &loop, check);
    if (!done() && !m_failed && !deadline.hasExpired()) {
        check();
        loop.exec();
    }
    return done();
}

qint64 NetworkLine::bytesLeaving(bool unacknowledged) const
{
    // Between pieces of a long write only the bytes not yet sent count: an acknowledgement may
    // be delayed, and the next piece must go in before the line idles.
    int queued = 0;
    if (::ioctl(int(m_socket.socketDescriptor()), unacknowledged ? SIOCOUTQ : SIOCOUTQNSD,
                &queued) != 0)
        queued = 0;
    return m_socket.bytesToWrite() + queued;
}

int NetworkLine::settle(const QDeadlineTimer &deadline)
{
    const qint64 leftNs = m_lineFreeNs - QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    if (leftNs > 0) {
        const qint64 leftMs = (leftNs + 999999) / 1000000;
        const qint64 allowedMs = qMax<qint64>(0, deadline.remainingTime());
        // Only a drop ends this wait early.
        waitUntil([] { return false; }, QDeadlineTimer(qMin(leftMs, allowedMs), Qt::PreciseTimer));
        if (leftMs > allowedMs)
            return PortError::LineFailed;
    }
    const bool up = !m_failed && m_socket.state() == QAbstractSocket::ConnectedState;
    return up ? PortError::None : PortError::LineFailed;
}

int NetworkLine::write(const QByteArray &bytes)
{
    if (!isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    const QByteArray wire = m_kind == PortTarget::Kind::Rfc2217 ? telnet::escapeData(bytes) : bytes;
    if (m_socket.write(wire) != wire.size()) {
        close();
        return PortError::LineFailed;
    }
    // Hand what the system takes now to the system, as a plain write() would.
    m_socket.flush();
    const qint64 nowNs = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    const qint64 rate = qMax<qint64>(1, m_rate);
    m_lineFreeNs = qMax(m_lineFreeNs, nowNs) + qint64(bytes.size()) * 10 * 1000000000 / rate;
    return m_failed ? PortError::LineFailed : PortError::None;
}

int NetworkLine::drain(int timeoutMs)
{
    return waitForOutput(0, timeoutMs);
}

int NetworkLine::waitForOutput(qint64 queuedAtMost, int timeoutMs)
{
    if (!isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    const qint64 bytesPerSecond = qMax<qint64>(1, m_rate / 10);
    const bool whole = queuedAtMost <= 0;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    const bool left = waitUntil([&] { return bytesLeaving(whole) <= queuedAtMost; }, deadline,
                                [&] {
                                    // When the line should have sent the excess, but often enough
                                    // for a fast server.
                                    const qint64 dueMs = (bytesLeaving(whole) - queuedAtMost) *
                                                         1000 / bytesPerSecond;
                                    return int(qBound<qint64>(1, dueMs, qint64(kLookMs)));
                                });
    if (!left || m_failed || (whole && settle(deadline) != PortError::None)) {
        // What has not left by the deadline helps no device.
        m_closing = true;
        m_socket.abort();
        m_open = false;
        return PortError::LineFailed;
    }
    return PortError::None;
}

qint64 NetworkLine::bytesWaiting() const
{
    return m_input.size();
}

void NetworkLine::discardInput()
{
    // What the socket holds too, its Telnet commands still taken.
    if (m_socket.bytesAvailable() > 0)
        onReadyRead();
    m_input.clear();
}

QByteArray NetworkLine::readAll()
{
    return m_input.take();
}

int NetworkLine::waitForInput(int timeoutMs)
{
    if (!isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    const qint64 before = m_input.size();
    waitUntil([&] { return m_input.size() != before; }, QDeadlineTimer(qMax(0, timeoutMs)));
    return m_failed ? PortError::LineFailed : PortError::None;
}

} // namespace caption::link
