#pragma once

#include "link/network_line.h"
#include "link/serial_line.h"
#include "link/serial_port_line.h"

namespace caption::link {

// The line to whatever a port leads to: a device path opens the serial port, a tcp:// or
// rfc2217:// target a connection to a serial device server. A malformed target is 8006.
class TargetLine final : public SerialLine
{
public:
    int open(const QString &devicePath, qint32 baudRate) override;
    void close() override { m_active->close(); }
    bool isOpen() const override { return m_active->isOpen(); }
    int write(const QByteArray &bytes) override { return m_active->write(bytes); }
    int drain(int timeoutMs) override { return m_active->drain(timeoutMs); }
    int waitForOutput(qint64 queuedAtMost, int timeoutMs) override
    {
        return m_active->waitForOutput(queuedAtMost, timeoutMs);
    }
    void discardOutput() override { m_active->discardOutput(); }
    qint64 bytesWaiting() const override { return m_active->bytesWaiting(); }
    void discardInput() override { m_active->discardInput(); }
    QByteArray readAll() override { return m_active->readAll(); }
    int waitForInput(int timeoutMs) override { return m_active->waitForInput(timeoutMs); }

private:
    SerialPortLine m_serial;
    NetworkLine m_network;
    SerialLine *m_active = &m_serial;
};

} // namespace caption::link
