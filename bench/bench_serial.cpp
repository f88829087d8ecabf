// Waiting on the serial line: CPU time against wall time, and long writes at the line rate,
// on the pseudo-terminal and on a modelled UART (the modelled_uart library, preloaded).
#include "line_fixture.h"
#include "publish/send_frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace caption;

namespace {

double threadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

using SetEnabled = void (*)(int);

// Turns the modelled UART on or off for the lines opened from now on.
void modelUart(bool on)
{
    static const auto setEnabled =
        reinterpret_cast<SetEnabled>(dlsym(RTLD_DEFAULT, "modelled_uart_set_enabled"));
    if (setEnabled)
        setEnabled(on ? 1 : 0);
}

void replyWaits(benchmark::State &state, int waits)
{
    modelUart(false);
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
            benchmark::DoNotOptimize(bench.session->readReply(1, 150));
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

// The largest static picture with its header (16,654 bytes).
QList<QByteArray> largestPicture()
{
    return {QByteArray::fromHex("5A5BFF885000D003009630010000") + QByteArray(16640, '\x3C')};
}

// The longest scrolling text: 2000 characters of the built-in font.
QList<QByteArray> longestScroll()
{
    return publish::scrollTextWrites(link::AddressTarget::broadcast(), QString(2000, QChar(0x4E2D)),
                                     false, 0, false);
}

// Writes and drains the frames at a rate (range 0) through the session. On the modelled UART
// the drain itself is the line time; on the pty the device reads at the line rate and the
// transfer ends when it has everything. The stall counts while the console writes and drains.
void transfer(benchmark::State &state, const QList<QByteArray> &writes, bool modelled)
{
    const qint32 rate = qint32(state.range(0));
    modelUart(modelled);
    sim::LineOptions options;
    options.devices.append(sim::DeviceConfig{1, rate, 0x10});
    options.pace = !modelled;
    test::LineFixture bench(options);
    bench.session->setSettings(link::SerialSession::settingsFor(rate));
    qint64 total = 0;
    for (const QByteArray &bytes : writes)
        total += bytes.size();

    // A fine timer on the console's thread: its longest gap is the longest freeze.
    qint64 longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStallMs = qMax(longestStallMs, sinceTick.restart()); });

    double ratio = 0;
    double drainedRatio = 0; // when the console thought the bytes had left
    int failures = 0;
    for (auto _ : state) {
        bench.line->clearFrames();
        bench.session->ensureOpen();
        sinceTick.start();
        ticker.start(1);
        QElapsedTimer clock;
        clock.start();
        if (bench.session->writeAllAndDrain(writes) != 0)
            ++failures;
        const qint64 drainedMs = clock.elapsed();
        // The console's part ends here: what follows is the bench waiting for the device.
        ticker.stop();
        longestStallMs = qMax(longestStallMs, sinceTick.elapsed());
        if (!modelled) {
            const auto received = [&] {
                qint64 bytes = 0;
                for (const link::Frame &frame : bench.line->frames())
                    bytes += frame.bytes.size();
                return bytes;
            };
            QElapsedTimer waited;
            waited.start();
            while (received() < total && waited.elapsed() < 2 * bench.session->lineTimeMs(total))
                bench.line->waitForFrames(bench.line->frames().size() + 1, 1000);
        }
        const qint64 elapsed = clock.elapsed();
        bench.session->closeQuietly();
        ratio = double(elapsed) / double(bench.session->lineTimeMs(total));
        drainedRatio = double(drainedMs) / double(bench.session->lineTimeMs(total));
    }
    modelUart(true);
    state.counters["bytes"] = double(total);
    state.counters["line_time_ms"] = double(bench.session->lineTimeMs(total));
    state.counters["time_over_line_time"] = ratio;
    state.counters["drained_over_line_time"] = drainedRatio;
    state.counters["longest_stall_ms"] = double(longestStallMs);
    state.counters["failures"] = failures;
}

// The same fine timer with nothing else to do for as long as the 9600 picture takes: the
// longest gap the machine itself causes, against which the stalls above are read.
void BM_IdleWindowTimer(benchmark::State &state)
{
    qint64 longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStallMs = qMax(longestStallMs, sinceTick.restart()); });
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(17348, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        sinceTick.start();
        ticker.start(1);
        loop.exec();
        ticker.stop();
    }
    state.counters["longest_stall_ms"] = double(longestStallMs);
}

void BM_PictureOnModelledUart(benchmark::State &state)
{
    transfer(state, largestPicture(), true);
}

void BM_ScrollOnModelledUart(benchmark::State &state)
{
    transfer(state, longestScroll(), true);
}

void BM_PictureOnPty(benchmark::State &state)
{
    transfer(state, largestPicture(), false);
}

void BM_ScrollOnPty(benchmark::State &state)
{
    transfer(state, longestScroll(), false);
}

} // namespace

BENCHMARK(BM_ReplyNeverComes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RateScanEightWaits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_IdleWindowTimer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PictureOnModelledUart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(115200)
    ->Arg(9600)
    ->Arg(1200);
BENCHMARK(BM_ScrollOnModelledUart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(115200)
    ->Arg(9600)
    ->Arg(1200);
BENCHMARK(BM_PictureOnPty)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(115200)
    ->Arg(9600)
    ->Arg(1200);
BENCHMARK(BM_ScrollOnPty)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(115200)
    ->Arg(9600)
    ->Arg(1200);

int main(int argc, char **argv)
{
    // Start again with the modelled UART preloaded, unless it already is.
    if (!dlsym(RTLD_DEFAULT, "modelled_uart_set_enabled") &&
        !qEnvironmentVariableIsSet("LD_PRELOAD")) {
        setenv("LD_PRELOAD", MODELLED_UART_LIBRARY, 1);
        execv("/proc/self/exe", argv);
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
