#pragma once

#include "link/addressing.h"

#include <QByteArray>
#include <QList>

#include <initializer_list>
#include <optional>

namespace caption::link {

constexpr quint8 kStart1 = 0x5A;
constexpr quint8 kStart2 = 0x5B;

// The byte the devices require before they change their rate.
constexpr quint8 kBaudChangeConfirmation = 0xA5;

namespace Command {
constexpr quint8 ReadVersion = 0x10;
constexpr quint8 WriteAddress = 0x11;
constexpr quint8 ReadAddress = 0x12;
constexpr quint8 DisplayFunction = 0x13;
constexpr quint8 DeviceControl = 0x15;
constexpr quint8 BaudChange = 0x17;
constexpr quint8 CaptionSwitch = 0x19;
constexpr quint8 ScrollParameters = 0x20;
constexpr quint8 ScrollText = 0x22;
constexpr quint8 StaticText = 0x23;
constexpr quint8 AutoClose = 0x24;
constexpr quint8 StoreShortcut = 0x80;
constexpr quint8 StoreMessage = 0x81;
constexpr quint8 CallMessage = 0x83;
constexpr quint8 ReadStatus = 0x84;
constexpr quint8 CallMessageInFront = 0x85;
constexpr quint8 CallShortcut = 0x87;
constexpr quint8 StorePicture = 0x88;
constexpr quint8 CallPicture = 0x89;
constexpr quint8 PictureParameters = 0x8B;
} // namespace Command

// Where a command puts the queued addresses: at the end of its first write, or as a
// write of their own; commands that take no queue have None.
enum class QueuePlacement { None, SameWrite, SeparateWrite };

// The first write of a command: fixed length including the envelope, and where the queue
// count sits (offsets from the 5A byte; -1 without a queue).
struct CommandLayout
{
    quint8 code;
    int fixedLength;
    int queueCountOffset;
    QueuePlacement placement;
};

std::optional<CommandLayout> commandLayout(quint8 code);

// The writes that open a command: the envelope, the fixed parameters with the queue count
// put in its place, and the queued addresses where the command wants them. `parameters` are
// the fixed bytes after the command code, without the queue count.
QList<QByteArray> buildCommand(quint8 code, const AddressTarget &target,
                               const QByteArray &parameters);

QByteArray buildBaudChange(int baudCode);

// Bytes from values, and a 16-bit number high byte first, for the frame builders.
QByteArray bytesOf(std::initializer_list<quint8> values);
QByteArray bigEndian16(quint16 value);

// Upper-case hexadecimal bytes separated by spaces, for logs and the dry run.
QString hexBytes(const QByteArray &bytes);

} // namespace caption::link
