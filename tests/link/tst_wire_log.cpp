// The wire log: each write and reply read into one line, in English for the file and in
// Chinese for the window, the newest lines kept up to a bound on their text, the file rotated
// at 1 MB, and a file that cannot be written or that blocks never stopping or holding up a send.
#include "hex.h"
#include "line_fixture.h"
#include "link/wire_log.h"
#include "link/wire_reading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace caption;
using link::WireEvent;
using test::hex;

namespace {

const QDateTime kNoon(QDate(2026, 12, 15), QTime(12, 0, 1, 7));

WireEvent written(const QByteArray &bytes)
{
    return {kNoon, QStringLiteral("COM1"), 9600, WireEvent::Direction::Write, bytes, 0};
}

WireEvent reply(const QByteArray &bytes)
{
    return {kNoon, QStringLiteral("COM1"), 9600, WireEvent::Direction::Reply, bytes, 0};
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class WireLogTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEachWriteAndReply_data();
    void readsEachWriteAndReply();
    void keepsTheNewestLinesWithinItsBound();
    void fileStartsWithTheKeptLines();
    void rotatesAtOneMegabyte();
    void unwritableLogStopsNoSend();
    void blockedLogDelaysNoSend();
};

void WireLogTest::readsEachWriteAndReply_data()
{
    QTest::addColumn<QList<WireEvent>>("events");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("chinese"); // what the window reads after the bytes
    const QString at = QStringLiteral("2026-12-15 12:00:01.007 COM1 9600 ");
    QTest::newRow("scroll text in three writes")
        << QList<WireEvent>{written(hex("5A5BFF220000")), written(hex("000004")),
                            written(hex("A3C1A3C2"))}
        << QStringList{at + "-> 5A 5B FF 22 00 00 | scroll text: 6 bytes, the rest follows",
                       at + "-> 00 00 04 | scroll text: 9 of 13 bytes, the rest follows",
                       at + "-> A3 C1 A3 C2 | to 255: scroll text replace large 4 bytes "
                            "\"ＡＢ\""}
        << QStringList{"滚动文字：已写 6 字节，其余随后", "滚动文字：已写 9 / 13 字节，其余随后",
                       "发往 255：滚动文字，刷新，大号字库，4 字节 \"ＡＢ\""};
    QTest::newRow("queue in a write of its own")
        << QList<WireEvent>{written(hex("5A5BFF190002")), written(hex("0708"))}
        << QStringList{at + "-> 5A 5B FF 19 00 02 | captions: 6 of 8 bytes, the rest follows",
                       at + "-> 07 08 | to 255 queue [7,8]: captions off"}
        << QStringList{"字幕开关：已写 6 / 8 字节，其余随后", "发往 255 队列 [7,8]：关闭字幕"};
    QTest::newRow("address read and its reply")
        << QList<WireEvent>{written(hex("5A5BFF120000")), reply(hex("07"))}
        << QStringList{at + "-> 5A 5B FF 12 00 00 | to 255: read address",
                       at + "<- 07 | reply to read address, 1 bytes: address 7"}
        << QStringList{"发往 255：读地址", "读地址的应答，1 字节：地址 7"};
    QTest::newRow("status read, head and body")
        << QList<WireEvent>{written(hex("5A5B0C8400")), reply(hex("000200")),
                            reply(hex("D6D0") + QByteArray(39, 0))}
        << QStringList{at + "-> 5A 5B 0C 84 00 | to 12: read status",
                       at + "<- 00 02 00 | reply to read status, 3 bytes: status head: 2 code "
                            "bytes, large font",
                       at + "<- D6 D0" + QString(" 00").repeated(39) +
                           " | reply to read status, 41 bytes: status body"}
        << QStringList{"发往 12：读状态", "读状态的应答，3 字节：状态头：2 个代码字节，大号字库",
                       "读状态的应答，41 字节：状态内容"};
    QTest::newRow("no reply")
        << QList<WireEvent>{written(hex("5A5BFF100000")),
                            {kNoon,
                             QStringLiteral("COM1"),
                             9600,
                             WireEvent::Direction::NoReply,
                             {},
                             1}}
        << QStringList{at + "-> 5A 5B FF 10 00 00 | to 255: read version",
                       at + "<- -- | no reply to read version (1 bytes awaited)"}
        << QStringList{"发往 255：读版本", "读版本无应答（等待 1 字节）"};
    QTest::newRow("bytes that start no frame")
        << QList<WireEvent>{written(hex("0102"))} << QStringList{at + "-> 01 02 | not a frame"}
        << QStringList{"不成帧的字节"};
    QTest::newRow("picture stored as power-on page")
        << QList<WireEvent>{written(hex("5A5BFF8801000103009621020001") + hex("FF"))}
        << QStringList{at + "-> 5A 5B FF 88 01 00 01 03 00 96 21 02 00 01 FF | to 255: store "
                            "picture at location 2, 8 x 1, offset 3 position 150 style 21 "
                            "power-on"}
        << QStringList{"发往 255：存静止图片到位置 2，8 × 1，水平偏移 3，垂直位置 150，样式 "
                       "21，开机显示"};
}

void WireLogTest::readsEachWriteAndReply()
{
    QFETCH(QList<WireEvent>, events);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, chinese);
    link::WireReader reader;
    QStringList read;
    QStringList readZh;
    for (const WireEvent &event : events) {
        const link::WireLogLine line = reader.read(event);
        read << line.text();
        readZh << line.textZh().section(QStringLiteral(" | "), 1);
        // The window's line differs from the file's in its reading only.
        QCOMPARE(line.textZh().section(QStringLiteral(" | "), 0, 0),
                 line.text().section(QStringLiteral(" | "), 0, 0));
        QCOMPARE(line.textLength(), line.text().size());
    }
    QCOMPARE(read, lines);
    QCOMPARE(readZh, chinese);
}

// A picture's line is about 50 KB of text: the log keeps the newest lines up to its bound, one
// copy each, and drops the oldest first.
void WireLogTest::keepsTheNewestLinesWithinItsBound()
{
    constexpr qsizetype kBound = 200 * 1000;
    link::WireLog log(nullptr, kBound);
    // 512 × 256 dots: 16 KB of data.
    const QByteArray picture = hex("5A5BFF8840010003009621040000") + QByteArray(16 * 1024, 0);
    for (int i = 0; i < 40; ++i)
        log.take(written(picture));
    log.take(written(hex("5A5BFF190000")));
    log.flush();
    const QList<link::WireLogLine> kept = log.keptLines();
    qsizetype chars = 0;
    for (const link::WireLogLine &line : kept)
        chars += line.text().size();
    QVERIFY(chars <= kBound);
    QVERIFY(chars > kBound - 50 * 1000); // no more dropped than needed
    QCOMPARE(kept.size(), 5);            // four pictures and the last line
    QCOMPARE(kept.last().serial, 41);
    QCOMPARE(kept.first().serial, 37);
    QVERIFY(kept.last().text().endsWith("| to 255: captions off"));
}

// Keeping the log starts with the kept lines the file has not had, each once; a file set for
// new lines only starts with the next line.
void WireLogTest::fileStartsWithTheKeptLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wire.log"));
    link::WireLog log;
    log.take(written(hex("5A5BFF190000")));
    log.take(written(hex("5A5BFF190100")));
    log.setFile(link::WireLogFile{path}, link::WireLog::FileStart::WithKeptLines);
    log.take(written(hex("5A5BFF150500")));
    log.setFile(std::nullopt);
    log.take(written(hex("5A5BFF150600")));
    log.setFile(link::WireLogFile{path}, link::WireLog::FileStart::WithKeptLines);
    log.take(written(hex("5A5BFF190000")));
    const QString other = dir.filePath(QStringLiteral("other.log"));
    log.setFile(link::WireLogFile{other});
    log.take(written(hex("5A5BFF190100")));
    log.flush();
    const QString at = QStringLiteral("2026-12-15 12:00:01.007 COM1 9600 -> ");
    QCOMPARE(linesOf(path),
             (QStringList{at + "5A 5B FF 19 00 00 | to 255: captions off",
                          at + "5A 5B FF 19 01 00 | to 255: captions on",
                          at + "5A 5B FF 15 05 00 | to 255: restart",
                          at + "5A 5B FF 15 06 00 | to 255: delete power-on displays",
                          at + "5A 5B FF 19 00 00 | to 255: captions off"}));
    QCOMPARE(linesOf(other), QStringList{at + "5A 5B FF 19 01 00 | to 255: captions on"});
}

void WireLogTest::rotatesAtOneMegabyte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wire.log"));
    link::WireLog log;
    log.setFile(link::WireLogFile{path, link::kWireLogRotateBytes, 3});
    // A 5 KB write gives a line of about 15 KB: four megabytes make four rotations.
    const QByteArray data(5000, char(0xAB));
    constexpr int kLines = 280;
    for (int i = 0; i < kLines; ++i)
        log.take(written(hex("5A5BFF88") + data));
    log.flush();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"wire.log", "wire.log.1", "wire.log.2"}));
    const qint64 lineBytes = QFileInfo(path).size() / linesOf(path).size();
    for (const QString &name : files) {
        const qint64 size = QFileInfo(dir.filePath(name)).size();
        QVERIFY2(size <= link::kWireLogRotateBytes, qPrintable(name));
        if (name != QLatin1String("wire.log")) // a full file has no room for one more line
            QVERIFY2(size + lineBytes > link::kWireLogRotateBytes, qPrintable(name));
    }
    // The newest lines are kept, in order, and the oldest are gone.
    const int kept = int(linesOf(dir.filePath("wire.log.2")).size() +
                         linesOf(dir.filePath("wire.log.1")).size() + linesOf(path).size());
    QVERIFY(kept < kLines);
    QVERIFY(kept > 2 * link::kWireLogRotateBytes / lineBytes);
}

void WireLogTest::unwritableLogStopsNoSend()
{
    test::LineFixture f;
    QVERIFY(f.started);
    link::WireLog log;
    log.attach(*f.session);
    // A folder where the file should be: it can never be opened for writing.
    const QString path = f.folder.filePath(QStringLiteral("wire.log"));
    QVERIFY(QDir().mkpath(path));
    log.setFile(link::WireLogFile{path, link::kWireLogRotateBytes, 3});
    QSignalSpy failed(&log, &link::WireLog::fileFailed);
    QSignalSpy lines(&log, &link::WireLog::lineRead);

    QVERIFY(f.session->sendWrites({hex("5A5BFF190000")}));
    QVERIFY(f.session->sendWrites({hex("5A5BFF190100")}));
    QVERIFY(f.line->waitForFrames(2));
    QCOMPARE(f.line->frames().last().bytes, hex("5A5BFF190100"));
    QTRY_COMPARE(lines.size(), 2); // the window still has every line
    QCOMPARE(failed.size(), 1);    // said once, not once a line
    QVERIFY(failed.first().first().toString().startsWith(path));
    QVERIFY(f.dialogs.shown().isEmpty()); // the log never speaks through the send
}

void WireLogTest::blockedLogDelaysNoSend()
{
    test::LineFixture f;
    QVERIFY(f.started);
    // A pipe nobody reads: opening it for writing would wait until somebody does, so it is
    // refused at once by name, and the send goes out as if there were no log.
    const QString fifo = f.folder.filePath(QStringLiteral("wire.fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    link::WireLog log;
    log.attach(*f.session);
    log.setFile(link::WireLogFile{fifo});
    QSignalSpy failed(&log, &link::WireLog::fileFailed);
    QSignalSpy lines(&log, &link::WireLog::lineRead);

    const QByteArray page = hex("5A5BFF8808002003009621040000") + QByteArray(256, char(0x5A));
    QVERIFY(f.session->sendWrites({page}));
    QVERIFY(f.line->waitForFrames(1));
    QCOMPARE(f.line->frames().first().bytes, page);
    QTRY_COMPARE(lines.size(), 1); // the window still has the line
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), fifo + QStringLiteral("：不是普通文件"));
    QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo::exists(fifo));
}

QTEST_GUILESS_MAIN(WireLogTest)
#include "tst_wire_log.moc"
