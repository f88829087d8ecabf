#pragma once

#include "link/frame_reader.h"
#include "sim/device_model.h"
#include "sim/reply_fault.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include <termios.h>

class QSocketNotifier;
class QTimer;

namespace caption::sim {

struct LineOptions
{
    QList<DeviceConfig> devices;
    QString linkPath;           // a symlink to the port, kept pointing at the live line
    QString logPath;            // one line per frame; empty: no file
    bool pace = false;          // read at the line rate, as a real UART receives
    qint64 hangupAfter = -1;    // drop the line once this many bytes have arrived
    int replyDelayMs = 30;      // a device's turnaround before it answers
    int bodyDelayMs = 20;       // between the head of the status reply being read and its body
    int reconnectDelayMs = 300; // after a drop, the line comes back this much later
    int silenceMs = 200;        // a frame still incomplete after this much silence is cut
    // A network server carries the line: replies go only to it, none into the terminal.
    bool behindServer = false;
    // By device address: the devices that answer wrongly.
    QHash<quint8, ReplyFault> replyFaults;
};

// A line of caption devices on a pseudo-terminal. The console opens the slave side as a
// serial port; this object works the master side, splits what arrives into frames, applies
// each to the devices it addresses, answers the read commands and logs every frame.
class VirtualLine : public QObject
{
    Q_OBJECT

public:
    explicit VirtualLine(LineOptions options, QObject *parent = nullptr);
    ~VirtualLine() override;

    bool start(QString *error);

    // The path to open: the symlink when one was asked for, else the slave device.
    QString portPath() const;
    QString slavePath() const { return m_slavePath; }

    const QList<VirtualDevice> &devices() const { return m_devices; }

    // Writes bytes towards the console as if a device had sent them.
    void sendRaw(const QByteArray &bytes, int delayMs);
    // Bytes that reached the devices at the rate by another way than the pseudo-terminal
    // (a serial device server in front of the line).
    void receive(const QByteArray &bytes, qint32 rate);

    // The rate the console set on its side of the line.
    qint32 lineRate() const;

    // One stamped line in the log file, when there is one.
    void log(const QString &line);

    // Drops the line now, as a pulled cable; it comes back after the reconnect delay.
    void hangUp();

signals:
    void frameApplied(const caption::link::Frame &frame, const QString &logLine);
    // The bytes of a frame that was still incomplete when the line fell silent.
    void frameCut(const QByteArray &bytes, const QString &logLine);
    void lineDropped();
    // Bytes the devices sent towards the console.
    void answered(const QByteArray &bytes);
    void lineRestored(const QString &slavePath);

private:
    bool openPty(QString *error);
    void closePty();
    bool publishLink(QString *error);
    void onSilence();
    void onReadable();
    void onPaceTick();
    // Reads and handles up to maximum bytes; returns how many there were.
    qint64 readAvailable(qint64 maximum);
    // True when the bytes waiting must wait until it is clear at what rate they came.
    bool onSettingsChanged();
    void takeLineRate();
    // Whether the port's settings, and whether it is held, stayed for a few looks in a row.
    bool lineSteady();
    void handleBytes(const QByteArray &bytes, qint32 rate);
    void handleFrame(const link::Frame &frame);
    void writeToLine(const QByteArray &bytes);
    // The reply's parts: the first after delayMs, each other once the one before has been
    // read by the console and the body delay has passed.
    void sendReply(QList<QByteArray> parts, int delayMs);
    // Runs the action delayMs after ready() holds, looking every millisecond.
    // Runs the action delayMs after ready() holds, looking every millisecond; after
    // longestWaitMs without it, all the same.
    void whenReady(const std::function<bool()> &ready, int longestWaitMs, int delayMs,
                   const std::function<void()> &action, int waitedMs = 0);
    // Whether a program has the console's side of the line open.
    bool portHeld() const;
    // Whether everything sent towards the console has been read by it.
    bool lineTaken() const;
    void hangUpAtCount();
    void dropLine();

    LineOptions m_options;
    QList<VirtualDevice> m_devices;
    link::FrameSplitter m_splitter;
    qint32 m_splitterRate = 0;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_paceTimer = nullptr;
    QTimer *m_silenceTimer = nullptr;
    bool m_linkPublished = false;
    QElapsedTimer m_paceClock;
    double m_paceBudget = 0;
    qint64 m_received = 0;
    int m_dropWaits = 0;     // milliseconds a drop has waited for the console to close its port
    qint32 m_rate = 0;       // the rate the console writes at
    bool m_settling = false; // reading waits until a program holding the port has let go
    int m_steadyPolls = 0;
    termios m_settlingSeen{};
    bool m_settlingHeld = false;
    qint32 m_lastRate = 0; // the last known rate, for bytes at a rate no device knows
    std::unique_ptr<QFile> m_logFile;
};

} // namespace caption::sim
