#pragma once

#include "asrun/as_run_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace caption::asrun {

// The digest of the first row when nothing was ever pruned.
QString genesisDigest();

// SHA-256 (hex) over the writes of an operation, in order.
QString framesDigest(const QList<QByteArray> &writes);

// SHA-256 (hex) over a row's id, fields and the digest it follows; its own digest column is
// left out. Each field is length-prefixed, so no two rows can hash the same text.
QString rowDigest(const Row &row);

} // namespace caption::asrun
