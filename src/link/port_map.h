#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace caption::link {

// COMn → device path. Lines "COM3=/dev/ttyUSB0" override the default /dev/ttyS<n-1>.
class PortMap
{
public:
    PortMap() = default;
    static PortMap parse(const QString &text);
    // The file as UTF-8 text; a missing file maps nothing.
    static PortMap load(const QString &path);

    QString devicePath(int portNumber) const;

    // What could not be used, each "第 N 行：TEXT", or why the whole file could not; the
    // ports it would have named keep their default devices.
    const QStringList &problems() const { return m_problems; }
    // The warning that names the file and each of its problems; empty when there are none.
    QString warning(const QString &path) const;

private:
    QMap<int, QString> m_overrides;
    QStringList m_problems;
};

// A "COMn" name (any letter case) as its number, or 0 when it is not one.
int comPortNumber(const QString &name);

} // namespace caption::link
