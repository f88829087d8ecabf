#pragma once

#include "asrun/as_run_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace caption::asrun {

// Rows as an aligned plain text table, a header line first.
QString rowsAsText(const QList<Row> &rows);
// Rows as CSV (a header line, CR LF, fields quoted where they need it), every column.
QString rowsAsCsv(const QList<Row> &rows);
// Rows as a JSON array of objects, every column.
QByteArray rowsAsJson(const QList<Row> &rows);

} // namespace caption::asrun
