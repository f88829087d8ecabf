#include "link/serial_port_line.h"

#include "link/port_errors.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace caption::link {

SerialPortLine::SerialPortLine()
{
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &m_port,
                     [this](QSerialPort::SerialPortError error) { onError(error); });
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
    // Hand what the system takes now to the system, as a plain write() would.
    m_port.flush();
    return m_failed ? PortError::LineFailed : PortError::None;
}

int SerialPortLine::drain(int timeoutMs)
{
    if (!m_port.isOpen())
        return m_failed ? PortError::LineFailed : PortError::NeedsOpenPort;
    const QDeadlineTimer deadline(timeoutMs);
    if (m_port.bytesToWrite() > 0) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_port, &QSerialPort::bytesWritten, &loop, [&] {
            if (m_port.bytesToWrite() == 0)
                loop.quit();
        });
        QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, [&] {
            if (m_failed)
                loop.quit();
        });
        timer.start(int(deadline.remainingTime()));
        loop.exec();
    }
    if (m_failed || !m_port.isOpen())
        return PortError::LineFailed;
    if (m_port.bytesToWrite() > 0) {
        close();
        return PortError::LineFailed;
    }
    // Qt's buffer is empty; wait for the UART itself (a pty returns at once).
    const int handle = int(m_port.handle());
    int result;
    do {
        result = ::tcdrain(handle);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close();
        return PortError::LineFailed;
    }
    return PortError::None;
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
