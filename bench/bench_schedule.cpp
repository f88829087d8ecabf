// How late cues fire: captionctl schedule run with a cue every second against caption-sim,
// lateness as the runner prints it (when the send began after the cue's instant).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

namespace {

// Ten more than the 100 firings required below, to leave room for the one dropped and any missed.
constexpr int kFirings = 110;

qint64 percentile(const QList<qint64> &sorted, double p)
{
    return sorted.at(std::min<qsizetype>(sorted.size() - 1, qsizetype(p * sorted.size())));
}

void firingLateness(benchmark::State &state)
{
    QProcess sim;
    sim.start(QStringLiteral(CAPTION_SIM_PROGRAM), {"--device", "1@115200"});
    if (!sim.waitForReadyRead(10000)) {
        state.SkipWithError("caption-sim did not start");
        return;
    }
    // The first line that caption-sim prints is its port, handed to the cue as --port.
    const QString target = QString::fromUtf8(sim.readLine()).trimmed();
    QTemporaryDir folder;
    QProcess add;
    // The window covers the day, so the bench can run at any hour. What follows the bare "--" is
    // the command the cue sends.
    add.start(QStringLiteral(CAPTIONCTL_PROGRAM),
              {"--data-dir", folder.path(), "schedule", "add", "--name", "tick", "--every", "1s",
               "--from", "00:00", "--to", "23:59:59", "--", "--port", target, "captions", "on"});
    if (!add.waitForFinished(30000) || add.exitCode() != 0) {
        state.SkipWithError("schedule add failed");
        return;
    }
    QList<qint64> late;
    for (auto _ : state) {
        QProcess run;
        run.start(QStringLiteral(CAPTIONCTL_PROGRAM),
                  {"--data-dir", folder.path(), "schedule", "run", "--for",
                   QString::number(kFirings + 2)});
        // No time limit here: the run ends by itself after the 112 seconds given with --for.
        run.waitForFinished(-1);
        // "tick" is the cue's name from above. The minus sign is optional, so a send before its
        // instant is read as a negative number.
        static const QRegularExpression sent(QStringLiteral(" tick sent, (-?\\d+) ms late"));
        // Used up by the first matching line only, since hasMatch() is tested before the exchange;
        // other output leaves it set.
        bool first = true;
        for (const QString &line : QString::fromUtf8(run.readAllStandardOutput()).split('\n')) {
            const QRegularExpressionMatch m = sent.match(line);
            // The first may be the catch-up of an instant just before the start.
            if (m.hasMatch() && std::exchange(first, false))
                continue;
            if (m.hasMatch())
                late << m.captured(1).toLongLong();
        }
    }
    sim.terminate();
    sim.waitForFinished();
    // This also keeps an empty list away from percentile() and last().
    if (late.size() < 100) {
        state.SkipWithError("fewer than 100 firings");
        return;
    }
    std::sort(late.begin(), late.end());
    state.counters["firings"] = double(late.size());
    state.counters["p50_ms"] = double(percentile(late, 0.50));
    state.counters["p99_ms"] = double(percentile(late, 0.99));
    state.counters["max_ms"] = double(late.last());
}

} // namespace

// A single pass, because it takes nearly two minutes and already gathers all the firings.
BENCHMARK(firingLateness)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
