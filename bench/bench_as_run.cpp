// Appending to the as-run log: rows a second from one process, and from three processes at
// once on one file (each row read-the-tip-and-insert in one immediate transaction, so the
// three take turns). The log is made before the clock starts; each run starts a fresh one.
#include "asrun/as_run_log.h"
#include "asrun/row_digest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace caption;

namespace {

// The running number goes into the last field, so two rows differ even when the clock gives both
// the same time.
asrun::Entry sampleEntry(qint64 n)
{
    // Size and digest are both taken from this one frame, so the two fields of the row agree.
    const QByteArray frame = QByteArray::fromHex("5A5BFF190100");
    return {
        QDateTime::currentDateTime(), QStringLiteral("bench"),     QStringLiteral("captions on"),
        QStringLiteral("/dev/null"),  QStringLiteral("broadcast"), frame.size(),
        asrun::framesDigest({frame}), asrun::Outcome::Sent,        QString::number(n)};
}

void BM_AppendOneProcess(benchmark::State &state)
{
    QTemporaryDir dir;
    asrun::AsRunLog log(dir.filePath("as-run.sqlite"));
    // open() and append() answer with text that is empty on success, so isEmpty() is the test for
    // "it worked".
    if (!log.open().isEmpty()) {
        state.SkipWithError("the log did not open");
        return;
    }
    qint64 n = 0;
    for (auto _ : state) {
        // The number is raised before the append, so rows count from 1 and n equals the rows
        // written once the loop has ended.
        if (!log.append(sampleEntry(++n)).isEmpty()) {
            state.SkipWithError("an append failed");
            return;
        }
    }
    // kIsRate divides by the run's measured time, which UseRealTime makes wall time.
    state.counters["rows/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendOneProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_AppendThreeProcesses(benchmark::State &state)
{
    const qint64 each = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath("as-run.sqlite");
        {
            // The braces destroy this log object before the appenders start, so the bench holds
            // none of its own while they take turns.
            asrun::AsRunLog made(path);
            if (!made.open().isEmpty()) {
                state.SkipWithError("the log did not open");
                return;
            }
        }
        // QProcess can be neither copied nor moved, hence the pointers. The array belongs to one
        // iteration, so each starts with new processes.
        std::array<std::unique_ptr<QProcess>, 3> appenders;
        state.ResumeTiming();
        for (std::size_t i = 0; i < appenders.size(); ++i) {
            appenders[i] = std::make_unique<QProcess>();
            appenders[i]->setStandardOutputFile(QProcess::nullDevice());
            // start() does not wait for the program to end, so the three overlap. They are
            // labelled p0, p1 and p2.
            appenders[i]->start(QStringLiteral(AS_RUN_APPENDER),
                                {path, QStringLiteral("p%1").arg(i), QString::number(each)});
        }
        for (const auto &appender : appenders) {
            // Waiting in order costs nothing extra: the loop ends with the slowest appender, up to
            // five minutes for each wait.
            if (!appender->waitForFinished(300000) || appender->exitCode() != 0) {
                state.SkipWithError("an appender failed");
                return;
            }
        }
        state.PauseTiming();
        asrun::AsRunLog check(path);
        // The check is off the clock. With 300 rows from each process the log must hold 900,
        // undamaged.
        if (!check.open().isEmpty() || check.verify().damage ||
            check.rows({}).rows.size() != 3 * each) {
            state.SkipWithError("the chain is not whole");
            return;
        }
        state.ResumeTiming();
    }
    // Three iterations of 900 rows give 2700, over a time that includes starting the processes.
    state.counters["rows/s"] =
        benchmark::Counter(double(3 * each * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendThreeProcesses)
    ->Arg(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

// The application object is made first because the benchmarks run QProcess under it.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
