#include "schedule/next_firing.h"

#include "schedule/cue.h"

#include <QTimeZone>

#include <algorithm>

namespace caption::schedule {

namespace {

constexpr qint64 kDayMs = 86400LL * 1000;

// A local date and time as milliseconds on a clock without zone, to do arithmetic on.
qint64 naiveMs(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

QDateTime utcAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

int offsetMsAt(const QTimeZone &zone, qint64 utcMs)
{
    return zone.offsetFromUtc(utcAt(utcMs)) * 1000;
}

QDateTime instantOfNaive(qint64 local, const QTimeZone &zone)
{
    // The offsets in force a day either side; a zone changes them at most once in between.
    const int before = offsetMsAt(zone, local - kDayMs);
    const int after = offsetMsAt(zone, local + kDayMs);
    qint64 first = -1;
    for (const int offset : {before, after}) {
        const qint64 candidate = local - offset;
        if (offsetMsAt(zone, candidate) == offset && (first < 0 || candidate < first))
            first = candidate;
    }
    if (first >= 0 || before == after)
        return utcAt(first >= 0 ? first : local - before);
    // In the gap: the clocks jump at the transition, which lies between the two readings.
    const QTimeZone::OffsetData jump =
        zone.nextTransition(utcAt(local - std::max(before, after) - 1));
    if (jump.atUtc.isValid())
        return jump.atUtc.toUTC();
    return utcAt(local - before);
}

// The first of the day's local times (naive, ascending) whose instant comes after `after`.
std::optional<QDateTime> firstAfterOnDay(const Rule &rule, const QDate &day, qint64 after,
                                         const QTimeZone &zone)
{
    if (rule.kind != Rule::Kind::Every) {
        if (rule.kind == Rule::Kind::Weekly && !rule.weekdays.contains(day.dayOfWeek()))
            return std::nullopt;
        const QDateTime at = instantOfNaive(naiveMs(day, rule.time), zone);
        if (at.toMSecsSinceEpoch() > after)
            return at;
        return std::nullopt;
    }
    const qint64 start = naiveMs(day, rule.from);
    qint64 end = naiveMs(day, rule.to);
    if (end < start)
        end += kDayMs;
    const qint64 step = qint64(rule.everySeconds) * 1000;
    // Instants never go back as local times go forward: the first one after `after` is found
    // by halving.
    qint64 low = 0;
    qint64 high = (end - start) / step + 1;
    while (low < high) {
        const qint64 middle = (low + high) / 2;
        if (instantOfNaive(start + middle * step, zone).toMSecsSinceEpoch() > after)
            high = middle;
        else
            low = middle + 1;
    }
    if (low > (end - start) / step)
        return std::nullopt;
    return instantOfNaive(start + low * step, zone);
}

} // namespace

QDateTime localInstant(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    return instantOfNaive(naiveMs(date, time), zone);
}

std::optional<QDateTime> nextFiring(const Cue &cue, const QDateTime &after, const QTimeZone &zone)
{
    const Rule &rule = cue.when;
    const qint64 afterMs = after.toMSecsSinceEpoch();
    if (rule.kind == Rule::Kind::Once) {
        const QDateTime at = localInstant(rule.date, rule.time, zone);
        if (at.toMSecsSinceEpoch() > afterMs)
            return at;
        return std::nullopt;
    }
    if (rule.kind == Rule::Kind::Every && rule.everySeconds <= 0)
        return std::nullopt;
    if (rule.kind == Rule::Kind::Weekly && rule.weekdays.isEmpty())
        return std::nullopt;
    // From the day before (a window may run past midnight) through a week and a day.
    const QDate today = after.toTimeZone(zone).date();
    for (QDate day = today.addDays(-1); day <= today.addDays(8); day = day.addDays(1)) {
        if (const std::optional<QDateTime> at = firstAfterOnDay(rule, day, afterMs, zone))
            return at;
    }
    return std::nullopt;
}

} // namespace caption::schedule
