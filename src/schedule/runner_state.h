#pragma once

#include "schedule/cue.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QTimeZone>

#include <optional>

namespace caption::schedule {

// One reading of the two clocks: the wall clock the cues are set by, and a monotonic clock that
// only moves forward at the rate of real time.
struct ClockReading
{
    QDateTime wall;
    qint64 monotonicMs = 0;
};

// What falls due at a reading.
struct Due
{
    enum class Kind { Fire, Missed };

    Kind kind = Kind::Fire;
    int cue = -1;      // index into the runner's cues
    QDateTime instant; // the scheduled instant (the first one, for missed)
    QDateTime last;    // missed: the last instant skipped
    int count = 1;     // missed: how many instants were skipped
    qint64 lateMs = 0; // how long after its instant the reading came
};

// The rule engine in time: which instants of which cues fall due, each once, while the wall
// clock runs, jumps forward or goes back. The caller reads the clocks and calls advance();
// nothing here reads a clock or sleeps, so tests drive it through any history they like.
class RunnerState
{
public:
    static constexpr qint64 kDefaultGraceMs = 60 * 1000;
    // The wall and monotonic clocks may disagree by this much before it counts as a step.
    static constexpr qint64 kStepToleranceMs = 1000;

    // `lastFired` holds, per cue name, the last instant fired by an earlier run: it never
    // fires again. At the start, instants up to the grace period old still fire.
    RunnerState(QList<Cue> cues, QTimeZone zone, const ClockReading &start,
                QMap<QString, QDateTime> lastFired = {}, qint64 graceMs = kDefaultGraceMs);

    // What fell due up to the reading, in order of instant per cue. An instant less than the
    // grace period late fires; an older one is missed.
    QList<Due> advance(const ClockReading &now);

    // How far the wall clock was stepped at the last reading (positive: forward), or nothing
    // when it ran with the monotonic clock.
    std::optional<qint64> lastStepMs() const { return m_lastStepMs; }
    // The earliest instant still to come of the enabled cues.
    std::optional<QDateTime> nextInstant() const;
    std::optional<QDateTime> nextInstant(int cue) const;

    const QList<Cue> &cues() const { return m_cues; }
    const QMap<QString, QDateTime> &lastFired() const { return m_lastFired; }
    qint64 graceMs() const { return m_graceMs; }

private:
    QList<Cue> m_cues;
    QTimeZone m_zone;
    qint64 m_graceMs;
    ClockReading m_previous;
    QMap<QString, QDateTime> m_lastFired;
    QList<QDateTime> m_handledUpTo; // per cue: every instant up to here is done with
    std::optional<qint64> m_lastStepMs;
};

} // namespace caption::schedule
