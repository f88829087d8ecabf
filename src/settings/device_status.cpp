/*
 * Turns the two raw parts of a status reply into a DeviceStatus. The head gives the message length
 * and the font; the body must hold that many message bytes and then the status block, whose fields
 * Bytes reads at fixed offsets, high byte first. The logo and the page share one seven-byte
 * layout, so placementAt reads both.
 */
#include "settings/device_status.h"

namespace caption::settings {

namespace {

class Bytes
{
public:
    explicit Bytes(const QByteArray &bytes) : m_bytes(bytes) {}
    int at(int offset) const { return quint8(m_bytes.at(offset)); }
    int word(int offset) const { return at(offset) << 8 | at(offset + 1); }

private:
    // A reference, not a copy: the array must outlive this reader.
    const QByteArray &m_bytes;
};

// Seven bytes from `at`: width in 8-dot units, height, offset, position and the look byte,
// whose bit 7 set means no brightness.
PicturePlacement placementAt(const Bytes &b, int at)
{
    const int look = b.at(at + 6);
    PicturePlacement placement;
    placement.width = b.at(at) * 8;
    placement.height = b.word(at + 1);
    placement.horizontalOffset = b.at(at + 3);
    placement.verticalPosition = b.word(at + 4);
    placement.background = look & 0x1F;
    // A look byte of 0x4D gives background 13 and brightness 2; 0xCD gives the same background and
    // no brightness.
    if ((look & 0x80) == 0)
        placement.brightness = (look & 0x60) >> 5;
    return placement;
}

} // namespace

std::optional<DeviceStatus> decodeDeviceStatus(const QByteArray &head, const QByteArray &body)
{
    if (head.size() < 3)
        return std::nullopt;
    const Bytes h(head);
    const int length = h.word(0);
    if (body.size() < length + DeviceStatus::kBlockSize)
        return std::nullopt;
    DeviceStatus s;
    s.font = h.at(2);
    s.messageCodes = body.left(length);
    s.block = body.mid(length, DeviceStatus::kBlockSize);
    const Bytes b(s.block);
    s.repetitions = b.at(0);
    s.verticalPosition = b.word(1);
    s.brightness = b.at(3);
    s.background = b.at(4);
    s.barTop = b.at(5);
    s.barBottom = b.at(6);
    s.displayItems = b.at(7);
    s.speed = b.at(8);
    // Integer division drops the remainder: 7 reads as 1.
    s.horizontalOffset = b.at(9) / 5;
    s.interval = b.word(13);
    s.powerOnPage = b.at(17) + 1;
    s.powerOnShortcut = b.at(18) + 1;
    s.powerOnSeconds = b.word(19);
    s.logo = placementAt(b, 21);
    s.page = placementAt(b, 28);
    s.currentPage = b.at(35);
    s.lastOperation = b.word(36);
    s.intervalEnabled = b.at(38) != 0;
    return s;
}

} // namespace caption::settings
