// The as-run log in real SQLite files: rows as written, filters, damage made with the sqlite3
// program and named by verify, pruning that leaves a chain that verifies, several processes
// appending at once, an appender killed mid-run, and files that are not a log.
#include "asrun/as_run_log.h"
#include "asrun/row_digest.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace caption;
using namespace caption::asrun;

namespace {

// Parses a UTC text ending in Z, then expresses the same instant at the given offset, 8 hours
// ahead by default. The instant does not move: 10:58:22.123Z becomes 18:58:22.123+08:00, so a row
// can be checked for both its UTC and its local time.
QDateTime at(const QString &utc, int offsetSeconds = 8 * 3600)
{
    return QDateTime::fromString(utc, Qt::ISODate).toOffsetFromUtc(offsetSeconds);
}

// Builds an entry in which only the time, the source and the message vary. The other values are
// fixed, and rowsAsWritten expects exactly these back from the file.
Entry entry(const QString &utc, const QString &source = QStringLiteral("captionctl"),
            const QString &message = {})
{
    // The values are given by position, so their order must stay that of the fields of Entry. The
    // 6 is the length of the frame below: twelve hex digits make six bytes.
    return {at(utc),
            source,
            QStringLiteral("captions on"),
            QStringLiteral("/dev/pts/3"),
            QStringLiteral("broadcast"),
            6,
            framesDigest({QByteArray::fromHex("5A5BFF190100")}),
            Outcome::Sent,
            message};
}

// The sqlite3 program, as someone editing the file by hand.
QString sqlite3(const QString &path, const QString &sql)
{
    // Gives an empty string on success and the reason otherwise, so callers compare the result
    // with QString() and a failure shows its text.
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {path, sql});
    // waitForFinished is also false when the program could not be started, so a machine without
    // sqlite3 fails here with a message instead of going on with an unedited file.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") +
               QString::fromUtf8(process.readAllStandardError());
    return {};
}

// Opens the file through a log object of its own, so the answer comes from what is on disk and not
// from what the caller's object remembers. Three outcomes are folded into one text: a failed open,
// a check that could not be made, and damage that was found. An empty text means none of them.
QString verified(const QString &path)
{
    AsRunLog log(path);
    if (const QString why = log.open(); !why.isEmpty())
        return why;
    const Verification v = log.verify();
    if (!v.fault.isEmpty())
        return v.fault;
    return v.damage ? v.damage->text() : QString();
}

// Gives -1 when the log cannot be opened, so a failed open is never taken for an empty log.
qint64 rowCount(const QString &path)
{
    AsRunLog log(path);
    if (!log.open().isEmpty())
        return -1;
    return log.rows({}).rows.size();
}

// An appender in a process of its own, with the count of rows it has said it appended.
struct Appender
{
    // The lambda below keeps a pointer to this object, so an Appender must stay where it was
    // built. QProcess cannot be copied either, which is why threeProcessesAtOnce holds its
    // appenders through unique_ptr.
    QProcess process;
    // Rises only when the output is read, that is while the test waits on the process or runs the
    // event loop.
    int appended = 0;

    Appender(const QString &path, const QString &source, int count)
    {
        // Connected before the start so that no output goes by unseen. One signal may bring
        // several lines, hence the loop, and canReadLine leaves half a line in the buffer until
        // the rest of it has come.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine())
                if (process.readLine().startsWith("appended "))
                    ++appended;
        });
        // Errors of the child go straight to the test's own error output, while standard output
        // stays in the pipe to be counted.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The macro holds the path of the appender program and has to be defined by the build. A
        // count of 0 does not mean no rows: appenderKilledMidRun passes it and waits for 50 rows
        // and more.
        process.start(QStringLiteral(AS_RUN_APPENDER), {path, source, QString::number(count)});
    }
};

} // namespace

// Each test makes its own temporary folder, so no test depends on another or on their order. A
// slot ending in _data fills the table for the test of the same name, which then runs once for
// each row of it.
class AsRunLogTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsAsWritten();
    void filters_data();
    void filters();
    void tamperedWithSqlite3_data();
    void tamperedWithSqlite3();
    void prune();
    void pruneKeepsADamagedLog();
    void threeProcessesAtOnce();
    void appenderKilledMidRun();
    void notALog_data();
    void notALog();
    void appendToAFolderThatCannotBeWritten();
};

void AsRunLogTest::rowsAsWritten()
{
    // Declared before the log, so the log is destroyed first and the folder is removed after it.
    // The other tests keep this order too.
    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    AsRunLog log(path);
    QCOMPARE(log.open(), QString());
    QCOMPARE(log.append(entry("2026-12-18T10:58:22.123Z", "captionctl", "发送成功")), QString());
    QCOMPARE(log.append(entry("2026-12-18T10:58:23.000Z", "schedule:晚间新闻")), QString());

    const ReadRows read = log.rows({});
    QCOMPARE(read.fault, QString());
    QCOMPARE(read.rows.size(), 2);
    const Row &first = read.rows[0];
    // Ids count from 1 in the order of appending.
    QCOMPARE(first.id, 1);
    // The time is stored in UTC with milliseconds, and the local time is worked out from it and
    // the offset: 10:58 plus 8 hours is 18:58.
    QCOMPARE(first.time, QStringLiteral("2026-12-18T10:58:22.123Z"));
    QCOMPARE(first.localTime(), QStringLiteral("2026-12-18T18:58:22.123+08:00"));
    QCOMPARE(first.source, QStringLiteral("captionctl"));
    QCOMPARE(first.command, QStringLiteral("captions on"));
    QCOMPARE(first.port, QStringLiteral("/dev/pts/3"));
    QCOMPARE(first.addressing, QStringLiteral("broadcast"));
    QCOMPARE(first.bytes, 6);
    QCOMPARE(first.framesDigest,
             QStringLiteral("9627e1c686fc33e1c992e773ad0de1dc83e1c32929aa771c84df5a53fb566d3b"));
    QCOMPARE(first.outcome, QStringLiteral("sent"));
    QCOMPARE(first.message, QStringLiteral("发送成功"));
    // The first row has no row before it and carries 64 zeros in place of a digest. The second
    // carries the digest of the first, and this link is what shows a missing row later.
    QCOMPARE(first.previous, QString(64, '0'));
    QCOMPARE(read.rows[1].previous, first.digest);
    QCOMPARE(read.rows[1].source, QStringLiteral("schedule:晚间新闻"));
    // Another process (here: another connection) sees the same chain.
    QCOMPARE(verified(path), QString());
}

// The ids are those of the four rows appended in filters(): 1 is captionctl at 10:00, 2 is
// schedule:a at 11:00, 3 is captionctl at 12:00 and 4 is schedule:b at 13:00. A filter holds
// since, until and source in that order, and an empty part sets no limit.
void AsRunLogTest::filters_data()
{
    QTest::addColumn<RowFilter>("filter");
    QTest::addColumn<QList<qint64>>("ids");

    QTest::newRow("all") << RowFilter{} << QList<qint64>{1, 2, 3, 4};
    // Row 2 lies exactly on the bound and is kept.
    QTest::newRow("since, inclusive")
        << RowFilter{"2026-12-18T11:00:00.000Z", {}, {}} << QList<qint64>{2, 3, 4};
    // Row 3 lies exactly on the bound and is left out, so two ranges that share a bound never give
    // the same row twice.
    QTest::newRow("until, exclusive")
        << RowFilter{{}, "2026-12-18T12:00:00.000Z", {}} << QList<qint64>{1, 2};
    // The bounds are 1 ms before row 2 and 1 ms after row 3, so times are compared to the
    // millisecond and both rows fall inside.
    QTest::newRow("between") << RowFilter{"2026-12-18T10:59:59.999Z",
                                          "2026-12-18T12:00:00.001Z",
                                          {}}
                             << QList<qint64>{2, 3};
    QTest::newRow("one source") << RowFilter{{}, {}, "captionctl"} << QList<qint64>{1, 3};
    // A source matches whole or by its part before the colon: schedule finds schedule:a and
    // schedule:b, while sched below finds neither.
    QTest::newRow("every cue") << RowFilter{{}, {}, "schedule"} << QList<qint64>{2, 4};
    QTest::newRow("one cue") << RowFilter{{}, {}, "schedule:b"} << QList<qint64>{4};
    QTest::newRow("not a prefix") << RowFilter{{}, {}, "sched"} << QList<qint64>{};
    // Used unescaped as a LIKE pattern, this would match all four rows.
    QTest::newRow("a wildcard is a letter") << RowFilter{{}, {}, "%"} << QList<qint64>{};
}

void AsRunLogTest::filters()
{
    QFETCH(RowFilter, filter);
    QFETCH(QList<qint64>, ids);

    QTemporaryDir dir;
    AsRunLog log(dir.filePath("as-run.sqlite"));
    QCOMPARE(log.open(), QString());
    QCOMPARE(log.append(entry("2026-12-18T10:00:00Z", "captionctl")), QString());
    QCOMPARE(log.append(entry("2026-12-18T11:00:00Z", "schedule:a")), QString());
    QCOMPARE(log.append(entry("2026-12-18T12:00:00Z", "captionctl")), QString());
    QCOMPARE(log.append(entry("2026-12-18T13:00:00Z", "schedule:b")), QString());

    const ReadRows read = log.rows(filter);
    QCOMPARE(read.fault, QString());
    QList<qint64> found;
    for (const Row &row : read.rows)
        found << row.id;
    // The lists are compared in order, so the rows must also come back with ascending ids.
    QCOMPARE(found, ids);
}

// Each statement is run on a sound log of three rows, the third of them refused.
void AsRunLogTest::tamperedWithSqlite3_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fault");

    QTest::newRow("a message edited") << "UPDATE as_run SET message = '已发送' WHERE id = 2"
                                      << "row 2: edited (its fields do not match its digest)";
    // Row 3 is the refused one, so this changes its outcome. On row 1 or 2, which are sent
    // already, the same update would leave nothing to find.
    QTest::newRow("an outcome edited") << "UPDATE as_run SET outcome = 'sent' WHERE id = 3"
                                       << "row 3: edited (its fields do not match its digest)";
    // Row 3 still carries the digest of row 2, and the ids jump from 1 to 3.
    QTest::newRow("a middle row deleted") << "DELETE FROM as_run WHERE id = 2"
                                          << "row 2: deleted (row 3 follows row 1)";
    // Rows 1 and 2 still make a perfect chain. The loss shows only because the log also keeps
    // which row was appended last.
    QTest::newRow("the last row deleted") << "DELETE FROM as_run WHERE id = 3"
                                          << "row 3: deleted (the last row appended was 3)";
    // The new row takes the digest of row 3 as its previous, so it links correctly, and SQLite
    // numbers it 4. It is past the last row the log appended, and that is what gets reported.
    QTest::newRow("a row inserted")
        << "INSERT INTO as_run (time, utc_offset, source, command, port, addressing, bytes, "
           "frames_digest, outcome, message, previous, digest) SELECT time, utc_offset, source, "
           "command, port, addressing, bytes, frames_digest, outcome, message, digest, digest "
           "FROM as_run WHERE id = 3"
        << "row 4: inserted (the last row appended was 3)";
}

void AsRunLogTest::tamperedWithSqlite3()
{
    QFETCH(QString, sql);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    {
        // The block ends the life of this log before sqlite3 edits the file.
        AsRunLog log(path);
        QCOMPARE(log.open(), QString());
        QCOMPARE(log.append(entry("2026-12-18T10:00:00Z")), QString());
        // Built second but appended third, so the refused entry becomes row 3 and the times still
        // ascend.
        Entry refused = entry("2026-12-18T10:01:00Z");
        refused.outcome = Outcome::Refused;
        QCOMPARE(log.append(entry("2026-12-18T10:00:30Z")), QString());
        QCOMPARE(log.append(refused), QString());
    }
    // Checked before the edit as well, so a fault found afterwards comes from the statement alone.
    QCOMPARE(verified(path), QString());
    QCOMPARE(sqlite3(path, sql), QString());
    QCOMPARE(verified(path), fault);
}

void AsRunLogTest::prune()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    AsRunLog log(path);
    QCOMPARE(log.open(), QString());
    for (const char *time : {"2026-12-01T10:00:00Z", "2026-12-02T10:00:00Z", "2026-12-03T10:00:00Z",
                             "2026-12-04T10:00:00Z"})
        QCOMPARE(log.append(entry(QLatin1String(time))), QString());
    // Read now because row 2 is gone after the pruning, and its digest is what the anchor must
    // hold.
    const QString secondDigest = log.rows({}).rows[1].digest;

    // Rows 1 and 2 are before midnight of 3 December and go; rows 3 and 4 stay. The anchor becomes
    // row 2, whose digest row 3 names as its previous, so the shortened chain still has something
    // to start from.
    const Pruning pruned = log.prune(QStringLiteral("2026-12-03T00:00:00.000Z"));
    QCOMPARE(pruned.fault, QString());
    QVERIFY(!pruned.damage);
    QCOMPARE(pruned.removed, 2);
    QCOMPARE(pruned.ends.anchorId, 2);
    QCOMPARE(pruned.ends.anchorDigest, secondDigest);
    QCOMPARE(log.rows({}).rows.size(), 2);
    QCOMPARE(verified(path), QString());

    // The chain goes on from where it was, and pruning again before the same time removes none.
    QCOMPARE(log.append(entry("2026-12-05T10:00:00Z")), QString());
    QCOMPARE(log.rows({}).rows.last().id, 5);
    QCOMPARE(log.prune(QStringLiteral("2026-12-03T00:00:00.000Z")).removed, 0);
    QCOMPARE(verified(path), QString());

    // Everything before a time after the last row: nothing left, and still a chain.
    const Pruning all = log.prune(QStringLiteral("2027-01-01T00:00:00.000Z"));
    // Rows 3, 4 and 5 were left, so three go and the anchor moves to row 5.
    QCOMPARE(all.removed, 3);
    QCOMPARE(all.ends.anchorId, 5);
    QCOMPARE(verified(path), QString());
    QCOMPARE(log.append(entry("2027-01-02T10:00:00Z")), QString());
    QCOMPARE(verified(path), QString());
    // With the table empty, numbering goes on from the anchor: the new row is 6, not 1.
    QCOMPARE(log.rows({}).rows.first().id, 6);
}

void AsRunLogTest::pruneKeepsADamagedLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    AsRunLog log(path);
    QCOMPARE(log.open(), QString());
    QCOMPARE(log.append(entry("2026-12-01T10:00:00Z")), QString());
    QCOMPARE(log.append(entry("2026-12-02T10:00:00Z")), QString());
    // Edited while the log above is still open, as another program could do at any time.
    QCOMPARE(sqlite3(path, "UPDATE as_run SET source = 'console' WHERE id = 1"), QString());

    // The time is after both rows, so a sound log would lose both. Because row 1 is damaged
    // nothing is removed, and the evidence stays in the file.
    const Pruning pruned = log.prune(QStringLiteral("2027-01-01T00:00:00.000Z"));
    // Stops the test when no damage was found, as the next line reads through the optional.
    QVERIFY(pruned.damage);
    QCOMPARE(pruned.damage->firstRow, 1);
    QCOMPARE(pruned.removed, 0);
    QCOMPARE(rowCount(path), 2);
}

void AsRunLogTest::threeProcessesAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    constexpr int kEach = 150;
    // All three create the file and its tables too: none of them finds it ready.
    std::unique_ptr<Appender> appenders[] = {
        std::make_unique<Appender>(path, QStringLiteral("a"), kEach),
        std::make_unique<Appender>(path, QStringLiteral("b"), kEach),
        std::make_unique<Appender>(path, QStringLiteral("c"), kEach)};
    // The appenders run side by side whatever the order of waiting: the other two go on while the
    // first is waited for.
    for (const auto &appender : appenders) {
        QVERIFY(appender->process.waitForFinished(120000));
        QCOMPARE(appender->process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(appender->process.exitCode(), 0);
    }

    // If two processes linked their rows to the same last row, the chain would fork and this would
    // report it.
    QCOMPARE(verified(path), QString());
    AsRunLog log(path);
    QCOMPARE(log.open(), QString());
    for (const char *source : {"a", "b", "c"}) {
        const QList<Row> rows = log.rows({{}, {}, QLatin1String(source)}).rows;
        // Must come before the loop: a failed comparison leaves the test, so the index below stays
        // within the list.
        QCOMPARE(rows.size(), kEach);
        // Each appender's rows in the order it wrote them.
        for (int i = 0; i < kEach; ++i)
            QCOMPARE(rows[i].message, QString::number(i + 1));
    }
    QCOMPARE(log.rows({}).rows.size(), 3 * kEach);
}

void AsRunLogTest::appenderKilledMidRun()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    // Neither appender has an end of its own here; both run until they are killed.
    Appender steady(path, QStringLiteral("steady"), 0);
    Appender killed(path, QStringLiteral("killed"), 0);
    // Both well under way before the kill.
    QTRY_VERIFY_WITH_TIMEOUT(steady.appended >= 50 && killed.appended >= 50, 60000);
    killed.process.kill(); // SIGKILL: no chance to finish a transaction
    QVERIFY(killed.process.waitForFinished(10000));
    QCOMPARE(killed.process.exitStatus(), QProcess::CrashExit);
    // Twenty more rows after this show that the killed process left no lock behind that holds up
    // the one still running.
    const int before = steady.appended;
    // The macro runs the event loop while it waits, and that is where the output arrives and
    // raises the count.
    QTRY_VERIFY_WITH_TIMEOUT(steady.appended >= before + 20, 60000);
    steady.process.kill();
    QVERIFY(steady.process.waitForFinished(10000));

    QCOMPARE(verified(path), QString());
    AsRunLog log(path);
    QCOMPARE(log.open(), QString());
    // Every row an appender said it wrote is there; at most one more it had no time to say.
    const qint64 killedRows = log.rows({{}, {}, QStringLiteral("killed")}).rows.size();
    // A kill can fall between storing a row and reporting it. With 73 rows reported, 73 or 74 may
    // be found; 72 would be a lost row.
    QVERIFY2(killedRows >= killed.appended && killedRows <= killed.appended + 1,
             qPrintable(QStringLiteral("%1 rows, %2 said").arg(killedRows).arg(killed.appended)));
    // The log must also take new rows after both kills, linked to the last one stored.
    QCOMPARE(log.append(entry("2026-12-18T10:00:00Z")), QString());
    QCOMPARE(verified(path), QString());
}

// The fault is only a part of the expected message, since notALog looks for it after the path.
void AsRunLogTest::notALog_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fault");

    QTest::newRow("garbage") << QByteArray(4096, '\xA5') << "file is not a database";
    // These are 15 characters, and the zero byte added next makes the 16 that open every SQLite
    // file. It is added separately because building from a literal stops at the first zero byte.
    // With 4080 bytes after it, the file is 4096 bytes long, like the garbage above.
    QByteArray header("SQLite format 3");
    header.append('\0');
    QTest::newRow("a header and garbage")
        << header + QByteArray(4080, '\x5A') << "file is not a database";
    QTest::newRow("text") << QByteArray("2026-12-18 captions on\r\n") << "file is not a database";
}

void AsRunLogTest::notALog()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    const QString path = dir.filePath("as-run.sqlite");
    QFile file(path);
    // Opened without the text flag, so line ends and odd bytes reach the file unchanged and can be
    // compared byte for byte at the end.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out what is still buffered before the log opens the same path.
    file.close();

    AsRunLog log(path);
    const QString why = log.open();
    QVERIFY2(why.startsWith(path + QStringLiteral(": ")) && why.contains(fault), qPrintable(why));
    // After a failed open each call must still come back with a fault of its own, and none may
    // start a new log over the file.
    QVERIFY(!log.append(entry("2026-12-18T10:00:00Z")).isEmpty());
    QVERIFY(!log.verify().fault.isEmpty());
    QVERIFY(!log.rows({}).fault.isEmpty());
    // Left as it was.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void AsRunLogTest::appendToAFolderThatCannotBeWritten()
{
    QTemporaryDir dir;
    // The log's path is a folder: neither open nor append can make a file there.
    const QString path = dir.filePath("as-run.sqlite");
    QVERIFY(QDir().mkdir(path));
    AsRunLog log(path);
    // Called without open first, so append itself has to report the fault, with the path in front.
    const QString why = log.append(entry("2026-12-18T10:00:00Z"));
    QVERIFY2(why.startsWith(path + QStringLiteral(": ")), qPrintable(why));
}

// Makes a QCoreApplication without a GUI, which supplies the event loop that the processes and the
// timed waits need.
QTEST_GUILESS_MAIN(AsRunLogTest)
#include "tst_as_run_log.moc"
