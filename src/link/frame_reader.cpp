#include "link/frame_reader.h"

#include "link/command_table.h"

#include <QStringList>

namespace caption::link {

qsizetype trailingLength(const QByteArray &b, int fixedLength, int queueCount)
{
    const CommandEntry *entry = commandEntry(quint8(b.at(3)));
    return entry ? entry->dataLength(b, fixedLength + queueCount) : 0;
}

qsizetype FrameSplitter::frameLength() const
{
    const QByteArray &b = m_buffer;
    if (b.size() < 1)
        return 0;
    if (quint8(b.at(0)) != kStart1)
        return -1;
    if (b.size() < 2)
        return 0;
    if (quint8(b.at(1)) != kStart2)
        return -1;
    if (b.size() < 4)
        return 0;
    const CommandEntry *entry = commandEntry(quint8(b.at(3)));
    if (!entry)
        return -1;
    const CommandLayout &layout = entry->layout;
    if (b.size() < layout.fixedLength)
        return 0;
    const int queueCount = layout.queueCountOffset >= 0 ? quint8(b.at(layout.queueCountOffset)) : 0;
    const qsizetype trailing = entry->dataLength(b, layout.fixedLength + queueCount);
    if (trailing < 0)
        return 0;
    return layout.fixedLength + queueCount + trailing;
}

QList<Frame> FrameSplitter::feed(const QByteArray &bytes, qint32 baudRate)
{
    m_buffer.append(bytes);
    QList<Frame> frames;
    for (;;) {
        const qsizetype length = frameLength();
        if (length < 0) {
            m_buffer.remove(0, 1);
            ++m_skipped;
            continue;
        }
        if (length == 0 || m_buffer.size() < length)
            break;
        Frame frame;
        frame.bytes = m_buffer.left(length);
        const CommandLayout &layout = commandEntry(frame.command())->layout;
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

QString commandName(quint8 code)
{
    const CommandEntry *entry = commandEntry(code);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

QString commandNameZh(quint8 code)
{
    const CommandEntry *entry = commandEntry(code);
    return entry ? QString::fromUtf8(entry->nameZh) : QString();
}

QString shortHex(const QByteArray &bytes)
{
    constexpr int kShown = 24;
    if (bytes.size() <= kShown)
        return hexBytes(bytes);
    return hexBytes(bytes.left(kShown)) + QStringLiteral(" … (%1 bytes)").arg(bytes.size());
}

namespace {

QString queueText(const Frame &f)
{
    QStringList queue;
    for (const char a : f.queue())
        queue << QString::number(quint8(a));
    return queue.join(QLatin1Char(','));
}

QString targetText(const Frame &f)
{
    if (f.queueCount == 0)
        return QStringLiteral("to %1").arg(f.address());
    return QStringLiteral("to %1 queue [%2]").arg(f.address()).arg(queueText(f));
}

QString targetTextZh(const Frame &f)
{
    if (f.queueCount == 0)
        return QStringLiteral("发往 %1").arg(f.address());
    return QStringLiteral("发往 %1 队列 [%2]").arg(f.address()).arg(queueText(f));
}

} // namespace

QString frameReading(const Frame &frame)
{
    const CommandEntry *entry = commandEntry(frame.command());
    const QString command =
        entry ? entry->reading(frame)
              : QStringLiteral("command %1").arg(frame.command(), 2, 16, QLatin1Char('0'));
    return targetText(frame) + QStringLiteral(": ") + command;
}

QString frameReadingZh(const Frame &frame)
{
    const CommandEntry *entry = commandEntry(frame.command());
    const QString command =
        entry ? entry->readingZh(frame)
              : QStringLiteral("命令 %1").arg(frame.command(), 2, 16, QLatin1Char('0'));
    return targetTextZh(frame) + QStringLiteral("：") + command;
}

QString describeFrame(const Frame &frame)
{
    return QStringLiteral("%1 baud %2 | %3")
        .arg(frame.baudRate)
        .arg(frameReading(frame), shortHex(frame.bytes));
}

QString describeCut(const QByteArray &bytes)
{
    return QStringLiteral("frame cut short after silence, %1 bytes dropped | %2")
        .arg(bytes.size())
        .arg(shortHex(bytes));
}

} // namespace caption::link
