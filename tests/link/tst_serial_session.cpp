/*
 * Drives a serial session over a simulated line: opening, writing frames, reading replies, losing
 * the line and closing. A read names the number of bytes it wants and the longest silence in
 * milliseconds, and ends with the bytes or with the reason there are none. The far end answers as
 * a device with an address, or sends raw bytes at set times. Results are checked from both ends:
 * return codes and dialogs at the session, frames and log lines at the line. The times are real,
 * so delays and limits need to stay well apart.
 */
#include "line_fixture.h"
#include "link/frames.h"
#include "link/port_errors.h"
#include "marker_frame.h"
#include "store/text_files.h"

#include "hex.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <QTest>

using namespace caption;
using test::hex;
using namespace caption::link;

namespace {

// A reply as the tables write it: its bytes in hexadecimal, or why there is none.
QString described(const ReplyRead &reply)
{
    switch (reply.failure) {
    case ReplyRead::Failure::None:
        return reply.hex();
    case ReplyRead::Failure::Silent:
        return QStringLiteral("silent");
    case ReplyRead::Failure::Cut:
        return QStringLiteral("cut");
    case ReplyRead::Failure::Surplus:
        return QStringLiteral("surplus");
    case ReplyRead::Failure::LineLost:
        return QStringLiteral("line lost");
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so that
    // the compiler can warn about an unhandled one.
    return {};
}

} // namespace

// Each test builds its own fixture, so an open port or a recorded dialog does not reach the next
// test.
class SerialSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void readReply_data();
    void readReply();
    void lineLostMidReply();
    void tricklingDeviceEndsTheWait();
    void devicesAnswerReads();
    void severalDevicesAnswerTogether();
    void lockOfAKilledProgramIsStale();
    void notASerialPort_data();
    void notASerialPort();
    void frameAtAnotherRateIsIgnored();
    void droppedLineEndsTheOperation();
    void stepsRunOnAnOpenPortThatIsAlwaysClosed();
    void operationsDoNotOverlap();
};

void SerialSessionTest::readReply_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    // Each delay counts from the moment its part is queued, not from the part before: 10, 70, 130
    // and 190 make gaps of 60 ms.
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    // Gaps of 60 ms under a limit of 100 ms: the reply takes 180 ms in all and still counts.
    QTest::newRow("bursts within the limit")
        << QList<QByteArray>{hex("01"), hex("02"), hex("03"), hex("0A")}
        << QList<int>{10, 70, 130, 190} << 4 << 100 << "0102030A";
    // The second byte would come 190 ms after the first. One byte of two has arrived by then, so
    // the reply is cut and not silent.
    QTest::newRow("gap beyond the limit")
        << QList<QByteArray>{hex("01"), hex("02")} << QList<int>{10, 200} << 2 << 100 << "cut";
    QTest::newRow("surplus never equals n")
        << QList<QByteArray>{hex("0102FF")} << QList<int>{10} << 2 << 100 << "surplus";
    // A line feed and FF are ordinary data here and must arrive neither translated nor dropped.
    QTest::newRow("0A and FF") << QList<QByteArray>{hex("0AFF")} << QList<int>{10} << 2 << 100
                               << "0AFF";
    QTest::newRow("silence") << QList<QByteArray>{} << QList<int>{} << 1 << 150 << "silent";
}

void SerialSessionTest::readReply()
{
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QList<int>, delays);
    QFETCH(int, count);
    QFETCH(int, limit);
    QFETCH(QString, expected);

    test::LineFixture f;
    QVERIFY(f.started);
    QCOMPARE(f.session->ensureOpen(), 0);
    // Bytes left over from an earlier exchange are thrown away when the request is written
    // and do not count; nobody answers this one.
    f.line->sendRaw(hex("5555"));
    // Waits until both stray bytes are in. If they came after the write, they would not be thrown
    // away and would count as part of the reply.
    QTRY_COMPARE(f.serialLine.bytesWaiting(), 2);
    QCOMPARE(f.session->writeFrame(hex("5A5B09120000")), 0);
    // Queued only after the write, which discards whatever is waiting by then.
    for (qsizetype i = 0; i < parts.size(); ++i)
        f.line->sendRaw(parts.at(i), delays.at(i));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(described(f.session->readReply(count, limit)), expected);
    // Silence and a cut reply wait out the limit; a surplus ends the wait as it comes.
    if (expected == QLatin1String("silent") || expected == QLatin1String("cut"))
        QVERIFY(clock.elapsed() > limit);
    f.session->closeQuietly();
}

void SerialSessionTest::lineLostMidReply()
{
    sim::LineOptions options = test::LineFixture::defaultOptions();
    // A minute is far longer than the test runs, so the line does not come back before the checks.
    options.reconnectDelayMs = 60000;
    test::LineFixture f(options);
    QVERIFY(f.started);
    QCOMPARE(f.session->ensureOpen(), 0);
    QCOMPARE(f.session->writeFrame(hex("5A5B09120000")), 0);
    f.line->sendRaw(hex("01"));
    // The timer fires in this same thread, so readReply() has to keep handling events while it
    // waits. One byte of the two has been sent by then.
    QTimer::singleShot(30, [&] { f.line->hangUp(); });
    // The limit of 5 seconds is far beyond the 30 ms, which keeps the loss of the line from being
    // mistaken for a cut reply.
    QCOMPARE(described(f.session->readReply(2, 5000)), QStringLiteral("line lost"));
    // The session closes the port itself when the line is lost.
    QVERIFY(!f.session->isOpen());
}

void SerialSessionTest::tricklingDeviceEndsTheWait()
{
    test::LineFixture f;
    QVERIFY(f.started);
    QCOMPARE(f.session->ensureOpen(), 0);
    QCOMPARE(f.session->writeFrame(hex("5A5B09120000")), 0);
    // Two bytes every 20 ms, each within the limit of the ones before, for as long as it takes
    // (a guard of 2000 pairs ends it): the count passes 3 without ever being 3.
    int trickled = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, &trickle, [&] {
        f.line->sendRaw(hex("5555"));
        // 2000 pairs at 20 ms take 40 seconds. After that the device falls silent, so a wait that
        // never noticed the surplus still ends and the test fails instead of hanging.
        if (++trickled == 2000)
            trickle.stop();
    });
    trickle.start(20);
    // The count can go from 2 to 4, and the gaps of 20 ms never reach the limit of 100. A wait for
    // exactly 3 bytes would go on as long as the device sends.
    QCOMPARE(described(f.session->readReply(3, 100)), QStringLiteral("surplus"));
    // The wait ended while the device was still sending.
    QVERIFY2(trickle.isActive(), qPrintable(QString::number(trickled)));
    f.session->closeQuietly();
}

void SerialSessionTest::devicesAnswerReads()
{
    test::LineFixture f;
    QVERIFY(f.started);
    QCOMPARE(f.session->ensureOpen(), 0);
    // The address FF reaches the device whatever its own address is; the reply gives that address,
    // 1.
    QCOMPARE(f.session->writeFrame(hex("5A5BFF120000")), 0);
    QCOMPARE(f.session->readReply(1, 150).hex(), QStringLiteral("01"));
    QCOMPARE(f.session->writeFrame(hex("5A5BFF100102")), 0);
    QCOMPARE(f.session->readReply(1, 150).hex(), QStringLiteral("12"));
    // Another address: nobody answers.
    QCOMPARE(f.session->writeAndDrain(hex("5A5B02120000")), 0);
    QCOMPARE(described(f.session->readReply(1, 150)), QStringLiteral("silent"));
    f.session->closeQuietly();
    // The third frame did arrive, so the silence came from its address and not from a lost write.
    QVERIFY(f.line->waitForFrames(3));
}

void SerialSessionTest::severalDevicesAnswerTogether()
{
    sim::LineOptions options = test::LineFixture::defaultOptions();
    // A second device, with address 2, beside the one of the default options.
    options.devices.append(sim::DeviceConfig{2, 115200, 0x12});
    test::LineFixture f(options);
    QVERIFY(f.started);
    QCOMPARE(f.session->ensureOpen(), 0);
    QCOMPARE(f.session->writeFrame(hex("5A5BFF120000")), 0);
    // Both devices answer the address FF with one byte each, which makes two bytes where one is
    // awaited.
    QCOMPARE(described(f.session->readReply(1, 150)), QStringLiteral("surplus"));
    QCOMPARE(f.session->writeFrame(hex("5A5B02120000")), 0);
    // Asked by its own address, the second device answers alone.
    QCOMPARE(f.session->readReply(1, 150).hex(), QStringLiteral("02"));
    f.session->closeQuietly();
}

void SerialSessionTest::lockOfAKilledProgramIsStale()
{
    // Killed while it held the port through our link: its lock file stays behind.
    test::LineFixture f;
    QVERIFY(f.started);
    QProcess holder;
    // The environment variable names the helper program. If it is not set, nothing starts and the
    // wait below fails.
    holder.start(qEnvironmentVariable("PORT_HOLDER"), {f.line->portPath()});
    QVERIFY(holder.waitForReadyRead(5000));
    // The helper says "open" once it holds the port; killing it earlier might leave no lock to
    // test.
    QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));
    // A killed process gets no chance to remove its lock file.
    holder.kill();
    // Waits for the process to be gone, since a lock whose owner still lives is not stale.
    QVERIFY(holder.waitForFinished(5000));

    QCOMPARE(f.session->ensureOpen(), PortError::None);
    QCOMPARE(f.session->writeAndDrain(hex("5A5BFF190100")), PortError::None);
    f.session->closeQuietly();
    QVERIFY(f.line->waitForFrames(1));
}

void SerialSessionTest::notASerialPort_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("symlink loop") << "loop";
}

void SerialSessionTest::notASerialPort()
{
    QFETCH(QString, kind);
    test::LineFixture f;
    const QString path = f.folder.filePath(QStringLiteral("not-a-port"));
    if (kind == "file")
        QVERIFY(store::writeText(path, QStringLiteral("x")));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::link(path, path));
    // The path is reached through the port map, as a user's mapping of COM3 would be.
    f.mapPort(3, path);
    f.session->setPortNumber(3);
    QCOMPARE(f.session->ensureOpen(), PortError::InvalidDevice);
    QCOMPARE(f.session->openOrReport(), PortError::InvalidDevice);
    // Exactly one dialog after two attempts: ensureOpen() only returns the code, and
    // openOrReport() shows it as well.
    QCOMPARE(f.dialogs.texts(),
             QStringList{QStringLiteral("The device identifier is invalid or unsupported")});
    QVERIFY(!f.session->isOpen());
}

void SerialSessionTest::frameAtAnotherRateIsIgnored()
{
    test::LineFixture f;
    QVERIFY(f.started);
    f.session->setSettings(SerialSession::settingsFor(9600));
    QCOMPARE(f.session->ensureOpen(), 0);
    QCOMPARE(f.session->writeAndDrain(hex("5A5BFF190000")), 0);
    QCOMPARE(described(f.session->readReply(1, 50)), QStringLiteral("silent"));
    f.session->closeQuietly();
    QVERIFY(f.line->waitForFrames(1));
    // The line records the frame with the rate it was sent at, even though no device takes it.
    QCOMPARE(f.line->frames().first().baudRate, 9600);
    QVERIFY(f.line->logLines().first().contains(QStringLiteral("ignored at this rate by 1")));
    // The frame asks for captions off, so captions still on show that the device did not obey it.
    QVERIFY(f.line->deviceState(0).captionsOn);
}

void SerialSessionTest::droppedLineEndsTheOperation()
{
    sim::LineOptions options = test::LineFixture::defaultOptions();
    options.pace = true;
    options.hangupAfter = 2000;
    test::LineFixture f(options);
    QVERIFY(f.started);

    // More than the pty holds (about 18 KB), so the drop comes while the console writes.
    const QByteArray picture(40000, '\x55');
    QCOMPARE(f.session->ensureOpen(), 0);
    QElapsedTimer clock;
    clock.start();
    const int code = f.session->writeAndDrain(picture);
    // Twice the time the picture needs on the line, plus 2 seconds. Ending in less than half of
    // this shows that the write stopped at the loss of the line and did not wait on.
    const qint64 deadline = 2 * f.session->lineTimeMs(picture.size()) + 2000;
    QCOMPARE(code, PortError::LineFailed);
    QVERIFY2(clock.elapsed() < deadline / 2, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!f.session->isOpen());
    // The write only returned its code; the dialog comes from this call, so there is just one.
    f.session->showCommError(code);
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Error reading comm device")});

    // Once the line is back the next operation goes through.
    QVERIFY(f.line->waitForRestore());
    // Drops what arrived of the broken picture, so that the first frame below is the new one.
    f.line->clearFrames();
    // The loss closed the port, so this opens it afresh.
    QCOMPARE(f.session->ensureOpen(), 0);
    QCOMPARE(f.session->writeAndDrain(hex("5A5BFF190100")), 0);
    f.session->closeQuietly();
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, hex("5A5BFF190100"));
}

void SerialSessionTest::stepsRunOnAnOpenPortThatIsAlwaysClosed()
{
    test::LineFixture f;
    QVERIFY(f.started);
    bool openDuringSteps = false;
    // The steps return an error code. 0 gives true, and any failure, of a step or of the opening,
    // gives false.
    QVERIFY(f.session->runOnOpenPort([&] {
        openDuringSteps = f.session->isOpen();
        return f.session->writeAndDrain(hex("5A5BFF190100"));
    }));
    // Checked after the run because a failed check inside the steps would leave only the lambda.
    QVERIFY(openDuringSteps);
    QVERIFY(!f.session->isOpen());
    QVERIFY(f.dialogs.texts().isEmpty());
    QVERIFY(f.line->waitForFrames(1));

    // A failed step: closed all the same, its error shown once.
    QVERIFY(!f.session->runOnOpenPort([] { return int(PortError::LineFailed); }));
    QVERIFY(!f.session->isOpen());
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Error reading comm device")});

    // A port that does not open runs no step.
    f.session->setPortPath(f.folder.filePath(QStringLiteral("no-such-port")));
    bool ran = false;
    QVERIFY(!f.session->runOnOpenPort([&] {
        ran = true;
        return int(PortError::None);
    }));
    QVERIFY(!ran);
    // The dialogs add up over the test: one from the failed step and one from the port that did
    // not open.
    QCOMPARE(f.dialogs.texts().size(), 2);
}

void SerialSessionTest::operationsDoNotOverlap()
{
    test::LineFixture f;
    // The guard takes the session when it is made and gives it back when it goes out of scope.
    OperationGuard first(*f.session);
    QVERIFY(first.acquired());
    QVERIFY(f.session->isBusy());
    {
        // The second guard is refused at once and does not wait, so a caller has to ask acquired()
        // before going on.
        OperationGuard second(*f.session);
        QVERIFY(!second.acquired());
    }
    // The refused guard is gone by now, and its end must not free the session that the first one
    // still holds.
    QVERIFY(f.session->isBusy());
}

QTEST_GUILESS_MAIN(SerialSessionTest)
#include "tst_serial_session.moc"
