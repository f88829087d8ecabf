#pragma once

#include "link/telnet_codec.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace caption::sim {

class VirtualLine;

struct TcpServerOptions
{
    bool rfc2217 = false;       // Telnet with the COM port option; else raw TCP
    quint16 port = 0;           // 0: one the system chooses
    qint32 lineRate = 115200;   // the serial side's rate until a client sets another
    bool pace = false;          // take the bytes at the line rate, as the serial side sends them
    qint64 hangupAfter = -1;    // drop the connection once this many data bytes have arrived
    int reconnectDelayMs = 300; // after a drop, the server listens again this much later
};

// A serial device server in front of a line of virtual devices, on the loopback interface:
// what a client sends goes to the devices at the line rate, what they answer goes back. One
// client at a time; a second one is left waiting in the listen queue until the first leaves.
class TcpLineServer : public QObject
{
    Q_OBJECT

public:
    TcpLineServer(VirtualLine &line, TcpServerOptions options, QObject *parent = nullptr);
    ~TcpLineServer() override;

    bool start(QString *error);
    // "tcp://127.0.0.1:PORT" or "rfc2217://127.0.0.1:PORT".
    QString target() const;
    qint32 lineRate() const { return m_rate; }

signals:
    // Something an operator of the server would see: the line set, a drop, the server back.
    void noted(const QString &text);
    void listening(const QString &target);

private:
    bool listen(QString *error);
    void stopListening();
    void onAcceptable();
    void onReadable();
    void onPaceTick();
    // Reads and handles wire bytes until about maximum data bytes have come; how many did.
    qint64 readAvailable(qint64 maximum);
    void handleWire(const QByteArray &wire, qint64 maximum);
    void onTelnet(const link::telnet::Event &event);
    void setLine(quint8 command, const QByteArray &value);
    void send(const QByteArray &wire);
    void onAnswer(const QByteArray &bytes);
    void endClient();
    void drop();
    void note(const QString &text);

    VirtualLine &m_line;
    TcpServerOptions m_options;
    int m_listener = -1;
    int m_client = -1;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QSocketNotifier *m_readNotifier = nullptr;
    QTimer *m_paceTimer = nullptr;
    QElapsedTimer m_paceClock;
    double m_paceBudget = 0;
    bool m_clientLeft = false;
    qint64 m_received = 0;
    qint32 m_rate = 0;
    quint8 m_dataSize = 8;
    quint8 m_parity = link::telnet::kParityNone;
    quint8 m_stopSize = link::telnet::kOneStopBit;
    QString m_notedSettings;
    link::telnet::Decoder m_decoder;
    QSet<int> m_answered; // negotiations already answered, as verb << 8 | option
};

} // namespace caption::sim
