#include "link/serial_port_line.h"

#include "link/port_errors.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace caption::link {

SerialPortLine::SerialPortLine()
{
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port,
                     [this](QSerialPort::SerialPortError error) { onError(error); });
    // A device that never stops sending must not grow the console without end.
    m_port.setReadBufferSize(kInputLimit);
}

SerialPortLine::~SerialPortLine() = default;

namespace {
// A path that names something other than a device: a folder, a plain file, a symlink loop.
bool isNoDevice(const QString &devicePath)
{
    const QByteArray path = QFile::encodeName(devicePath);
    struct stat info
    {
    };
    if (::stat(path.constData(), &info) != 0)
        return errno == ELOOP;
    return S_ISDIR(info.st_mode) || S_ISREG(info.st_mode);
}
} // namespace

int SerialPortLine::openErrorCode(QSerialPort::SerialPortError error, const QString &devicePath)
{
    if (error != QSerialPort::NoError && isNoDevice(devicePath))
        return PortError::InvalidDevice;
    switch (error) {
    case QSerialPort::NoError:
        return PortError::None;
    case QSerialPort::DeviceNotFoundError:
    // A device node with no hardware behind it (EIO, as /dev/ttyS0 on most PCs) is a port
    // that does not exist for the operator.
    case QSerialPort::ResourceError:
        return PortError::NotFound;
    case QSerialPort::PermissionError: {
        // Qt reports both "locked by another program" and "not allowed" this way.
        const QByteArray path = QFile::encodeName(devicePath);
        return ::access(path.constData(), R_OK | W_OK) == 0 ? PortError::InUse
                                                            : PortError::NoPermission;
    }
    case QSerialPort::UnsupportedOperationError:
        return PortError::InvalidDevice;
    case QSerialPort::OpenError:
        return 8013;
    default:
        return PortError::LineFailed;
    }
}

int SerialPortLine::open(const QString &devicePath, qint32 baudRate)
{
    if (m_port.isOpen())
        return PortError::None;
    m_failed = false;
    m_lineFreeNs = 0;
    m_port.setPortName(devicePath);
    m_port.setBaudRate(baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const int code = openErrorCode(m_port.error(), devicePath);
        m_port.clearError();
        return code;
    }
    return PortError::None;
}

void SerialPortLine::close()
{
    if (!m_port.isOpen()) {
        m_port.clearError();
        return;
    }
    // QSerialPort puts back the settings it found at open. Leave the line at the rate it was
    // used at instead: an adapter may still be sending the last bytes, which must not change
    // rate under way.
    const int handle = int(m_port.handle());
    termios used{};
    const int keep = ::tcgetattr(handle, &used) == 0 ? ::fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1;
    m_port.close();
    if (keep >= 0) {
        ::tcsetattr(keep, TCSANOW, &used);
        ::close(keep);
    }
    m_port.clearError();
}

bool SerialPortLine::isOpen() const
{
    return m_port.isOpen();
}

void SerialPortLine::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        // After a hang-up QSerialPort repeats ReadError without end until the port closes.
        m_failed = true;
        if (m_port.isOpen())
            m_port.close();
        break;
    default:
        break;
    }
}

int SerialPortLine::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    if (m_port.write(bytes) != bytes.size()) {
        close();
        return PortError::LineFailed;
    }
    const qint64 nowNs = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    const qint64 rate = qMax<qint64>(1, m_port.baudRate());
    m_lineFreeNs = qMax(m_lineFreeNs, nowNs) + qint64(bytes.size()) * 10 * 1000000000 / rate;
    // Hand what the system takes now to the system, as a plain write() would.
    m_port.flush();
    return m_failed ? PortError::LineFailed : PortError::None;
}

int SerialPortLine::drain(int timeoutMs)
{
    return waitForOutput(0, timeoutMs);
}

int SerialPortLine::waitForOutput(qint64 queuedAtMost, int timeoutMs)
{
    if (!m_port.isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    int code = waitForQueue(queuedAtMost, deadline);
    // The queue may not count what the port itself still holds (a FIFO, an adapter).
    if (code == PortError::None && queuedAtMost <= 0)
        code = drainOnWorker(deadline);
    if (code == PortError::None && queuedAtMost <= 0)
        code = settle(deadline);
    if (code != PortError::None) {
        // A port closing with output queued may wait for it; what is left of a failed write
        // helps no device.
        if (m_port.isOpen())
            ::tcflush(int(m_port.handle()), TCOFLUSH);
        close();
    }
    return code;
}

qint64 SerialPortLine::bytesLeaving() const
{
    int queued = 0;
    if (::ioctl(int(m_port.handle()), TIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_port.bytesToWrite() + queued;
}

int SerialPortLine::waitForQueue(qint64 queuedAtMost, const QDeadlineTimer &deadline)
{
    const qint64 bytesPerSecond = qMax<qint64>(1, m_port.baudRate() / 10);
    QEventLoop loop;
    QTimer look;
    look.setSingleShot(true);
    look.setTimerType(Qt::PreciseTimer);
    const auto check = [&] {
        if (m_failed || !m_port.isOpen() || deadline.hasExpired()) {
            loop.quit();
            return;
        }
        const qint64 over = bytesLeaving() - queuedAtMost;
        if (over <= 0) {
            loop.quit();
            return;
        }
        // Look again when the line should have sent the excess; Qt's buffer also ends the
        // wait through bytesWritten.
        const qint64 dueMs = over * 1000 / bytesPerSecond;
        look.start(int(qBound<qint64>(1, dueMs, qMax<qint64>(1, deadline.remainingTime()))));
    };
    QObject::connect(&look, &QTimer::timeout, &loop, check);
    QObject::connect(&m_port, &QSerialPort::bytesWritten, &loop, check);
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, [&] {
        if (m_failed)
            loop.quit();
    });
    if (bytesLeaving() > queuedAtMost) {
        check();
        loop.exec();
    }
    if (m_failed || !m_port.isOpen())
        return PortError::LineFailed;
    return bytesLeaving() > queuedAtMost ? PortError::LineFailed : PortError::None;
}

int SerialPortLine::drainOnWorker(const QDeadlineTimer &deadline)
{
    // A descriptor of its own: the port may close (a hang-up) while the worker waits.
    const int handle = ::fcntl(int(m_port.handle()), F_DUPFD_CLOEXEC, 0);
    if (handle < 0)
        return PortError::LineFailed;
    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        int drained;
        do {
            drained = ::tcdrain(handle);
        } while (drained != 0 && errno == EINTR);
        result = drained;
        done = true;
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, [&] {
        if (m_failed)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    worker->start();
    limit.start(int(qMax<qint64>(0, deadline.remainingTime())));
    if (!done)
        loop.exec();
    const bool inTime = done;
    if (!inTime)
        ::tcflush(handle, TCOFLUSH); // what has not left by the deadline never will; frees tcdrain
    worker->wait();
    ::close(handle);
    const bool drained = inTime && result == 0 && !m_failed && m_port.isOpen();
    return drained ? PortError::None : PortError::LineFailed;
}

int SerialPortLine::settle(const QDeadlineTimer &deadline)
{
    const qint64 leftNs = m_lineFreeNs - QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
    if (leftNs > 0 && !m_failed) {
        QEventLoop loop;
        QTimer due;
        due.setSingleShot(true);
        due.setTimerType(Qt::PreciseTimer);
        QObject::connect(&due, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, [&] {
            if (m_failed)
                loop.quit();
        });
        const qint64 leftMs = (leftNs + 999999) / 1000000;
        const qint64 allowedMs = qMax<qint64>(0, deadline.remainingTime());
        due.start(int(qMin(leftMs, allowedMs)));
        loop.exec();
        if (leftMs > allowedMs)
            return PortError::LineFailed;
    }
    if (m_failed || !m_port.isOpen() || hungUp())
        return PortError::LineFailed;
    return PortError::None;
}

bool SerialPortLine::hungUp() const
{
    // The hang-up may not have reached the port's error signal yet.
    pollfd watched{int(m_port.handle()), POLLIN, 0};
    if (::poll(&watched, 1, 0) < 0)
        return false;
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

qint64 SerialPortLine::bytesWaiting() const
{
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

void SerialPortLine::discardInput()
{
    if (!m_port.isOpen())
        return;
    m_port.readAll();
    m_port.clear(QSerialPort::Input);
}

void SerialPortLine::discardOutput()
{
    // Both Qt's buffer and the system's queue.
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
}

QByteArray SerialPortLine::readAll()
{
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

int SerialPortLine::waitForInput(int timeoutMs)
{
    if (!m_port.isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, [&] {
        if (m_failed)
            loop.quit();
    });
    timer.start(qMax(0, timeoutMs));
    loop.exec();
    return m_failed ? PortError::LineFailed : PortError::None;
}

} // namespace caption::link
