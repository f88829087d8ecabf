#include "hex.h"
#include "link/network_input.h"
#include "link/reply_read.h"
#include "link/serial_session.h"
#include "link/target_line.h"
#include "scripted_dialogs.h"
#include "store/app_paths.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace caption;
using namespace caption::link;
using test::hex;

namespace {

// A server that, once a client is in, answers the COM port option and then sends the same
// piece again and again until it has sent total bytes, reading whatever the client says.
struct FloodingServer
{
    QTcpServer server;
    QTcpSocket *client = nullptr;
    QByteArray greeting;
    QByteArray piece;
    qint64 total = 0;
    qint64 sent = 0;
    QByteArray heard;

    FloodingServer(QByteArray greetingBytes, QByteArray pieceBytes, qint64 totalBytes)
        : greeting(std::move(greetingBytes)), piece(std::move(pieceBytes)), total(totalBytes)
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            client = server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, client,
                             [this] { heard += client->readAll(); });
            QObject::connect(client, &QTcpSocket::bytesWritten, client, [this] { more(); });
            client->write(greeting);
            more();
        });
        server.listen(QHostAddress::LocalHost, 0);
    }
    // Keeps a few pieces queued, so the flood is only as fast as the client reads.
    void more()
    {
        while (sent < total && client->bytesToWrite() < 4 * piece.size()) {
            client->write(piece);
            sent += piece.size();
        }
    }
    QString target(const QString &scheme) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server.serverPort());
    }
};

} // namespace

class NetworkInputTest : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void keepsNoMoreThanTheLimit();
    void floodingServer_data();
    void floodingServer();
};

void NetworkInputTest::decodes_data()
{
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("events");
    QTest::newRow("raw keeps FF") << false << QList<QByteArray>{hex("01FFFF02")} << hex("01FFFF02")
                                  << 0;
    QTest::newRow("doubled FF is one")
        << true << QList<QByteArray>{hex("01FFFF02")} << hex("01FF02") << 0;
    QTest::newRow("FF split across pieces")
        << true << QList<QByteArray>{hex("01FF"), hex("FF02")} << hex("01FF02") << 0;
    QTest::newRow("negotiation taken out")
        << true << QList<QByteArray>{hex("0AFFFB01"), hex("0B")} << hex("0A0B") << 1;
    QTest::newRow("rate answer taken out")
        << true << QList<QByteArray>{hex("FFFA2C650001C200FFF0") + hex("12")} << hex("12") << 1;
}

void NetworkInputTest::decodes()
{
    QFETCH(bool, telnet);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, data);
    QFETCH(int, events);
    NetworkInput input(telnet);
    int seen = 0;
    for (const QByteArray &piece : pieces)
        seen += int(input.feed(piece).size());
    QCOMPARE(seen, events);
    QCOMPARE(input.size(), data.size());
    QCOMPARE(input.take(), data);
    QCOMPARE(input.size(), 0);
}

void NetworkInputTest::keepsNoMoreThanTheLimit()
{
    // 131072 bytes are kept: the longest reply, 3 + 65535 + 39 bytes, fits with room.
    QCOMPARE(NetworkInput::kLimit, qint64(131072));
    NetworkInput raw(false);
    raw.feed(QByteArray(131071, '\x55'));
    QCOMPARE(raw.size(), qsizetype(131071));
    raw.feed(hex("0102"));
    QCOMPARE(raw.size(), qsizetype(131072));
    QCOMPARE(raw.take().right(2), hex("5501"));
    // Doubled FF and commands, a megabyte of each: the data stops at the limit too.
    NetworkInput telnet(true);
    for (int i = 0; i < 16; ++i)
        telnet.feed(hex("FFFFFFF1").repeated(64 * 1024));
    QCOMPARE(telnet.size(), qsizetype(131072));
}

void NetworkInputTest::floodingServer_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<qint64>("total");
    QTest::newRow("raw tcp") << "tcp" << QByteArray() << QByteArray(4096, '\x55')
                             << qint64(8 * 1024 * 1024);
    // DO COM-PORT, the rate taken, then doubled FF, NOP and an option offered again and again:
    // 2 MB, of which 300,000 bytes are data.
    QTest::newRow("rfc2217") << "rfc2217" << hex("FFFD2C") + hex("FFFA2C650001C200FFF0")
                             << (hex("FFFF") + hex("FFF1") + hex("FFFB63")).repeated(512)
                             << qint64(2 * 1024 * 1024);
}

void NetworkInputTest::floodingServer()
{
    QFETCH(QString, scheme);
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, piece);
    QFETCH(qint64, total);
    FloodingServer flood(greeting, piece, total);
    QVERIFY(flood.server.isListening());
    QTemporaryDir folder;
    store::AppPaths paths(folder.path());
    test::ScriptedDialogs dialogs;
    TargetLine line;
    SerialSession session(line, dialogs, paths);
    session.setPortPath(flood.target(scheme));
    QCOMPARE(session.ensureOpen(), 0);
    // The whole flood goes through the line, and the line keeps no more than its limit.
    QTRY_VERIFY2_WITH_TIMEOUT(flood.sent >= flood.total && flood.client->bytesToWrite() == 0,
                              qPrintable(QStringLiteral("%1 of %2 sent, %3 kept, open %4, heard %5")
                                             .arg(flood.sent)
                                             .arg(flood.total)
                                             .arg(line.bytesWaiting())
                                             .arg(line.isOpen())
                                             .arg(QString::fromLatin1(flood.heard.toHex()))),
                              60000);
    QTRY_COMPARE(line.bytesWaiting(), NetworkInput::kLimit);
    // A reply wait sees more than any reply has.
    QCOMPARE(session.readReply(3, 5000).failure, ReplyRead::Failure::Surplus);
    // An option offered again and again is declined once.
    if (scheme == QLatin1String("rfc2217"))
        QCOMPARE(flood.heard.count(hex("FFFE63")), 1);
    session.closeQuietly();
}

QTEST_GUILESS_MAIN(NetworkInputTest)
#include "tst_network_input.moc"
