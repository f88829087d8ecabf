#pragma once

#include <QString>

namespace caption::link {

// Port error codes as the operator sees them in the error table.
namespace PortError {
constexpr int None = 0;
constexpr int NotFound = 8002;      // the port does not exist
constexpr int InUse = 8005;         // held by another program
constexpr int InvalidDevice = 8006; // not a serial port
constexpr int NotOpen = 8012;
constexpr int CannotSetLine = 8015; // the line's settings were not taken (a device server)
constexpr int NeedsOpenPort = 8018;
constexpr int LineFailed = 8020;   // a write, drain or read failed; the port is closed
constexpr int NoPermission = 8021; // our own: the user may not use the port
constexpr int Cancelled = 8022;    // our own: the operator stopped a write part-way
} // namespace PortError

// The text of the error table for a code; portItemText is the port-list item ("COM3").
// Empty for code 0, which shows nothing.
QString commErrorMessage(int code, const QString &portItemText);

} // namespace caption::link
