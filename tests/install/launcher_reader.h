#pragma once

// Reads a launcher back the way a desktop does, independently of the code that wrote it.
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace launcher_reader {

inline QString unescapeString(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == u'n'   ? QChar(u'\n')
               : next == u't' ? QChar(u'\t')
               : next == u'r' ? QChar(u'\r')
               : next == u's' ? QChar(u' ')
                              : next;
    }
    return out;
}

// Keys of the [Desktop Entry] group, values unescaped; "#lines" holds the raw line count.
inline QMap<QString, QString> readEntry(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> entry;
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    entry.insert(QStringLiteral("#group"), lines.value(0));
    for (const QString &line : lines.mid(1)) {
        const qsizetype at = line.indexOf(u'=');
        entry.insert(line.left(at), unescapeString(line.mid(at + 1)));
    }
    return entry;
}

// The arguments of an unescaped Exec value; nullopt-like empty list with "#error" on a fault:
// an unquoted reserved character, or a field code left in.
inline QStringList execArguments(const QString &exec)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'%') {
            if (i + 1 < exec.size() && exec[i + 1] == u'%') {
                current += u'%';
                ++i;
                inArgument = true;
                continue;
            }
            return {QStringLiteral("#error: field code")};
        }
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() &&
                       QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else if (c == u'`' || c == u'$' || c == u'\\') {
                return {QStringLiteral("#error: unescaped in quotes")};
            } else {
                current += c;
            }
            continue;
        }
        if (c == u' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (c == u'"') {
            quoted = inArgument = true;
        } else if (reserved.contains(c)) {
            return {QStringLiteral("#error: reserved outside quotes")};
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return {QStringLiteral("#error: open quote")};
    if (inArgument)
        arguments << current;
    return arguments;
}

// desktop-file-validate's complaints; empty when it passes. "missing" when it is not installed.
inline QString validate(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        return QStringLiteral("missing");
    QProcess process;
    process.start(tool, {path});
    process.waitForFinished();
    const QString output = QString::fromUtf8(process.readAll());
    return process.exitCode() == 0 && !output.contains(QStringLiteral("error:"))
               ? QString()
               : output + QStringLiteral(" (exit %1)").arg(process.exitCode());
}

} // namespace launcher_reader
