#pragma once

#include "settings/device_status.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace caption::link {
struct OperationContext;
}

// The device status report: command 0x84 to one device, and its reply as readable text.
namespace caption::settings {

QByteArray statusRequestFrame(quint8 address);

// The wording of a background number in the report (note the leading space).
QString backgroundName(int number);

// The scrolling message of the reply, two bytes a character: an unpaired last byte and any
// pair that is not a GB2312 code read as "？".
QString scrollingMessageText(const QByteArray &codes);

// The report for the reply: the 3-byte head and the body (L message bytes and the 39-byte
// status block). addressText is the address field as the operator typed it. Nothing when
// the head or the body is too short for what the head announces.
std::optional<QString> statusReportText(const QString &addressText, const QByteArray &head,
                                        const QByteArray &body);
// The report of a decoded reply.
QString statusReportText(const QString &addressText, const DeviceStatus &status);

// A status reply decoded, and the report drawn from it.
struct StatusReply
{
    DeviceStatus status;
    QString report;
};

// Why no reply came back; the message has been shown.
enum class StatusFailure { Refused, PortError, NoAnswer, Incomplete };

// Reads the status reply of the device in the address field, or shows the message and says why
// in `failure`.
std::optional<StatusReply> readStatusReply(const link::OperationContext &context,
                                           const QString &addressField,
                                           StatusFailure *failure = nullptr);

// Reads the status of the device in the address field; the report text, or nothing when a
// message has been shown instead.
std::optional<QString> readStatusReport(const link::OperationContext &context,
                                        const QString &addressField);

} // namespace caption::settings
