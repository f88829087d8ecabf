#include "link/frames.h"

#include <algorithm>
#include <array>

namespace caption::link {

namespace {

using enum QueuePlacement;

constexpr std::array<CommandLayout, 20> kLayouts{{
    {Command::ReadVersion, 6, -1, None},
    {Command::WriteAddress, 6, -1, None},
    {Command::ReadAddress, 6, -1, None},
    {Command::DisplayFunction, 7, 6, SeparateWrite},
    {Command::DeviceControl, 6, 5, SeparateWrite},
    {Command::BaudChange, 6, -1, None},
    {Command::CaptionSwitch, 6, 5, SeparateWrite},
    {Command::ScrollParameters, 5, 4, SameWrite},
    {Command::ScrollText, 6, 4, SameWrite},
    {Command::StaticText, 12, 4, SameWrite},
    {Command::AutoClose, 8, 4, SameWrite},
    {Command::StoreShortcut, 10, 8, SeparateWrite},
    {Command::StoreMessage, 11, 9, SameWrite},
    {Command::CallMessage, 8, 7, SeparateWrite},
    {Command::ReadStatus, 5, -1, None},
    {Command::CallMessageInFront, 8, 7, SameWrite},
    {Command::CallShortcut, 7, 5, SameWrite},
    {Command::StorePicture, 14, 12, SameWrite},
    {Command::CallPicture, 9, 6, SameWrite},
    {Command::PictureParameters, 11, 9, SameWrite},
}};

} // namespace

std::span<const CommandLayout> commandLayouts()
{
    return kLayouts;
}

std::optional<CommandLayout> commandLayout(quint8 code)
{
    const auto found = std::find_if(kLayouts.begin(), kLayouts.end(),
                                    [code](const CommandLayout &l) { return l.code == code; });
    if (found == kLayouts.end())
        return std::nullopt;
    return *found;
}

QList<QByteArray> buildCommand(quint8 code, const AddressTarget &target,
                               const QByteArray &parameters)
{
    const std::optional<CommandLayout> layout = commandLayout(code);
    Q_ASSERT(layout);
    const bool takesQueue = layout->placement != QueuePlacement::None;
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

QByteArray bigEndian16(quint16 value)
{
    return bytesOf({quint8(value >> 8), quint8(value & 0xFF)});
}

QByteArray buildBaudChange(int baudCode)
{
    return buildCommand(Command::BaudChange, AddressTarget::broadcast(),
                        bytesOf({kBaudChangeConfirmation, quint8(baudCode)}))
        .constFirst();
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace caption::link
