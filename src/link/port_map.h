#pragma once

#include <QMap>
#include <QString>

namespace caption::link {

// COMn → device path. Lines "COM3=/dev/ttyUSB0" override the default /dev/ttyS<n-1>.
class PortMap
{
public:
    PortMap() = default;
    static PortMap parse(const QString &text);
    static PortMap load(const QString &path);

    QString devicePath(int portNumber) const;

private:
    QMap<int, QString> m_overrides;
};

// A "COMn" name (any letter case) as its number, or 0 when it is not one.
int comPortNumber(const QString &name);

} // namespace caption::link
