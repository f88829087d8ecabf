/*
 * Cuts a byte stream into whole frames, however the pieces arrive. feed adds to the buffer and
 * asks frameLength about its front: a negative answer drops a byte, zero waits for more, and a
 * positive length is cut off once that many bytes are there. Bytes passed over are counted, so
 * each byte fed ends up framed, skipped or still pending.
 */
#include "sim/frame_splitter.h"

#include "link/frames.h"

namespace caption::sim {

using namespace link;

namespace {
quint8 byteAt(const QByteArray &bytes, qsizetype offset)
{
    return quint8(bytes.at(offset));
}
} // namespace

qsizetype trailingLength(const QByteArray &b, int fixedLength, int queueCount)
{
    const int after = fixedLength + queueCount;
    switch (byteAt(b, 3)) {
    case Command::ScrollParameters:
        return 13;
    case Command::ScrollText:
        // The length is inside the data, so its three-byte head must arrive first. The -1 means
        // not known yet, and frameLength turns it into a wait, not a skip.
        if (b.size() < after + 3)
            return -1;
        return 3 + (byteAt(b, after + 1) << 8 | byteAt(b, after + 2));
    case Command::StaticText:
        return byteAt(b, 11);
    case Command::StoreShortcut:
        return byteAt(b, 6) << 8 | byteAt(b, 7);
    case Command::StoreMessage: {
        const int cells = byteAt(b, 5);
        // A cell takes 288 bytes when large and 128 when small. Two large cells make 576 + 5 + 4 =
        // 585 bytes.
        const int cellBytes = byteAt(b, 6) == 0 ? 48 * 48 / 8 : 32 * 32 / 8;
        return qsizetype(cells) * cellBytes + 5 + 2 * cells;
    }
    case Command::StorePicture:
        return qsizetype(byteAt(b, 4)) * (byteAt(b, 5) << 8 | byteAt(b, 6));
    default:
        return 0;
    }
}

qsizetype FrameSplitter::frameLength() const
{
    const QByteArray &b = m_buffer;
    if (b.size() < 1)
        return 0;
    if (byteAt(b, 0) != kStart1)
        return -1;
    if (b.size() < 2)
        return 0;
    if (byteAt(b, 1) != kStart2)
        return -1;
    if (b.size() < 4)
        return 0;
    const std::optional<CommandLayout> layout = commandLayout(byteAt(b, 3));
    if (!layout)
        return -1;
    // The queue count and the length fields read below need the whole fixed part.
    if (b.size() < layout->fixedLength)
        return 0;
    const int queueCount = layout->queueCountOffset >= 0 ? byteAt(b, layout->queueCountOffset) : 0;
    const qsizetype trailing = trailingLength(b, layout->fixedLength, queueCount);
    if (trailing < 0)
        return 0;
    return layout->fixedLength + queueCount + trailing;
}

QList<Frame> FrameSplitter::feed(const QByteArray &bytes, qint32 baudRate)
{
    m_buffer.append(bytes);
    QList<Frame> frames;
    for (;;) {
        const qsizetype length = frameLength();
        if (length < 0) {
            // One byte only, as a real frame may start at the very next one.
            m_buffer.remove(0, 1);
            ++m_skipped;
            continue;
        }
        if (length == 0 || m_buffer.size() < length)
            break;
        Frame frame;
        frame.bytes = m_buffer.left(length);
        // Has a value here, since frameLength gives a positive length only after finding a layout.
        const CommandLayout layout = *commandLayout(frame.command());
        frame.fixedLength = layout.fixedLength;
        frame.queueCount = layout.queueCountOffset >= 0 ? frame.at(layout.queueCountOffset) : 0;
        frame.baudRate = baudRate;
        frames.append(frame);
        m_buffer.remove(0, length);
    }
    return frames;
}

void FrameSplitter::reset()
{
    m_skipped += m_buffer.size();
    m_buffer.clear();
}

} // namespace caption::sim
