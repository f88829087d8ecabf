#pragma once

#include "link/wire_reading.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QThread>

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
// and read, formatted and written on a thread of its own, so a slow or failing file never
// holds up a transfer.
class WireLog : public QObject
{
    Q_OBJECT

public:
    explicit WireLog(QObject *parent = nullptr);
    ~WireLog() override;

    void attach(SerialSession &session);
    // Lines also go to this file from now on; nothing: to the window alone.
    void setFile(const std::optional<WireLogFile> &file);
    // Takes one event; the line follows through lineRead.
    void take(const WireEvent &event);
    // Returns when every event taken so far has been written.
    void flush();

signals:
    void lineRead(const QString &line);
    // The file cannot be written; said once for each file set.
    void fileFailed(const QString &message);

private:
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
};

} // namespace caption::link
