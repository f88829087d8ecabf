#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace caption::asrun {

// How an attempt to reach a line ended.
enum class Outcome { Sent, Refused, Failed };

QString outcomeText(Outcome outcome);

// What a front end tells the log about one operation.
struct Entry
{
    QDateTime at;    // local time; stored as UTC with the offset it had
    QString source;  // "console", "captionctl", "schedule:NAME", ...
    QString command; // the command and its arguments, as typed
    QString port;
    QString addressing;
    qint64 bytes = 0;
    QString framesDigest; // SHA-256 (hex) over every write, in order
    Outcome outcome = Outcome::Sent;
    QString message;
};

// One stored row, as read back: every column as text, so an edited value is seen as it is.
struct Row
{
    qint64 id = 0;
    QString time;      // UTC, ISO 8601 with milliseconds ("…Z")
    int utcOffset = 0; // seconds east of UTC where it was written
    QString source;
    QString command;
    QString port;
    QString addressing;
    qint64 bytes = 0;
    QString framesDigest;
    QString outcome;
    QString message;
    QString previous; // the digest of the row before it (or of the anchor)
    QString digest;   // SHA-256 over this row's fields and previous

    // The time where it was written, with its offset ("2026-12-18T18:58:22.123+08:00").
    QString localTime() const;
};

} // namespace caption::asrun
