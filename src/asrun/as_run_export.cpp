/*
 * Turns as-run rows into three kinds of output: an aligned table, CSV and JSON. CSV and JSON take
 * their values from one field list and their column names from a matching name list, so both carry
 * the same columns; the table has its own shorter list. Each function builds its whole result in
 * memory and keeps the rows in the order given.
 */
#include "asrun/as_run_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace caption::asrun {

namespace {

// The listing's columns; the digests are left to CSV and JSON.
QStringList textFields(const Row &row)
{
    // Must keep the order of the header line in rowsAsText(), which pairs with these values by
    // position.
    return {QString::number(row.id),
            row.localTime(),
            row.source,
            row.outcome,
            row.port,
            row.addressing,
            QString::number(row.bytes),
            row.command,
            row.message};
}

// Columns a terminal gives the text: two for each wide (East Asian) character.
qsizetype displayWidth(const QString &text)
{
    qsizetype width = 0;
    // UCS-4 turns a surrogate pair into one character, so the range above U+FFFF can match at all.
    // "警告 A" counts 2 + 2 + 1 + 1 = 6 columns.
    for (const char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString csvField(QString text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Inner quotes are doubled before the outer pair goes on, or the outer ones would be doubled
    // too: say "hi" becomes "say ""hi""".
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Position i here belongs to position i in allNames(); a column added, moved or dropped must
// change in both, or CSV and JSON would label values wrongly.
QStringList allFields(const Row &row)
{
    return {QString::number(row.id),
            row.localTime(),
            row.source,
            row.command,
            row.port,
            row.addressing,
            QString::number(row.bytes),
            row.framesDigest,
            row.outcome,
            row.message,
            row.previous,
            row.digest};
}

const QStringList &allNames()
{
    static const QStringList names{
        QStringLiteral("id"),      QStringLiteral("time"),          QStringLiteral("source"),
        QStringLiteral("command"), QStringLiteral("port"),          QStringLiteral("addressing"),
        QStringLiteral("bytes"),   QStringLiteral("frames_digest"), QStringLiteral("outcome"),
        QStringLiteral("message"), QStringLiteral("previous"),      QStringLiteral("digest")};
    return names;
}

} // namespace

QString rowsAsText(const QList<Row> &rows)
{
    QList<QStringList> lines{{QStringLiteral("ID"), QStringLiteral("TIME"),
                              QStringLiteral("SOURCE"), QStringLiteral("OUTCOME"),
                              QStringLiteral("PORT"), QStringLiteral("TO"), QStringLiteral("BYTES"),
                              QStringLiteral("COMMAND"), QStringLiteral("MESSAGE")}};
    for (const Row &row : rows) {
        QStringList fields = textFields(row);
        // One row, one line: a message of several lines is joined.
        for (QString &field : fields)
            field = field.simplified();
        lines.append(fields);
    }
    // The header is measured like any other line, so a column is at least as wide as its title.
    QList<qsizetype> widths(lines.first().size(), 0);
    for (const QStringList &line : lines)
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(line[i]));
    QString text;
    for (const QStringList &line : lines) {
        QString out;
        // Each column but the last is filled to its widest text plus two blanks: in a column 8
        // wide, a text of width 6 gets 4.
        for (qsizetype i = 0; i < line.size(); ++i)
            out += i + 1 < line.size()
                       ? line[i] + QString(widths[i] + 2 - displayWidth(line[i]), QLatin1Char(' '))
                       : line[i];
        // An empty message leaves the padding of the command at the end of the line; this takes it
        // off.
        text += out.trimmed() + QLatin1Char('\n');
    }
    return text;
}

QString rowsAsCsv(const QList<Row> &rows)
{
    QString text = allNames().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const Row &row : rows) {
        QStringList fields = allFields(row);
        for (QString &field : fields)
            field = csvField(field);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

QByteArray rowsAsJson(const QList<Row> &rows)
{
    QJsonArray array;
    for (const Row &row : rows) {
        const QStringList fields = allFields(row);
        QJsonObject object;
        for (qsizetype i = 0; i < fields.size(); ++i)
            object.insert(allNames()[i], fields[i]);
        // Replaces the string the loop put under the same key, so id and bytes come out as JSON
        // numbers while the other values stay strings.
        object.insert(QStringLiteral("id"), row.id);
        object.insert(QStringLiteral("bytes"), row.bytes);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace caption::asrun
