#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

class QTimeZone;

namespace caption::schedule {

struct Cue;

// The instant a local date and time names in the zone. A time that the clocks skip (a
// daylight-saving gap) is the first instant after the gap; a time that occurs twice is its
// first occurrence.
QDateTime localInstant(const QDate &date, const QTime &time, const QTimeZone &zone);

// The cue's first firing strictly after the instant; nothing when it has none left (a cue
// once, in the past). Disabled or not, the rule alone decides.
std::optional<QDateTime> nextFiring(const Cue &cue, const QDateTime &after, const QTimeZone &zone);

} // namespace caption::schedule
