#pragma once

#include <QByteArray>
#include <QString>

namespace caption::link {

// The most input a line keeps: above the longest reply (a status head and a body of 65535 code
// bytes and its block), so a flood can only ever read as a reply too long.
constexpr qint64 kInputLimit = 128 * 1024;

// The operating system's serial port, always N,8,1. Error results are port error codes
// (port_errors.h); 0 means success. A failing write, drain or read closes the port.
class SerialLine
{
public:
    virtual ~SerialLine() = default;

    virtual int open(const QString &devicePath, qint32 baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Hands the bytes to the port; returns before they have left.
    virtual int write(const QByteArray &bytes) = 0;
    // Waits until every written byte has left the port, at most timeoutMs.
    virtual int drain(int timeoutMs) = 0;
    // Waits until at most queuedAtMost written bytes have yet to leave, at most timeoutMs, so
    // the next piece can be written while the line is still busy. A line that cannot tell
    // how much is queued drains.
    virtual int waitForOutput(qint64 queuedAtMost, int timeoutMs)
    {
        Q_UNUSED(queuedAtMost);
        return drain(timeoutMs);
    }

    // Drops written bytes that have not left yet, so that a close does not wait for them.
    virtual void discardOutput() {}

    virtual qint64 bytesWaiting() const = 0;
    virtual void discardInput() = 0;
    virtual QByteArray readAll() = 0;
    // Waits until more input arrives or timeoutMs pass; the window keeps running meanwhile.
    virtual int waitForInput(int timeoutMs) = 0;
};

} // namespace caption::link
