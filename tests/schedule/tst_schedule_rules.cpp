// The rule engine in local time and the runner state under a clock the test drives: daylight-
// saving gaps and repeats, clock steps either way, the grace period and a restart.
#include "schedule/cue.h"
#include "schedule/next_firing.h"
#include "schedule/runner_state.h"
#include "schedule/schedule_file.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace caption::schedule;

namespace {

// "daily 02:30", "weekly MON,FRI 19:58", "every 10m 18:00 22:00", "at 2026-12-24T19:58".
Cue cueOf(const QString &text)
{
    // Words are split at single spaces, so the date and time of an "at" rule must be joined by "T"
    // to stay one word. The parsed optionals are dereferenced unchecked: a row may only hold text
    // that the parsers accept.
    const QStringList w = text.split(' ');
    Cue cue;
    cue.name = QStringLiteral("cue");
    cue.command = QStringLiteral("captions");
    cue.arguments = {QStringLiteral("on")};
    Rule &r = cue.when;
    if (w[0] == QLatin1String("daily")) {
        r.kind = Rule::Kind::Daily;
        r.time = *parseTimeOfDay(w[1]);
    } else if (w[0] == QLatin1String("weekly")) {
        r.kind = Rule::Kind::Weekly;
        r.weekdays = *parseWeekdays(w[1]);
        r.time = *parseTimeOfDay(w[2]);
    } else if (w[0] == QLatin1String("every")) {
        // "every 10m 18:00 22:00" gives everySeconds 600, with the window's two ends as times of
        // day. A window may end before it starts, as in 22:00 to 02:00, which runs past midnight.
        r.kind = Rule::Kind::Every;
        r.everySeconds = *parseStep(w[1]);
        r.from = *parseTimeOfDay(w[2]);
        r.to = *parseTimeOfDay(w[3]);
    } else {
        // Any first word other than the three above lands here, so a misspelt rule word in a row
        // would be read as "at".
        r.kind = Rule::Kind::Once;
        const auto at = parseLocalDateTime(w[1]);
        r.date = at->first;
        r.time = at->second;
    }
    return cue;
}

// Qt::ISODate honours a "Z" or an offset such as "+01:00" and also reads fractions of a second.
// Rows must carry one or the other, since text without it would be taken in the zone of the
// machine running the test.
QDateTime instant(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

// Turns "+10m" into 600000 and "-5m" into -300000 milliseconds. The first character is dropped as
// the sign whatever it is, so the sign is required: "10m" would lose its 1 and come out as 0.
qint64 duration(const QString &text)
{
    const qint64 sign = text.startsWith('-') ? -1 : 1;
    QString number = text.mid(1);
    qint64 unit = 1000;
    // The two-letter unit has to be tested first. "900ms" also ends in "s", and the branch below
    // would cut it to "900m", which is no number and converts to 0.
    if (number.endsWith(QLatin1String("ms"))) {
        unit = 1;
        number.chop(2);
    } else {
        const QChar u = number.back();
        number.chop(1);
        unit = u == 'h' ? 3600000 : u == 'm' ? 60000 : 1000;
    }
    return sign * number.toLongLong() * unit;
}

} // namespace

// Three table-driven tests: the pure calculation of the next instant, the runner state fed with
// made-up clock readings, and the text parsers. Qt Test pairs each slot with the one of the same
// name plus "_data" and runs it once per row, so the two names must change together.
class ScheduleRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void nextFiring_data();
    void nextFiring();
    void runner_data();
    void runner();
    void parsing_data();
    void parsing();
};

// Both instants are in UTC because a local time is ambiguous in the hour that autumn repeats and
// does not exist in the hour that spring skips.
void ScheduleRulesTest::nextFiring_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("expected"); // UTC; empty: none

    QTest::newRow("daily, plain") << "Asia/Shanghai"
                                  << "daily 19:58"
                                  << "2026-12-18T00:00:00Z"
                                  << "2026-12-18T11:58:00Z";
    // The starting instant is itself a firing, and the answer is the next day's. A caller can
    // therefore pass the last firing back in without getting it again.
    QTest::newRow("daily, strictly after") << "Asia/Shanghai"
                                           << "daily 19:58"
                                           << "2026-12-18T11:58:00Z"
                                           << "2026-12-19T11:58:00Z";
    // Berlin goes from 02:00 to 03:00 at 01:00Z that night, so 02:30 never shows on the clock. The
    // cue moves to 03:00+02:00, the first instant after the gap, instead of being dropped for the
    // day.
    QTest::newRow("daily, in the spring gap: when the gap ends") << "Europe/Berlin"
                                                                 << "daily 02:30"
                                                                 << "2026-03-28T12:00:00Z"
                                                                 << "2026-03-29T01:00:00Z";
    // Starts from the moved firing of the row above. The shift must not stick: 02:30+02:00 on the
    // 30th is 00:30Z.
    QTest::newRow("daily, after the gap day: its own time") << "Europe/Berlin"
                                                            << "daily 02:30"
                                                            << "2026-03-29T01:00:00Z"
                                                            << "2026-03-30T00:30:00Z";
    // 02:30 comes twice on 25 October, at 00:30Z with offset +02:00 and at 01:30Z with +01:00.
    QTest::newRow("daily, repeated hour: the first") << "Europe/Berlin"
                                                     << "daily 02:30"
                                                     << "2026-10-24T12:00:00Z"
                                                     << "2026-10-25T00:30:00Z";
    // Starting from the first 02:30, the second one at 01:30Z the same day is passed over. The
    // next is 02:30+01:00 on the 26th.
    QTest::newRow("daily, repeated hour: not the second") << "Europe/Berlin"
                                                          << "daily 02:30"
                                                          << "2026-10-25T00:30:00Z"
                                                          << "2026-10-26T01:30:00Z";
    // The gap ends at 03:00-04:00, which is 07:00Z. A result of 07:15Z would mean that the 15
    // minutes had been carried over the gap.
    QTest::newRow("daily, New York gap") << "America/New_York"
                                         << "daily 02:15"
                                         << "2026-03-07T17:00:00Z"
                                         << "2026-03-08T07:00:00Z";
    QTest::newRow("daily, New York repeat") << "America/New_York"
                                            << "daily 01:30"
                                            << "2026-10-31T17:00:00Z"
                                            << "2026-11-01T05:30:00Z";
    QTest::newRow("every, before the gap") << "Europe/Berlin"
                                           << "every 10m 01:30 03:30"
                                           << "2026-03-29T00:45:00Z"
                                           << "2026-03-29T00:50:00Z";
    // The steps 02:00 to 02:50 fall in the gap and move to its end, where 03:00 is due as well.
    // All seven share 01:00Z, and the row below shows that asking again from there goes on to
    // 03:10.
    QTest::newRow("every, the gap's times are one instant") << "Europe/Berlin"
                                                            << "every 10m 01:30 03:30"
                                                            << "2026-03-29T00:50:00Z"
                                                            << "2026-03-29T01:00:00Z";
    QTest::newRow("every, after the gap") << "Europe/Berlin"
                                          << "every 10m 01:30 03:30"
                                          << "2026-03-29T01:00:00Z"
                                          << "2026-03-29T01:10:00Z";
    // After the first 02:30 the next step is 03:00+01:00, at 02:00Z. The second showing of 02:00
    // and 02:30 gives nothing, so here 90 minutes pass between two firings of a 30-minute rule.
    QTest::newRow("every, repeated hour once") << "Europe/Berlin"
                                               << "every 30m 01:30 03:30"
                                               << "2026-10-25T00:30:00Z"
                                               << "2026-10-25T02:00:00Z";
    QTest::newRow("every, window past midnight") << "UTC"
                                                 << "every 1h 22:00 02:00"
                                                 << "2026-12-18T23:30:00Z"
                                                 << "2026-12-19T00:00:00Z";
    // The step after 02:00 would be 03:00, outside the window, so the rule rests until the window
    // opens again that evening.
    QTest::newRow("every, window closed until evening") << "UTC"
                                                        << "every 1h 22:00 02:00"
                                                        << "2026-12-19T02:00:00Z"
                                                        << "2026-12-19T22:00:00Z";
    // Steps count from the window's start: 18:00, 18:25, 18:50. The next, 19:15, is past the end,
    // so the count begins afresh at 18:00 the next day and does not carry the remainder over.
    QTest::newRow("every, last step is the window's end") << "UTC"
                                                          << "every 25m 18:00 19:00"
                                                          << "2026-12-19T18:50:00Z"
                                                          << "2026-12-20T18:00:00Z";
    // The smallest step with nearly the whole day as its window: from the middle of the day the
    // answer must still be exactly one second on.
    QTest::newRow("every second") << "UTC"
                                  << "every 1s 00:00 23:59:59"
                                  << "2026-12-19T13:14:15Z"
                                  << "2026-12-19T13:14:16Z";
    QTest::newRow("weekly, Wednesday to Friday") << "Asia/Shanghai"
                                                 << "weekly MON,FRI 19:58"
                                                 << "2026-12-16T04:00:00Z"
                                                 << "2026-12-18T11:58:00Z";
    QTest::newRow("weekly, Friday to Monday") << "Asia/Shanghai"
                                              << "weekly MON,FRI 19:58"
                                              << "2026-12-18T11:58:00Z"
                                              << "2026-12-21T11:58:00Z";
    QTest::newRow("once, ahead") << "Asia/Shanghai"
                                 << "at 2026-12-24T19:58:00"
                                 << "2026-12-18T00:00:00Z"
                                 << "2026-12-24T11:58:00Z";
    // The one instant equals the starting point, and strictly after it there is none, so the
    // result is an empty optional.
    QTest::newRow("once, gone") << "Asia/Shanghai"
                                << "at 2026-12-24T19:58:00"
                                << "2026-12-24T11:58:00Z"
                                << "";
}

void ScheduleRulesTest::nextFiring()
{
    QFETCH(QString, zone);
    QFETCH(QString, rule);
    QFETCH(QString, after);
    QFETCH(QString, expected);

    // The zone is looked up by its name in the system's or Qt's zone data. On a machine that lacks
    // it the row stops at the check, not at a puzzling wrong time.
    const QTimeZone tz(zone.toLatin1());
    QVERIFY(tz.isValid());
    // The full qualification is needed: inside this class the plain name finds the test slot and
    // hides the function under test.
    const std::optional<QDateTime> next =
        caption::schedule::nextFiring(cueOf(rule), instant(after), tz);
    if (expected.isEmpty()) {
        QVERIFY(!next);
        return;
    }
    QVERIFY(next);
    QCOMPARE(next->toUTC().toString(Qt::ISODate), expected);
}

// Each entry of "steps" has its partner at the same place in "expected", an empty string where
// nothing is to happen, so both lists of a row must be equally long.
void ScheduleRulesTest::runner_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("start");
    // "run ISO": both clocks move to the wall time; "step ±D": only the wall clock jumps;
    // "restart": a new runner from the state file.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected"); // per step, what fell due, "; " between

    QTest::newRow("spring gap fires once, when the gap ends")
        << "Europe/Berlin"
        << "daily 02:30"
        << "2026-03-28T12:00:00+01:00"
        << QStringList{"run 2026-03-29T01:59:59+01:00", "run 2026-03-29T03:00:00+02:00",
                       "run 2026-03-30T02:30:00+02:00"}
        << QStringList{"", "fire 2026-03-29T03:00:00+02:00", "fire 2026-03-30T02:30:00+02:00"};
    // The second run moves both clocks a real hour on, from 02:30+02:00 to 02:30+01:00. The wall
    // shows the same time again, and the cue stays silent until the next day.
    QTest::newRow("repeated hour fires once")
        << "Europe/Berlin"
        << "daily 02:30"
        << "2026-10-24T12:00:00+02:00"
        << QStringList{"run 2026-10-25T02:30:00+02:00", "run 2026-10-25T02:30:00+01:00",
                       "run 2026-10-26T02:30:00+01:00"}
        << QStringList{"fire 2026-10-25T02:30:00+02:00", "", "fire 2026-10-26T02:30:00+01:00"};
    // 01:45-05:00 and 03:00-04:00 are 15 real minutes apart. The steps 02:00 to 02:45 move onto
    // 03:00, and the five that then share the instant give one firing with nothing missed.
    QTest::newRow("every, through the New York gap")
        << "America/New_York"
        << "every 15m 01:30 03:30"
        << "2026-03-08T01:40:00-05:00"
        << QStringList{"run 2026-03-08T01:45:00-05:00", "run 2026-03-08T03:00:00-04:00",
                       "run 2026-03-08T03:15:00-04:00"}
        << QStringList{"fire 2026-03-08T01:45:00-05:00", "fire 2026-03-08T03:00:00-04:00",
                       "fire 2026-03-08T03:15:00-04:00"};
    // The jump from 19:50 to 20:00 leaves 19:58 two minutes behind, too old to fire. It is
    // reported once as missed, and the next day's firing is unaffected.
    QTest::newRow("forward step past the grace period: missed")
        << "Asia/Shanghai"
        << "daily 19:58"
        << "2026-12-18T19:50:00+08:00" << QStringList{"step +10m", "run 2026-12-19T19:58:00+08:00"}
        << QStringList{"stepped +600000ms; missed 2026-12-18T19:58:00+08:00 x1",
                       "fire 2026-12-19T19:58:00+08:00"};
    // The clock lands on 19:58:30, when the cue is 30 seconds late and still goes out. The run
    // that follows shows that the late firing counts as done.
    QTest::newRow("forward step within the grace period: fires at once")
        << "Asia/Shanghai"
        << "daily 19:58"
        << "2026-12-18T19:57:30+08:00" << QStringList{"step +1m", "run 2026-12-18T19:58:40+08:00"}
        << QStringList{"stepped +60000ms; fire 2026-12-18T19:58:00+08:00", ""};
    // The jump goes from 10:00:30 to 11:00:30 over the minutes 10:01 to 11:00, sixty in all. The
    // latest is 30 seconds old and fires; the 59 before it share one line, which names the first
    // of them and the count.
    QTest::newRow("forward step over many: one missed line")
        << "UTC"
        << "every 1m 10:01 23:59"
        << "2026-12-18T10:00:30Z" << QStringList{"step +1h"}
        << QStringList{"stepped +3600000ms; missed 2026-12-18T10:01:00+00:00 x59; "
                       "fire 2026-12-18T11:00:00+00:00"};
    // After the step the wall shows 19:05, and the next run passes 19:10 a second time. It has
    // fired already, so the first new firing is 19:11.
    QTest::newRow("backward step: nothing twice")
        << "Asia/Shanghai"
        << "every 1m 19:10 20:00"
        << "2026-12-18T19:09:30+08:00"
        << QStringList{"run 2026-12-18T19:10:00+08:00", "step -5m", "run 2026-12-18T19:10:30+08:00",
                       "run 2026-12-18T19:11:00+08:00"}
        << QStringList{"fire 2026-12-18T19:10:00+08:00", "stepped -300000ms", "",
                       "fire 2026-12-18T19:11:00+08:00"};
    // The wall clock gains 900 ms on the monotonic one, which is not reported as a step. The cue
    // still fires at 12:00:00 by the wall clock.
    QTest::newRow("drift under a second is no step")
        << "UTC"
        << "daily 12:00"
        << "2026-12-18T11:59:00Z" << QStringList{"step +900ms", "run 2026-12-18T12:00:00Z"}
        << QStringList{"", "fire 2026-12-18T12:00:00+00:00"};
    // The restart comes at 19:58:10, when the cue is still young enough to be caught up. Only the
    // firing read back from the state file keeps the new runner quiet.
    QTest::newRow("restart does not fire again")
        << "Asia/Shanghai"
        << "daily 19:58"
        << "2026-12-18T19:57:00+08:00"
        << QStringList{"run 2026-12-18T19:58:00+08:00", "run 2026-12-18T19:58:10+08:00", "restart",
                       "run 2026-12-18T19:58:30+08:00"}
        << QStringList{"fire 2026-12-18T19:58:00+08:00", "", "", ""};
    // The catching up happens at the step, which lands on 19:58:10. The restart at that same wall
    // time then adds nothing, because the firing was saved.
    QTest::newRow("restart within the grace period catches up")
        << "Asia/Shanghai"
        << "daily 19:58"
        << "2026-12-18T19:57:00+08:00" << QStringList{"step +70s", "restart"}
        << QStringList{"stepped +70000ms; fire 2026-12-18T19:58:00+08:00", ""};
    // The first run goes to the starting time itself, so neither clock moves and a fresh runner is
    // simply asked what is due. It gives 10:00:30, five seconds old; the earlier steps of the day
    // are neither fired nor reported missed.
    QTest::newRow("a late start catches up the latest instant only")
        << "UTC"
        << "every 10s 00:00 23:59"
        << "2026-12-18T10:00:35Z"
        << QStringList{"run 2026-12-18T10:00:35Z", "run 2026-12-18T10:00:40Z"}
        << QStringList{"fire 2026-12-18T10:00:30+00:00", "fire 2026-12-18T10:00:40+00:00"};
    // The clock is 50 ms past the time, yet the line names 19:58:00: a firing carries its
    // scheduled instant, not the moment it was noticed.
    QTest::newRow("once, and never again")
        << "Asia/Shanghai"
        << "at 2026-12-24T19:58:00"
        << "2026-12-24T19:57:00+08:00"
        << QStringList{"run 2026-12-24T19:58:00.050+08:00", "run 2026-12-25T19:58:00+08:00"}
        << QStringList{"fire 2026-12-24T19:58:00+08:00", ""};
}

// Plays the steps of a row against one RunnerState without waiting: time passes only by changing
// "now". Each step ends in one advance() and adds one string to the result, and the whole history
// is compared at the end.
void ScheduleRulesTest::runner()
{
    QFETCH(QString, zone);
    QFETCH(QString, rule);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    QTemporaryDir folder;
    const QString stateFile = folder.filePath(QStringLiteral("schedule-state.json"));
    const QTimeZone tz(zone.toLatin1());
    const QList<Cue> cues{cueOf(rule)};
    // The monotonic start is arbitrary; what counts is how far each clock moves from one reading
    // to the next.
    ClockReading now{instant(start), 1000000};
    auto state = std::make_unique<RunnerState>(cues, tz, now);

    QStringList happened;
    for (const QString &step : steps) {
        const QString what = step.section(' ', 0, 0);
        const QString arg = step.section(' ', 1);
        QStringList said;
        if (what == QLatin1String("run")) {
            const QDateTime to = instant(arg);
            // The distance must be taken before the wall time is overwritten, or it would be 0.
            // Both clocks then move equally far, which is what ordinary passing of time looks
            // like.
            now.monotonicMs += now.wall.msecsTo(to);
            now.wall = to;
        } else if (what == QLatin1String("step")) {
            // Leaving the monotonic reading alone is what makes this a clock step: the wall has
            // moved and no time has passed.
            now.wall = now.wall.addMSecs(duration(arg));
        } else {
            // The old runner's firings go to disk before it is replaced below, so the new one
            // knows of them only through the file, as a real restart would.
            QVERIFY(writeFiredState(stateFile, state->lastFired()));
            now.monotonicMs += 5000; // a new process: its own monotonic reading
            state = std::make_unique<RunnerState>(cues, tz, now, readFiredState(stateFile));
        }
        const QList<Due> due = state->advance(now);
        // Read after advance(), so it belongs to this step. A negative number brings its own minus
        // sign, hence the plus is added only for a positive one.
        if (const std::optional<qint64> jump = state->lastStepMs())
            said << QStringLiteral("stepped %1%2ms").arg(*jump > 0 ? "+" : "").arg(*jump);
        for (const Due &d : due) {
            // Shown in the rule's zone with its offset, which tells the two showings of a repeated
            // hour apart. For the UTC rows this gives "+00:00" and not "Z".
            const QString at = d.instant.toTimeZone(tz).toString(Qt::ISODate);
            said << (d.kind == Due::Kind::Fire
                         ? QStringLiteral("fire ") + at
                         : QStringLiteral("missed %1 x%2").arg(at).arg(d.count));
        }
        // Added even when empty, to keep the result in line with the steps.
        happened << said.join(QStringLiteral("; "));
    }
    QCOMPARE(happened, expected);
}

void ScheduleRulesTest::parsing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("time") << "time"
                          << "19:58"
                          << "19:58:00";
    QTest::newRow("time, seconds") << "time"
                                   << "07:05:09"
                                   << "07:05:09";
    QTest::newRow("time, hour 24") << "time"
                                   << "24:00"
                                   << "";
    QTest::newRow("time, one digit") << "time"
                                     << "9:58"
                                     << "";
    // This row and the next give the same moment with "T" and with a space, with and without
    // seconds; both must come out in one form.
    QTest::newRow("at, T") << "at"
                           << "2026-12-24T19:58:00"
                           << "2026-12-24 19:58:00";
    QTest::newRow("at, space") << "at"
                               << "2026-12-24 19:58"
                               << "2026-12-24 19:58:00";
    QTest::newRow("at, no such day") << "at"
                                     << "2026-02-30T19:58"
                                     << "";
    // These are local times by definition, so text that names a zone is refused and the "Z" is not
    // silently dropped.
    QTest::newRow("at, zone given") << "at"
                                    << "2026-12-24T19:58:00Z"
                                    << "";
    // Case does not matter, a repeated day counts once, and the output runs in week order, not in
    // the order typed.
    QTest::newRow("weekdays") << "weekdays"
                              << "fri,MON,Fri"
                              << "MON,FRI";
    QTest::newRow("weekdays, unknown") << "weekdays"
                                       << "MON,FRY"
                                       << "";
    QTest::newRow("step, minutes") << "step"
                                   << "10m"
                                   << "600";
    // 24 hours is the longest step accepted, and the row below is just beyond it.
    QTest::newRow("step, a day") << "step"
                                 << "24h"
                                 << "86400";
    QTest::newRow("step, over a day") << "step"
                                      << "25h"
                                      << "";
    QTest::newRow("step, zero") << "step"
                                << "0s"
                                << "";
    QTest::newRow("step, no unit") << "step"
                                   << "10"
                                   << "";
}

// Each parser's result is turned back into text, so that one string column serves all four. "got"
// stays empty when a parser refuses, which matches the empty "expected".
void ScheduleRulesTest::parsing()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QString got;
    if (kind == QLatin1String("time")) {
        if (const auto t = parseTimeOfDay(text))
            got = timeOfDayText(*t);
    } else if (kind == QLatin1String("at")) {
        if (const auto at = parseLocalDateTime(text))
            got = at->first.toString(Qt::ISODate) + ' ' + timeOfDayText(at->second);
    } else if (kind == QLatin1String("weekdays")) {
        if (const auto days = parseWeekdays(text))
            got = weekdaysText(*days);
    } else if (const auto step = parseStep(text)) {
        got = QString::number(*step);
    }
    QCOMPARE(got, expected);
}

// Runs under a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ScheduleRulesTest)
#include "tst_schedule_rules.moc"
