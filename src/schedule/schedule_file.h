#pragma once

#include "schedule/cue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace caption::schedule {

// savefiles/schedule.json: the cues, as UTF-8 JSON. A file with a fault is refused whole, with
// the line (of a syntax fault) or the cue and field named; nothing of it is taken or rewritten.
struct ScheduleLoad
{
    QList<Cue> cues;
    QString fault; // empty: loaded

    bool ok() const { return fault.isEmpty(); }
};

ScheduleLoad parseSchedule(const QByteArray &json);
// A missing file is an empty schedule.
ScheduleLoad readSchedule(const QString &path);
QByteArray scheduleJson(const QList<Cue> &cues);
// Written whole: a crash or a full disk leaves the previous file. The reason when it failed.
[[nodiscard]] QString writeSchedule(const QString &path, const QList<Cue> &cues);

// The faults of a cue that the file itself can show (not the command's own checks).
QString cueFault(const Cue &cue);
// The first cue whose name another cue has, or an empty name.
QString duplicateName(const QList<Cue> &cues);

// The last instant fired per cue name, kept beside the schedule so a restarted runner does not
// fire it again. An unreadable file is an empty map: the runner then catches up only its grace.
QMap<QString, QDateTime> readFiredState(const QString &path);
[[nodiscard]] bool writeFiredState(const QString &path, const QMap<QString, QDateTime> &fired);

} // namespace caption::schedule
