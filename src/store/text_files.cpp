#include "store/text_files.h"

#include "store/gbk.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace caption::store {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Files edited on another system end their lines with LF or CR alone; each is one line end.
const QRegularExpression &anyLineEnd()
{
    static const QRegularExpression pattern(QStringLiteral("\r\n|\r|\n"));
    return pattern;
}

} // namespace

std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromGbk(file.readAll());
}

QString withoutFinalLineEnd(QString text)
{
    if (text.endsWith(kLineEnd))
        text.chop(kLineEnd.size());
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

std::optional<QStringList> readLines(const QString &path)
{
    const std::optional<QString> read = readText(path);
    if (!read)
        return std::nullopt;
    const QString text = withoutFinalLineEnd(*read);
    if (text.isEmpty())
        return QStringList();
    return text.split(anyLineEnd());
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
