/*
 * Parses the text of a port target into either a device path or a network host and TCP port.
 * parsePortTarget splits off the scheme first, then the host and port, and checks each part in
 * turn, so the first fault found is the one reported. rateNote builds on the same parse to pick
 * out raw TCP ports.
 */
#include "link/port_target.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace caption::link {

namespace {

bool isHostName(const QString &host)
{
    // Labels of letters, digits and inner hyphens, as host names are (RFC 1123).
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.size() > 253)
        return false;
    const QStringList labels = host.split(QLatin1Char('.'));
    for (const QString &part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    // All digits and dots is meant as an IPv4 address and must be one.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    return !numeric.match(host).hasMatch() ||
           QHostAddress(host).protocol() == QAbstractSocket::IPv4Protocol;
}

// Fills whichever outputs the caller asked for and returns nullopt, so that a refusal is a single
// return statement.
struct Refusal
{
    QString *why;
    PortTargetFault *fault;

    std::optional<PortTarget> operator()(PortTargetFault kind, const QString &reason) const
    {
        if (why)
            *why = reason;
        if (fault)
            *fault = kind;
        return std::nullopt;
    }
};

} // namespace

std::optional<PortTarget> parsePortTarget(const QString &text, QString *why, PortTargetFault *fault)
{
    using enum PortTargetFault;
    const Refusal refuse{why, fault};
    if (fault)
        *fault = None;
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://(.*)$"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
    // Without "://" any non-empty text is a device path; whether the device exists is not checked.
    if (!schemeMatch.hasMatch()) {
        if (text.isEmpty())
            return refuse(Empty, QStringLiteral("empty port"));
        return PortTarget{PortTarget::Kind::Device, text, {}, 0};
    }
    const QString name = schemeMatch.captured(1).toLower();
    PortTarget target;
    if (name == QLatin1String("tcp"))
        target.kind = PortTarget::Kind::RawTcp;
    else if (name == QLatin1String("rfc2217"))
        target.kind = PortTarget::Kind::Rfc2217;
    else
        return refuse(Scheme, QStringLiteral("%1: only tcp://HOST:PORT and rfc2217://HOST:PORT "
                                             "lead over the network")
                                  .arg(text));

    // Group 1 is a bracketed address, group 2 a bare host, group 3 the port. A bare host holds no
    // colon, so ::1:23 does not match; nor does a slash after the port.
    static const QRegularExpression hostPort(
        QStringLiteral("^(?:\\[([^\\]]*)\\]|([^:\\[\\]/]*)):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = hostPort.match(schemeMatch.captured(2));
    if (!match.hasMatch())
        return refuse(
            NotHostPort,
            QStringLiteral("%1: not HOST:PORT (an IPv6 address goes in brackets)").arg(text));
    const QString ipv6 = match.captured(1);
    const QString host = match.captured(2);
    // The start is -1 when there were no brackets. Testing for empty text instead would send []:23
    // to the host name branch.
    if (match.capturedStart(1) >= 0) {
        if (QHostAddress(ipv6).protocol() != QAbstractSocket::IPv6Protocol)
            return refuse(BadIpv6, QStringLiteral("%1: %2 is no IPv6 address").arg(text, ipv6));
        target.host = ipv6;
    } else {
        if (!isHostName(host))
            return refuse(BadHost, QStringLiteral("%1: %2 is no host name or IPv4 address")
                                       .arg(text, host.isEmpty() ? QStringLiteral("\"\"") : host));
        target.host = host;
    }
    const int port = match.captured(3).toInt();
    // Five digits reach 99999, and the cast to quint16 would turn 65537 into 1, so the range is
    // checked first.
    if (port < 1 || port > 65535)
        return refuse(BadPort, QStringLiteral("%1: the TCP port must be 1-65535").arg(text));
    target.port = quint16(port);
    return target;
}

QString rateNote(const QString &devicePath)
{
    const std::optional<PortTarget> target = parsePortTarget(devicePath);
    // rfc2217 gets no note because that protocol carries the rate to the server.
    if (!target || target->kind != PortTarget::Kind::RawTcp)
        return {};
    return QStringLiteral("原始TCP：波特率由串口服务器设定，改波特率只通知设备，改不了服务器");
}

} // namespace caption::link
