#pragma once

#include "link/reply_read.h"
#include "store/app_paths.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace caption::base {
class Dialogs;
}

namespace caption::link {

class SerialLine;

// The line transport of the console's one serial port: which port, at which settings, opened
// and closed around each operation, and the one table through which its errors reach the
// operator. The operator's choice of port and rate is the PortChoice's.
class SerialSession : public QObject
{
    Q_OBJECT

public:
    SerialSession(SerialLine &line, base::Dialogs &dialogs, store::AppPaths paths,
                  QObject *parent = nullptr);

    static QString settingsFor(qint32 baudRate);

    int portNumber() const { return m_portNumber; }
    void setPortNumber(int number) { m_portNumber = number; }
    QString settings() const { return m_settings; }
    void setSettings(const QString &settings) { m_settings = settings; }
    qint32 baudRate() const;
    QString devicePath() const;
    QString portItemText() const;
    // A device path used instead of the COMn map (the command line's --port PATH).
    void setPortPath(const QString &path) { m_portPath = path; }

    // False where opening at a rate does not set the line's rate (a raw TCP server).
    bool lineSetsRate() const;

    bool isOpen() const;
    // True while an operation runs; operator actions are ignored meanwhile.
    bool isBusy() const { return m_busy; }

    // 0, or the error code of the failed open; reports no port error. A port map that cannot
    // be used in full is told once, naming its file and lines.
    int ensureOpen();
    void closeQuietly();
    // As ensureOpen, but shows the error itself.
    int openOrReport();

    // Both writes first discard the input waiting, so a reply read after them is theirs.
    int writeFrame(const QByteArray &bytes);
    // Writes and waits until the bytes have left the port; a long frame goes out in pieces
    // of about 100 ms of line time. A failure closes the port.
    int writeAndDrain(const QByteArray &bytes);
    // Waits until everything written has left the port (after writeFrame); a failure closes it.
    int drainOutput();
    // Stops the running write at once: what has not left is dropped, the port closes and the
    // write fails with PortError::Cancelled. The device is left with an incomplete frame.
    void cancelTransfer();
    // writeAndDrain of each write in turn, stopping at the first failure.
    int writeAllAndDrain(const QList<QByteArray> &writes);
    // An operation's steps on the open port: opens it, runs the steps (which return the first
    // port error, 0 when all went well), always closes, and shows the error of the open or of
    // the steps with showCommError. False when there was one.
    bool runOnOpenPort(const std::function<int()> &steps);
    // A whole operation without a reply: each write written and drained on the open port.
    bool sendWrites(const QList<QByteArray> &writes);

    // Exactly n reply bytes, or the failure when the waiting count does not reach exactly n
    // within limitMs of the last byte that arrived. Counts what came since the last write.
    [[nodiscard]] ReplyRead readReply(int n, int limitMs);

    void showCommError(int code);
    // The last code showCommError reported; 0 when none was.
    int lastCommError() const { return m_lastCommError; }

    // A pause during which the window keeps running; none when pauses are off (a dry run).
    void pause(int milliseconds);
    void setPausesEnabled(bool enabled) { m_pausesEnabled = enabled; }

    // Milliseconds the bytes take on the line at the current rate (10 bits a byte).
    qint64 lineTimeMs(qint64 byteCount) const;

signals:
    // showCommError has shown the error of a code.
    void commErrorShown(int code);
    // A write of more than a second of line time, piece by piece; sent == total ends it,
    // whether the write completed or failed.
    void transferProgress(qint64 sent, qint64 total);
    // A write was cancelled after `sent` of its bytes had been handed to the port.
    void transferCancelled(const QByteArray &sent, qint64 total);
    // One whole write has gone out (written, and drained where asked).
    void wrote(const QByteArray &bytes);
    // A reply read whole; or none, or not the length waited for.
    void replied(const QByteArray &bytes);
    void replyMissing(int expected);
    // The running operation has ended; operator actions are taken again.
    void operationEnded();

private:
    friend class OperationGuard;

    SerialLine &m_line;
    base::Dialogs &m_dialogs;
    store::AppPaths m_paths;
    int m_portNumber = 1;
    QString m_settings = settingsFor(115200);
    bool m_busy = false;
    QString m_portPath;
    int m_lastCommError = 0;
    bool m_pausesEnabled = true;
    bool m_cancelRequested = false;
    QString m_portMapWarned;

    void warnOfPortMap();
};

// Marks one operation as running; a second one started meanwhile does not acquire it.
class OperationGuard
{
public:
    explicit OperationGuard(SerialSession &session);
    ~OperationGuard();
    OperationGuard(const OperationGuard &) = delete;
    OperationGuard &operator=(const OperationGuard &) = delete;

    bool acquired() const { return m_acquired; }

private:
    SerialSession &m_session;
    bool m_acquired;
};

} // namespace caption::link
