#include "schedule/runner_state.h"

#include "schedule/next_firing.h"

#include <algorithm>

namespace caption::schedule {

RunnerState::RunnerState(QList<Cue> cues, QTimeZone zone, const ClockReading &start,
                         QMap<QString, QDateTime> lastFired, qint64 graceMs)
    : m_cues(std::move(cues)), m_zone(std::move(zone)), m_graceMs(graceMs), m_previous(start),
      m_lastFired(std::move(lastFired))
{
    // A runner that starts late catches up the latest instant of each cue within the grace
    // period, not a burst of every one it slept through.
    const QDateTime catchUpFrom = start.wall.addMSecs(-m_graceMs);
    for (const Cue &cue : m_cues) {
        const QDateTime fired = m_lastFired.value(cue.name);
        QDateTime from = fired.isValid() ? std::max(fired, catchUpFrom) : catchUpFrom;
        std::optional<QDateTime> latest;
        for (auto at = nextFiring(cue, from, m_zone); at && *at <= start.wall;
             at = nextFiring(cue, *at, m_zone))
            latest = at;
        if (latest)
            from = latest->addMSecs(-1);
        m_handledUpTo.append(from);
    }
}

QList<Due> RunnerState::advance(const ClockReading &now)
{
    const QDateTime expected = m_previous.wall.addMSecs(now.monotonicMs - m_previous.monotonicMs);
    const qint64 step = expected.msecsTo(now.wall);
    m_lastStepMs = std::abs(step) > kStepToleranceMs ? std::optional(step) : std::nullopt;
    m_previous = now;

    QList<Due> due;
    for (int i = 0; i < m_cues.size(); ++i) {
        const Cue &cue = m_cues.at(i);
        if (!cue.enabled)
            continue;
        std::optional<Due> missed;
        // The handled mark never goes back, so a clock set back cannot fire an instant twice.
        while (const std::optional<QDateTime> at = nextFiring(cue, m_handledUpTo.at(i), m_zone)) {
            if (*at > now.wall)
                break;
            m_handledUpTo[i] = *at;
            const qint64 late = at->msecsTo(now.wall);
            if (late < m_graceMs) {
                m_lastFired.insert(cue.name, *at);
                due.append(Due{Due::Kind::Fire, i, *at, *at, 1, late});
                continue;
            }
            if (!missed)
                missed = Due{Due::Kind::Missed, i, *at, *at, 0, late};
            missed->last = *at;
            ++missed->count;
        }
        if (missed)
            due.append(*missed);
    }
    // In the order of their instants, as they would have come had the clock not jumped.
    std::stable_sort(due.begin(), due.end(),
                     [](const Due &a, const Due &b) { return a.instant < b.instant; });
    return due;
}

std::optional<QDateTime> RunnerState::nextInstant(int cue) const
{
    if (cue < 0 || cue >= m_cues.size() || !m_cues.at(cue).enabled)
        return std::nullopt;
    return nextFiring(m_cues.at(cue), m_handledUpTo.at(cue), m_zone);
}

std::optional<QDateTime> RunnerState::nextInstant() const
{
    std::optional<QDateTime> first;
    for (int i = 0; i < m_cues.size(); ++i) {
        const std::optional<QDateTime> at = nextInstant(i);
        if (at && (!first || *at < *first))
            first = at;
    }
    return first;
}

} // namespace caption::schedule
