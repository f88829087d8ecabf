#pragma once

#include "link/serial_line.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace caption::link {

// SerialLine on QSerialPort. Every wait runs a local event loop, so the window repaints
// and the CPU idles while bytes are on their way: the output queue is looked at by a timer
// set to when it should have gone down far enough, and the last wait for the port itself
// (tcdrain, which blocks for the line time on a UART) runs on a worker thread. A drain is only
// done once the line time of what was written has passed with the line still up: a USB
// adapter or a pseudo-terminal returns from tcdrain while its far end may yet hang up.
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
    // Waits until the bytes written have had their time on the line, then looks whether the
    // line is still there.
    int settle(const QDeadlineTimer &deadline);
    bool hungUp() const;

    QSerialPort m_port;
    bool m_failed = false;
    // When the last byte written will have left at the line rate (QDeadlineTimer nanoseconds).
    qint64 m_lineFreeNs = 0;
};

} // namespace caption::link
