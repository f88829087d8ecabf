/*
 * Fires the cues of a schedule from one blocking loop that holds a lock file for as long as it
 * runs. Each pass reloads the schedule if its file changed, asks the runner state which cues have
 * come due, fires or reports them, saves the fired times, repeats failed sends that are ready, and
 * sleeps until the next thing to do. New and repeated sends both go through fire(), which puts a
 * failed one on the retry list. Scheduled instants are wall-clock times, while retries are paced
 * by an elapsed timer.
 */
#include "cli/schedule_run.h"

#include "cli/command_context.h"
#include "cli/cue_invocation.h"
#include "cli/exit_status.h"
#include "cli/usage_error.h"
#include "link/operation_context.h"
#include "schedule/runner_state.h"
#include "schedule/schedule_file.h"
#include "store/app_paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace caption::cli {

namespace {

using schedule::Cue;
using schedule::Due;

// A send that failed for want of the line or an answer: tried again until its grace ends.
struct Retry
{
    // A copy rather than an index into the runner state: a reload replaces that state, and a
    // pending send must survive it.
    Cue cue;
    // The moment the cue was scheduled for, kept through every try, because lateness and grace are
    // both counted from it.
    QDateTime instant;
    // On the scale of m_clock, so setting the system time does not move it.
    qint64 nextTryMs = 0;
    QString message;
};

constexpr qint64 kRetryEveryMs = 1000;
// The runner wakes at least this often, to notice a stepped clock or a changed schedule.
constexpr qint64 kTickMs = 1000;

bool worthRetrying(int exit)
{
    return exit == Exit::PortError || exit == Exit::NoAnswer;
}

QString firstLine(const QString &text)
{
    // Trimming first keeps a leading blank line from becoming the message. The prefix is 12
    // characters long, so "captionctl: no answer" gives "no answer".
    const QString line = text.trimmed().section('\n', 0, 0);
    return line.startsWith(QLatin1String("captionctl: ")) ? line.mid(12) : line;
}

class ScheduleLoop
{
public:
    ScheduleLoop(const CommandContext &c, QTextStream &err) : m_c(c), m_err(err) {}

    int run()
    {
        const QString folder = m_c.operation.paths.programFolder();
        // Local to run(), so every way out of it, a thrown UsageError included, releases the lock.
        QLockFile lock(QDir(folder).filePath(QStringLiteral("schedule.lock")));
        // A runner may run for months: only a lock whose process is gone is stale.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) {
            qint64 pid = 0;
            QString host;
            QString program;
            if (lock.getLockInfo(&pid, &host, &program))
                m_err << QStringLiteral("captionctl: the schedule of %1 is already run by %2 "
                                        "(pid %3 on %4); not starting a second runner")
                             .arg(QDir::toNativeSeparators(folder), program)
                             .arg(pid)
                             .arg(host)
                      << Qt::endl;
            else
                m_err << QStringLiteral("captionctl: the schedule lock of %1 cannot be taken: %2")
                             .arg(QDir::toNativeSeparators(folder))
                             .arg(lock.error())
                      << Qt::endl;
            return Exit::Refused;
        }
        // Must come before the first reload(), whose reading() takes the elapsed time from this
        // clock.
        m_clock.start();
        if (!reload(true))
            return Exit::Refused;
        const QDeadlineTimer end = forSeconds();
        m_c.out << QStringLiteral("running %1 cues of %2")
                       .arg(m_state->cues().size())
                       .arg(QDir::toNativeSeparators(scheduleFile()))
                << Qt::endl;
        while (!end.hasExpired()) {
            reload(false);
            const schedule::ClockReading now = reading();
            // Follows the reload, so an edited schedule already applies to this pass. Each entry
            // refers to its cue by index, so it must be handled before m_state is replaced again.
            const QList<Due> due = m_state->advance(now);
            if (const std::optional<qint64> step = m_state->lastStepMs())
                m_c.out << QStringLiteral("the clock was stepped %1 by %2 ms")
                               .arg(*step > 0 ? QStringLiteral("forward") : QStringLiteral("back"))
                               .arg(std::abs(*step))
                        << Qt::endl;
            for (const Due &d : due)
                handle(d);
            // Written once per batch and after its sends, so a process killed between them leaves
            // the earlier fired times on disk.
            if (!due.isEmpty())
                saveState();
            retry();
            waitUntilNext(end);
        }
        // Stopped with sends still being tried: they did not go out.
        for (const Retry &r : std::as_const(m_retries))
            m_c.out
                << QStringLiteral("%1 %2 failed: %3").arg(when(r.instant), r.cue.name, r.message)
                << Qt::endl;
        // Failed cues do not change the exit status; they show in the output lines.
        return Exit::Sent;
    }

private:
    QString scheduleFile() const
    {
        return m_c.operation.paths.saveFile(QStringLiteral("schedule.json"));
    }
    QString stateFile() const
    {
        return m_c.operation.paths.saveFile(QStringLiteral("schedule-state.json"));
    }

    QDeadlineTimer forSeconds() const
    {
        if (!m_c.invocation.isSet(QStringLiteral("for")))
            return QDeadlineTimer(QDeadlineTimer::Forever);
        bool ok = false;
        const int seconds = m_c.invocation.value(QStringLiteral("for")).toInt(&ok);
        if (!ok || seconds < 1)
            throw UsageError{QStringLiteral("--for takes a number of seconds, 1 or more")};
        // Widened before multiplying: 3,000,000 seconds are 3,000,000,000 ms, more than a 32-bit
        // int holds.
        return QDeadlineTimer(qint64(seconds) * 1000, Qt::PreciseTimer);
    }

    qint64 graceMs() const
    {
        // Evaluated on each load. The first load comes before the loop, so a bad value ends the
        // run before a cue is fired.
        if (!m_c.invocation.isSet(QStringLiteral("grace")))
            return schedule::RunnerState::kDefaultGraceMs;
        bool ok = false;
        const int seconds = m_c.invocation.value(QStringLiteral("grace")).toInt(&ok);
        if (!ok || seconds < 1 || seconds > 86400)
            throw UsageError{QStringLiteral("--grace takes a number of seconds, 1 to 86400")};
        return qint64(seconds) * 1000;
    }

    schedule::ClockReading reading() const
    {
        return {QDateTime::currentDateTimeUtc(), m_clock.elapsed()};
    }

    // The schedule as it is on disk: at the start, and again whenever the file changed. A file
    // with a fault is said once and the cues already loaded run on.
    bool reload(bool first)
    {
        const QFileInfo info(scheduleFile());
        // A missing file counts as a null time: its deletion is a change, its continued absence is
        // not.
        const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
        if (!first && modified == m_modified)
            return true;
        // Stored before the read, so a file with a fault is not read again until its time changes.
        m_modified = modified;
        const schedule::ScheduleLoad load = schedule::readSchedule(scheduleFile());
        if (!load.ok()) {
            m_err << QStringLiteral("captionctl: %1: %2")
                         .arg(QDir::toNativeSeparators(scheduleFile()), load.fault)
                  << Qt::endl;
            return false;
        }
        // Once running, the times in memory are used and not the file, which lags behind them if a
        // save failed.
        const QMap<QString, QDateTime> fired =
            m_state ? m_state->lastFired() : schedule::readFiredState(stateFile());
        // Only the state is replaced. m_retries is left alone, so a send already being tried goes
        // on even if its cue has left the schedule.
        m_state = std::make_unique<schedule::RunnerState>(load.cues, QTimeZone::systemTimeZone(),
                                                          reading(), fired, graceMs());
        if (!first)
            m_c.out << QStringLiteral("schedule changed: %1 cues").arg(load.cues.size())
                    << Qt::endl;
        return true;
    }

    QString when(const QDateTime &instant) const
    {
        return instant.toTimeZone(QTimeZone::systemTimeZone()).toString(Qt::ISODateWithMs);
    }

    void handle(const Due &d)
    {
        const Cue &cue = m_state->cues().at(d.cue);
        // Missed instants are reported and not sent. Several for one cue share a line: with a
        // count of 3 it adds "(3 times, the last ...)".
        if (d.kind == Due::Kind::Missed) {
            m_c.out << QStringLiteral("%1 %2 missed").arg(when(d.instant), cue.name);
            if (d.count > 1)
                m_c.out
                    << QStringLiteral(" (%1 times, the last %2)").arg(d.count).arg(when(d.last));
            m_c.out << QStringLiteral(": more than %1 s late").arg(m_state->graceMs() / 1000)
                    << Qt::endl;
            return;
        }
        fire(cue, d.instant);
    }

    // Runs the cue's command; false when it is to be tried again.
    bool fire(const Cue &cue, const QDateTime &instant, bool again = false)
    {
        // How late the send began: what the operator sees on air, less the line's own time.
        const qint64 late = instant.msecsTo(QDateTime::currentDateTimeUtc());
        // A cue that cannot be turned into an invocation is not run; its refusal becomes the
        // result and takes the same paths below as a failed send.
        const ParsedInvocation parsed = cueInvocation(cue, m_c.invocation.port);
        CommandResult result = parsed.refusal;
        if (parsed.ok()) {
            Invocation invocation = parsed.invocation;
            invocation.baud = m_c.invocation.baud;
            invocation.logFile = m_c.invocation.logFile;
            RunHost host(m_c.operation.paths.programFolder());
            host.source = QStringLiteral("schedule:") + cue.name;
            result = runInvocation(invocation, host);
        }
        // NotRecorded counts as sent, since the frames went out; trying again would send them
        // twice.
        if (result.exit == Exit::Sent || result.exit == Exit::NotRecorded) {
            m_c.out
                << QStringLiteral("%1 %2 sent, %3 ms late").arg(when(instant), cue.name).arg(late)
                << Qt::endl;
            return true;
        }
        const QString message = firstLine(result.err);
        // The clock is read again because the send itself takes time. With --grace 10, a failure 9
        // s after the instant is queued for another try, one at 10 s or later is final.
        if (worthRetrying(result.exit) &&
            instant.msecsTo(QDateTime::currentDateTimeUtc()) < m_state->graceMs()) {
            if (!again)
                m_c.out << QStringLiteral("%1 %2 not sent, trying again until %3: %4")
                               .arg(when(instant), cue.name,
                                    when(instant.addMSecs(m_state->graceMs())), message)
                        << Qt::endl;
            m_retries.append(Retry{cue, instant, m_clock.elapsed() + kRetryEveryMs, message});
            return false;
        }
        m_c.out << QStringLiteral("%1 %2 failed: %3").arg(when(instant), cue.name, message)
                << Qt::endl;
        return true;
    }

    void retry()
    {
        // Works on a copy and empties the list first, because fire() appends to m_retries when a
        // send fails again.
        const QList<Retry> due = m_retries;
        m_retries.clear();
        for (const Retry &r : due) {
            if (r.nextTryMs > m_clock.elapsed())
                m_retries.append(r);
            else
                fire(r.cue, r.instant, true);
        }
    }

    void saveState()
    {
        // A failed write is only reported; the loop goes on with the times it holds in memory.
        if (!schedule::writeFiredState(stateFile(), m_state->lastFired()))
            m_err << QStringLiteral("captionctl: %1 cannot be written: a restart may fire "
                                    "the last cues again")
                         .arg(QDir::toNativeSeparators(stateFile()))
                  << Qt::endl;
    }

    void waitUntilNext(const QDeadlineTimer &end)
    {
        // remainingTime() is -1 for a deadline that never expires, hence the test for a negative
        // value. With 300 ms left of --for, the wait is at most 300 ms.
        qint64 wait =
            std::min<qint64>(kTickMs, end.remainingTime() < 0 ? kTickMs : end.remainingTime());
        if (const std::optional<QDateTime> next = m_state->nextInstant())
            wait = std::min(wait, QDateTime::currentDateTimeUtc().msecsTo(*next));
        for (const Retry &r : m_retries)
            wait = std::min(wait, r.nextTryMs - m_clock.elapsed());
        // An instant or a retry already reached makes the wait zero or negative, and the next pass
        // starts at once. Otherwise it is at most kTickMs, so the cast to int below cannot
        // overflow.
        if (wait <= 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(int(wait), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    const CommandContext &m_c;
    QTextStream &m_err;
    QElapsedTimer m_clock;
    QDateTime m_modified;
    // Null until the first load succeeds, and never null inside the loop: a failed reload leaves
    // the current state in place.
    std::unique_ptr<schedule::RunnerState> m_state;
    QList<Retry> m_retries;
};

} // namespace

int runScheduleLoop(const CommandContext &c, QTextStream &err)
{
    return ScheduleLoop(c, err).run();
}

} // namespace caption::cli
