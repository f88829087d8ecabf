/*
 * Moves text between QString and code page 936 files. Reading goes from readText through
 * splitLines to readLines and readFirstLine, and a refused read travels up as nullopt. Writing
 * goes from writeLines to writeText, which replaces the file only at commit.
 */
#include "store/text_files.h"

#include "store/gbk.h"
#include "store/regular_files.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace caption::store {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Files edited on another system end their lines with LF or CR alone; each is one line end.
const QRegularExpression &anyLineEnd()
{
    // CR LF has to come first, or each one would split twice and leave an empty line between.
    static const QRegularExpression pattern(QStringLiteral("\r\n|\r|\n"));
    return pattern;
}

} // namespace

std::optional<QString> readText(const QString &path)
{
    const FileRead read = readRegularFile(path, kTextFileCap);
    if (!read.ok())
        return std::nullopt;
    return fromGbk(read.bytes);
}

QStringList splitLines(const QString &text)
{
    // Only one line end goes: "A\r\n\r\n" gives "A" and an empty line, while "\r\n" alone gives no
    // lines.
    const QString kept = withoutFinalLineEnd(text);
    if (kept.isEmpty())
        return {};
    return kept.split(anyLineEnd());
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
    return splitLines(*read);
}

std::optional<QString> readFirstLine(const QString &path)
{
    const std::optional<QStringList> lines = readLines(path);
    if (!lines)
        return std::nullopt;
    // An empty file gives an empty string, so nullopt still means the read failed.
    return lines->isEmpty() ? QString() : lines->first();
}

bool writeText(const QString &path, const QString &text)
{
    if (checkOutputPath(path) != FileRefusal::None)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = toGbk(text);
    // A short write drops the temporary file, leaving the old one untouched.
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
