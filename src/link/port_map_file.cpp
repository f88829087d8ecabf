/*
 * Turns the port map text into a list of targets for editing, merges an edited list back into the
 * text, and writes the result to disk. mappedTargets reads through PortMap, so the list shows what
 * a lookup would give; targetRefusal judges one typed entry; withMappedTargets leaves lines it
 * does not own alone. In both lists port N stands at index N - 1.
 */
#include "link/port_map_file.h"

#include "link/port_map.h"
#include "link/port_target.h"
#include "store/regular_files.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <optional>

namespace caption::link {

namespace {

// The port a line maps, or 0 when it maps none: "COM3=/dev/ttyUSB0", blanks allowed.
int mappedPort(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('#')))
        return 0;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    // The target is not looked at: "COM3=" still counts as the line of port 3 and is rewritten or
    // removed, though PortMap::parse lists it as a problem.
    return equals > 0 ? comPortNumber(trimmed.left(equals)) : 0;
}

QString mapLine(int port, const QString &target)
{
    return QStringLiteral("COM%1=%2").arg(port).arg(target.trimmed());
}

} // namespace

QStringList mappedTargets(const QString &fileText)
{
    const PortMap map = PortMap::parse(fileText);
    const PortMap defaults;
    QStringList targets;
    for (int port = 1; port <= kMappedPorts; ++port) {
        const QString path = map.devicePath(port);
        // An override that spells out the default, such as COM3=/dev/ttyS2, shows as empty too,
        // and merging that list back drops its line.
        targets << (path == defaults.devicePath(port) ? QString() : path);
    }
    return targets;
}

QString targetRefusal(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    PortTargetFault fault = PortTargetFault::None;
    const std::optional<PortTarget> target = parsePortTarget(text, nullptr, &fault);
    switch (fault) {
    case PortTargetFault::None:
    case PortTargetFault::Empty:
        break;
    case PortTargetFault::Scheme:
        return QStringLiteral("只能是设备路径、tcp://主机:端口 或 rfc2217://主机:端口");
    case PortTargetFault::NotHostPort:
        return QStringLiteral("网络串口要写成 主机:端口（IPv6 地址放在方括号里）");
    case PortTargetFault::BadIpv6:
        return QStringLiteral("方括号里不是 IPv6 地址");
    case PortTargetFault::BadHost:
        return QStringLiteral("不是主机名或 IPv4 地址");
    case PortTargetFault::BadPort:
        return QStringLiteral("端口要在 1-65535 之间");
    }
    // parsePortTarget takes non-empty text without a scheme as a device path, so a bare ttyUSB0 is
    // caught only here.
    if (target && !target->isNetwork() && !text.startsWith(QLatin1Char('/')))
        return QStringLiteral("设备路径要从 / 开始，如 /dev/ttyUSB0");
    return {};
}

QString withMappedTargets(const QString &fileText, const QStringList &targets)
{
    // One CRLF anywhere makes the whole result CRLF; otherwise the lines are joined with LF.
    const QString lineEnd =
        fileText.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = fileText.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    QList<bool> placed(kMappedPorts + 1, false);
    QStringList kept;
    for (const QString &line : std::as_const(lines)) {
        const int port = mappedPort(line);
        if (port < 1 || port > kMappedPorts) {
            kept << line;
            continue;
        }
        // The port's first line takes its target; later ones, which the reader let win, go.
        const QString target = targets.value(port - 1).trimmed();
        if (!placed[port] && !target.isEmpty())
            kept << mapLine(port, target);
        placed[port] = true;
    }
    // Ports that had no line are added in port order. With two lines COM3=/dev/a and COM3=/dev/b,
    // and targets /dev/b for 3 and /dev/c for 5, the loop above leaves one COM3=/dev/b and this
    // one adds COM5=/dev/c.
    for (int port = 1; port <= kMappedPorts; ++port) {
        const QString target = targets.value(port - 1).trimmed();
        if (!placed[port] && !target.isEmpty())
            kept << mapLine(port, target);
    }
    return kept.isEmpty() ? QString() : kept.join(lineEnd) + lineEnd;
}

bool writePortMapFile(const QString &path, const QString &text)
{
    if (store::checkOutputPath(path) != store::FileRefusal::None)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // QSaveFile replaces the target only in commit, which a short write does not reach; the
    // temporary file then goes with the object.
    return file.write(bytes) == bytes.size() && file.commit();
}

} // namespace caption::link
