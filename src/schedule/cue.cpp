/*
 * Turns the text forms of times, weekdays, steps and rules into values and back, and builds the
 * command line of a cue. The parsers take a whole text or return nothing, so a caller gets no
 * half-read value. The text functions write forms the parsers read again, so a rule built from
 * parsed values keeps its meaning on the way out and in.
 */
#include "schedule/cue.h"

#include <QRegularExpression>

#include <algorithm>

namespace caption::schedule {

namespace {

// The order is the numbering: the index plus one is the day number, 1 for MON to 7 for SUN, as
// QDate::dayOfWeek() counts.
const QStringList kWeekdays{QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                            QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT"),
                            QStringLiteral("SUN")};

} // namespace

std::optional<QTime> parseTimeOfDay(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])(?::([0-5][0-9]))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Seconds left out are captured as an empty text, which toInt() turns into 0: "19:58" gives
    // 19:58:00.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

std::optional<std::pair<QDate, QTime>> parseLocalDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[T ](.+)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern looks at digits only; 2026-02-30 passes it and comes out here as an invalid
    // date, refused below.
    const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
    const std::optional<QTime> time = parseTimeOfDay(m.captured(2));
    if (!date.isValid() || !time)
        return std::nullopt;
    return std::pair{date, *time};
}

std::optional<QList<int>> parseWeekdays(const QString &text)
{
    QList<int> days;
    // An empty text splits into one empty name, which is no weekday, so an accepted list holds at
    // least one day. "fri, mon,FRI" gives 1, 5.
    for (const QString &name : text.split(',')) {
        const int index = int(kWeekdays.indexOf(name.trimmed().toUpper()));
        if (index < 0)
            return std::nullopt;
        if (!days.contains(index + 1))
            days.append(index + 1);
    }
    std::sort(days.begin(), days.end());
    return days;
}

std::optional<int> parseStep(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([1-9][0-9]{0,5})([smh])$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int unit = m.captured(2) == QLatin1String("h")   ? 3600
                     : m.captured(2) == QLatin1String("m") ? 60
                                                           : 1;
    // Taken in 64 bits because 999999h, which the pattern allows, comes to 3599996400 seconds,
    // more than an int holds. "24h" is just accepted, "25h" is not.
    const qint64 seconds = m.captured(1).toLongLong() * unit;
    // A step longer than a day would never repeat within the window.
    if (seconds > 86400)
        return std::nullopt;
    return int(seconds);
}

QString timeOfDayText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString weekdaysText(const QList<int> &weekdays)
{
    QStringList names;
    for (const int day : weekdays)
        names << kWeekdays.value(day - 1);
    return names.join(',');
}

// Picks the largest unit that divides the step without remainder: 7200 gives "2h", 5400 gives
// "90m" and 90 gives "90s".
QString stepText(int seconds)
{
    if (seconds % 3600 == 0)
        return QString::number(seconds / 3600) + QLatin1Char('h');
    if (seconds % 60 == 0)
        return QString::number(seconds / 60) + QLatin1Char('m');
    return QString::number(seconds) + QLatin1Char('s');
}

QString ruleText(const Rule &rule)
{
    switch (rule.kind) {
    case Rule::Kind::Once:
        return QStringLiteral("--at %1T%2")
            .arg(rule.date.toString(Qt::ISODate), timeOfDayText(rule.time));
    case Rule::Kind::Daily:
        return QStringLiteral("--daily %1").arg(timeOfDayText(rule.time));
    case Rule::Kind::Weekly:
        return QStringLiteral("--weekly %1 %2")
            .arg(weekdaysText(rule.weekdays), timeOfDayText(rule.time));
    case Rule::Kind::Every:
        return QStringLiteral("--every %1 --from %2 --to %3")
            .arg(stepText(rule.everySeconds), timeOfDayText(rule.from), timeOfDayText(rule.to));
    }
    return {};
}

// The port is left out when empty and the target when it is "broadcast", the values a new Cue
// starts with.
QStringList commandLine(const Cue &cue)
{
    QStringList line;
    if (!cue.port.isEmpty())
        line << QStringLiteral("--port") << cue.port;
    if (cue.to != QLatin1String("broadcast"))
        line << QStringLiteral("--to") << cue.to;
    // The options of every command stand before it, as captionctl takes them.
    const QStringList global{QStringLiteral("yes"), QStringLiteral("dry-run")};
    for (const QString &name : global)
        if (cue.options.value(name).toBool())
            line << QStringLiteral("--") + name;
    line << cue.command;
    for (auto it = cue.options.cbegin(); it != cue.options.cend(); ++it) {
        if (global.contains(it.key()))
            continue;
        // The stored type tells a flag from a value: a true bool gives the bare name, a false one
        // nothing, and another type the name followed by its text.
        if (it->typeId() == QMetaType::Bool) {
            if (it->toBool())
                line << QStringLiteral("--") + it.key();
        } else {
            line << QStringLiteral("--") + it.key() << it->toString();
        }
    }
    // An argument such as "-5" could be taken for an option, so a single one with a leading dash
    // puts "--" before them all.
    const bool dashed = std::any_of(cue.arguments.cbegin(), cue.arguments.cend(),
                                    [](const QString &a) { return a.startsWith('-'); });
    if (dashed)
        line << QStringLiteral("--");
    return line + cue.arguments;
}

} // namespace caption::schedule
