// captionctl and the as-run log: a row for every command that reached or tried to reach the
// virtual device, with the run's outcome, and none for dry runs, checks or usage errors; the
// source a front end names; a log that cannot be written stops no send; `as-run` lists,
// verifies and prunes.
#include "asrun/as_run_log.h"
#include "asrun/row_digest.h"
#include "captionctl_run.h"
#include "cli/invocation.h"
#include "hex.h"
#include "line_fixture.h"
#include "marker_frame.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace caption;
using test::hex;
using test::runCaptionctl;

namespace {

// Reads the log back through the tool itself, so the tests that use this also depend on `as-run
// --json`. The filters go after --json. A failing run prints its error text as a warning and the
// test goes on, and output that does not parse as a JSON array comes back as an empty one.
QJsonArray listedRows(const QString &folder, const QStringList &filters = {})
{
    const test::CaptionctlRun run =
        runCaptionctl(QStringList{"as-run", "--json"} + filters, folder);
    if (run.exit != 0)
        qWarning("as-run --json: %s", qPrintable(run.err));
    return QJsonDocument::fromJson(run.out.toUtf8()).array();
}

// The file the tool uses for this fixture's folder, worked out by the same pathIn the program
// offers, so the damage done to it in logThatCannotBeWritten hits the right place.
QString logPath(const test::LineFixture &f)
{
    return asrun::AsRunLog::pathIn(f.paths);
}

// Two rows at fixed times, as another front end would have written them.
void writeTwoRows(const QString &path)
{
    // Writes through AsRunLog directly, without the tool, so the rows have known times and
    // therefore known digests. The folder that holds the log must exist before this is called.
    asrun::AsRunLog log(path);
    // One frame of six bytes, which is why both rows below give 6 as their byte count; the two
    // rows share this digest.
    const QString frames = asrun::framesDigest({hex("5A5BFF190100")});
    // The instant is turned to a fixed offset of 28800 seconds, eight hours, so 10:58:22.123Z is
    // listed as 18:58:22.123+08:00 whatever zone the machine is in.
    const QDateTime first =
        QDateTime::fromString("2026-12-18T10:58:22.123Z", Qt::ISODateWithMs).toOffsetFromUtc(28800);
    // An empty string from append means the row was stored. The command and message contain quotes
    // and a comma on purpose: the CSV listing has to escape them. A failing QCOMPARE leaves this
    // helper but not the test that called it, which still ends up marked as failed.
    QCOMPARE(log.append({first, "captionctl", "scroll \"a, b\"", "COM1 (/dev/ttyS0)", "broadcast",
                         6, frames, asrun::Outcome::Sent, "他说\"好\""}),
             QString());
    // 97877 ms after 18:58:22.123 is 19:00:00.000 exactly, a round instant that the --since and
    // --before tests use as their boundary. The source holds Chinese characters to test the column
    // widths, and the message is empty to test the end of a line.
    QCOMPARE(log.append({first.addMSecs(97877), "schedule:晚间", "captions on", "COM1 (/dev/ttyS0)",
                         "queue:3,7", 6, frames, asrun::Outcome::Refused, ""}),
             QString());
}

// Changes the log with the sqlite3 command-line program, which must be installed, instead of
// AsRunLog. The row's stored digest therefore stays as it was while its fields change, and that is
// what verify has to notice.
QString sqlite3(const QString &path, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {path, sql});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    return {};
}

} // namespace

// The tests work on the log from three sides: runs of the tool against a virtual device, a run
// started in this process under another source name, and rows written straight into the file. Each
// test, and each data row of a test, makes its own temporary folder, so ids start again at 1 and
// no test sees another's rows. What is expected of a row is compared with the bytes the device
// received, not just with constants.
class CaptionctlAsRunTest : public QObject
{
    Q_OBJECT

private slots:
    void oneRowPerRun_data();
    void oneRowPerRun();
    void noRow_data();
    void noRow();
    void sourceOfTheFrontEnd();
    void logThatCannotBeWritten_data();
    void logThatCannotBeWritten();
    void listing();
    void verifyNamesTheRow();
    void pruneStatesTheAnchor();
    void refusals_data();
    void refusals();
};

void CaptionctlAsRunTest::oneRowPerRun_data()
{
    QTest::addColumn<QStringList>("arguments"); // after --port
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("outcome");
    // A count of -1 says that the row has no fixed count and digest to compare; both are then
    // checked against the bytes received alone.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("framesDigest");
    QTest::addColumn<QString>("message");

    // The digest expected beside a count of 0 bytes, when a run was stopped before a frame went
    // out. The test body computes the same digest again from an empty list of received frames.
    const QString nothing = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    QTest::newRow("sent") << QStringList{"captions", "off"} << 0 << "captions off"
                          << "broadcast"
                          << "sent" << 6
                          << "3d8f8084cb419688e8b330dc75cd5a0f6352891e7fbdf63aa6d0912bb44f936d"
                          << "";
    // The logged command is not the text as typed: --close-after comes before --small although it
    // was given after it, the text with a space is put in quotes, and --to is left out because it
    // has its own column.
    QTest::newRow("sent with options")
        << QStringList{"--to", "queue:3,7", "scroll", "--small", "--close-after", "30", "今晚 八点"}
        << 0 << "scroll --close-after 30 --small \"今晚 八点\""
        << "queue:3,7"
        << "sent" << -1 << ""
        << "";
    // A value the command refuses still leaves a row, with exit status 1, no bytes, and the
    // refusal's text as the message.
    QTest::newRow("refused") << QStringList{"static-text", "--position", "-5", "AB"} << 1
                             << "static-text --position -5 AB"
                             << "broadcast"
                             << "refused" << 0 << nothing << "输入应为数字";
    // Without --yes the question counts as answered No, and the question itself becomes the row's
    // message.
    QTest::newRow("question answered No")
        << QStringList{"delete-power-on"} << 1 << "delete-power-on"
        << "broadcast"
        << "refused" << 0 << nothing << "这个操作将删除所有的开机显示信息，确定吗？";
    // The virtual device gives no answer for address 9, so the run fails with status 3. The
    // message "*" stands for any text that is not empty.
    QTest::newRow("no answer") << QStringList{"--to", "9", "status"} << 3 << "status"
                               << "9"
                               << "failed" << -1 << ""
                               << "*";
}

void CaptionctlAsRunTest::oneRowPerRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, command);
    QFETCH(QString, to);
    QFETCH(QString, outcome);
    QFETCH(int, bytes);
    QFETCH(QString, framesDigest);
    QFETCH(QString, message);

    test::LineFixture f;
    QVERIFY(f.started);
    // --port goes first because the arguments of a data row may begin with further options of the
    // tool, such as --to, before the command name.
    const test::CaptionctlRun run =
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path());
    QCOMPARE(run.exit, exit);
    // The helper returns what reached the device up to and including its marker frame. The marker
    // is not part of the run, so it is taken off before the bytes are added up; for a refused run
    // the list is then empty and the sum is 0.
    QList<QByteArray> received;
    for (const QByteArray &frame : test::framesThroughMarker(f))
        received << frame;
    received.removeLast(); // the marker

    // Reading the list adds no row, so exactly one is expected here. The size is checked before
    // first() is called, which needs a list that is not empty.
    const QJsonArray rows = listedRows(f.folder.path());
    QCOMPARE(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    QCOMPARE(row["id"].toInt(), 1);
    QCOMPARE(row["source"].toString(), QStringLiteral("captionctl"));
    QCOMPARE(row["command"].toString(), command);
    QCOMPARE(row["port"].toString(), f.line->portPath());
    QCOMPARE(row["addressing"].toString(), to);
    QCOMPARE(row["outcome"].toString(), outcome);
    // What the device received, byte for byte, is what the row counts and digests.
    qint64 receivedBytes = 0;
    for (const QByteArray &frame : received)
        receivedBytes += frame.size();
    QCOMPARE(row["bytes"].toInteger(), receivedBytes);
    // The frames are joined before they are digested, so the row's digest must depend on the bytes
    // in their order and not on how the run split them into writes.
    QCOMPARE(row["frames_digest"].toString(), asrun::framesDigest({received.join()}));
    if (bytes >= 0) {
        QCOMPARE(row["bytes"].toInt(), bytes);
        QCOMPARE(row["frames_digest"].toString(), framesDigest);
    }
    if (message == "*")
        QVERIFY(!row["message"].toString().isEmpty());
    else
        QCOMPARE(row["message"].toString(), message);
    const QDateTime time = QDateTime::fromString(row["time"].toString(), Qt::ISODateWithMs);
    QVERIFY(time.isValid());
    // secsTo compares instants, so the offset written in the row does not matter. The hour of
    // tolerance leaves room for a slow machine.
    QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTime())) < 3600);
}

void CaptionctlAsRunTest::noRow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::newRow("dry run") << QStringList{"--dry-run", "captions", "on"} << 0;
    QTest::newRow("help") << QStringList{"captions", "--help"} << 0;
    QTest::newRow("usage error") << QStringList{"captions", "maybe"} << 64;
    // Reading a log that has no rows yet is a success, for the listing as well as for verify.
    QTest::newRow("listing") << QStringList{"as-run"} << 0;
    QTest::newRow("verify") << QStringList{"as-run", "verify"} << 0;
    // Runs other commands, which are logged themselves; it reaches no line of its own.
    QTest::newRow("schedule kept") << QStringList{"schedule", "list"} << 0;
}

// Runs the command with a usable port, so a missing row cannot be put down to a port that was not
// given, and then makes the same demand of a check made in this process.
void CaptionctlAsRunTest::noRow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);

    test::LineFixture f;
    QVERIFY(f.started);
    QCOMPARE(
        runCaptionctl(QStringList{"--port", f.line->portPath()} + arguments, f.folder.path()).exit,
        exit);
    QCOMPARE(listedRows(f.folder.path()), QJsonArray());
    // A check is no run either.
    const cli::ParsedInvocation parsed =
        cli::parseCommandLine({"--port", f.line->portPath(), "captions", "on"});
    QVERIFY(parsed.ok());
    // checkInvocation accepts the same request that would leave a row if it were run; the listing
    // after it must still be empty.
    QVERIFY(cli::checkInvocation(parsed.invocation, cli::RunHost(f.folder.path())).accepted());
    QCOMPARE(listedRows(f.folder.path()), QJsonArray());
}

// Two front ends write to one log: a run in this process with a source of its own, then the tool.
// Both use the same folder, so the second row has to continue the chain of the first.
void CaptionctlAsRunTest::sourceOfTheFrontEnd()
{
    test::LineFixture f;
    QVERIFY(f.started);
    cli::ParsedInvocation parsed = cli::parseRequest("captions", {"on"}, {});
    QVERIFY(parsed.ok());
    // The request carries the command and its arguments but no port, so the port is filled in
    // before the run.
    parsed.invocation.port = f.line->portPath();
    cli::RunHost host(f.folder.path());
    host.source = QStringLiteral("schedule:晚间新闻");
    QCOMPARE(cli::runInvocation(parsed.invocation, host).exit, 0);
    QCOMPARE(runCaptionctl({"--port", f.line->portPath(), "captions", "off"}, f.folder.path()).exit,
             0);

    // The filter "schedule" finds the row of "schedule:晚间新闻", so the part before the colon is
    // enough. The listing test filters by the whole name.
    const QJsonArray cues = listedRows(f.folder.path(), {"--source", "schedule"});
    QCOMPARE(cues.size(), 1);
    QCOMPARE(cues.first()["source"].toString(), QStringLiteral("schedule:晚间新闻"));
    QCOMPARE(cues.first()["command"].toString(), QStringLiteral("captions on"));
    const QJsonArray typed = listedRows(f.folder.path(), {"--source", "captionctl"});
    QCOMPARE(typed.size(), 1);
    QCOMPARE(typed.first()["frames_digest"].toString(),
             QStringLiteral("3d8f8084cb419688e8b330dc75cd5a0f6352891e7fbdf63aa6d0912bb44f936d"));
    // The rows are chained across front ends: the tool's row holds the digest of the row the other
    // one wrote. Filtering does not change these stored values.
    QCOMPARE(typed.first()["previous"].toString(), cues.first()["digest"].toString());
}

void CaptionctlAsRunTest::logThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("why");
    // The log is an SQLite database, and this wording is SQLite's own for a file without its
    // header, so the reason has to come through to the user.
    QTest::newRow("garbage") << "garbage"
                             << "file is not a database";
    QTest::newRow("a folder in its place") << "folder"
                                           << "";
}

void CaptionctlAsRunTest::logThatCannotBeWritten()
{
    QFETCH(QString, damage);
    QFETCH(QString, why);

    test::LineFixture f;
    QVERIFY(f.started);
    const QString path = logPath(f);
    // Nothing has run in this folder yet, so the save folder is made here; without it neither the
    // garbage file nor the folder could be put in the log's place.
    QVERIFY(QDir().mkpath(f.paths.saveFolder()));
    if (damage == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        // The file object goes out of scope at the end of this block, which closes it and writes
        // its bytes out before the tool opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\xA5'));
    }

    // The send goes ahead and says once, after it, that it was not logged.
    const test::CaptionctlRun run =
        runCaptionctl({"--port", f.line->portPath(), "captions", "off"}, f.folder.path());
    QCOMPARE(run.exit, 0);
    // The whole list is compared: one frame and the marker, so the failure to log neither stops
    // the send nor repeats it.
    QCOMPARE(test::framesThroughMarker(f),
             (QList<QByteArray>{hex("5A5BFF190000"), test::markerFrame()}));
    const QString said =
        "captionctl: 播出记录无法写入 / the as-run log cannot be written: " + path + ": ";
    // One line break in all means that the complaint was made once and that nothing else was
    // reported.
    QVERIFY2(run.err.startsWith(said) && run.err.count('\n') == 1 && run.err.contains(why),
             qPrintable(run.err));

    // Reading it is refused with the reason, and nothing crashes.
    const test::CaptionctlRun listing = runCaptionctl({"as-run"}, f.folder.path());
    QCOMPARE(listing.exit, 1);
    QVERIFY2(listing.err.startsWith(
                 "captionctl: 播出记录无法读取 / the as-run log cannot be read: " + path + ": "),
             qPrintable(listing.err));
    // Verify must not take an unreadable log for an empty one, which would exit with 0.
    QCOMPARE(runCaptionctl({"as-run", "verify"}, f.folder.path()).exit, 1);
}

void CaptionctlAsRunTest::listing()
{
    QTemporaryDir dir;
    // The rows are written without the tool, so the folder that pathIn points into is made by
    // hand.
    QVERIFY(QDir(dir.path()).mkdir("savefiles"));
    writeTwoRows(asrun::AsRunLog::pathIn(store::AppPaths(dir.path())));

    const test::CaptionctlRun csv = runCaptionctl({"as-run", "--csv"}, dir.path());
    QCOMPARE(csv.exit, 0);
    // Fields with a comma or a quote are quoted, inner quotes are doubled, and lines end in CRLF.
    // Row 2's previous is row 1's digest. The replace at the end puts the quotes around row 2's
    // addressing, which contains a comma.
    QCOMPARE(csv.out,
             QStringLiteral(
                 "id,time,source,command,port,addressing,bytes,frames_digest,outcome,message,"
                 "previous,digest\r\n"
                 "1,2026-12-18T18:58:22.123+08:00,captionctl,\"scroll \"\"a, b\"\"\","
                 "COM1 (/dev/ttyS0),broadcast,6,"
                 "9627e1c686fc33e1c992e773ad0de1dc83e1c32929aa771c84df5a53fb566d3b,sent,"
                 "\"他说\"\"好\"\"\","
                 "0000000000000000000000000000000000000000000000000000000000000000,"
                 "3f0f8d901c018e6c21fc0378b7b53edeec33a3adb7fedda3db81b3f6f0fcd622\r\n"
                 "2,2026-12-18T19:00:00.000+08:00,schedule:晚间,captions on,COM1 (/dev/ttyS0),"
                 "queue:3,7,6,9627e1c686fc33e1c992e773ad0de1dc83e1c32929aa771c84df5a53fb566d3b,"
                 "refused,,"
                 "3f0f8d901c018e6c21fc0378b7b53edeec33a3adb7fedda3db81b3f6f0fcd622,"
                 "8dc63be707cebde712c79e0fd1adfc5e6188690acda723905f40b2ae3b810055\r\n")
                 .replace("queue:3,7,6", "\"queue:3,7\",6"));

    // The columns are two spaces apart. SOURCE is 13 wide because "schedule:晚间" takes 9 columns
    // and two characters of 2, so "captionctl" is followed by 3 + 2 spaces. An empty message
    // leaves no blanks at the end of the line.
    const test::CaptionctlRun text = runCaptionctl({"as-run"}, dir.path());
    QCOMPARE(text.exit, 0);
    // Aligned as a terminal shows it: a Chinese character takes two columns.
    QCOMPARE(text.out,
             QStringLiteral(
                 "ID  TIME                           SOURCE         OUTCOME  PORT               "
                 "TO         BYTES  COMMAND        MESSAGE\n"
                 "1   2026-12-18T18:58:22.123+08:00  captionctl     sent     COM1 (/dev/ttyS0)  "
                 "broadcast  6      scroll \"a, b\"  他说\"好\"\n"
                 "2   2026-12-18T19:00:00.000+08:00  schedule:晚间  refused  COM1 (/dev/ttyS0)  "
                 "queue:3,7  6      captions on\n"));

    // Local times without an offset are the machine's; these carry their own.
    QCOMPARE(listedRows(dir.path(), {"--since", "2026-12-18T19:00:00+08:00"}).size(), 1);
    // A space may stand for the T and the seconds may be left out. 10:59Z lies between the two
    // rows, so row 1 alone is listed.
    QCOMPARE(listedRows(dir.path(), {"--until", "2026-12-18 10:59Z"}).size(), 1);
    // The end is exclusive: row 1 has exactly this time and is not listed. The start is inclusive,
    // since --since above finds row 2 at exactly its own time.
    QCOMPARE(listedRows(dir.path(), {"--until", "2026-12-18T10:58:22.123Z"}).size(), 0);
    QCOMPARE(listedRows(dir.path(), {"--source", "schedule:晚间"}).size(), 1);
}

void CaptionctlAsRunTest::verifyNamesTheRow()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("savefiles"));
    const QString path = asrun::AsRunLog::pathIn(store::AppPaths(dir.path()));
    writeTwoRows(path);

    const test::CaptionctlRun whole = runCaptionctl({"as-run", "verify"}, dir.path());
    QCOMPARE(whole.exit, 0);
    // A log that was not pruned is anchored before its first row, at row 0, with the zeros that
    // row 1 holds as its previous digest.
    QCOMPARE(whole.out, QStringLiteral("播出记录完整 / the as-run log verifies: 2 rows (1-2)\n"
                                       "anchor: after row 0, digest "
                                       "0000000000000000000000000000000000000000000000000000000000"
                                       "000000\n"));

    // Row 2 is the last one, so no later row refers to its digest. The edit can be found by
    // computing the row's own digest again from its fields, and the message says so.
    QCOMPARE(sqlite3(path, "UPDATE as_run SET outcome = 'sent' WHERE id = 2"), QString());
    const test::CaptionctlRun edited = runCaptionctl({"as-run", "verify"}, dir.path());
    QCOMPARE(edited.exit, 1);
    QCOMPARE(edited.err,
             QStringLiteral("captionctl: 播出记录已被改动 / the as-run log was tampered "
                            "with: row 2: edited (its fields do not match its "
                            "digest)\n"));
    QCOMPARE(edited.out, QString());
}

void CaptionctlAsRunTest::pruneStatesTheAnchor()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("savefiles"));
    const QString path = asrun::AsRunLog::pathIn(store::AppPaths(dir.path()));
    writeTwoRows(path);

    // The date is exactly row 2's time, so row 2 has to stay and row 1, 97.877 seconds earlier, is
    // the one to go. The dry run states the same count but must leave both rows in place.
    const test::CaptionctlRun dry = runCaptionctl(
        {"--dry-run", "as-run", "prune", "--before", "2026-12-18T11:00:00Z"}, dir.path());
    QCOMPARE(dry.exit, 0);
    QVERIFY2(dry.out.startsWith("would remove 1 rows before "), qPrintable(dry.out));
    QCOMPARE(listedRows(dir.path()).size(), 2);

    const test::CaptionctlRun pruned =
        runCaptionctl({"as-run", "prune", "--before", "2026-12-18T11:00:00Z"}, dir.path());
    QCOMPARE(pruned.exit, 0);
    QVERIFY2(pruned.out.startsWith("removed 1 rows before "), qPrintable(pruned.out));
    // The anchor is the digest of the last row removed, the value row 2 holds as its previous.
    // With it the rows that remain can still be verified from their first one on.
    QVERIFY2(
        pruned.out.endsWith("\nanchor: after row 1, digest "
                            "3f0f8d901c018e6c21fc0378b7b53edeec33a3adb7fedda3db81b3f6f0fcd622\n"),
        qPrintable(pruned.out));
    QCOMPARE(runCaptionctl({"as-run", "verify"}, dir.path()).out,
             QStringLiteral("播出记录完整 / the as-run log verifies: 1 rows (2-2)\n"
                            "anchor: after row 1, digest "
                            "3f0f8d901c018e6c21fc0378b7b53edeec33a3adb7fedda3db81b3f6f0fcd622\n"));
    // The ids are not given out again after a prune: the remaining row is still number 2.
    QCOMPARE(listedRows(dir.path()).first()["id"].toInt(), 2);
}

void CaptionctlAsRunTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown action")
        << QStringList{"as-run", "check"} << "as-run takes verify, prune or nothing, not \"check\"";
    QTest::newRow("two actions") << QStringList{"as-run", "verify", "prune"}
                                 << "as-run takes verify, prune or nothing";
    QTest::newRow("prune without a date")
        << QStringList{"as-run", "prune"} << "prune needs --before DATE";
    QTest::newRow("a listing option with verify")
        << QStringList{"as-run", "verify", "--json"} << "--json does not go with verify";
    QTest::newRow("before with the listing")
        << QStringList{"as-run", "--before", "2026-12-01"}
        << "--before does not go with the listing (it is prune's)";
    QTest::newRow("json and csv") << QStringList{"as-run", "--json", "--csv"}
                                  << "--json and --csv do not go together";
    QTest::newRow("not a date")
        << QStringList{"as-run", "--since", "yesterday"}
        << "--since \"yesterday\" is not a date (YYYY-MM-DD, or YYYY-MM-DDTHH:MM[:SS]; local "
           "time unless it ends in Z or an offset)";
    // The form is right but February has no 30th day, so the date is refused and not moved on into
    // March.
    QTest::newRow("no such day")
        << QStringList{"as-run", "prune", "--before", "2026-02-30"}
        << "--before \"2026-02-30\" is not a date (YYYY-MM-DD, or YYYY-MM-DDTHH:MM[:SS]; local "
           "time unless it ends in Z or an offset)";
}

// Usage errors exit with 64, and the first line on standard error is the one compared. The log
// file must not exist afterwards: the arguments are refused before a log is created.
void CaptionctlAsRunTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const test::CaptionctlRun run = runCaptionctl(arguments, dir.path());
    QCOMPARE(run.exit, 64);
    QCOMPARE(run.firstErrorLine(), "captionctl: " + message);
    QVERIFY(!QFile::exists(asrun::AsRunLog::pathIn(store::AppPaths(dir.path()))));
}

// The test class is declared in this .cpp file, so moc's output for it has to be included here,
// after the class.
QTEST_MAIN(CaptionctlAsRunTest)
#include "tst_captionctl_as_run.moc"
