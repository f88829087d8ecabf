/*
 * Runs a VirtualLine on a thread of its own and lets another thread drive and watch it. start()
 * builds the line there; later calls reach it as queued lambdas, blocking when a result or
 * completion is needed. The line's signals append frames and log lines under m_mutex, and the
 * readers return copies taken under it. Calls that use m_line need start() first, and blocking
 * ones must not come from the line's own thread, or they deadlock.
 */
#include "sim/in_process_line.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutexLocker>

namespace caption::sim {

namespace {
// Tests done before the deadline, so a condition that already holds succeeds even with a timeout
// of 0. It polls, processing the caller's events between tests.
template <typename Done> bool waitUntil(Done done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
} // namespace

InProcessLine::InProcessLine(LineOptions options) : m_options(std::move(options)) {}

InProcessLine::~InProcessLine()
{
    // The line is deleted on the thread it lives on, while that thread's event loop still runs;
    // only then may the thread quit.
    if (m_line)
        QMetaObject::invokeMethod(
            m_line, [this] { delete m_line; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool InProcessLine::start(QString *error)
{
    // Moved first, since a blocking call to an object still on the caller's thread would deadlock.
    m_context.moveToThread(&m_thread);
    m_thread.start();
    bool started = false;
    QString failure;
    QMetaObject::invokeMethod(
        &m_context,
        [&] {
            m_line = new VirtualLine(m_options);
            QObject::connect(m_line, &VirtualLine::frameApplied, m_line,
                             [this](const link::Frame &frame, const QString &line) {
                                 QMutexLocker lock(&m_mutex);
                                 m_frames.append(frame);
                                 m_log.append(line);
                             });
            QObject::connect(m_line, &VirtualLine::frameCut, m_line,
                             [this](const QByteArray &, const QString &line) {
                                 QMutexLocker lock(&m_mutex);
                                 m_log.append(line);
                             });
            QObject::connect(m_line, &VirtualLine::lineRestored, m_line, [this] {
                QMutexLocker lock(&m_mutex);
                m_restored = true;
            });
            started = m_line->start(&failure);
        },
        Qt::BlockingQueuedConnection);
    if (!started && error)
        *error = failure;
    return started;
}

QString InProcessLine::portPath() const
{
    QString path;
    QMetaObject::invokeMethod(
        m_line, [&] { path = m_line->portPath(); }, Qt::BlockingQueuedConnection);
    return path;
}

QList<link::Frame> InProcessLine::frames() const
{
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

QStringList InProcessLine::logLines() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void InProcessLine::clearFrames()
{
    QMutexLocker lock(&m_mutex);
    m_frames.clear();
    m_log.clear();
}

bool InProcessLine::waitForFrames(int count, int timeoutMs) const
{
    return waitUntil([&] { return frames().size() >= count; }, timeoutMs);
}

bool InProcessLine::waitForRestore(int timeoutMs) const
{
    return waitUntil(
        [&] {
            QMutexLocker lock(&m_mutex);
            return m_restored;
        },
        timeoutMs);
}

DeviceState InProcessLine::deviceState(int index) const
{
    DeviceState state;
    QMetaObject::invokeMethod(
        m_line, [&] { state = m_line->devices().at(index).state(); }, Qt::BlockingQueuedConnection);
    return state;
}

void InProcessLine::hangUp()
{
    {
        // Cleared before the drop, so waitForRestore() cannot succeed on an earlier restore.
        QMutexLocker lock(&m_mutex);
        m_restored = false;
    }
    QMetaObject::invokeMethod(
        m_line, [this] { m_line->hangUp(); }, Qt::BlockingQueuedConnection);
}

void InProcessLine::sendRaw(const QByteArray &bytes, int delayMs)
{
    // Returns without waiting; the lambda keeps its own QByteArray.
    QMetaObject::invokeMethod(
        m_line, [this, bytes, delayMs] { m_line->sendRaw(bytes, delayMs); }, Qt::QueuedConnection);
}

} // namespace caption::sim
