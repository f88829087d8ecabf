#pragma once

#include "sim/virtual_line.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

namespace caption::sim {

// The virtual device line on a thread of its own inside a test or benchmark, so it reads
// and answers while the console's thread waits, as a separate device would.
class InProcessLine
{
public:
    explicit InProcessLine(LineOptions options);
    ~InProcessLine();
    InProcessLine(const InProcessLine &) = delete;
    InProcessLine &operator=(const InProcessLine &) = delete;

    bool start(QString *error = nullptr);
    QString portPath() const;

    QList<link::Frame> frames() const;
    QStringList logLines() const;
    void clearFrames();
    // Waits, keeping the caller's events running, until at least count frames arrived.
    bool waitForFrames(int count, int timeoutMs = 30000) const;
    bool waitForRestore(int timeoutMs = 30000) const;

    DeviceState deviceState(int index) const;
    void sendRaw(const QByteArray &bytes, int delayMs = 0);
    // Drops the line and returns once it is down.
    void hangUp();

private:
    LineOptions m_options;
    QThread m_thread;
    QObject m_context; // lives on the line's thread; work for that thread is queued to it
    VirtualLine *m_line = nullptr;
    mutable QMutex m_mutex;
    QList<link::Frame> m_frames;
    QStringList m_log;
    bool m_restored = false;
};

} // namespace caption::sim
