#pragma once

#include "link/serial_line.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace caption::link {

// SerialLine on QSerialPort. Every wait runs a local event loop, so the window repaints
// and the CPU idles while bytes are on their way: the output queue is looked at by a timer
// set to when it should have gone down far enough, and the last wait for the port itself
// (tcdrain, which blocks for the line time on a UART) runs on a worker thread.
class SerialPortLine final : public SerialLine
{
public:
    SerialPortLine();
    ~SerialPortLine() override;

    int open(const QString &devicePath, qint32 baudRate) override;
    void close() override;
    bool isOpen() const override;
    int write(const QByteArray &bytes) override;
    int drain(int timeoutMs) override;
    int waitForOutput(qint64 queuedAtMost, int timeoutMs) override;
    qint64 bytesWaiting() const override;
    void discardInput() override;
    void discardOutput() override;
    QByteArray readAll() override;
    int waitForInput(int timeoutMs) override;

    // Maps a QSerialPort error at open to the console's code.
    static int openErrorCode(QSerialPort::SerialPortError error, const QString &devicePath);

private:
    void onError(QSerialPort::SerialPortError error);
    // Bytes written that have not left: Qt's buffer and the system's output queue.
    qint64 bytesLeaving() const;
    int waitForQueue(qint64 queuedAtMost, const QDeadlineTimer &deadline);
    int drainOnWorker(const QDeadlineTimer &deadline);

    QSerialPort m_port;
    bool m_failed = false;
};

} // namespace caption::link
