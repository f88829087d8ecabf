#include "link/port_map.h"

#include <QFile>
#include <QRegularExpression>

namespace caption::link {

int comPortNumber(const QString &name)
{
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
    for (const QString &raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const int number = comPortNumber(line.left(equals));
        const QString path = line.mid(equals + 1).trimmed();
        if (number > 0 && !path.isEmpty())
            map.m_overrides.insert(number, path);
    }
    return map;
}

PortMap PortMap::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

QString PortMap::devicePath(int portNumber) const
{
    const auto found = m_overrides.constFind(portNumber);
    if (found != m_overrides.constEnd())
        return *found;
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

} // namespace caption::link
