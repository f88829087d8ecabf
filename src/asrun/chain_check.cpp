/*
 * Judges whether rows still form one unbroken chain from an anchor to a tip. add() takes them in
 * ascending id and remembers the id and digest the next one must follow; finish() is for when the
 * rows run out. State advances only past a row that passed.
 */
#include "asrun/chain_check.h"

#include "asrun/row_digest.h"

namespace caption::asrun {

namespace {

ChainFault fault(Damage damage, qint64 first, qint64 last, const QString &why)
{
    return {damage, first, last, why};
}

} // namespace

QString ChainFault::text() const
{
    // Indexed by the Damage value, so the order must follow the enum.
    static const char *const kDamage[] = {"edited", "inserted", "deleted"};
    const QString rows = firstRow == lastRow
                             ? QStringLiteral("row %1").arg(firstRow)
                             : QStringLiteral("rows %1-%2").arg(firstRow).arg(lastRow);
    return QStringLiteral("%1: %2 (%3)")
        .arg(rows, QLatin1String(kDamage[static_cast<int>(damage)]), why);
}

// The initialisers read m_ends because ends has been moved from; m_ends must stay declared first.
ChainCheck::ChainCheck(ChainEnds ends)
    : m_ends(std::move(ends)), m_expectedId(m_ends.anchorId + 1),
      m_expectedPrevious(m_ends.anchorDigest)
{
}

std::optional<ChainFault> ChainCheck::add(const Row &row)
{
    if (row.id <= m_ends.anchorId)
        return fault(Damage::Inserted, row.id, row.id,
                     QStringLiteral("the chain starts after row %1").arg(m_ends.anchorId));
    if (row.id > m_ends.tipId)
        return fault(Damage::Inserted, row.id, row.id,
                     QStringLiteral("the last row appended was %1").arg(m_ends.tipId));
    // If row 3 was the last accepted, meeting row 7 reports rows 4 to 6 as deleted.
    if (row.id > m_expectedId)
        return fault(Damage::Deleted, m_expectedId, row.id - 1,
                     QStringLiteral("row %1 follows row %2").arg(row.id).arg(m_expectedId - 1));
    if (rowDigest(row) != row.digest)
        return fault(Damage::Edited, row.id, row.id,
                     QStringLiteral("its fields do not match its digest"));
    // A row edited together with its digest passes the test above, but the next row still names
    // the old digest and is reported here.
    if (row.previous != m_expectedPrevious)
        return fault(Damage::Edited, row.id, row.id,
                     QStringLiteral("it does not follow the digest of row %1").arg(row.id - 1));
    // The last row has no successor to hold its digest, so the tip does.
    if (row.id == m_ends.tipId && row.digest != m_ends.tipDigest)
        return fault(Damage::Edited, row.id, row.id,
                     QStringLiteral("it is not the row the log last appended"));
    m_expectedId = row.id + 1;
    m_expectedPrevious = row.digest;
    ++m_rows;
    return std::nullopt;
}

std::optional<ChainFault> ChainCheck::finish() const
{
    // Tip 10 with row 8 the last seen gives rows 9-10.
    if (m_expectedId <= m_ends.tipId)
        return fault(Damage::Deleted, m_expectedId, m_ends.tipId,
                     QStringLiteral("the last row appended was %1").arg(m_ends.tipId));
    return std::nullopt;
}

} // namespace caption::asrun
