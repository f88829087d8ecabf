// captionctl's cost per run against a bare QCoreApplication program, in the same run: --help,
// a short dry-run send, and the floor. Wall time per run is the benchmark's time; the CPU time
// of the child is the counter "cpu_ms".
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

// One run of the program with its output thrown away; the child's CPU seconds, or -1.
double runOnce(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runProgram(benchmark::State &state, const std::vector<std::string> &command)
{
    double cpu = 0;
    for (auto _ : state) {
        const double seconds = runOnce(command);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        cpu += seconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void bareCoreApplication(benchmark::State &state)
{
    runProgram(state, {BARE_CORE_APP});
}

void captionctlHelp(benchmark::State &state)
{
    runProgram(state, {CAPTIONCTL_PROGRAM, "--help"});
}

void captionctlShortSend(benchmark::State &state)
{
    const QTemporaryDir folder;
    runProgram(state, {CAPTIONCTL_PROGRAM, "--data-dir", folder.path().toStdString(), "--dry-run",
                       "scroll", "AB"});
}

void captionctlDrawnPage(benchmark::State &state)
{
    const QTemporaryDir folder;
    runProgram(state, {CAPTIONCTL_PROGRAM, "--data-dir", folder.path().toStdString(), "--dry-run",
                       "page-store", "3", "中"});
}

} // namespace

// The floor first, then what is compared with it; the drawn page needs the GUI application and
// shows what the others no longer pay.
BENCHMARK(bareCoreApplication)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(captionctlHelp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(captionctlShortSend)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(captionctlDrawnPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
