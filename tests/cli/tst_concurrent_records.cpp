/*
 * Starts real captionctl processes against simulated devices to check that programs sharing one
 * data folder do not lose each other's record updates. The first test lets three processes store
 * at the same time, round after round, and reads the shared list after each round. The second
 * holds the record's lock itself, so that the command has to give up on the record after sending.
 * The paths of both programs come from the environment variables CAPTION_SIM and CAPTIONCTL, which
 * must be set before the tests run.
 */
#include "store/app_paths.h"
#include "store/slot_records.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

using namespace caption;

// Programs run side by side by a script or a scheduler: several captionctl processes storing
// into the records of one program folder at the same moment, each on a line of its own.
class ConcurrentRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void threeProcessesKeepEveryUpdate();
    void lockHeldElsewhereIsNamed();
};

namespace {

// One number sets the simulators, the lines and the slots used: process p has line p, stores in
// slot p + 1 and is checked at index p of the list.
constexpr int kProcesses = 3;
// Repeating the round gives the processes many chances to overlap, since a single one might pass
// by luck of timing.
constexpr int kRounds = 50;

} // namespace

void ConcurrentRecordsTest::threeProcessesKeepEveryUpdate()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    std::array<std::unique_ptr<QProcess>, kProcesses> sims;
    QStringList links;
    for (int p = 0; p < kProcesses; ++p) {
        links << dir.filePath(QStringLiteral("line%1").arg(p));
        sims[p] = std::make_unique<QProcess>();
        sims[p]->start(qEnvironmentVariable("CAPTION_SIM"),
                       {"--device", "1@115200", "--link", links.last()});
        // The first output is taken as the sign that the simulator is up; the commands started
        // later need its link to exist.
        QVERIFY(sims[p]->waitForReadyRead(10000));
    }

    const store::AppPaths paths(data);
    for (int round = 1; round <= kRounds; ++round) {
        // Each process stores its round's text in a slot of its own; all three at once.
        std::array<std::unique_ptr<QProcess>, kProcesses> runs;
        // start() does not wait for the program to finish, so the three overlap. Starting and
        // waiting in one loop would run them one after another and test nothing about sharing.
        for (int p = 0; p < kProcesses; ++p) {
            runs[p] = std::make_unique<QProcess>();
            runs[p]->start(qEnvironmentVariable("CAPTIONCTL"),
                           {"--data-dir", data, "--port", links.at(p), "shortcut-store",
                            QString::number(p + 1),
                            QStringLiteral("text:p%1r%2").arg(p).arg(round)});
        }
        for (int p = 0; p < kProcesses; ++p) {
            QVERIFY(runs[p]->waitForFinished(60000));
            QVERIFY2(runs[p]->exitCode() == 0, runs[p]->readAllStandardError().constData());
        }
        // The list is read after the three have finished, so it shows the final state of the
        // round.
        const QStringList lines = store::loadSlotList(paths, store::kShortcuts).lines;
        for (int p = 0; p < kProcesses; ++p) {
            // The text changes with the round, so a lost update shows as an old value: in round 7,
            // process 1 should leave p1r7 in slot 2, and p1r6 would mean that its write was
            // overwritten.
            const QString expected = QStringLiteral("p%1r%2").arg(p).arg(round);
            QVERIFY2(lines.at(p).contains(expected),
                     qPrintable(QStringLiteral("round %1: %2 lost, slot holds %3")
                                    .arg(round)
                                    .arg(expected, lines.at(p))));
        }
    }
    for (auto &sim : sims) {
        sim->terminate();
        QVERIFY(sim->waitForFinished(10000));
    }
}

void ConcurrentRecordsTest::lockHeldElsewhereIsNamed()
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    const QString link = dir.filePath("line");
    QProcess sim;
    sim.start(qEnvironmentVariable("CAPTION_SIM"), {"--device", "1@115200", "--link", link});
    QVERIFY(sim.waitForReadyRead(10000));
    const store::AppPaths paths(data);
    // The lock file lies beside the record, so its folder has to exist before the lock can be
    // taken.
    QVERIFY(paths.ensureSaveFolder());
    const store::SlotList before = store::loadSlotList(paths, store::kShortcuts);
    // The name must be the record's path plus ".lock", the same file the command waits for; with
    // another name the command would not be held up.
    QLockFile held(store::recordPath(paths, store::kShortcuts.name) + ".lock");
    QVERIFY(held.lock());

    QProcess run;
    run.start(qEnvironmentVariable("CAPTIONCTL"),
              {"--data-dir", data, "--port", link, "shortcut-store", "2", "text:晚间新闻"});
    // This limit has to be longer than the command's own wait for the lock, which must run out
    // first.
    QVERIFY(run.waitForFinished(60000));
    // Exit code 4 sets this case apart from success: the content was sent and just the record is
    // missing, which the message must say together with the record's path and the reason.
    QCOMPARE(run.exitCode(), 4);
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(err.contains(
                 QStringLiteral("captionctl: 已发送，但记录未能写入 / sent, but the record could "
                                "not be written: ") +
                 data +
                 QStringLiteral("/savefiles/ZhKj16.TXT (另一个程序正在写入此记录，等待超时)\n")),
             qPrintable(err));
    held.unlock();
    // The list must equal the one read before the run, so slot 2 did not take the new text.
    QCOMPARE(store::loadSlotList(paths, store::kShortcuts).lines, before.lines);
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
}

// These tests use files and child processes without drawing anything, so an application object
// without a GUI is enough.
QTEST_GUILESS_MAIN(ConcurrentRecordsTest)
#include "tst_concurrent_records.moc"
