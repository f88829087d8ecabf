// captionctl schedule end to end: cues written by `schedule add`, run by `schedule run` against
// caption-sim, one runner per program folder, and a hand-edited file refused as it stands.
#include "hex.h"
#include "sim_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace caption::test;

namespace {

// The exit code of -1 remains when the program did not finish in time, so that case cannot pass
// for one of the codes the tests expect.
struct Run
{
    int exit = -1;
    QString out;
    QString err;
};

// Runs the program named by the CAPTIONCTL environment variable to its end and blocks meanwhile.
// It suits commands that finish by themselves; a runner that must stay up beside the test needs
// Runner. A process still going after 60 seconds is killed when "p" is destroyed.
Run captionctl(const QStringList &arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("CAPTIONCTL"), arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A runner in its own process, with what it printed so far.
struct Runner
{
    QProcess process;
    QStringList lines;

    explicit Runner(const QStringList &arguments)
    {
        // Connected before the start so that no output is missed. Only whole lines are taken; the
        // beginning of a line waits in the process buffer until the rest arrives. "lines" grows
        // only while the process is being served, by the event loop in the QTRY macros or by a
        // waitFor call.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine())
                lines << QString::fromUtf8(process.readLine()).trimmed();
        });
        process.start(qEnvironmentVariable("CAPTIONCTL"), arguments);
    }
    // A failed check returns from the test at once, so the runner has to be ended here. Declared
    // after the temporary folder, it is destroyed before it, and the wait lets the process go
    // before the folder is removed.
    ~Runner()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // The lambda above holds "this", so a copy or a move would leave it pointing at the wrong
    // object.
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    // Looks for a part of a line among those received so far and does not wait; wrap it in a QTRY
    // macro for output still to come. The leading space in texts such as " two sent" keeps the
    // match to a whole cue name.
    bool printed(const QString &part) const
    {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&part](const QString &l) { return l.contains(part); });
    }
};

// The form that --at accepts: local time without a zone. Milliseconds are cut off, so callers pass
// whole seconds.
QString local(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// Each test uses a temporary data folder of its own, so schedule, firing record and as-run log
// start out empty and no test depends on another's order.
class ScheduleRunTest : public QObject
{
    Q_OBJECT

private slots:
    void twoCuesReachTheDevice();
    void aFailedSendIsTriedAgain();
    void listEnableDisableRemove();
    void checkNamesTheRefusedCue();
    void refusedCuesAndFaultyFile_data();
    void refusedCuesAndFaultyFile();
};

void ScheduleRunTest::twoCuesReachTheDevice()
{
    SimProcess sim({"--device", "1@115200"});
    QVERIFY(sim.started());
    QTemporaryDir dir;
    const QString data = dir.filePath("data");

    // Whole seconds a little ahead: the runner is up well before the first.
    const QDateTime now = QDateTime::currentDateTime();
    // Taking off the current milliseconds lands on a whole second between two and three seconds
    // ahead. At 12:00:00.400 it adds 2600 ms and gives 12:00:03.
    const QDateTime first = now.addMSecs(3000 - now.time().msec());
    const QDateTime second = first.addSecs(2);
    // The first "--" ends the options of "schedule add"; what follows is the cue's own command
    // line.
    const QStringList where{"--", "--port", sim.target()};
    Run add = captionctl(
        QStringList{"--data-dir", data, "schedule", "add", "--name", "一", "--at", local(first)} +
        where + QStringList{"display", "10"});
    QVERIFY2(add.exit == 0, qPrintable(add.err));

    Runner runner({"--data-dir", data, "schedule", "run", "--for", "30"});
    // Waiting for this line makes sure that the second cue is added to a schedule already running,
    // not picked up at the start.
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed("running 1 cues"), 20000);
    // A cue added while it runs is taken up.
    add = captionctl(QStringList{"--data-dir", data, "schedule", "add", "--name", "two", "--at",
                                 local(second).replace(' ', 'T')} +
                     where + QStringList{"display", "12"});
    QVERIFY2(add.exit == 0, qPrintable(add.err));
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed("schedule changed: 2 cues"), 20000);

    // A second runner on the same folder names the first and does not start.
    const Run second_runner = captionctl({"--data-dir", data, "schedule", "run", "--for", "1"});
    QCOMPARE(second_runner.exit, 1);
    QVERIFY2(
        second_runner.err.contains(QStringLiteral("(pid %1 on ").arg(runner.process.processId())),
        qPrintable(second_runner.err));

    // The later cue is awaited first. The other was due two seconds before it, so its line must
    // already be there and is checked without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed(" two sent"), 20000);
    QVERIFY(runner.printed(QStringLiteral(" 一 sent")));
    // The whole list is compared, so a repeated or extra frame fails as well, and so does a wrong
    // order. It is polled because the simulator's record may arrive after the runner's line.
    QTRY_COMPARE_WITH_TIMEOUT(
        sim.frames(), (QList<QByteArray>{hex("5A5BFF13000A00"), hex("5A5BFF13000C00")}), 20000);
    // Each line names its own instant.
    const QString firstLine = runner.lines.filter(" 一 sent").value(0);
    // The first 19 characters are "yyyy-MM-ddTHH:mm:ss". Cutting there leaves the offset out of
    // the comparison, which is about the scheduled second.
    QVERIFY2(firstLine.startsWith(
                 first.toOffsetFromUtc(first.offsetFromUtc()).toString(Qt::ISODate).left(19)),
             qPrintable(firstLine));

    // The as-run log has each firing under its cue's name.
    for (const QString &name : {QStringLiteral("一"), QStringLiteral("two")}) {
        const Run rows =
            captionctl({"--data-dir", data, "as-run", "--source", "schedule:" + name, "--csv"});
        QCOMPARE(rows.exit, 0);
        // The rows end in CR LF, and the empty part after the last one is skipped, so the count
        // below covers real lines only.
        const QStringList lines = rows.out.split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // the names and one row
        QVERIFY2(lines.at(1).contains(",schedule:" + name + ",display "), qPrintable(rows.out));
        QVERIFY2(lines.at(1).contains(",sent,"), qPrintable(rows.out));
    }

    // A restart does not fire them again: once cues, both gone by.
    runner.process.kill();
    QVERIFY(runner.process.waitForFinished(10000));
    Runner again({"--data-dir", data, "schedule", "run", "--for", "2"});
    QVERIFY(again.process.waitForFinished(20000));
    QCOMPARE(again.process.exitCode(), 0);
    QVERIFY2(!again.printed(" sent"), qPrintable(again.lines.join('\n')));
    QCOMPARE(sim.frames().size(), 2);
}

// A line that is not there yet is tried again until the grace period ends: one cue's line comes
// up in time and it goes out; the other's never does and it is reported failed.
void ScheduleRunTest::aFailedSendIsTriedAgain()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    // Nothing exists at this path yet; the simulator creates it further down through --link. Until
    // then sending to it fails just as for "none".
    const QString late = dir.filePath("late-line");
    const QDateTime now = QDateTime::currentDateTime();
    const QString at = local(now.addMSecs(3000 - now.time().msec()));
    for (const auto &[name, port] : {std::pair{"late", late}, {"never", dir.filePath("none")}}) {
        const Run add = captionctl({"--data-dir", data, "schedule", "add", "--name", name, "--at",
                                    at, "--", "--port", port, "display", "10"});
        QVERIFY2(add.exit == 0, qPrintable(add.err));
    }

    // The grace of 8 seconds bounds the retries. It must be long enough for the simulator to come
    // up below, and short enough for the other cue to give up within the waits.
    Runner runner({"--data-dir", data, "schedule", "run", "--for", "60", "--grace", "8"});
    // Both cues must have failed once before the simulator starts, or "late" could succeed at its
    // first try and the retry would go untested.
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed(" late not sent, trying again until "), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed(" never not sent, trying again until "), 20000);
    SimProcess sim({"--device", "1@115200", "--link", late});
    QVERIFY(sim.started());
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed(" late sent, "), 20000);
    // One frame exactly: the attempts before the line existed left nothing behind, and success
    // ends the retrying.
    QTRY_COMPARE_WITH_TIMEOUT(sim.frames(), QList<QByteArray>{hex("5A5BFF13000A00")}, 20000);
    // The final report carries the reason for the last failure, here that the serial port does not
    // exist.
    QTRY_VERIFY_WITH_TIMEOUT(runner.printed(QStringLiteral(" never failed: 该串口不存在！")),
                             30000);
    // Both cues were due at the same second and share one grace period, so once "never" has
    // failed, a wrong failure of "late" has had its time to show.
    QVERIFY2(!runner.printed(" late failed"), qPrintable(runner.lines.join('\n')));
}

void ScheduleRunTest::listEnableDisableRemove()
{
    QTemporaryDir dir;
    const QStringList folder{"--data-dir", dir.path(), "schedule"};
    // The days are typed in mixed case and the time without seconds; the listing below shows both
    // in their settled form. The --to after "--" belongs to the command and is no window end.
    QCOMPARE(captionctl(folder + QStringList{"add", "--name", "台标", "--weekly", "mon,FRI",
                                             "07:00", "--", "--to", "queue:3,7", "call-page", "2"})
                 .exit,
             0);
    // Here --to before the first "--" is the window's end. The second "--" is passed on to the
    // command, where it keeps the text "-5℃" from being read as an option.
    QCOMPARE(captionctl(folder + QStringList{"add", "--name", "notice", "--every", "10m", "--from",
                                             "18:00", "--to", "22:00", "--", "--port", "COM2",
                                             "scroll", "--small", "--", "-5℃"})
                 .exit,
             0);
    QCOMPARE(captionctl(folder + QStringList{"disable", "台标"}).exit, 0);
    const Run listed = captionctl(folder + QStringList{"list"});
    QCOMPARE(listed.exit, 0);
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // A disabled cue has no next firing and shows "-", so this line holds nothing that depends on
    // the clock and can be compared whole.
    QCOMPARE(lines.at(0), QStringLiteral("台标  off  --weekly MON,FRI 07:00:00  next -  -- --to "
                                         "queue:3,7 call-page 2"));
    // The next firing depends on when the test runs, so the line is checked only up to the start
    // of the year and then from its end.
    QVERIFY2(lines.at(1).startsWith("notice  on   --every 10m --from 18:00:00 --to 22:00:00  next "
                                    "20"),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).endsWith("  -- --port COM2 scroll --small -- -5℃"),
             qPrintable(lines.at(1)));

    QCOMPARE(captionctl(folder + QStringList{"enable", "台标"}).exit, 0);
    QCOMPARE(captionctl(folder + QStringList{"remove", "notice"}).exit, 0);
    const Run json = captionctl(folder + QStringList{"list", "--json"});
    // With "notice" removed only one cue is left, so this "enabled" can only be the one just
    // switched back on.
    QVERIFY2(json.out.contains("\"enabled\": true"), qPrintable(json.out));
    QVERIFY(!json.out.contains("notice"));
    const Run unknown = captionctl(folder + QStringList{"remove", "notice"});
    QCOMPARE(unknown.exit, 1);
    QVERIFY(unknown.err.contains("captionctl: no cue named \"notice\" in the schedule\n"));
}

// A hand-edited cue whose command would be refused: check names it with the command's words.
void ScheduleRunTest::checkNamesTheRefusedCue()
{
    QTemporaryDir dir;
    // No "schedule add" has run in this folder, so the directory for the hand-written file has to
    // be made first.
    QVERIFY(QDir(dir.path()).mkpath("savefiles"));
    QFile file(dir.filePath("savefiles/schedule.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"cues": [
        {"name": "a", "when": {"daily": "19:00"}, "command": "captions", "arguments": ["on"]},
        {"name": "b", "when": {"daily": "20:00"}, "command": "display", "arguments": ["99"]}]})");
    file.close();
    const Run check = captionctl({"--data-dir", dir.path(), "schedule", "check"});
    // A well-formed file holding a command that would be refused gives 64, the code for the same
    // mistake on the command line. A file that cannot be read as JSON gives 1, as the last test
    // shows. Cues are counted from 1 in the message.
    QCOMPARE(check.exit, 64);
    QVERIFY2(check.err.contains("schedule.json: cue 2 (\"b\"):\ncaptionctl: FUNCTION must be a "
                                "number 8-17, not \"99\"\n"),
             qPrintable(check.err));

    // Opening for writing alone empties the file, so the new text fully replaces the refused one.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"cues": [
        {"name": "a", "when": {"daily": "19:00"}, "command": "captions", "arguments": ["on"]}]})");
    file.close();
    const Run fine = captionctl({"--data-dir", dir.path(), "schedule", "check"});
    QCOMPARE(fine.exit, 0);
    QVERIFY(fine.out.endsWith("schedule.json: 1 cues, no fault\n"));
}

void ScheduleRunTest::refusedCuesAndFaultyFile_data()
{
    QTest::addColumn<QStringList>("add");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("err");

    // The display command's own check speaks at the time of adding, with the words it would use if
    // run directly, so a bad cue does not wait in the schedule until it is due.
    QTest::newRow("the command's own refusal")
        << QStringList{"--daily", "19:58", "--", "display", "99"} << 64
        << "captionctl: FUNCTION must be a number 8-17, not \"99\"\n";
    QTest::newRow("an unknown command") << QStringList{"--daily", "19:58", "--", "dance"} << 64
                                        << "captionctl: unknown command \"dance\"\n";
    QTest::newRow("a file on this machine")
        << QStringList{"--daily", "19:58", "--", "page-store", "1", "--picture", "a.png"} << 64
        << "captionctl: --picture names a file on this machine and is not taken from a request\n";
    QTest::newRow("a bad time") << QStringList{"--daily", "19:60", "--", "captions", "on"} << 64
                                << "captionctl: --daily takes a time of day HH:MM or HH:MM:SS\n";
    QTest::newRow("weekly without its time")
        << QStringList{"--weekly", "MON,FRI", "--", "captions", "on"} << 64
        << "captionctl: --weekly MON,FRI needs a time of day HH:MM[:SS] after it\n";
    QTest::newRow("every without a window")
        << QStringList{"--every", "10m", "--from", "18:00", "--", "captions", "on"} << 64
        << "captionctl: --every needs --from and --to\n";
    QTest::newRow("two rules")
        << QStringList{"--daily", "19:58", "--at", "2026-12-24 19:58", "--", "captions", "on"} << 64
        << "captionctl: schedule add takes one of --at, --daily, --weekly, --every\n";
    // The test body looks for this row by its name and gives it a cue name already taken; renaming
    // the row must be matched there.
    QTest::newRow("the same name twice")
        << QStringList{"--daily", "20:00", "--", "captions", "on"} << 64
        << "captionctl: a cue named \"cue\" is already in the schedule\n";
}

// A refused cue changes nothing; a hand-edited fault is named and the file left as it is.
void ScheduleRunTest::refusedCuesAndFaultyFile()
{
    QFETCH(QStringList, add);
    QFETCH(int, exit);
    QFETCH(QString, err);

    QTemporaryDir dir;
    const QString data = dir.path();
    // Puts one good cue in place, so there is a file whose bytes can be compared after the
    // refusal.
    QCOMPARE(captionctl({"--data-dir", data, "schedule", "add", "--name", "cue", "--daily", "19:00",
                         "--", "captions", "on"})
                 .exit,
             0);
    const QString path = dir.filePath("savefiles/schedule.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The other rows add under a fresh name, so their refusal cannot come from the name being
    // taken.
    const Run refused = captionctl(
        QStringList{"--data-dir", data, "schedule", "add", "--name",
                    QTest::currentDataTag() == QLatin1String("the same name twice") ? "cue"
                                                                                    : "other"} +
        add);
    QCOMPARE(refused.exit, exit);
    QVERIFY2(refused.err.contains(err), qPrintable(refused.err));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();

    // Hand-edited: a comma lost on line 3.
    QByteArray edited = before;
    // If the program's way of writing the file changed and this text were not found, the file
    // would stay valid and the expected exit code of 1 would expose it.
    edited.replace("\"enabled\": true,", "\"enabled\": true");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(edited);
    file.close();
    const Run check = captionctl({"--data-dir", data, "schedule", "check"});
    QCOMPARE(check.exit, 1);
    QVERIFY2(check.err.contains("schedule.json: line "), qPrintable(check.err));
    // "disable" would normally rewrite the file. It must stop with the same message as "check",
    // and the last comparison shows that the faulty text is still there for its author to mend.
    const Run listed = captionctl({"--data-dir", data, "schedule", "disable", "cue"});
    QCOMPARE(listed.exit, 1);
    QCOMPARE(listed.err, check.err);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), edited);
}

QTEST_GUILESS_MAIN(ScheduleRunTest)
#include "tst_schedule_run.moc"
