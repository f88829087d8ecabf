/*
 * Reads a schedule from JSON into cues and writes it back, and does the same for the record of
 * when each cue last fired. The helpers that read a field throw a FieldFault at the first thing
 * wrong, and parseSchedule() catches it and turns it into a message naming the cue and the field.
 * A schedule is taken whole or not at all, while the fired record is read leniently, entry by
 * entry. Both are written through one function that replaces the file in a single step.
 */
#include "schedule/schedule_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace caption::schedule {

namespace {

const QSet<QString> kCueFields{QStringLiteral("name"),      QStringLiteral("enabled"),
                               QStringLiteral("when"),      QStringLiteral("command"),
                               QStringLiteral("arguments"), QStringLiteral("options"),
                               QStringLiteral("port"),      QStringLiteral("to")};

// A field that is not as it must be: which and why.
struct FieldFault
{
    // Empty when the cue as a whole is at fault; the message then names no field.
    QString field;
    QString why;
};

// The JSON parser reports a byte offset, which helps nobody in an editor. Counting the newlines
// before it gives the line, starting at 1.
int lineAt(const QByteArray &json, int offset)
{
    return int(json.left(offset).count('\n')) + 1;
}

// `path` names the field in a fault where it sits inside another ("when.to").
QString text(const QJsonObject &o, const QString &field, bool required, QString path = {})
{
    // Only an absent field may be left out: a JSON null is a value, not undefined, and is refused
    // even where the field is optional.
    const QJsonValue v = o.value(field);
    if (v.isUndefined() && !required)
        return {};
    if (!v.isString())
        throw FieldFault{path.isEmpty() ? field : path, QStringLiteral("must be a text")};
    return v.toString();
}

QTime timeField(const QJsonObject &o, const QString &field, const QString &path)
{
    const std::optional<QTime> time = parseTimeOfDay(text(o, field, true, path));
    if (!time)
        throw FieldFault{path, QStringLiteral("must be a time of day HH:MM or HH:MM:SS")};
    return *time;
}

// The first of at, daily, weekly and every that is present sets the kind, and fields which that
// kind does not use are then refused. An object with both "at" and "daily" is thus a fault at
// "when.daily", not a rule that quietly drops one of them.
Rule ruleFrom(const QJsonValue &value)
{
    if (!value.isObject())
        throw FieldFault{QStringLiteral("when"), QStringLiteral("must be an object")};
    const QJsonObject w = value.toObject();
    Rule rule;
    const auto only = [&w](const QStringList &fields) {
        for (const QString &key : w.keys())
            if (!fields.contains(key))
                throw FieldFault{QStringLiteral("when.") + key, QStringLiteral("is not known")};
    };
    if (w.contains(QStringLiteral("at"))) {
        only({QStringLiteral("at")});
        const auto at =
            parseLocalDateTime(text(w, QStringLiteral("at"), true, QStringLiteral("when.at")));
        if (!at)
            throw FieldFault{QStringLiteral("when.at"),
                             QStringLiteral("must be a local date and time YYYY-MM-DDTHH:MM:SS")};
        rule.kind = Rule::Kind::Once;
        rule.date = at->first;
        rule.time = at->second;
    } else if (w.contains(QStringLiteral("daily"))) {
        only({QStringLiteral("daily")});
        rule.kind = Rule::Kind::Daily;
        rule.time = timeField(w, QStringLiteral("daily"), QStringLiteral("when.daily"));
    } else if (w.contains(QStringLiteral("weekly"))) {
        only({QStringLiteral("weekly"), QStringLiteral("time")});
        const auto days =
            parseWeekdays(text(w, QStringLiteral("weekly"), true, QStringLiteral("when.weekly")));
        if (!days)
            throw FieldFault{QStringLiteral("when.weekly"),
                             QStringLiteral("must be weekdays MON,TUE,WED,THU,FRI,SAT,SUN")};
        rule.kind = Rule::Kind::Weekly;
        rule.weekdays = *days;
        rule.time = timeField(w, QStringLiteral("time"), QStringLiteral("when.time"));
    } else if (w.contains(QStringLiteral("every"))) {
        only({QStringLiteral("every"), QStringLiteral("from"), QStringLiteral("to")});
        const auto step =
            parseStep(text(w, QStringLiteral("every"), true, QStringLiteral("when.every")));
        if (!step)
            throw FieldFault{QStringLiteral("when.every"),
                             QStringLiteral("must be a step like 30s, 10m or 2h (a day at most)")};
        rule.kind = Rule::Kind::Every;
        rule.everySeconds = *step;
        // No order is asked of the two times: from 22:00 to 02:00 is a window that runs past
        // midnight.
        rule.from = timeField(w, QStringLiteral("from"), QStringLiteral("when.from"));
        rule.to = timeField(w, QStringLiteral("to"), QStringLiteral("when.to"));
    } else {
        throw FieldFault{QStringLiteral("when"),
                         QStringLiteral("must hold one of at, daily, weekly, every")};
    }
    return rule;
}

Cue cueFrom(const QJsonObject &o)
{
    // A misspelt field would otherwise vanish in silence: the cue would load without it, and the
    // next write of the schedule would leave it out.
    for (const QString &key : o.keys())
        if (!kCueFields.contains(key))
            throw FieldFault{key, QStringLiteral("is not known")};
    Cue cue;
    cue.name = text(o, QStringLiteral("name"), true);
    const QJsonValue enabled = o.value(QStringLiteral("enabled"));
    if (!enabled.isUndefined() && !enabled.isBool())
        throw FieldFault{QStringLiteral("enabled"), QStringLiteral("must be true or false")};
    // An absent field is undefined, for which toBool() gives its default, so a cue that says
    // nothing is enabled.
    cue.enabled = enabled.toBool(true);
    // An absent "when" arrives as undefined and is refused there as not being an object, so a cue
    // cannot fall back on the default rule.
    cue.when = ruleFrom(o.value(QStringLiteral("when")));
    cue.command = text(o, QStringLiteral("command"), true);
    const QJsonValue arguments = o.value(QStringLiteral("arguments"));
    if (!arguments.isUndefined()) {
        if (!arguments.isArray())
            throw FieldFault{QStringLiteral("arguments"),
                             QStringLiteral("must be a list of texts")};
        for (const QJsonValue &a : arguments.toArray()) {
            if (!a.isString())
                throw FieldFault{QStringLiteral("arguments"),
                                 QStringLiteral("must be a list of texts")};
            cue.arguments << a.toString();
        }
    }
    const QJsonValue options = o.value(QStringLiteral("options"));
    if (!options.isUndefined()) {
        if (!options.isObject())
            throw FieldFault{QStringLiteral("options"), QStringLiteral("must be an object")};
        const QJsonObject map = options.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // A null, a list or an object has no single text that commandLine() could put after
            // the option's name.
            if (!it->isBool() && !it->isString() && !it->isDouble())
                throw FieldFault{QStringLiteral("options.") + it.key(),
                                 QStringLiteral("must be true, false, a text or a number")};
            // toVariant() keeps a JSON bool a bool, which commandLine() relies on to tell a flag
            // from an option with a value.
            cue.options.insert(it.key(), it->toVariant());
        }
    }
    cue.port = text(o, QStringLiteral("port"), false);
    // Read only when present, so that an absent field keeps the "broadcast" of a new Cue; an
    // optional read would put an empty text over it.
    if (o.contains(QStringLiteral("to")))
        cue.to = text(o, QStringLiteral("to"), true);
    // The rules of cueFault() concern the name alone, so its fault can be reported under that
    // field. A new rule there about another field would be reported under the wrong one.
    if (const QString fault = cueFault(cue); !fault.isEmpty())
        throw FieldFault{QStringLiteral("name"), fault};
    return cue;
}

// Works on the raw JSON because a cue that failed to read has no Cue to ask. A value that is no
// object, or a name that is no text, reads as an empty name and leaves the number alone, counted
// from one: index 1 gives cue 2, or cue 2 ("News").
QString cueLabel(int index, const QJsonValue &cue)
{
    const QString name = cue.toObject().value(QStringLiteral("name")).toString();
    // The name is filled in last, so a "%1" inside it is not taken for a place to fill.
    return name.isEmpty() ? QStringLiteral("cue %1").arg(index + 1)
                          : QStringLiteral("cue %1 (\"%2\")").arg(index + 1).arg(name);
}

// The inverse of ruleFrom(). It must write just the fields ruleFrom() takes for the kind, since
// one more or one fewer makes the file unreadable the next time.
QJsonObject ruleJson(const Rule &rule)
{
    switch (rule.kind) {
    case Rule::Kind::Once:
        return {{QStringLiteral("at"),
                 rule.date.toString(Qt::ISODate) + QLatin1Char('T') + timeOfDayText(rule.time)}};
    case Rule::Kind::Daily:
        return {{QStringLiteral("daily"), timeOfDayText(rule.time)}};
    case Rule::Kind::Weekly:
        return {{QStringLiteral("weekly"), weekdaysText(rule.weekdays)},
                {QStringLiteral("time"), timeOfDayText(rule.time)}};
    case Rule::Kind::Every:
        return {{QStringLiteral("every"), stepText(rule.everySeconds)},
                {QStringLiteral("from"), timeOfDayText(rule.from)},
                {QStringLiteral("to"), timeOfDayText(rule.to)}};
    }
    return {};
}

QString writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that takes the old one's place in commit(). The order
    // of the tests matters: commit() is reached only after every byte is written, so a full disk
    // leaves the earlier file as it was. An empty result means success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

// Gives an empty text when the name is acceptable. trimmed() strips tabs and line breaks too, so a
// name ending in one of those is refused like one ending in a space.
QString cueFault(const Cue &cue)
{
    if (cue.name.trimmed().isEmpty())
        return QStringLiteral("a cue needs a name");
    if (cue.name != cue.name.trimmed())
        return QStringLiteral("a name must not begin or end with a space");
    return {};
}

// Names are compared exactly, so "News" and "news" are two different ones. The empty result means
// no duplicate, which is unambiguous as long as empty names have been refused before, as cueFrom()
// does.
QString duplicateName(const QList<Cue> &cues)
{
    QSet<QString> seen;
    for (const Cue &cue : cues) {
        if (seen.contains(cue.name))
            return cue.name;
        seen.insert(cue.name);
    }
    return {};
}

ScheduleLoad parseSchedule(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {
            {},
            QStringLiteral("line %1: %2").arg(lineAt(json, error.offset)).arg(error.errorString())};
    // object() on a document holding a list gives an empty object, so the lookup may come before
    // the test of isObject().
    const QJsonValue list = document.object().value(QStringLiteral("cues"));
    if (!document.isObject() || !list.isArray())
        return {{}, QStringLiteral("field \"cues\": must be a list of cues")};
    ScheduleLoad load;
    const QJsonArray cues = list.toArray();
    for (int i = 0; i < cues.size(); ++i) {
        try {
            if (!cues.at(i).isObject())
                throw FieldFault{QString(), QStringLiteral("must be an object")};
            load.cues.append(cueFrom(cues.at(i).toObject()));
        } catch (const FieldFault &fault) {
            const QString field = fault.field.isEmpty()
                                      ? QString()
                                      : QStringLiteral(", field \"%1\"").arg(fault.field);
            // Leaves at the first fault and drops the cues already read, so a caller does not run
            // half a schedule. A message reads: cue 2 ("News"), field "when.every": must be a step
            // like 30s, 10m or 2h (a day at most).
            return {{}, cueLabel(i, cues.at(i)) + field + QStringLiteral(": ") + fault.why};
        }
    }
    // Comes after the loop because it compares the cues with one another. RunnerState keeps the
    // last fired instant by name, so two cues of one name would share a single entry.
    if (const QString twice = duplicateName(load.cues); !twice.isEmpty())
        return {{}, QStringLiteral("field \"name\": \"%1\" names two cues").arg(twice)};
    return load;
}

ScheduleLoad readSchedule(const QString &path)
{
    QFile file(path);
    // A file that does not exist is an empty schedule without a fault; one that exists but cannot
    // be opened is a fault.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    return parseSchedule(file.readAll());
}

QByteArray scheduleJson(const QList<Cue> &cues)
{
    QJsonArray list;
    for (const Cue &cue : cues) {
        QJsonObject o{{QStringLiteral("name"), cue.name},
                      {QStringLiteral("enabled"), cue.enabled},
                      {QStringLiteral("when"), ruleJson(cue.when)},
                      {QStringLiteral("command"), cue.command},
                      {QStringLiteral("arguments"), QJsonArray::fromStringList(cue.arguments)},
                      {QStringLiteral("to"), cue.to}};
        // Options and port are written only when set; reading the file back gives the same empty
        // values for them.
        if (!cue.options.isEmpty())
            o.insert(QStringLiteral("options"), QJsonObject::fromVariantMap(cue.options));
        if (!cue.port.isEmpty())
            o.insert(QStringLiteral("port"), cue.port);
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("cues"), list}}).toJson();
}

QString writeSchedule(const QString &path, const QList<Cue> &cues)
{
    return writeWhole(path, scheduleJson(cues));
}

// Reports no fault: a file that cannot be opened or parsed gives an empty map, and an entry that
// is no valid time is skipped without losing the others. For a cue with no entry, RunnerState goes
// by the grace period alone, so an instant fired shortly before a restart may fire again.
QMap<QString, QDateTime> readFiredState(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject fired = QJsonDocument::fromJson(file.readAll())
                                  .object()
                                  .value(QStringLiteral("lastFired"))
                                  .toObject();
    QMap<QString, QDateTime> map;
    for (auto it = fired.begin(); it != fired.end(); ++it) {
        const QDateTime at = QDateTime::fromString(it->toString(), Qt::ISODateWithMs);
        if (at.isValid())
            map.insert(it.key(), at.toUTC());
    }
    return map;
}

bool writeFiredState(const QString &path, const QMap<QString, QDateTime> &fired)
{
    QJsonObject map;
    // Written in UTC with milliseconds, the form readFiredState() parses, so the instants do not
    // depend on the machine's time zone.
    for (auto it = fired.cbegin(); it != fired.cend(); ++it)
        map.insert(it.key(), it->toUTC().toString(Qt::ISODateWithMs));
    // The caller learns only whether the write worked; the reason writeWhole() gives is dropped.
    return writeWhole(path, QJsonDocument(QJsonObject{{QStringLiteral("lastFired"), map}}).toJson())
        .isEmpty();
}

} // namespace caption::schedule
