/*
 * Carries session events from the caller to a low-priority thread, where each is read into a
 * numbered line, kept in the history and written to the file if one is set. Lines and file errors
 * return as signals on the log's own thread. The reader, the writer and the counters are used just
 * by functions queued to the worker, so they need no lock and lines keep the order of the events.
 * The history is read from both sides and has a mutex.
 */
#include "link/wire_log.h"

#include "link/serial_session.h"
#include "store/regular_files.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace caption::link {

// Renames from the oldest down, because QFile::rename does not overwrite. With 3 kept files,
// path.2 is removed, path.1 becomes path.2 and path becomes path.1. A missing older file is no
// error; failing to move the current one is.
QString WireLogFileWriter::rotate()
{
    m_file.reset();
    const QString &path = m_target.path;
    const auto older = [&path](int n) { return path + QLatin1Char('.') + QString::number(n); };
    QFile::remove(older(m_target.keptFiles - 1));
    for (int n = m_target.keptFiles - 2; n >= 1; --n)
        QFile::rename(older(n), older(n + 1));
    if (!QFile::rename(path, older(1)))
        return QStringLiteral("%1 cannot be renamed").arg(path);
    return {};
}

QString WireLogFileWriter::append(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // With one kept file there is no older name to move to, so it grows.
    if (m_target.rotateAtBytes > 0 && m_target.keptFiles > 1) {
        // Before the first open the size comes from the disk, so text already in the file counts
        // towards the limit.
        const qint64 size = m_file ? m_file->size() : QFileInfo(m_target.path).size();
        // Reaching the limit exactly is allowed: at 1000 bytes, a file of 950 takes a line of 50,
        // but one of 51 rotates first. An empty file takes a line of whatever length.
        if (size > 0 && size + bytes.size() > m_target.rotateAtBytes) {
            if (const QString error = rotate(); !error.isEmpty())
                return error;
        }
    }
    if (!m_file) {
        // Opening a FIFO to write waits for a reader; a device node is no log.
        if (const store::FileRefusal refusal = store::checkOutputPath(m_target.path);
            refusal != store::FileRefusal::None)
            return store::refusalText(m_target.path, refusal);
        auto file = std::make_unique<QFile>(m_target.path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
            return QStringLiteral("%1: %2").arg(m_target.path, file->errorString());
        m_file = std::move(file);
    }
    if (m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        const QString error = QStringLiteral("%1: %2").arg(m_target.path, m_file->errorString());
        // Dropping the file makes the next append check the path and open it again.
        m_file.reset();
        return error;
    }
    return {};
}

void WireLogHistory::append(const WireLogLine &line)
{
    const QMutexLocker lock(&m_mutex);
    m_lines.push_back(line);
    m_chars += line.textLength();
    // With a limit of 100, a line of 50 after one of 60 makes 110 and the first is dropped. A line
    // longer than the limit empties the history, itself included.
    while (m_chars > m_limit && !m_lines.empty()) {
        m_chars -= m_lines.front().textLength();
        m_lines.pop_front();
    }
}

QList<WireLogLine> WireLogHistory::lines() const
{
    // The copy is made under the lock, so the caller can go through it while the worker appends.
    const QMutexLocker lock(&m_mutex);
    return QList<WireLogLine>(m_lines.begin(), m_lines.end());
}

qsizetype WireLogHistory::keptChars() const
{
    const QMutexLocker lock(&m_mutex);
    return m_chars;
}

namespace {

// The thread's side: reads the events in order, keeps the lines and writes them.
class WireLogWorker : public QObject
{
public:
    explicit WireLogWorker(WireLogHistory &history) : history(history) {}

    // The error text, or empty; a line goes to a file once.
    QString write(const WireLogLine &line)
    {
        // Without a writer the line is not marked as written, so a file set later can still get it
        // from the history.
        if (!writer || line.serial <= writtenThrough)
            return {};
        writtenThrough = line.serial;
        return writer->append(line.text());
    }

    WireLogHistory &history;
    WireReader reader;
    std::unique_ptr<WireLogFileWriter> writer;
    bool failureSaid = false;
    qint64 lastSerial = 0;
    qint64 writtenThrough = 0;
};

} // namespace

WireLog::WireLog(QObject *parent, qsizetype keptChars) : QObject(parent), m_history(keptChars)
{
    // Has no parent, since an object with a parent cannot move to another thread; the thread's
    // finished signal deletes it.
    m_worker = new WireLogWorker(m_history);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("wire log"));
    m_thread.start(QThread::LowPriority);
}

WireLog::~WireLog()
{
    flush(); // the last lines are written before the thread ends
    m_thread.quit();
    // The worker refers to m_history, so the thread must have ended before the members are
    // destroyed.
    m_thread.wait();
}

void WireLog::attach(SerialSession &session)
{
    const auto event = [&session](WireEvent::Direction direction, const QByteArray &bytes,
                                  int expected = 0) {
        return WireEvent{QDateTime::currentDateTime(),
                         session.portItemText(),
                         session.baudRate(),
                         direction,
                         bytes,
                         expected};
    };
    connect(&session, &SerialSession::wrote, this, [this, event](const QByteArray &bytes) {
        take(event(WireEvent::Direction::Write, bytes));
    });
    connect(&session, &SerialSession::replied, this, [this, event](const QByteArray &bytes) {
        take(event(WireEvent::Direction::Reply, bytes));
    });
    connect(&session, &SerialSession::replyMissing, this, [this, event](int expected) {
        take(event(WireEvent::Direction::NoReply, {}, expected));
    });
    connect(&session, &SerialSession::transferCancelled, this,
            [this, event](const QByteArray &sent, qint64 total) {
                take(event(WireEvent::Direction::Cancelled, sent, int(total)));
            });
    connect(&session, &SerialSession::operationEnded, this, [this] {
        // Queued behind the operation's events, so the reader is reset after they have been read.
        auto *worker = static_cast<WireLogWorker *>(m_worker);
        QMetaObject::invokeMethod(worker, [worker] { worker->reader.reset(); });
    });
}

void WireLog::take(const WireEvent &event)
{
    auto *worker = static_cast<WireLogWorker *>(m_worker);
    QMetaObject::invokeMethod(worker, [this, worker, event] {
        WireLogLine line = worker->reader.read(event);
        // Serials start at 1, above the initial writtenThrough of 0, so the first line counts as
        // unwritten.
        line.serial = ++worker->lastSerial;
        worker->history.append(line);
        const QString error = worker->write(line);
        QMetaObject::invokeMethod(this, [this, line] { emit lineRead(line); });
        if (!error.isEmpty() && !worker->failureSaid) {
            worker->failureSaid = true;
            QMetaObject::invokeMethod(this, [this, error] { emit fileFailed(error); });
        }
    });
}

void WireLog::setFile(const std::optional<WireLogFile> &file, FileStart start)
{
    auto *worker = static_cast<WireLogWorker *>(m_worker);
    QMetaObject::invokeMethod(worker, [this, worker, file, start] {
        worker->writer = file ? std::make_unique<WireLogFileWriter>(*file) : nullptr;
        worker->failureSaid = false;
        if (!file)
            return;
        if (start == FileStart::NewLines) {
            // Counts the lines read so far as written: after serial 40, the file starts with 41.
            worker->writtenThrough = worker->lastSerial;
            return;
        }
        // Lines an earlier file has had are skipped by write: if 25 was the last, 26 is the first
        // to go out. New events queue behind this function, so none comes in between.
        for (const WireLogLine &line : worker->history.lines()) {
            const QString error = worker->write(line);
            if (!error.isEmpty()) {
                worker->failureSaid = true;
                QMetaObject::invokeMethod(this, [this, error] { emit fileFailed(error); });
                return;
            }
        }
    });
}

// The empty function runs after all that was queued before it, and the caller blocks until then.
// Called on the worker's own thread it would deadlock.
void WireLog::flush()
{
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace caption::link
