#pragma once

#include "asrun/as_run_entry.h"

#include <QString>

#include <optional>

namespace caption::asrun {

// Where the chain starts and where the log last appended to it.
struct ChainEnds
{
    qint64 anchorId = 0; // the last row pruned (0: none); the chain follows its digest
    QString anchorDigest;
    qint64 tipId = 0; // the last row appended
    QString tipDigest;
};

enum class Damage { Edited, Inserted, Deleted };

struct ChainFault
{
    Damage damage = Damage::Edited;
    qint64 firstRow = 0;
    qint64 lastRow = 0; // a run of deleted rows ends here; otherwise firstRow
    QString why;

    // "row 7: edited (…)" / "rows 4-6: deleted (…)"
    QString text() const;
};

// Follows the chain row by row, in order of id, and stops at the first row that breaks it.
class ChainCheck
{
public:
    explicit ChainCheck(ChainEnds ends);

    // The fault this row shows, if any; after a fault the check has ended.
    std::optional<ChainFault> add(const Row &row);
    // The fault after the last row (rows missing at the end), if any.
    std::optional<ChainFault> finish() const;
    qint64 rowsChecked() const { return m_rows; }

private:
    ChainEnds m_ends;
    qint64 m_expectedId;
    QString m_expectedPrevious;
    qint64 m_rows = 0;
};

} // namespace caption::asrun
