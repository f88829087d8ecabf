/*
 * Turns COM port numbers into device paths, using a small text file of overrides. load reads and
 * checks the bytes and hands the text to parse, which sorts each line into an override or a
 * problem; devicePath falls back to the default device for a number with no override. Bad input
 * leaves the map usable: it is collected as text, which warning joins into one message.
 */
#include "link/port_map.h"

#include "store/regular_files.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

namespace caption::link {

int comPortNumber(const QString &name)
{
    // No leading zero is taken, so COM0 and COM03 give 0. A number too large for int gives 0 as
    // well, because toInt returns 0 on overflow.
    static const QRegularExpression pattern(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

PortMap PortMap::parse(const QString &text)
{
    PortMap map;
    // Our own Linux-side file: any line end, '#' comments, blanks around the parts.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    // The index also counts blank and comment lines, so the number in a problem is the line's
    // place in the file.
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const int number = equals > 0 ? comPortNumber(line.left(equals)) : 0;
        const QString path = line.mid(equals + 1).trimmed();
        if (number > 0 && !path.isEmpty()) {
            // A later line for the same port replaces the earlier one.
            map.m_overrides.insert(number, path);
        } else {
            // Said rather than skipped: the port would go to its default device unnoticed.
            map.m_problems << QStringLiteral("第 %1 行：%2").arg(index + 1).arg(line);
        }
    }
    return map;
}

PortMap PortMap::load(const QString &path)
{
    const store::FileRead read = store::readRegularFile(path, store::kTextFileCap);
    if (read.refusal == store::FileRefusal::Missing)
        return {};
    PortMap map;
    if (!read.ok()) {
        map.m_problems << store::refusalReason(read.refusal);
        return map;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion happens on assignment to the QString, so hasError can be asked only after
    // this line.
    const QString text = utf8.decode(read.bytes);
    // A file saved as UTF-16 decodes without an error but with a NUL in every other place.
    if (utf8.hasError() || read.bytes.contains('\0')) {
        map.m_problems << QStringLiteral("不是 UTF-8 文本");
        return map;
    }
    return parse(text);
}

QString PortMap::warning(const QString &path) const
{
    if (m_problems.isEmpty())
        return {};
    return QStringLiteral("串口映射文件 %1 有无法使用的内容，所涉及的串口使用默认设备：\n%2")
        .arg(QDir::toNativeSeparators(path), m_problems.join(QLatin1Char('\n')));
}

QString PortMap::devicePath(int portNumber) const
{
    const auto found = m_overrides.constFind(portNumber);
    if (found != m_overrides.constEnd())
        return *found;
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

} // namespace caption::link
