#pragma once

#include "link/wire_reading.h"

#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <deque>
#include <memory>
#include <optional>

namespace caption::link {

class SerialSession;

// Where the log's lines go besides the window.
struct WireLogFile
{
    QString path;
    qint64 rotateAtBytes = 0; // 0: the file grows; else path → path.1 → path.2 … first
    int keptFiles = 3;        // with rotation: the file and the older ones
};

constexpr qint64 kWireLogRotateBytes = 1024 * 1024;
// The newest lines are kept for the window up to this much text; older ones drop off.
constexpr qsizetype kWireLogKeptChars = 2 * 1024 * 1024;

// The newest lines of the session, oldest first, as many as fit in the given amount of text.
// Filled by the log's thread, read by the window's.
class WireLogHistory
{
public:
    explicit WireLogHistory(qsizetype keptChars) : m_limit(keptChars) {}

    void append(const WireLogLine &line);
    QList<WireLogLine> lines() const;
    qsizetype keptChars() const;

private:
    mutable QMutex m_mutex;
    std::deque<WireLogLine> m_lines;
    qsizetype m_chars = 0;
    const qsizetype m_limit;
};

// Appends lines to a file, rotating it before a line would take it past the limit.
class WireLogFileWriter
{
public:
    explicit WireLogFileWriter(WireLogFile file) : m_target(std::move(file)) {}
    // The error text, or empty when the line was written.
    QString append(const QString &line);

private:
    QString rotate();

    WireLogFile m_target;
    std::unique_ptr<QFile> m_file;
};

// The session's wire log: every write and reply is stamped and queued the moment it happens,
// and read, kept and written on a thread of its own, so a slow or failing file never holds up
// a transfer. The newest lines are kept, one copy each, for a window to show.
class WireLog : public QObject
{
    Q_OBJECT

public:
    explicit WireLog(QObject *parent = nullptr, qsizetype keptChars = kWireLogKeptChars);
    ~WireLog() override;

    void attach(SerialSession &session);
    // Which lines a file set now gets: those still to come, or also the kept ones it has not
    // had yet (the window's lines when the operator starts keeping the log).
    enum class FileStart { NewLines, WithKeptLines };
    // Lines also go to this file; nothing: to the window alone.
    void setFile(const std::optional<WireLogFile> &file, FileStart start = FileStart::NewLines);
    // Takes one event; the line follows through lineRead.
    void take(const WireEvent &event);
    // Returns when every event taken so far has been written.
    void flush();
    // The lines kept, oldest first; lineRead follows for every newer one.
    QList<WireLogLine> keptLines() const { return m_history.lines(); }

signals:
    void lineRead(const caption::link::WireLogLine &line);
    // The file cannot be written; said once for each file set.
    void fileFailed(const QString &message);

private:
    WireLogHistory m_history;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
};

} // namespace caption::link
