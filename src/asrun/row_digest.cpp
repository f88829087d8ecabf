/*
 * Computes the digests that link the log's rows; a row's digest covers the previous one, so a
 * change to an old row breaks the link after it.
 */
#include "asrun/row_digest.h"

#include <QCryptographicHash>

namespace caption::asrun {

namespace {

void addField(QCryptographicHash &hash, const QString &text)
{
    // The length counts UTF-8 bytes: "ab" and "c" hash as 2:ab,1:c, while "a" and "bc" hash as
    // 1:a,2:bc,
    const QByteArray bytes = text.toUtf8();
    hash.addData(QByteArray::number(bytes.size()) + ':');
    hash.addData(bytes);
    hash.addData(QByteArrayView(","));
}

} // namespace

QString genesisDigest()
{
    return QString(64, QLatin1Char('0'));
}

QString framesDigest(const QList<QByteArray> &writes)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray &write : writes)
        hash.addData(write);
    return QString::fromLatin1(hash.result().toHex());
}

QString rowDigest(const Row &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Changing this order would make rows already stored fail verification.
    for (const QString &field :
         {QString::number(row.id), row.time, QString::number(row.utcOffset), row.source,
          row.command, row.port, row.addressing, QString::number(row.bytes), row.framesDigest,
          row.outcome, row.message, row.previous})
        addField(hash, field);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace caption::asrun
