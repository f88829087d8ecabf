#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <optional>

namespace caption::schedule {

// When a cue falls due, in the local time of the runner's zone.
struct Rule
{
    enum class Kind { Once, Daily, Weekly, Every };

    Kind kind = Kind::Daily;
    QDate date;           // Once
    QTime time;           // Once, Daily, Weekly
    QList<int> weekdays;  // Weekly: 1 (Monday) to 7 (Sunday), ascending
    int everySeconds = 0; // Every: the step, from `from` up to and including `to`
    QTime from;
    QTime to; // before `from`: the window runs past midnight

    friend bool operator==(const Rule &, const Rule &) = default;
};

// One scheduled captionctl command: when, what and where.
struct Cue
{
    QString name;
    bool enabled = true;
    Rule when;
    // What: a command of the command table, as a request (flags true, values text).
    QString command;
    QStringList arguments;
    QVariantMap options;
    // Where: empty port means the one the runner uses.
    QString port;
    QString to = QStringLiteral("broadcast");

    friend bool operator==(const Cue &, const Cue &) = default;
};

// "19:58" or "19:58:30".
std::optional<QTime> parseTimeOfDay(const QString &text);
// "2026-12-24T19:58:00", a space in place of the T taken too; seconds may be left out.
std::optional<std::pair<QDate, QTime>> parseLocalDateTime(const QString &text);
// "MON,FRI": the weekdays ascending, each once.
std::optional<QList<int>> parseWeekdays(const QString &text);
// "30s", "10m", "2h": seconds, at least one.
std::optional<int> parseStep(const QString &text);

QString timeOfDayText(const QTime &time);
QString weekdaysText(const QList<int> &weekdays);
QString stepText(int seconds);
// The rule as `schedule add` takes it: "--daily 19:58:00".
QString ruleText(const Rule &rule);
// The command as captionctl takes it, after the "--".
QStringList commandLine(const Cue &cue);

} // namespace caption::schedule
