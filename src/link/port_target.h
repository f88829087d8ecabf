#pragma once

#include <QString>

#include <optional>

namespace caption::link {

// Where a port leads: a device node, or a serial device server on the network.
struct PortTarget
{
    enum class Kind { Device, RawTcp, Rfc2217 };

    Kind kind = Kind::Device;
    QString path; // Device: the device path
    QString host; // RawTcp, Rfc2217: a host name, an IPv4 address or an IPv6 address
    quint16 port = 0;

    bool isNetwork() const { return kind != Kind::Device; }
    bool operator==(const PortTarget &) const = default;
};

// Why a target was refused, for a caller that words it in its own language.
enum class PortTargetFault { None, Empty, Scheme, NotHostPort, BadIpv6, BadHost, BadPort };

// "tcp://HOST:PORT", "rfc2217://HOST:PORT" (IPv6 in brackets) or a device path. Anything with
// a "scheme://" that is not exactly one of the two forms is refused, with the reason in *why
// and its kind in *fault.
std::optional<PortTarget> parsePortTarget(const QString &text, QString *why = nullptr,
                                          PortTargetFault *fault = nullptr);

// What the operator must know about the rate on the port at devicePath: over raw TCP the
// server keeps its own. Empty for other ports.
QString rateNote(const QString &devicePath);

} // namespace caption::link
