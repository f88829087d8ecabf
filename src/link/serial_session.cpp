/*
 * Runs requests and replies over one serial line and reports failures to the operator. A send
 * opens the port if needed, drops stale input, writes, and waits for the bytes to leave; readReply
 * then collects an exact number of bytes. The device comes from an explicit path or else from the
 * port map file. Waits may run a local event loop, so other code can call in meanwhile:
 * OperationGuard marks the session busy, and cancelTransfer only sets a flag that writeAndDrain
 * looks at between pieces.
 */
#include "link/serial_session.h"

#include "base/dialogs.h"
#include "link/port_errors.h"
#include "link/port_map.h"
#include "link/port_target.h"
#include "link/serial_line.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace caption::link {

namespace {
const QString kErrorTitle = QStringLiteral("错误");
const QString kPortMapFile = QStringLiteral("ports.txt");
// Line time of one piece in writeAndDrain, and so roughly how long a cancel waits to be noticed.
constexpr int kPieceMs = 100;
constexpr int kLongWriteMs = 1000;
} // namespace

// The line is used by reference and must outlive the session.
SerialSession::SerialSession(SerialLine &line, base::Dialogs &dialogs, store::AppPaths paths,
                             QObject *parent)
    : QObject(parent), m_line(line), m_dialogs(dialogs), m_paths(std::move(paths))
{
}

QString SerialSession::settingsFor(qint32 baudRate)
{
    return QString::number(baudRate) + QStringLiteral(",N,8,1");
}

qint32 SerialSession::baudRate() const
{
    // The rate is the first field of settings such as 9600,N,8,1; a field that is no number gives
    // 0.
    return m_settings.section(QLatin1Char(','), 0, 0).toInt();
}

QString SerialSession::devicePath() const
{
    if (!m_portPath.isEmpty())
        return m_portPath;
    // The file is read again on each call, so an edit counts from the next open on.
    return PortMap::load(m_paths.saveFile(kPortMapFile)).devicePath(m_portNumber);
}

void SerialSession::warnOfPortMap()
{
    if (!m_portPath.isEmpty())
        return;
    const QString file = m_paths.saveFile(kPortMapFile);
    const QString warning = PortMap::load(file).warning(file);
    // Opens can be frequent, so an unchanged warning is not repeated; a different text is shown.
    if (warning.isEmpty() || warning == m_portMapWarned)
        return;
    m_portMapWarned = warning;
    m_dialogs.showMessage(warning, QStringLiteral("警告"), base::MessageIcon::Warning);
}

QString SerialSession::portItemText() const
{
    if (!m_portPath.isEmpty())
        return m_portPath;
    return QStringLiteral("COM%1").arg(m_portNumber);
}

bool SerialSession::lineSetsRate() const
{
    const std::optional<PortTarget> target = parsePortTarget(devicePath());
    return !target || target->kind != PortTarget::Kind::RawTcp;
}

bool SerialSession::isOpen() const
{
    return m_line.isOpen();
}

int SerialSession::ensureOpen()
{
    if (m_line.isOpen())
        return PortError::None;
    // Comes before the open, because a port with an unusable line is about to be opened on its
    // default device.
    warnOfPortMap();
    return m_line.open(devicePath(), baudRate());
}

void SerialSession::closeQuietly()
{
    m_line.close();
}

int SerialSession::openOrReport()
{
    const int code = ensureOpen();
    if (code != PortError::None)
        showCommError(code);
    return code;
}

int SerialSession::writeFrame(const QByteArray &bytes)
{
    // What came before this request answers nothing of it; a reply that comes while the
    // request is still draining is kept.
    m_line.discardInput();
    const int code = m_line.write(bytes);
    if (code == PortError::None)
        emit wrote(bytes);
    return code;
}

qint64 SerialSession::lineTimeMs(qint64 byteCount) const
{
    // Ten bits a byte: start, eight data, stop. The division rounds up, so one byte at 9600 baud,
    // 1.04 ms, counts as 2. The floor of 1 keeps a missing rate from dividing by zero.
    const qint32 rate = qMax(baudRate(), 1);
    return (byteCount * 10 * 1000 + rate - 1) / rate;
}

int SerialSession::writeAndDrain(const QByteArray &bytes)
{
    // Deadline: twice the line time of the whole frame plus two seconds.
    QElapsedTimer clock;
    clock.start();
    const qint64 deadlineMs = 2 * lineTimeMs(bytes.size()) + 2000;
    // At 9600 baud a piece is 960 * 100 / 1000 = 96 bytes; at 1200 baud the result of 12 is raised
    // to 16.
    const qint64 piece = qMax<qint64>(16, qint64(baudRate()) / 10 * kPieceMs / 1000);
    const bool showProgress = lineTimeMs(bytes.size()) > kLongWriteMs;
    m_line.discardInput();
    qint64 sent = 0;
    // Cleared here so that a cancel left over from before does not end this transfer.
    m_cancelRequested = false;
    // The body runs once even for empty bytes, which then just drains the line.
    do {
        const QByteArray chunk = bytes.mid(sent, piece);
        int code = m_line.write(chunk);
        // The next piece goes in while half of this one is still leaving, so the line never
        // idles; the last one drains.
        const qint64 ahead = sent + chunk.size() < bytes.size() ? piece / 2 : 0;
        // All pieces share one deadline, so each wait gets only what the earlier ones left over.
        if (code == PortError::None)
            code = m_line.waitForOutput(ahead, int(qMax<qint64>(0, deadlineMs - clock.elapsed())));
        if (code != PortError::None) {
            m_line.close();
            if (showProgress)
                emit transferProgress(bytes.size(), bytes.size()); // the transfer is over
            return code;
        }
        sent += chunk.size();
        // The flag can be set while waitForOutput runs its event loop. A cancel seen after the
        // last piece still returns Cancelled, and wrote is not emitted.
        if (m_cancelRequested) {
            m_line.discardOutput();
            m_line.close();
            emit transferProgress(bytes.size(), bytes.size());
            // These bytes were handed to the line; up to half of the last piece may have been
            // dropped from the queue just now.
            emit transferCancelled(bytes.left(sent), bytes.size());
            return PortError::Cancelled;
        }
        if (showProgress)
            emit transferProgress(sent, bytes.size());
    } while (sent < bytes.size());
    emit wrote(bytes);
    return PortError::None;
}

void SerialSession::cancelTransfer()
{
    m_cancelRequested = true;
}

// At 9600 baud 17000 bytes take 17709 ms, which makes the limit 37418 ms.
int SerialSession::drainOutput()
{
    // Long enough for the largest block at the current rate, twice over.
    const int code = m_line.drain(int(2 * lineTimeMs(17000) + 2000));
    if (code != PortError::None)
        m_line.close();
    return code;
}

int SerialSession::writeAllAndDrain(const QList<QByteArray> &writes)
{
    for (const QByteArray &bytes : writes) {
        // A failure or a cancel also gives up the writes that follow.
        if (const int code = writeAndDrain(bytes); code != PortError::None)
            return code;
    }
    return PortError::None;
}

bool SerialSession::runOnOpenPort(const std::function<int()> &steps)
{
    int code = ensureOpen();
    if (code == PortError::None)
        code = steps();
    // Closes on success and failure alike, even a port that was open before the call, and ahead of
    // the error dialog so that the port is not held while it is up.
    closeQuietly();
    if (code != PortError::None) {
        showCommError(code);
        return false;
    }
    return true;
}

bool SerialSession::sendWrites(const QList<QByteArray> &writes)
{
    return runOnOpenPort([&] { return writeAllAndDrain(writes); });
}

// limitMs bounds the gap between arrivals, not the whole reply: with 500, ten bytes coming 400 ms
// apart are still accepted after 4 seconds. Silence from the start is Silent, three of ten bytes
// and then silence is Cut, and eleven waiting is Surplus.
ReplyRead SerialSession::readReply(int n, int limitMs)
{
    QElapsedTimer sinceLastByte;
    sinceLastByte.start();
    qint64 seen = 0;
    const auto failed = [&](ReplyRead::Failure failure) {
        m_line.discardInput();
        emit replyMissing(n);
        return ReplyRead{{}, failure};
    };
    for (;;) {
        const qint64 waiting = m_line.bytesWaiting();
        if (waiting == n)
            break;
        // More than the reply has can never become it: a trickling device ends the wait here.
        if (waiting > n)
            return failed(ReplyRead::Failure::Surplus);
        if (waiting > seen) {
            // The limit counts from the last moment the count grew.
            seen = waiting;
            sinceLastByte.restart();
            continue;
        }
        const qint64 left = limitMs - sinceLastByte.elapsed();
        if (left < 0) {
            return failed(seen == 0 ? ReplyRead::Failure::Silent : ReplyRead::Failure::Cut);
        }
        // A wait that merely times out also returns None, so the loop counts again and decides by
        // the clock. The extra millisecond takes the clock past the limit, where a wait of 0 would
        // spin.
        if (m_line.waitForInput(int(left) + 1) != PortError::None)
            return failed(ReplyRead::Failure::LineLost);
    }
    const QByteArray reply = m_line.readAll().left(n);
    m_line.discardInput();
    emit replied(reply);
    return ReplyRead{reply, ReplyRead::Failure::None};
}

void SerialSession::showCommError(int code)
{
    const QString message = commErrorMessage(code, portItemText());
    // A code without a message shows nothing and leaves m_lastCommError as it was.
    if (message.isEmpty())
        return;
    m_lastCommError = code;
    // The text stays exact; which device was meant goes beside it, and why a target that
    // names no device is refused.
    const QString path = devicePath();
    QString why;
    // The target is parsed again only to get the reason. A folder given as the device is well
    // formed, so its path appears without one.
    const bool malformed = code == PortError::InvalidDevice && !parsePortTarget(path, &why);
    m_dialogs.showDetailedMessage(message, kErrorTitle, base::MessageIcon::Error,
                                  QStringLiteral("设备：") + path +
                                      (malformed ? QStringLiteral("\n") + why : QString()));
    emit commErrorShown(code);
}

// Keeps handling events while it waits, so callers must expect state to change across it.
void SerialSession::pause(int milliseconds)
{
    if (!m_pausesEnabled)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A guard made while another holds the session acquires nothing, and its destructor then leaves
// the busy flag to the holder.
OperationGuard::OperationGuard(SerialSession &session)
    : m_session(session), m_acquired(!session.m_busy)
{
    if (m_acquired)
        m_session.m_busy = true;
}

OperationGuard::~OperationGuard()
{
    if (!m_acquired)
        return;
    // Cleared before the signal, so that a directly connected slot can start the next operation.
    m_session.m_busy = false;
    emit m_session.operationEnded();
}

} // namespace caption::link
