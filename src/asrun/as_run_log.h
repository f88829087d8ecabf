#pragma once

#include "asrun/as_run_entry.h"
#include "asrun/chain_check.h"

#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

namespace caption::store {
class AppPaths;
} // namespace caption::store

namespace caption::asrun {

// Which rows to list; an empty field does not narrow the list.
struct RowFilter
{
    QString sinceUtc; // rows at or after this UTC time (the stored form, "…Z")
    QString untilUtc; // rows before it
    QString source;   // this source, or its own kind ("schedule" takes "schedule:NAME")
};

struct ReadRows
{
    QList<Row> rows;
    QString fault;
};

struct Verification
{
    ChainEnds ends;
    qint64 rows = 0;
    std::optional<ChainFault> damage;
    QString fault; // the log could not be read
};

struct Pruning
{
    ChainEnds ends; // the new anchor
    qint64 removed = 0;
    std::optional<ChainFault> damage; // a damaged log is left as it is
    QString fault;
};

// The as-run log of a program folder: one SQLite file that several processes append to at
// once. Each row carries the digest of the row before it, read and written in one immediate
// transaction, so two appenders never fork the chain. One object per thread (a connection
// is not shared across threads).
class AsRunLog
{
public:
    explicit AsRunLog(QString path);
    ~AsRunLog();
    AsRunLog(const AsRunLog &) = delete;
    AsRunLog &operator=(const AsRunLog &) = delete;

    static QString pathIn(const store::AppPaths &paths);

    // Opens (and on first use creates) the log: empty, or why it cannot be used.
    QString open();
    // Empty, or why the row could not be written; a caller goes on with its operation.
    QString append(const Entry &entry);
    ReadRows rows(const RowFilter &filter) const;
    Verification verify() const;
    // Removes the rows before the first one at or after the time and anchors the chain on the
    // last row removed, so what is left still verifies. A log that does not verify is kept.
    Pruning prune(const QString &beforeUtc);

    QString path() const { return m_path; }

private:
    QSqlDatabase database() const;
    QString openFault(const QString &why) const;

    QString m_path;
    QString m_connection;
    bool m_open = false;
};

} // namespace caption::asrun
