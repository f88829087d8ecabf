/*
 * Keeps the as-run log in SQLite as a chain: a row stores the digest of the row before it, and the
 * chain table holds the anchor the chain starts after and the tip it ends at. append() extends the
 * tip, verify() runs the rows through ChainCheck, and prune() verifies, then moves the anchor
 * forward. Writers read the ends and change the rows under one write lock, so both change
 * together. append() opens the log itself; rows(), verify() and prune() need a successful open()
 * first. Faults come back as text, empty for success.
 */
#include "asrun/as_run_log.h"

#include "asrun/row_digest.h"
#include "store/app_paths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace caption::asrun {

namespace {

// Kept in SQLite's user_version, which is 0 in a new file. Raising it makes open() run
// createSchema() on older logs, where IF NOT EXISTS leaves the existing tables as they are.
constexpr int kSchemaVersion = 1;
// Several appenders wait for one another's transaction this long before giving up.
constexpr int kBusyMilliseconds = 10000;
constexpr int kLockedRetryMilliseconds = 20;

// rowAt() reads these by position and append() binds its values in this order, so the three must
// change together.
const char *const kColumns = "id, time, utc_offset, source, command, port, addressing, bytes, "
                             "frames_digest, outcome, message, previous, digest";

QString errorText(const QSqlError &error)
{
    // The database's own message comes first; text() covers errors that have none.
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

// One statement with its values bound in order; empty, or why it failed.
QString run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    if (!query.prepare(sql))
        return errorText(query.lastError());
    for (const QVariant &value : values) {
        // A null QString binds as SQL NULL; an empty text is meant.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
    return query.exec() ? QString() : errorText(query.lastError());
}

// For statements whose result nobody reads: the query ends with the call.
QString run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    return run(query, sql, values);
}

// A transaction rolled back unless committed. IMMEDIATE takes the write lock at once, so what
// is read inside cannot change before the write.
class Transaction
{
public:
    enum Kind { Read, Write };
    Transaction(const QSqlDatabase &db, Kind kind)
        : m_db(db), m_fault(run(db, kind == Write ? QStringLiteral("BEGIN IMMEDIATE")
                                                  : QStringLiteral("BEGIN")))
    {
    }
    // Covers the early returns of the functions that use it. After a BEGIN that failed there is
    // nothing to roll back.
    ~Transaction()
    {
        if (m_fault.isEmpty() && !m_committed)
            static_cast<void>(run(m_db, QStringLiteral("ROLLBACK")));
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    QString fault() const { return m_fault; }
    QString commit()
    {
        // A failed COMMIT leaves m_committed false, so the destructor still rolls back and gives
        // up the lock.
        const QString why = run(m_db, QStringLiteral("COMMIT"));
        m_committed = why.isEmpty();
        return why;
    }

private:
    // A reference, so the handle must outlive the transaction; the callers declare it first.
    const QSqlDatabase &m_db;
    QString m_fault;
    bool m_committed = false;
};

// Runs inside the write transaction of open(), so tables, version and chain row appear together or
// not at all. Both ends start at id 0 with genesisDigest(), so the first append gets id 1 and
// follows that digest.
QString createSchema(const QSqlDatabase &db)
{
    const QString statements[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS as_run ("
                       "id INTEGER PRIMARY KEY, time TEXT NOT NULL, utc_offset INTEGER NOT NULL, "
                       "source TEXT NOT NULL, command TEXT NOT NULL, port TEXT NOT NULL, "
                       "addressing TEXT NOT NULL, bytes INTEGER NOT NULL, "
                       "frames_digest TEXT NOT NULL, outcome TEXT NOT NULL, "
                       "message TEXT NOT NULL, previous TEXT NOT NULL, digest TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS as_run_time ON as_run (time)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS chain ("
                       "one INTEGER PRIMARY KEY CHECK (one = 1), "
                       "anchor_id INTEGER NOT NULL, anchor_digest TEXT NOT NULL, "
                       "tip_id INTEGER NOT NULL, tip_digest TEXT NOT NULL)"),
        QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
    };
    for (const QString &sql : statements)
        if (const QString why = run(db, sql); !why.isEmpty())
            return why;
    // The CHECK allows a single row, and OR IGNORE keeps one that is already there, ends included.
    return run(db, QStringLiteral("INSERT OR IGNORE INTO chain VALUES (1, 0, ?, 0, ?)"),
               {genesisDigest(), genesisDigest()});
}

// Returns no value exactly when it sets the fault. It is called inside a transaction, so the ends
// belong to the same state as the rows read there.
std::optional<ChainEnds> readEnds(const QSqlDatabase &db, QString *fault)
{
    QSqlQuery query(db);
    *fault = run(query,
                 QStringLiteral("SELECT anchor_id, anchor_digest, tip_id, tip_digest FROM chain"));
    if (!fault->isEmpty())
        return std::nullopt;
    if (!query.next()) {
        *fault = QStringLiteral("its chain table is empty");
        return std::nullopt;
    }
    return ChainEnds{query.value(0).toLongLong(), query.value(1).toString(),
                     query.value(2).toLongLong(), query.value(3).toString()};
}

Row rowAt(const QSqlQuery &query)
{
    Row row;
    row.id = query.value(0).toLongLong();
    row.time = query.value(1).toString();
    row.utcOffset = query.value(2).toInt();
    row.source = query.value(3).toString();
    row.command = query.value(4).toString();
    row.port = query.value(5).toString();
    row.addressing = query.value(6).toString();
    row.bytes = query.value(7).toLongLong();
    row.framesDigest = query.value(8).toString();
    row.outcome = query.value(9).toString();
    row.message = query.value(10).toString();
    row.previous = query.value(11).toString();
    row.digest = query.value(12).toString();
    return row;
}

// Follows the whole chain inside the caller's transaction.
Verification verifyIn(const QSqlDatabase &db)
{
    Verification result;
    const std::optional<ChainEnds> ends = readEnds(db, &result.fault);
    if (!ends)
        return result;
    // Filled in before the rows are read, so a damaged log still reports its ends.
    result.ends = *ends;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    result.fault = run(
        query, QStringLiteral("SELECT %1 FROM as_run ORDER BY id").arg(QLatin1String(kColumns)));
    if (!result.fault.isEmpty())
        return result;
    ChainCheck check(*ends);
    // Stops at the first damaged row. finish() runs only when no row showed a fault, as it looks
    // for rows missing at the end.
    while (!result.damage && query.next())
        result.damage = check.add(rowAt(query));
    if (!result.damage)
        result.damage = check.finish();
    result.rows = check.rowsChecked();
    return result;
}

} // namespace

// The word returned is what the table stores and rowDigest() covers. Failed shares the last
// return, which also serves a value outside the enum.
QString outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Sent:
        return QStringLiteral("sent");
    case Outcome::Refused:
        return QStringLiteral("refused");
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// Shifts the stored UTC time to the offset saved with the row, not to the reader's zone:
// 12:00:00.000Z with utcOffset 3600 reads 13:00:00.000+01:00.
QString Row::localTime() const
{
    return QDateTime::fromString(time, Qt::ISODateWithMs)
        .toOffsetFromUtc(utcOffset)
        .toString(Qt::ISODateWithMs);
}

// Touches no file; that waits for open(). Qt finds connections by name, and the object's address
// in the name keeps live logs apart.
AsRunLog::AsRunLog(QString path)
    : m_path(std::move(path)),
      m_connection(QStringLiteral("as-run-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

AsRunLog::~AsRunLog()
{
    // There is nothing to close if open() was never called. The handle from database() is a
    // temporary, gone before removeDatabase(), which expects no handle in use.
    if (QSqlDatabase::contains(m_connection)) {
        database().close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString AsRunLog::pathIn(const store::AppPaths &paths)
{
    return QDir(paths.saveFolder()).filePath(QStringLiteral("as-run.sqlite"));
}

QSqlDatabase AsRunLog::database() const
{
    // The false keeps Qt from opening the connection here; that is left to open().
    return QSqlDatabase::database(m_connection, false);
}

QString AsRunLog::openFault(const QString &why) const
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path stays as it
    // is.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), why);
}

// Does nothing once the log is open, so append() can call it each time. The steps go from
// connection to WAL mode to the schema under the write lock.
QString AsRunLog::open()
{
    if (m_open)
        return {};
    // A connection left by an open that failed is made again.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return openFault(QStringLiteral("Qt SQL has no SQLite driver (libqt6sql6-sqlite)"));
    db.setDatabaseName(m_path);
    // Takes effect when the connection opens, so it is set before db.open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMilliseconds));
    if (!db.open())
        return openFault(errorText(db.lastError()));
    // Readers never wait for a writer, and a killed writer leaves no torn page behind. SQLite
    // answers "locked" at once, without its busy wait, while another process makes the file
    // WAL too, so a log that two programs open first at the same time tries again here.
    QSqlQuery mode(db);
    // Bounds the loop below: with a pause of 20 ms, 10 seconds allow at most about 500 retries. An
    // error other than code 5 ends it at once.
    const QDeadlineTimer deadline(kBusyMilliseconds);
    // SQLite cannot switch to WAL inside a transaction, so this comes before the BEGIN below.
    QString why = run(mode, QStringLiteral("PRAGMA journal_mode = WAL"));
    while (!why.isEmpty() && mode.lastError().nativeErrorCode() == QLatin1String("5") &&
           !deadline.hasExpired()) {
        QThread::msleep(kLockedRetryMilliseconds);
        why = run(mode, QStringLiteral("PRAGMA journal_mode = WAL"));
    }
    if (!why.isEmpty())
        return openFault(why);
    mode.finish();
    // The version is read under the write lock: of two programs creating the log, the second waits
    // here, then finds version 1 and skips createSchema().
    Transaction transaction(db, Transaction::Write);
    if (!transaction.fault().isEmpty())
        return openFault(transaction.fault());
    QSqlQuery version(db);
    if (const QString why = run(version, QStringLiteral("PRAGMA user_version"));
        !why.isEmpty() || !version.next())
        return openFault(why.isEmpty() ? QStringLiteral("no schema version") : why);
    // 0 is a new file and gets the schema, 1 goes straight to the commit, and 2 or more is refused
    // with nothing changed.
    const int found = version.value(0).toInt();
    version.finish();
    if (found > kSchemaVersion)
        return openFault(QStringLiteral("written by a newer version (schema %1)").arg(found));
    if (found < kSchemaVersion)
        if (const QString why = createSchema(db); !why.isEmpty())
            return openFault(why);
    if (const QString why = transaction.commit(); !why.isEmpty())
        return openFault(why);
    // Set only after the commit, so after a fault the next call starts over with a new connection.
    m_open = true;
    return {};
}

// Reads the tip, adds the row that follows it and moves the tip there, all under one write lock.
// With the tip at 7, the new row is 8 and its previous is the digest of row 7. A fault on the way
// rolls back the whole step.
QString AsRunLog::append(const Entry &entry)
{
    if (const QString why = open(); !why.isEmpty())
        return why;
    const QSqlDatabase db = database();
    Transaction transaction(db, Transaction::Write);
    if (!transaction.fault().isEmpty())
        return openFault(transaction.fault());
    QString why;
    const std::optional<ChainEnds> ends = readEnds(db, &why);
    if (!ends)
        return openFault(why);

    Row row;
    // Taken from the tip and not from the rows present, so ids are not used again after prune()
    // has removed them all.
    row.id = ends->tipId + 1;
    // UTC in one fixed form makes text order the same as time order, which the comparisons in
    // rows() and prune() rely on. The offset is kept beside it for localTime().
    row.time = entry.at.toUTC().toString(Qt::ISODateWithMs);
    row.utcOffset = entry.at.offsetFromUtc();
    row.source = entry.source;
    row.command = entry.command;
    row.port = entry.port;
    row.addressing = entry.addressing;
    row.bytes = entry.bytes;
    row.framesDigest = entry.framesDigest;
    row.outcome = outcomeText(entry.outcome);
    row.message = entry.message;
    row.previous = ends->tipDigest;
    // Comes last because it covers the fields above, previous included. A null text hashes like
    // the empty one run() stores, so the row still matches when read back.
    row.digest = rowDigest(row);

    why =
        run(db,
            QStringLiteral("INSERT INTO as_run (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kColumns)),
            {row.id, row.time, row.utcOffset, row.source, row.command, row.port, row.addressing,
             row.bytes, row.framesDigest, row.outcome, row.message, row.previous, row.digest});
    // Without this step the next append would ask for the same id, and ChainCheck would report the
    // new row as inserted after the tip.
    if (why.isEmpty())
        why = run(db, QStringLiteral("UPDATE chain SET tip_id = ?, tip_digest = ?"),
                  {row.id, row.digest});
    if (why.isEmpty())
        why = transaction.commit();
    return why.isEmpty() ? QString() : openFault(why);
}

ReadRows AsRunLog::rows(const RowFilter &filter) const
{
    ReadRows result;
    if (!m_open) {
        result.fault = openFault(QStringLiteral("not open"));
        return result;
    }
    QSqlQuery query(database());
    // Values are bound by position: each time bound twice, the source four times. For "schedule"
    // the first 8 + 1 characters must equal "schedule:", so "schedule:NAME" matches and
    // "scheduler" does not. Null filter texts become '' in run(), which switches their condition
    // off.
    query.setForwardOnly(true);
    // An empty bound is no bound; "schedule" takes every "schedule:NAME".
    result.fault = run(query,
                       QStringLiteral("SELECT %1 FROM as_run WHERE (? = '' OR time >= ?) "
                                      "AND (? = '' OR time < ?) AND (? = '' OR source = ? "
                                      "OR substr(source, 1, length(?) + 1) = ? || ':') "
                                      "ORDER BY id")
                           .arg(QLatin1String(kColumns)),
                       {filter.sinceUtc, filter.sinceUtc, filter.untilUtc, filter.untilUtc,
                        filter.source, filter.source, filter.source, filter.source});
    if (!result.fault.isEmpty()) {
        result.fault = openFault(result.fault);
        return result;
    }
    while (query.next())
        result.rows.append(rowAt(query));
    return result;
}

Verification AsRunLog::verify() const
{
    if (!m_open) {
        Verification result;
        result.fault = openFault(QStringLiteral("not open"));
        return result;
    }
    const QSqlDatabase db = database();
    // One snapshot: rows appended meanwhile by others are not half seen.
    Transaction transaction(db, Transaction::Read);
    if (!transaction.fault().isEmpty()) {
        Verification result;
        result.fault = openFault(transaction.fault());
        return result;
    }
    // Nothing is written, so the transaction is left to roll back when the function returns.
    Verification result = verifyIn(db);
    if (!result.fault.isEmpty())
        result.fault = openFault(result.fault);
    return result;
}

// Holds the write lock from the check to the commit, so no row is appended in between. With anchor
// 3, tip 10 and row 7 the first at or after the time, rows 4 to 6 go, removed is 3 and the anchor
// becomes 6.
Pruning AsRunLog::prune(const QString &beforeUtc)
{
    Pruning result;
    if (!m_open) {
        result.fault = openFault(QStringLiteral("not open"));
        return result;
    }
    const QSqlDatabase db = database();
    Transaction transaction(db, Transaction::Write);
    if (!transaction.fault().isEmpty()) {
        result.fault = openFault(transaction.fault());
        return result;
    }
    // Pruning a damaged log would remove the evidence with the rows.
    const Verification checked = verifyIn(db);
    // Copied first, so an early return below still reports the ends the log has.
    result.ends = checked.ends;
    result.damage = checked.damage;
    result.fault = checked.fault;
    if (!result.fault.isEmpty() || result.damage) {
        if (!result.fault.isEmpty())
            result.fault = openFault(result.fault);
        return result;
    }

    // The rows before the first one at or after the time: the chain stays one piece.
    QSqlQuery first(db);
    // MIN gives one row even when nothing matches, holding NULL. The id decides what is kept: a
    // row after the first kept one stays even if its own time is earlier.
    QString why =
        run(first, QStringLiteral("SELECT MIN(id) FROM as_run WHERE time >= ?"), {beforeUtc});
    if (why.isEmpty() && !first.next())
        why = QStringLiteral("no answer to MIN(id)");
    if (!why.isEmpty()) {
        result.fault = openFault(why);
        return result;
    }
    // NULL means no row is recent enough, so all of them go and firstKept is one past the tip.
    const qint64 firstKept =
        first.value(0).isNull() ? checked.ends.tipId + 1 : first.value(0).toLongLong();
    first.finish();
    const qint64 lastRemoved = firstKept - 1;
    // Nothing lies between the anchor and the first row kept. An empty log ends here too, as its
    // tip equals its anchor.
    if (lastRemoved <= checked.ends.anchorId)
        return result;

    // Read before the DELETE takes the row away: the first row kept names this digest as its
    // previous.
    QSqlQuery anchor(db);
    why = run(anchor, QStringLiteral("SELECT digest FROM as_run WHERE id = ?"), {lastRemoved});
    if (why.isEmpty() && !anchor.next())
        why = QStringLiteral("row %1 is missing").arg(lastRemoved);
    if (!why.isEmpty()) {
        result.fault = openFault(why);
        return result;
    }
    result.ends.anchorId = lastRemoved;
    result.ends.anchorDigest = anchor.value(0).toString();
    anchor.finish();
    // A chain that verified has no gaps in its ids, so the difference is the number of rows.
    result.removed = lastRemoved - checked.ends.anchorId;

    // The tip is left alone even when no row remains, so the next append carries on from its id
    // and digest.
    why = run(db, QStringLiteral("DELETE FROM as_run WHERE id <= ?"), {lastRemoved});
    if (why.isEmpty())
        why = run(db, QStringLiteral("UPDATE chain SET anchor_id = ?, anchor_digest = ?"),
                  {result.ends.anchorId, result.ends.anchorDigest});
    if (why.isEmpty())
        why = transaction.commit();
    // The rollback undoes the delete, so the result goes back to the old ends and no rows removed.
    if (!why.isEmpty()) {
        result.fault = openFault(why);
        result.removed = 0;
        result.ends = checked.ends;
    }
    return result;
}

} // namespace caption::asrun
