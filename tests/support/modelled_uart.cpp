// A modelled UART for tests and benchmarks, loaded with LD_PRELOAD. A pseudo-terminal takes
// tens of kilobytes at once and its tcdrain returns at once; here each byte written to a
// terminal's slave side also takes 10 bits of time at the output rate, as on a real port:
// TIOCOUTQ reports the bytes still leaving and tcdrain returns once the last has left. An
// output flush throws away what has not left; with MODELLED_UART_FLUSH=keep-fifo, as a UART
// whose flush empties its driver's queue but not its own FIFO, what is in the FIFO still goes
// out (a pseudo-terminal keeps every byte until its reader takes it: only a flush loses them).
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

namespace {

enum class Kind { Unknown, Plain, Modelled };

// When the last byte written will have left, per terminal (shared by its descriptors).
struct LineState
{
    long long busyUntilNs = 0;
};

constexpr int kMaxFd = 1024;
std::array<Kind, kMaxFd> g_kinds{};
std::map<dev_t, LineState> g_lines;
std::mutex g_mutex;
bool g_enabled = true;

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void *, size_t);
using WritevFn = ssize_t (*)(int, const iovec *, int);
using CloseFn = int (*)(int);
using IoctlFn = int (*)(int, unsigned long, void *);
using IntFn = int (*)(int);
using FlushFn = int (*)(int, int);

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long rateOf(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return 0;
    switch (cfgetospeed(&settings)) {
    case B300:
        return 300;
    case B600:
        return 600;
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

// The bytes in the port's FIFO (MODELLED_UART_FIFO, 16 unless set), as time at the rate.
long long fifoNs(long long rate)
{
    const char *set = getenv("MODELLED_UART_FIFO");
    const long long bytes = set ? atoll(set) : 16;
    return rate > 0 ? bytes * 10 * 1000000000LL / rate : 0;
}

// The slave side of a terminal is modelled; a master (TIOCGPTN answers) and anything else not.
LineState *modelled(int fd)
{
    if (fd < 0 || fd >= kMaxFd || !g_enabled)
        return nullptr;
    Kind &kind = g_kinds[size_t(fd)];
    if (kind == Kind::Unknown) {
        unsigned int ptyNumber = 0;
        static const IoctlFn realIoctl = real<IoctlFn>("ioctl");
        const bool master = realIoctl(fd, TIOCGPTN, &ptyNumber) == 0;
        kind = !master && isatty(fd) ? Kind::Modelled : Kind::Plain;
    }
    struct stat status
    {
    };
    if (kind != Kind::Modelled || fstat(fd, &status) != 0)
        return nullptr;
    return &g_lines[status.st_rdev];
}

// Counts written bytes into the line's time at its rate.
void noteWritten(int fd, ssize_t written)
{
    if (written <= 0)
        return;
    const std::lock_guard lock(g_mutex);
    if (LineState *line = modelled(fd)) {
        const long long rate = rateOf(fd);
        if (rate > 0) {
            const long long start = line->busyUntilNs > nowNs() ? line->busyUntilNs : nowNs();
            line->busyUntilNs = start + written * 10 * 1000000000LL / rate;
        }
    }
}

bool flushKeepsFifo()
{
    const char *set = getenv("MODELLED_UART_FLUSH");
    return set && std::strcmp(set, "keep-fifo") == 0;
}

// The queue a flush really empties (-1: none).
int flushedQueue(int fd, int queue)
{
    if (queue != TCOFLUSH && queue != TCIOFLUSH)
        return queue;
    const std::lock_guard lock(g_mutex);
    LineState *line = modelled(fd);
    if (!line)
        return queue;
    if (!flushKeepsFifo() || line->busyUntilNs - nowNs() > fifoNs(rateOf(fd))) {
        line->busyUntilNs = 0; // what had not left is thrown away
        return queue;
    }
    return queue == TCIOFLUSH ? TCIFLUSH : -1;
}

} // namespace

extern "C" {

// Lets a benchmark compare the modelled line with the bare pseudo-terminal in one run.
__attribute__((visibility("default"))) void modelled_uart_set_enabled(int enabled)
{
    const std::lock_guard lock(g_mutex);
    g_enabled = enabled != 0;
    g_kinds.fill(Kind::Unknown);
    g_lines.clear();
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void *data, size_t size)
{
    static const WriteFn realWrite = real<WriteFn>("write");
    const ssize_t written = realWrite(fd, data, size);
    const int savedErrno = errno;
    noteWritten(fd, written);
    errno = savedErrno;
    return written;
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const iovec *parts, int count)
{
    static const WritevFn realWritev = real<WritevFn>("writev");
    const ssize_t written = realWritev(fd, parts, count);
    const int savedErrno = errno;
    noteWritten(fd, written);
    errno = savedErrno;
    return written;
}

__attribute__((visibility("default"))) int close(int fd)
{
    static const CloseFn realClose = real<CloseFn>("close");
    {
        const std::lock_guard lock(g_mutex);
        if (fd >= 0 && fd < kMaxFd && g_kinds[size_t(fd)] == Kind::Modelled) {
            // A port closed mid-transfer: what had not left is gone.
            if (LineState *line = modelled(fd))
                *line = LineState{};
        }
        if (fd >= 0 && fd < kMaxFd)
            g_kinds[size_t(fd)] = Kind::Unknown;
    }
    return realClose(fd);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    static const IoctlFn realIoctl = real<IoctlFn>("ioctl");
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    if (request == TIOCOUTQ) {
        const std::lock_guard lock(g_mutex);
        if (LineState *line = modelled(fd)) {
            const long long rate = rateOf(fd);
            // The queue leaves out what the port's own FIFO holds, as a UART's driver does.
            const long long left = line->busyUntilNs - nowNs() - fifoNs(rate);
            *static_cast<int *>(argument) =
                left > 0 && rate > 0
                    ? int((left * rate + 10 * 1000000000LL - 1) / (10 * 1000000000LL))
                    : 0;
            return 0;
        }
    }
    if (request == TCFLSH) {
        const int queue = flushedQueue(fd, int(reinterpret_cast<intptr_t>(argument)));
        return queue < 0 ? 0 : realIoctl(fd, request, reinterpret_cast<void *>(intptr_t(queue)));
    }
    return realIoctl(fd, request, argument);
}

__attribute__((visibility("default"))) int tcdrain(int fd)
{
    static const IntFn realTcdrain = real<IntFn>("tcdrain");
    // In short steps, so a tcflush from another thread ends the wait as it would on a port.
    for (;;) {
        long long left = 0;
        {
            const std::lock_guard lock(g_mutex);
            if (const LineState *line = modelled(fd))
                left = line->busyUntilNs - nowNs();
        }
        if (left <= 0)
            break;
        const long long step = left < 2000000 ? left : 2000000;
        const timespec pause{0, long(step)};
        nanosleep(&pause, nullptr);
    }
    return realTcdrain(fd);
}

__attribute__((visibility("default"))) int tcflush(int fd, int queue)
{
    static const FlushFn realTcflush = real<FlushFn>("tcflush");
    const int flushed = flushedQueue(fd, queue);
    return flushed < 0 ? 0 : realTcflush(fd, flushed);
}

} // extern "C"
