#include "sim/virtual_line.h"

#include "link/frames.h"
#include "store/regular_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace caption::sim {

namespace {

// A console that never lets go: the device does not wait for it for ever.
constexpr int kLongestWaitMs = 10000;

speed_t speedOf(qint32 rate)
{
    switch (rate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    default:
        return B115200;
    }
}

bool sameSettings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

qint32 rateOf(speed_t speed)
{
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

// A symlink to a pseudo-terminal, as this program makes: the only thing --link replaces.
bool isPortLink(const QByteArray &path)
{
    char target[256] = {};
    const ssize_t size = ::readlink(path.constData(), target, sizeof target - 1);
    return size > 0 && QByteArray(target, size).startsWith("/dev/pts/");
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

VirtualLine::VirtualLine(LineOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    for (const DeviceConfig &config : m_options.devices)
        m_devices.append(VirtualDevice(config));
}

VirtualLine::~VirtualLine()
{
    closePty();
    const QByteArray link = QFile::encodeName(m_options.linkPath);
    if (m_linkPublished && isPortLink(link))
        ::unlink(link.constData());
}

bool VirtualLine::start(QString *error)
{
    if (!m_options.logPath.isEmpty()) {
        // Opening a FIFO to write waits for a reader; a device node is no log.
        if (const store::FileRefusal refusal = store::checkOutputPath(m_options.logPath);
            refusal != store::FileRefusal::None) {
            if (error)
                *error = QStringLiteral("cannot open log %1")
                             .arg(store::refusalText(m_options.logPath, refusal));
            return false;
        }
        m_logFile = std::make_unique<QFile>(m_options.logPath);
        if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            if (error)
                *error = QStringLiteral("cannot open log %1: %2")
                             .arg(m_options.logPath, m_logFile->errorString());
            return false;
        }
    }
    m_paceTimer = new QTimer(this);
    m_paceTimer->setTimerType(Qt::PreciseTimer);
    m_paceTimer->setInterval(2);
    connect(m_paceTimer, &QTimer::timeout, this, &VirtualLine::onPaceTick);
    m_silenceTimer = new QTimer(this);
    m_silenceTimer->setSingleShot(true);
    m_silenceTimer->setInterval(m_options.silenceMs);
    connect(m_silenceTimer, &QTimer::timeout, this, &VirtualLine::onSilence);
    return openPty(error);
}

bool VirtualLine::openPty(QString *error)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error =
                QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Raw, so nothing is echoed back or altered before the console sets its own settings; at
    // the first device's rate, which a console opening the line finds and puts back on close.
    // EXTPROC with packet mode on the master: every settings change on the console's side
    // arrives here as a status read, ahead of any byte written after it.
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    ::cfmakeraw(&settings);
    settings.c_lflag |= EXTPROC;
    const speed_t idle = speedOf(m_devices.isEmpty() ? 115200 : m_devices.first().baudRate());
    ::cfsetispeed(&settings, idle);
    ::cfsetospeed(&settings, idle);
    ::tcsetattr(m_slave, TCSANOW, &settings);
    const int packetMode = 1;
    if (::ioctl(m_master, TIOCPKT, &packetMode) != 0) {
        if (error)
            *error =
                QStringLiteral("packet mode: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(m_master);
        ::close(m_slave);
        m_master = m_slave = -1;
        return false;
    }
    m_rate = rateOf(idle);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);

    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &VirtualLine::onReadable);
    if (!publishLink(error)) {
        closePty();
        return false;
    }
    return true;
}

void VirtualLine::closePty()
{
    if (m_paceTimer)
        m_paceTimer->stop();
    if (m_silenceTimer)
        m_silenceTimer->stop();
    delete m_notifier;
    m_notifier = nullptr;
    m_settling = false;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    m_splitter.reset();
}

bool VirtualLine::publishLink(QString *error)
{
    if (m_options.linkPath.isEmpty())
        return true;
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("cannot make the link %1: %2").arg(m_options.linkPath, why);
        return false;
    };
    const QByteArray link = QFile::encodeName(m_options.linkPath);
    const QFileInfo info(m_options.linkPath);
    // Only a link of ours is replaced: anything else at the path is someone's file.
    if ((info.exists() || info.isSymLink()) && !isPortLink(link))
        return fail(QStringLiteral("something that is not a port link is there"));
    if (!QFileInfo(info.absolutePath()).isDir())
        return fail(
            QStringLiteral("no folder %1").arg(QDir::toNativeSeparators(info.absolutePath())));
    // Replace the link in one step, so an opener never finds it missing.
    const QByteArray target = QFile::encodeName(m_slavePath);
    const QByteArray temporary = link + ".new";
    if (isPortLink(temporary))
        ::unlink(temporary.constData());
    if (::symlink(target.constData(), temporary.constData()) != 0)
        return fail(systemError());
    if (::rename(temporary.constData(), link.constData()) != 0) {
        const QString why = systemError();
        ::unlink(temporary.constData());
        return fail(why);
    }
    m_linkPublished = true;
    return true;
}

QString VirtualLine::portPath() const
{
    return m_options.linkPath.isEmpty() ? m_slavePath : m_options.linkPath;
}

qint32 VirtualLine::lineRate() const
{
    termios settings{};
    if (m_master < 0 || ::tcgetattr(m_master, &settings) != 0)
        return 0;
    return rateOf(::cfgetospeed(&settings));
}

qint64 VirtualLine::readAvailable(qint64 maximum)
{
    if (m_options.hangupAfter >= 0)
        maximum = qMin(maximum, m_options.hangupAfter - m_received);
    // Each read is either one status byte or a data marker and bytes, so the line's settings
    // and the bytes come in the order the console made them.
    char buffer[4097];
    qint64 total = 0;
    while (total < maximum) {
        const qint64 room = qMin<qint64>(sizeof buffer - 1, maximum - total);
        const ssize_t got = ::read(m_master, buffer, size_t(room + 1));
        if (got <= 0)
            break;
        if (buffer[0] != TIOCPKT_DATA) {
            if ((buffer[0] & TIOCPKT_IOCTL) && onSettingsChanged())
                break; // the bytes waiting are read once it is known at what rate they came
            continue;
        }
        m_received += got - 1;
        total += got - 1;
        handleBytes(QByteArray(buffer + 1, got - 1), m_rate);
    }
    return total;
}

bool VirtualLine::onSettingsChanged()
{
    // Only the latest settings can be read, and a change is reported ahead of bytes written
    // before it that are still on their way. A program sets its rate when it opens the port,
    // before its first byte. Closing, it puts back for a moment the settings it found, with
    // its bytes perhaps still on their way here, lets go, and then (ours do) sets the ones it
    // used again, all within a moment. So while bytes wait, look again once the settings have
    // stayed as they are for a few milliseconds: those are the bytes' rate, whether the
    // program still holds the port (it waits for a reply) or has let go.
    int waiting = 0;
    ::ioctl(m_master, FIONREAD, &waiting);
    if (waiting == 0) {
        takeLineRate();
        return false;
    }
    constexpr int kLettingGoMs = 100;
    m_settling = true;
    m_steadyPolls = 0;
    m_notifier->setEnabled(false);
    m_paceTimer->stop();
    whenReady([this] { return lineSteady(); }, kLettingGoMs, 0,
              [this] {
                  if (!m_settling)
                      return; // the line dropped meanwhile
                  m_settling = false;
                  takeLineRate();
                  m_notifier->setEnabled(true);
                  onReadable();
              });
    return true;
}

bool VirtualLine::lineSteady()
{
    // A few looks in a row with the same settings, held or let go throughout.
    constexpr int kSteadyPolls = 8;
    termios now{};
    if (m_master < 0 || ::tcgetattr(m_master, &now) != 0)
        return true;
    const bool held = portHeld();
    m_steadyPolls =
        held == m_settlingHeld && sameSettings(now, m_settlingSeen) ? m_steadyPolls + 1 : 0;
    m_settlingSeen = now;
    m_settlingHeld = held;
    return m_steadyPolls >= kSteadyPolls;
}

void VirtualLine::takeLineRate()
{
    // A rate no device knows passes while a program sets its port up.
    if (const qint32 rate = lineRate(); rate != 0)
        m_rate = rate;
}

void VirtualLine::onReadable()
{
    if (m_settling)
        return;
    if (m_options.pace) {
        // Take the bytes at the line rate from now on; the kernel holds the rest, so the
        // console's writes wait as on a real line.
        m_notifier->setEnabled(false);
        m_paceBudget = 0;
        m_paceClock.start();
        m_paceTimer->start();
        return;
    }
    readAvailable(std::numeric_limits<qint64>::max());
    if (m_options.hangupAfter >= 0 && m_received >= m_options.hangupAfter)
        hangUpAtCount();
}

void VirtualLine::onPaceTick()
{
    const double bytesPerMs = qMax(m_rate, 1200) / 10.0 / 1000.0;
    const double elapsedMs = m_paceClock.nsecsElapsed() / 1e6;
    m_paceClock.restart();
    m_paceBudget = qMin(m_paceBudget + elapsedMs * bytesPerMs, bytesPerMs * 20 + 1);
    const qint64 got = readAvailable(qint64(m_paceBudget));
    m_paceBudget -= double(got);
    if (m_options.hangupAfter >= 0 && m_received >= m_options.hangupAfter) {
        hangUpAtCount();
        return;
    }
    if (got == 0 && m_paceBudget >= 1) {
        // Nothing left to read: idle until the next write.
        m_paceTimer->stop();
        m_notifier->setEnabled(true);
    }
}

void VirtualLine::handleBytes(const QByteArray &bytes, qint32 rate)
{
    if (bytes.isEmpty())
        return;
    if (rate == 0) {
        // A rate no device knows: take the bytes at the rate last seen.
        rate = m_lastRate;
    }
    m_lastRate = rate;
    if (rate != m_splitterRate) {
        // A frame whose bytes changed rate midway reaches no device whole.
        m_splitter.reset();
        m_splitterRate = rate;
    }
    const QList<link::Frame> frames = m_splitter.feed(bytes, rate);
    for (const link::Frame &frame : frames)
        handleFrame(frame);
    m_silenceTimer->start();
}

void VirtualLine::onSilence()
{
    // A receiver sees the line fall silent: a frame still incomplete then was cut short (a
    // dropped write), and the next start bytes begin a new one.
    const QByteArray cut = m_splitter.pending();
    if (cut.isEmpty())
        return;
    m_splitter.reset();
    const QString line = link::describeCut(cut);
    log(line);
    emit frameCut(cut, line);
}

void VirtualLine::handleFrame(const link::Frame &frame)
{
    QList<QByteArray> reply;
    QStringList applied;
    QStringList ignored;
    bool late = false;
    QStringList refused;
    for (VirtualDevice &device : m_devices) {
        if (!device.isAddressedBy(frame))
            continue;
        if (device.baudRate() != frame.baudRate) {
            ignored << QString::number(device.address());
            continue;
        }
        applied << QString::number(device.address());
        const ReplyFault fault = m_options.replyFaults.value(device.address());
        late = late || (fault.kind == ReplyFault::Kind::Late && fault.spoils(frame));
        const QList<QByteArray> parts = spoiledReply(fault, frame, device.apply(frame));
        if (!device.lastIgnored().isEmpty())
            refused << QStringLiteral("%1: %2").arg(device.address()).arg(device.lastIgnored());
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (reply.size() <= i)
                reply.append(QByteArray());
            reply[i].append(parts.at(i)); // several devices answer at once, bytes together
        }
    }
    QString line = link::describeFrame(frame);
    if (!applied.isEmpty())
        line += QStringLiteral(" -> device %1").arg(applied.join(QLatin1Char(',')));
    if (!ignored.isEmpty())
        line += QStringLiteral(" (ignored at this rate by %1)").arg(ignored.join(QLatin1Char(',')));
    if (applied.isEmpty() && ignored.isEmpty())
        line += QStringLiteral(" -> no device");
    if (!refused.isEmpty())
        line += QStringLiteral(" (ignored by %1)").arg(refused.join(QStringLiteral(", ")));
    log(line);
    if (late) {
        // After the console has stopped waiting: once it has let go of its port, however
        // long the wait took on a busy machine.
        whenReady([this] { return !portHeld(); }, kLongestWaitMs, kLateReplyMs,
                  [this, reply] { sendReply(reply, m_options.replyDelayMs); });
    } else {
        sendReply(reply, m_options.replyDelayMs);
    }
    emit frameApplied(frame, line);
}

void VirtualLine::sendReply(QList<QByteArray> parts, int delayMs)
{
    if (parts.isEmpty())
        return;
    const QByteArray first = parts.takeFirst();
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, first, parts] {
        writeToLine(first);
        if (parts.isEmpty())
            return;
        // The next part follows the one the console has taken off the line, so a reader
        // held up for a moment still finds the parts one by one, as a reader in time does.
        whenReady([this] { return lineTaken(); }, kLongestWaitMs, 0,
                  [this, parts] { sendReply(parts, m_options.bodyDelayMs); });
    });
}

void VirtualLine::whenReady(const std::function<bool()> &ready, int longestWaitMs, int delayMs,
                            const std::function<void()> &action, int waitedMs)
{
    constexpr int kPollMs = 1;
    if (ready() || waitedMs >= longestWaitMs) {
        QTimer::singleShot(delayMs, Qt::PreciseTimer, this, action);
        return;
    }
    QTimer::singleShot(kPollMs, this, [this, ready, longestWaitMs, delayMs, action, waitedMs] {
        whenReady(ready, longestWaitMs, delayMs, action, waitedMs + kPollMs);
    });
}

bool VirtualLine::portHeld() const
{
    int exclusive = 0;
    return m_slave >= 0 && ::ioctl(m_slave, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

bool VirtualLine::lineTaken() const
{
    if (m_options.behindServer)
        return true; // the server passes each part on as it comes
    int waiting = 0;
    return m_slave < 0 || ::ioctl(m_slave, FIONREAD, &waiting) != 0 || waiting == 0;
}

void VirtualLine::sendRaw(const QByteArray &bytes, int delayMs)
{
    if (delayMs <= 0) {
        writeToLine(bytes);
        return;
    }
    QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, bytes] { writeToLine(bytes); });
}

void VirtualLine::receive(const QByteArray &bytes, qint32 rate)
{
    m_received += bytes.size();
    handleBytes(bytes, rate);
}

void VirtualLine::writeToLine(const QByteArray &bytes)
{
    emit answered(bytes);
    if (m_master < 0 || m_options.behindServer)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote <= 0)
            break;
        done += wrote;
    }
}

void VirtualLine::log(const QString &line)
{
    const QString stamped =
        QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + line;
    if (m_logFile) {
        m_logFile->write(stamped.toUtf8() + '\n');
        m_logFile->flush();
    }
}

void VirtualLine::hangUp()
{
    if (m_master >= 0)
        dropLine();
}

void VirtualLine::hangUpAtCount()
{
    if (m_master < 0)
        return;
    // Bytes still waiting: the drop comes in the middle of a write. Otherwise the write is all
    // in, and the line drops once the console has let go of its port, as a device switched off
    // right after a whole frame; a console that keeps the port meets the drop after a second.
    int waiting = 0;
    int exclusive = 0;
    ::ioctl(m_master, FIONREAD, &waiting);
    ::ioctl(m_slave, TIOCGEXCL, &exclusive);
    if (waiting > 0 || !exclusive || m_dropWaits >= 1000) {
        m_dropWaits = 0;
        dropLine();
        return;
    }
    if (m_dropWaits++ == 0) {
        m_notifier->setEnabled(false);
        m_paceTimer->stop();
    }
    QTimer::singleShot(1, this, &VirtualLine::hangUpAtCount);
}

void VirtualLine::dropLine()
{
    log(QStringLiteral("line dropped after %1 bytes").arg(m_received));
    m_options.hangupAfter = -1;
    closePty();
    // The port goes away, as a pulled adapter's does: a link left behind could lead to the
    // next pseudo-terminal another program opens under the same number.
    const QByteArray link = QFile::encodeName(m_options.linkPath);
    if (m_linkPublished && isPortLink(link))
        ::unlink(link.constData());
    emit lineDropped();
    QTimer::singleShot(m_options.reconnectDelayMs, this, [this] {
        QString error;
        if (!openPty(&error)) {
            log(QStringLiteral("line not restored: %1").arg(error));
            return;
        }
        log(QStringLiteral("line back at %1").arg(m_slavePath));
        emit lineRestored(m_slavePath);
    });
}

} // namespace caption::sim
