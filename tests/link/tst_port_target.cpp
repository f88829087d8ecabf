/*
 * Checks how a target text becomes a PortTarget or a refusal with its reason, and how bytes are
 * put into and taken out of Telnet form, without opening a port or a socket. Accepted targets are
 * compared field for field, refused ones only by a piece of the reason. On the way out a data byte
 * 0xFF is doubled and the line settings become subnegotiations. On the way in a decoder parts data
 * from commands and remembers an unfinished command between calls.
 */
#include "link/port_target.h"
#include "link/telnet_codec.h"

#include "hex.h"

#include <QTest>

using namespace caption;
using namespace caption::link;
using test::hex;

// Lets a table column hold this type. The macro has to stand outside any namespace, hence the full
// name.
Q_DECLARE_METATYPE(caption::link::PortTarget)

// Port targets and the Telnet bytes of the COM port option: the pure parts of ports over TCP.
class PortTargetTest : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void rateNoteOnlyForRawTcp();
    void settingsOnTheWire();
    void dataDoubledOut();
    void commandsAreNotData_data();
    void commandsAreNotData();
};

void PortTargetTest::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PortTarget>("target");
    using K = PortTarget::Kind;
    // The fields are kind, device path, host and port. A device fills only the path; a network
    // target leaves it empty.
    QTest::newRow("device") << "/dev/ttyUSB0" << PortTarget{K::Device, "/dev/ttyUSB0", {}, 0};
    QTest::newRow("raw") << "tcp://10.0.0.7:4001" << PortTarget{K::RawTcp, {}, "10.0.0.7", 4001};
    QTest::newRow("rfc2217 name") << "rfc2217://rack-3.studio.example:2217"
                                  << PortTarget{K::Rfc2217, {}, "rack-3.studio.example", 2217};
    QTest::newRow("scheme any case")
        << "TCP://localhost:1" << PortTarget{K::RawTcp, {}, "localhost", 1};
    QTest::newRow("port 65535") << "tcp://h:65535" << PortTarget{K::RawTcp, {}, "h", 65535};
    // The brackets are dropped from the host.
    QTest::newRow("ipv6") << "rfc2217://[::1]:2217" << PortTarget{K::Rfc2217, {}, "::1", 2217};
}

void PortTargetTest::accepted()
{
    QFETCH(QString, text);
    QFETCH(PortTarget, target);
    QString why;
    const std::optional<PortTarget> parsed = parsePortTarget(text, &why);
    // A failed check leaves the function, so the empty optional is not read below.
    QVERIFY2(parsed, qPrintable(why));
    QCOMPARE(*parsed, target);
}

void PortTargetTest::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("port 0") << "tcp://host:0"
                            << "1-65535";
    QTest::newRow("port 65536") << "tcp://host:65536"
                                << "1-65535";
    // Refused for its form and not its range: five digits are the most a port can have, so 65536
    // gets the other reason.
    QTest::newRow("port 6 digits") << "tcp://host:100000"
                                   << "HOST:PORT";
    QTest::newRow("no port") << "tcp://host"
                             << "HOST:PORT";
    QTest::newRow("empty port") << "tcp://host:"
                                << "HOST:PORT";
    // The value 80 would be in range; the sign alone makes it wrong.
    QTest::newRow("signed port") << "tcp://host:+80"
                                 << "HOST:PORT";
    QTest::newRow("no host") << "tcp://:4001"
                             << "no host name";
    QTest::newRow("path after") << "tcp://host:4001/x"
                                << "HOST:PORT";
    QTest::newRow("user") << "tcp://me@host:4001"
                          << "no host name";
    QTest::newRow("space") << "tcp://ho st:4001"
                           << "no host name";
    QTest::newRow("bad ipv4") << "tcp://300.1.1.1:4001"
                              << "no host name";
    QTest::newRow("hyphen label") << "tcp://-host:4001"
                                  << "no host name";
    QTest::newRow("ipv6 unbracketed") << "tcp://::1:4001"
                                      << "HOST:PORT";
    QTest::newRow("bad ipv6") << "tcp://[::g]:4001"
                              << "no IPv6";
    QTest::newRow("other scheme") << "telnet://host:23"
                                  << "only tcp://";
    // Refused here, although targetRefusal() accepts an empty text as the port's default.
    QTest::newRow("empty") << ""
                           << "empty";
}

void PortTargetTest::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString why;
    QVERIFY(!parsePortTarget(text, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void PortTargetTest::rateNoteOnlyForRawTcp()
{
    // A raw TCP connection carries data only and cannot set the rate at the far end, while RFC
    // 2217 sends it along.
    QVERIFY(!rateNote("tcp://10.0.0.7:4001").isEmpty());
    QVERIFY(rateNote("rfc2217://10.0.0.7:2217").isEmpty());
    QVERIFY(rateNote("/dev/ttyS0").isEmpty());
}

void PortTargetTest::settingsOnTheWire()
{
    // SET-BAUDRATE 9600, SET-DATASIZE 8, SET-PARITY none, SET-STOPSIZE 1.
    QCOMPARE(telnet::lineSettings(9600), hex("FFFA2C0100002580FFF0"
                                             "FFFA2C0208FFF0"
                                             "FFFA2C0301FFF0"
                                             "FFFA2C0401FFF0"));
    // A value byte 0xFF is doubled inside the subnegotiation too.
    QCOMPARE(telnet::lineSettings(0x1FF).left(11), hex("FFFA2C01000001FFFFFFF0"));
}

void PortTargetTest::dataDoubledOut()
{
    QCOMPARE(telnet::escapeData(hex("5A5BFF2200")), hex("5A5BFFFF2200"));
    QCOMPARE(telnet::escapeData(hex("FFFF")), hex("FFFFFFFF"));
}

void PortTargetTest::commandsAreNotData_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("data");
    // The number of commands that feed() returns, apart from the data.
    QTest::addColumn<int>("events");
    QTest::newRow("doubled FF") << hex("12FFFF34") << hex("12FF34") << 0;
    QTest::newRow("NOP") << hex("12FFF134") << hex("1234") << 1;
    QTest::newRow("negotiation") << hex("12FFFD2C34") << hex("1234") << 1;
    // The doubled FF is a value inside the block; only the FF F0 after it ends the block, and 34
    // is data again.
    QTest::newRow("notify modem state") << hex("12FFFA2C6BFFFFFFF034") << hex("1234") << 1;
}

void PortTargetTest::commandsAreNotData()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, data);
    QFETCH(int, events);
    // Whole, and byte by byte: a command split across reads is still one command.
    telnet::Decoder whole;
    QByteArray got;
    QCOMPARE(int(whole.feed(wire, &got).size()), events);
    QCOMPARE(got, data);
    telnet::Decoder pieces;
    QByteArray gotInPieces;
    int seen = 0;
    // This puts a split between every two bytes of a command. feed() appends to the data, so the
    // pieces add up to the whole.
    for (const char byte : wire)
        seen += int(pieces.feed(QByteArray(1, byte), &gotInPieces).size());
    QCOMPARE(gotInPieces, data);
    QCOMPARE(seen, events);
}

QTEST_GUILESS_MAIN(PortTargetTest)
#include "tst_port_target.moc"
