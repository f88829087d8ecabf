// Ports over TCP: the largest picture to caption-sim serving its devices on the loopback
// interface and taking the bytes at the line rate (--pace), raw and with RFC 2217.
#include "link/serial_session.h"
#include "link/target_line.h"
#include "scripted_dialogs.h"
#include "store/app_paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace caption;

namespace {

// The largest static picture with its header (16,654 bytes).
QByteArray largestPicture()
{
    // Fourteen header bytes and 16,640 of data. The data is one repeated byte, as only the length
    // matters to the timing.
    return QByteArray::fromHex("5A5BFF885000D003009630010000") + QByteArray(16640, '\x3C');
}

// Runs the window's loop until a line containing text has come from the process.
bool waitForLine(QProcess &process, QStringList &lines, const QString &text, int timeoutMs)
{
    // A local event loop lets the process's signals and the timers be served while this function
    // waits.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // Takes every complete line at hand and leaves a partial one for the next signal. The whole
    // list is searched, so a line that came in an earlier call also counts.
    const auto look = [&] {
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
        for (const QString &line : lines) {
            if (line.contains(text))
                loop.quit();
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, look);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // Output that has already arrived may bring no further signal, so it is looked at once by
    // hand.
    look();
    // quit() has no effect on a loop that is not yet running. Without this test, a line found by
    // the call above would still cost the full time limit.
    if (!std::any_of(lines.cbegin(), lines.cend(),
                     [&](const QString &line) { return line.contains(text); }))
        loop.exec();
    // The loop also ends on the time limit, so the list decides the answer.
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString &line) { return line.contains(text); });
}

// Writes and drains the picture; the transfer ends when the device has the whole frame. The
// stall is the longest gap of a 1 ms timer on the console's thread while it writes and drains.
void pictureOverTcp(benchmark::State &state, const QString &transport)
{
    const qint32 rate = qint32(state.range(0));
    QProcess sim;
    QStringList lines;
    sim.start(QStringLiteral(CAPTION_SIM_PROGRAM),
              {transport, "0", "--pace", "--device", QStringLiteral("1@%1").arg(rate)});
    if (!waitForLine(sim, lines, QStringLiteral("://127.0.0.1:"), 10000)) {
        state.SkipWithError("caption-sim did not start");
        return;
    }
    // The first line printed is used as the port path. The list cannot be empty here, since the
    // wait found a line in it.
    const QString target = lines.first();
    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;
    // Declared before the session that is given them, the line and the dialogs are destroyed after
    // it.
    link::TargetLine line;
    link::SerialSession session(line, dialogs, store::AppPaths(folder.path()));
    session.setPortPath(target);
    session.setSettings(link::SerialSession::settingsFor(rate));
    const QByteArray picture = largestPicture();
    // lineTimeMs() is given only a size, so the settings for the rate have to be in place first.
    const qint64 lineTimeMs = session.lineTimeMs(picture.size());

    qint64 longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    // restart() returns the time since the last tick and begins the next gap, so the largest value
    // is the longest time without a tick.
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStallMs = qMax(longestStallMs, sinceTick.restart()); });
    double ratio = 0;
    double drainedRatio = 0;
    int failures = 0;
    for (auto _ : state) {
        // Without this, a "store picture" line from an earlier pass would end the wait below at
        // once.
        lines.clear();
        if (session.ensureOpen() != 0) {
            state.SkipWithError("no connection");
            return;
        }
        // Started before the ticker, so the first tick has a valid time to measure from.
        sinceTick.start();
        ticker.start(1);
        QElapsedTimer clock;
        clock.start();
        // A failed write is counted and the run goes on, so the counters are still reported.
        if (session.writeAndDrain(picture) != 0)
            ++failures;
        const qint64 drainedMs = clock.elapsed();
        ticker.stop();
        // If the thread was held up to the very end, no tick has recorded that last gap, so it is
        // added here.
        longestStallMs = qMax(longestStallMs, sinceTick.elapsed());
        // The device may take up to twice the line time. The ticker has stopped, so this wait does
        // not count as a stall.
        if (!waitForLine(sim, lines, QStringLiteral("store picture"), int(2 * lineTimeMs)))
            ++failures;
        const qint64 elapsed = clock.elapsed();
        session.closeQuietly();
        // Each pass overwrites the ratios. The registrations ask for one iteration, so the values
        // are those of that pass.
        ratio = double(elapsed) / double(lineTimeMs);
        drainedRatio = double(drainedMs) / double(lineTimeMs);
    }
    sim.terminate();
    sim.waitForFinished(5000);
    state.counters["bytes"] = double(picture.size());
    state.counters["line_time_ms"] = double(lineTimeMs);
    state.counters["time_over_line_time"] = ratio;
    state.counters["drained_over_line_time"] = drainedRatio;
    state.counters["longest_stall_ms"] = double(longestStallMs);
    state.counters["failures"] = failures;
    // A flag: a ratio of 1.015 gives 1, and 1.03 gives 0.
    state.counters["within_1_02"] = ratio <= 1.02 ? 1 : 0;
}

void BM_PictureOverRawTcp(benchmark::State &state)
{
    pictureOverTcp(state, QStringLiteral("--tcp"));
}

// The transport option goes to caption-sim alone; the session gets nothing but the address that it
// prints.
void BM_PictureOverRfc2217(benchmark::State &state)
{
    pictureOverTcp(state, QStringLiteral("--rfc2217"));
}

} // namespace

// One pass is enough, as it lasts at least the line time: at 9600, 16,654 bytes of ten bits take
// about 17 seconds.
BENCHMARK(BM_PictureOverRawTcp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(115200)
    ->Arg(9600);
BENCHMARK(BM_PictureOverRfc2217)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(115200)
    ->Arg(9600);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
