#include "store/text_files.h"

#include "store/gbk.h"

#include <QFile>
#include <QSaveFile>

namespace caption::store {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
}

std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = fromGbk(file.readAll());
    if (text.endsWith(kLineEnd))
        text.chop(kLineEnd.size());
    if (text.isEmpty())
        return QStringList();
    return text.split(kLineEnd);
}

std::optional<QString> readFirstLine(const QString &path)
{
    const std::optional<QStringList> lines = readLines(path);
    if (!lines)
        return std::nullopt;
    return lines->isEmpty() ? QString() : lines->first();
}

bool writeText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toGbk(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeLines(const QString &path, const QStringList &lines)
{
    return writeText(path, lines.join(kLineEnd));
}

} // namespace caption::store
