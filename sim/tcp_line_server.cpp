/*
 * Puts a non-blocking loopback socket in front of a VirtualLine and moves bytes both ways on the
 * Qt event loop. Wire bytes go from readAvailable() through handleWire(), which takes out Telnet
 * when rfc2217 is set, to the line; the line's answered signal returns through onAnswer() to
 * send(). With pacing, a timer and a byte budget replace the read notifier while data flows. The
 * accept notifier is off while a client is held. The line is kept by reference and must outlive
 * the server.
 */
#include "sim/tcp_line_server.h"

#include "sim/virtual_line.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace caption::sim {

using namespace link::telnet;

namespace {

// While pacing, the server's receive buffer is kept small, so a client's writes wait as they
// would for a serial line instead of vanishing into the socket buffers at once.
constexpr int kPacedReceiveBuffer = 2048;

// Gives text such as "9600,N,8,1". Parity indexes the letters, so 1 is N and 5 is S; sizeof counts
// the closing null, hence the - 1, and larger values show as ?.
QString settingsText(qint32 rate, quint8 dataSize, quint8 parity, quint8 stopSize)
{
    static const char parities[] = "?NOEMS";
    const char parityLetter = parity < sizeof parities - 1 ? parities[parity] : '?';
    const QString stops = stopSize == 1   ? QStringLiteral("1")
                          : stopSize == 2 ? QStringLiteral("2")
                          : stopSize == 3 ? QStringLiteral("1.5")
                                          : QStringLiteral("?");
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rate)
        .arg(QLatin1Char(parityLetter))
        .arg(dataSize)
        .arg(stops);
}

} // namespace

TcpLineServer::TcpLineServer(VirtualLine &line, TcpServerOptions options, QObject *parent)
    : QObject(parent), m_line(line), m_options(options), m_rate(options.lineRate)
{
    m_paceTimer = new QTimer(this);
    m_paceTimer->setTimerType(Qt::PreciseTimer);
    m_paceTimer->setInterval(2);
    connect(m_paceTimer, &QTimer::timeout, this, &TcpLineServer::onPaceTick);
    connect(&m_line, &VirtualLine::answered, this, &TcpLineServer::onAnswer);
}

TcpLineServer::~TcpLineServer()
{
    endClient();
    stopListening();
}

// With port 0 this names the real port only after listen() has asked the system for it.
QString TcpLineServer::target() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_options.rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp"))
        .arg(m_options.port);
}

bool TcpLineServer::start(QString *error)
{
    return listen(error);
}

bool TcpLineServer::listen(QString *error)
{
    const auto fail = [&](const char *step) {
        // The message is built first, because ::close() may overwrite errno.
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(step),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return false;
    };
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return fail("socket");
    // Lets the same port be bound again after a drop while old connections linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (m_options.pace) {
        // Accepted connections take the listener's buffer size.
        const int size = kPacedReceiveBuffer;
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // loopback only: no one else reaches it
    address.sin_port = htons(m_options.port);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return fail("bind");
    if (::listen(m_listener, 4) != 0)
        return fail("listen");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_options.port = ntohs(address.sin_port); // the same one when the server comes back
    m_acceptNotifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TcpLineServer::onAcceptable);
    m_acceptNotifier->setEnabled(m_client < 0);
    emit listening(target());
    return true;
}

void TcpLineServer::stopListening()
{
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

void TcpLineServer::onAcceptable()
{
    if (m_client >= 0)
        return;
    m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (m_client < 0)
        return;
    // The next client waits in the listen queue until this one leaves.
    m_acceptNotifier->setEnabled(false);
    const int yes = 1;
    ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Telnet state starts afresh for each client; the line settings and m_received carry over from
    // the one before.
    m_clientLeft = false;
    m_decoder.reset();
    m_answered.clear();
    m_readNotifier = new QSocketNotifier(m_client, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TcpLineServer::onReadable);
}

void TcpLineServer::onReadable()
{
    if (m_options.pace) {
        // Take the bytes at the line rate from now on; the socket holds the rest.
        m_readNotifier->setEnabled(false);
        m_paceBudget = 0;
        m_paceClock.start();
        m_paceTimer->start();
        return;
    }
    readAvailable(std::numeric_limits<qint64>::max());
    if (m_clientLeft)
        endClient();
}

void TcpLineServer::onPaceTick()
{
    // Counts 10 bits for a byte: 115200 baud is 11.52 bytes per ms, so a 2 ms tick earns about 23.
    // Rates under 1200 are paced as 1200.
    const double bytesPerMs = qMax(m_rate, 1200) / 10.0 / 1000.0;
    const double elapsedMs = m_paceClock.nsecsElapsed() / 1e6;
    m_paceClock.restart();
    // The cap, 20 ms worth of bytes plus one, keeps a late tick from releasing a long burst: about
    // 231 bytes at 115200. Unspent fractions carry over, so at 1200 baud, earning 0.24 byte a
    // tick, a byte still gets through every four or five ticks.
    m_paceBudget = qMin(m_paceBudget + elapsedMs * bytesPerMs, bytesPerMs * 20 + 1);
    const qint64 got = readAvailable(qint64(m_paceBudget));
    m_paceBudget -= double(got);
    // Has to come before the notifier is used below, as a drop inside readAvailable() has already
    // deleted it.
    if (m_clientLeft || m_client < 0) {
        endClient();
        return;
    }
    // A budget under 1 reads nothing, so got == 0 alone does not show that the socket is empty.
    if (got == 0 && m_paceBudget >= 1) {
        // Nothing left to read: idle until the client writes again.
        m_paceTimer->stop();
        m_readNotifier->setEnabled(true);
    }
}

qint64 TcpLineServer::readAvailable(qint64 maximum)
{
    qint64 total = 0;
    char buffer[4096];
    while (m_client >= 0 && total < maximum) {
        // Telnet doubles some bytes, so a read may hold a little more than its data.
        const qint64 room = qMin<qint64>(sizeof buffer, maximum - total);
        const ssize_t got = ::recv(m_client, buffer, size_t(room), 0);
        // room is at least 1, so a result of 0 means the client closed. The three tolerated errors
        // only end this round of reading.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            m_clientLeft = true;
            break;
        }
        if (got < 0)
            break;
        // m_received grows by data bytes only, so Telnet commands do not use up the budget.
        const qint64 before = m_received;
        handleWire(QByteArray(buffer, got), m_options.hangupAfter);
        total += m_received - before;
    }
    return total;
}

void TcpLineServer::handleWire(const QByteArray &wire, qint64 hangupAfter)
{
    QByteArray data;
    if (m_options.rfc2217) {
        const QList<Event> events = m_decoder.feed(wire, &data);
        for (const Event &event : events)
            onTelnet(event);
    } else {
        data = wire;
    }
    // Only bytes up to the limit reach the devices: with 90 received, a limit of 100 and 30 more,
    // 10 are passed on and 20 are lost. drop() closes the client, which also ends the loop in
    // readAvailable().
    if (hangupAfter >= 0 && m_received + data.size() >= hangupAfter) {
        const QByteArray last = data.left(hangupAfter - m_received);
        m_received += last.size();
        m_line.receive(last, m_rate);
        drop();
        return;
    }
    m_received += data.size();
    m_line.receive(data, m_rate);
}

void TcpLineServer::onTelnet(const Event &event)
{
    if (event.kind == Event::Kind::Subnegotiation) {
        if (event.option == kComPort && !event.payload.isEmpty())
            setLine(quint8(event.payload.at(0)), event.payload.mid(1));
        return;
    }
    if (event.kind != Event::Kind::Negotiation)
        return;
    const quint8 option = event.option;
    const bool known = option == kBinary || option == kSuppressGoAhead || option == kComPort;
    quint8 answer = 0;
    // The COM port option goes one way: a client's WILL gets DO, but its DO gets WONT. A client's
    // WONT or DONT is left unanswered.
    if (event.verb == kWill)
        answer = known ? kDo : kDont;
    else if (event.verb == kDo)
        answer = known && option != kComPort ? kWill : kWont;
    else
        return;
    // Each request is answered once, so two ends that agree do not echo each other forever.
    const int key = answer << 8 | option;
    if (m_answered.contains(key))
        return;
    m_answered.insert(key);
    send(negotiation(answer, option));
}

// Answers rate, data size, parity and stop size with the value in force, which an out-of-range
// request leaves alone, so a 0 works as a query. Only the rate is handed on to the line; the
// others serve the answers and the note.
void TcpLineServer::setLine(quint8 command, const QByteArray &value)
{
    QByteArray answer = value;
    switch (command) {
    case kSetBaudRate:
        if (value.size() != 4)
            return;
        // Four bytes, highest first: 00 00 25 80 is 9600. The upper limit keeps the result within
        // qint32.
        if (const quint32 rate = (quint32(quint8(value.at(0))) << 24) |
                                 (quint32(quint8(value.at(1))) << 16) |
                                 (quint32(quint8(value.at(2))) << 8) | quint8(value.at(3));
            rate != 0)
            m_rate = qint32(qMin<quint32>(rate, 4000000));
        answer = baudRateValue(quint32(m_rate));
        break;
    case kSetDataSize:
        if (value.size() == 1 && quint8(value.at(0)) >= 5 && quint8(value.at(0)) <= 8)
            m_dataSize = quint8(value.at(0));
        answer = QByteArray(1, char(m_dataSize));
        break;
    case kSetParity:
        if (value.size() == 1 && quint8(value.at(0)) >= 1 && quint8(value.at(0)) <= 5)
            m_parity = quint8(value.at(0));
        answer = QByteArray(1, char(m_parity));
        break;
    case kSetStopSize:
        if (value.size() == 1 && quint8(value.at(0)) >= 1 && quint8(value.at(0)) <= 3)
            m_stopSize = quint8(value.at(0));
        answer = QByteArray(1, char(m_stopSize));
        break;
    default:
        break; // the rest (modem lines, flow control, purge) is acknowledged as asked
    }
    send(comPortCommand(quint8(command + kServerOffset), answer));
    const QString settings = settingsText(m_rate, m_dataSize, m_parity, m_stopSize);
    // Noted only when the text changes, so a client repeating its settings does not fill the log.
    if (settings != m_notedSettings) {
        m_notedSettings = settings;
        note(QStringLiteral("line set to %1").arg(settings));
    }
}

void TcpLineServer::send(const QByteArray &wire)
{
    qsizetype done = 0;
    while (m_client >= 0 && done < wire.size()) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
        // default ends the program. A failed send does not end the client; the read side finds out
        // that it left.
        const ssize_t sent =
            ::send(m_client, wire.constData() + done, size_t(wire.size() - done), MSG_NOSIGNAL);
        if (sent <= 0)
            break; // a client that reads nothing loses what does not fit
        done += sent;
    }
}

void TcpLineServer::onAnswer(const QByteArray &bytes)
{
    send(m_options.rfc2217 ? escapeData(bytes) : bytes);
}

// May be called with no client, as the destructor and the tick after a drop do. If a listener
// exists, its notifier is switched on again, which lets the next queued client in.
void TcpLineServer::endClient()
{
    m_paceTimer->stop();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
    m_clientLeft = false;
    if (m_acceptNotifier)
        m_acceptNotifier->setEnabled(true);
}

void TcpLineServer::drop()
{
    note(QStringLiteral("line dropped after %1 bytes").arg(m_received));
    // The limit works once; left set, it would cut the next client off at its first bytes, since
    // m_received is not reset.
    m_options.hangupAfter = -1;
    // Closing with bytes unread resets the connection, as a server losing power does; nobody
    // is let in until it is back.
    endClient();
    stopListening();
    // With this as context, the restart is cancelled if the server is destroyed first.
    QTimer::singleShot(m_options.reconnectDelayMs, this, [this] {
        QString error;
        if (!listen(&error))
            note(QStringLiteral("server not back: %1").arg(error));
    });
}

void TcpLineServer::note(const QString &text)
{
    m_line.log(text);
    emit noted(text);
}

} // namespace caption::sim
