/*
 * Builds the opening writes of a command from its table layout, an address target and the fixed
 * parameters. Each returned element is one write, to be sent in list order, and data bytes are
 * left to the caller.
 */
#include "link/frames.h"

#include "link/command_table.h"

#include <algorithm>
#include <array>

namespace caption::link {

std::optional<CommandLayout> commandLayout(quint8 code)
{
    const CommandEntry *entry = commandEntry(code);
    if (!entry)
        return std::nullopt;
    return entry->layout;
}

QList<QByteArray> buildCommand(quint8 code, const AddressTarget &target,
                               const QByteArray &parameters)
{
    const std::optional<CommandLayout> layout = commandLayout(code);
    Q_ASSERT(layout);
    const bool takesQueue = layout->placement != QueuePlacement::None;
    // Four envelope bytes, the parameters and the count: display function has 4 + 2 + 1 = 7.
    Q_ASSERT(4 + parameters.size() + (takesQueue ? 1 : 0) == layout->fixedLength);
    Q_ASSERT(takesQueue || target.queue.isEmpty());

    QByteArray first;
    first.reserve(layout->fixedLength + target.queue.size());
    first.append(char(kStart1))
        .append(char(kStart2))
        .append(char(target.address))
        .append(char(code));
    first.append(parameters);
    if (!takesQueue)
        return {first};

    // Inserting moves the later parameters up by one. The count is sent even when it is 0.
    first.insert(layout->queueCountOffset, char(target.queueCount()));
    if (target.queue.isEmpty())
        return {first};
    if (layout->placement == QueuePlacement::SameWrite)
        return {first + target.queue};
    return {first, target.queue};
}

QByteArray bytesOf(std::initializer_list<quint8> values)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(values.size()));
    for (const quint8 value : values)
        bytes.append(char(value));
    return bytes;
}

// 300 becomes 01 2C.
QByteArray bigEndian16(quint16 value)
{
    return bytesOf({quint8(value >> 8), quint8(value & 0xFF)});
}

QByteArray buildBaudChange(int baudCode)
{
    // This command takes no queue, so the list holds exactly one write.
    return buildCommand(Command::BaudChange, AddressTarget::broadcast(),
                        bytesOf({kBaudChangeConfirmation, quint8(baudCode)}))
        .constFirst();
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace caption::link
