#pragma once

#include "link/port_errors.h"
#include "link/serial_line.h"

namespace caption::cli {

// A line that takes every write and opens no port: the dry run prints what the session
// writes instead.
class DryRunLine final : public link::SerialLine
{
public:
    int open(const QString &, qint32) override
    {
        m_open = true;
        return 0;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int write(const QByteArray &) override { return 0; }
    int drain(int) override { return 0; }
    qint64 bytesWaiting() const override { return 0; }
    void discardInput() override {}
    QByteArray readAll() override { return {}; }
    // Nothing ever answers a dry run: a read ends at once instead of waiting out its limit.
    int waitForInput(int) override { return link::PortError::LineFailed; }

private:
    bool m_open = false;
};

} // namespace caption::cli
