// Waiting on the serial line: CPU time against wall time, and a long write at the line rate.
#include "line_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace caption;

namespace {

double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void replyWaits(benchmark::State &state, int waits)
{
    test::LineFixture bench(sim::LineOptions{}); // no device: nobody answers
    bench.session->ensureOpen();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = threadCpuSeconds();
        for (int i = 0; i < waits; ++i) {
            bench.session->writeFrame(QByteArray::fromHex("5A5BFF120000"));
            benchmark::DoNotOptimize(bench.session->readReplyHex(1, 150));
        }
        cpu += threadCpuSeconds() - before;
        wall += double(clock.nsecsElapsed()) / 1e9;
    }
    bench.session->closeQuietly();
    state.counters["cpu_percent_of_wall"] = 100.0 * cpu / wall;
}

void BM_ReplyNeverComes(benchmark::State &state)
{
    replyWaits(state, 1);
}

void BM_RateScanEightWaits(benchmark::State &state)
{
    replyWaits(state, 8);
}

// The largest static picture with its header, through a device reading at 115200.
void BM_LargestPictureWrite(benchmark::State &state)
{
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{1, 115200, 0x10});
    options.pace = true;
    test::LineFixture bench(options);
    const QByteArray frame = QByteArray::fromHex("5A5BFF88500"
                                                 "0D003009630010000") +
                             QByteArray(16640, '\x3C');

    // A fine timer on the console's thread: its longest gap is the longest freeze.
    qint64 longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStallMs = qMax(longestStallMs, sinceTick.restart()); });

    double ratio = 0;
    for (auto _ : state) {
        bench.line->clearFrames();
        bench.session->ensureOpen();
        sinceTick.start();
        ticker.start(1);
        QElapsedTimer clock;
        clock.start();
        bench.session->writeAndDrain(frame);
        bench.line->waitForFrames(1, 10000);
        const qint64 elapsed = clock.elapsed();
        ticker.stop();
        bench.session->closeQuietly();
        ratio = double(elapsed) / double(bench.session->lineTimeMs(frame.size()));
    }
    state.counters["bytes"] = double(frame.size());
    state.counters["line_time_ms"] = double(bench.session->lineTimeMs(frame.size()));
    state.counters["time_over_line_time"] = ratio;
    state.counters["longest_stall_ms"] = double(longestStallMs);
}

} // namespace

BENCHMARK(BM_ReplyNeverComes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RateScanEightWaits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LargestPictureWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
