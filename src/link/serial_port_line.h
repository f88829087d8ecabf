#pragma once

#include "link/serial_line.h"

#include <QSerialPort>

namespace caption::link {

// SerialLine on QSerialPort. Every wait runs a local event loop, so the window repaints
// and the CPU idles while bytes are on their way.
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
    qint64 bytesWaiting() const override;
    void discardInput() override;
    QByteArray readAll() override;
    int waitForInput(int timeoutMs) override;

    // Maps a QSerialPort error at open to the console's code.
    static int openErrorCode(QSerialPort::SerialPortError error, const QString &devicePath);

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    bool m_failed = false;
};

} // namespace caption::link
